#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "boot/GameManager_PrePreMenu.h"
#include "services/GameServicesInit.h"
#include "support/GameFixture.h"

namespace qv::test {
namespace {

class BootTest : public GameFixture {};

TEST_F(BootTest, TheMainSceneNeverTakesOverBeforeTwoSecondsAfterTheFirstFrame) {
    engine->loadScene("Boot");
    frames(1);  // the boot scene's first frame
    int bootFrames = 1;
    while (scene().name() == "Boot" && bootFrames < 600) {
        frames(1);
        ++bootFrames;
    }
    ASSERT_EQ(scene().name(), "MainMenu");
    // 1 s until the load starts, then 1 s of held activation: the main scene's first frame comes
    // at least 120 frames (2 s) after the boot's first frame, and only a frame or two later.
    EXPECT_GE(bootFrames, 120);
    EXPECT_LE(bootFrames, 123);
    EXPECT_EQ(ctx.screen.targetFrameRate, 60);
}

TEST_F(BootTest, TheServicesStartWithoutHoldingTheBootBackAndOnlySetTheFlag) {
    // A start that takes far longer than the boot (no network): the main scene still arrives
    // on time, and the flag is set once the start has ended.
    analytics = std::make_unique<LocalAnalytics>(dir.path() / "data" / "slow", 2600);
    GameServicesInit::configure(analytics.get());
    engine->loadScene("Boot");
    frames(2 * 60 + 3);
    EXPECT_EQ(scene().name(), "MainMenu");
    EXPECT_FALSE(GameServicesInit::isServicesInit);
    EXPECT_FALSE(GameServicesInit::CheckStatus());  // still starting: not restarted
    analytics->join();
    EXPECT_TRUE(GameServicesInit::isServicesInit);
    EXPECT_TRUE(GameServicesInit::CheckStatus());
    EXPECT_EQ(analytics->environment(), "production");
}

TEST_F(BootTest, OptOutHappensOnceIsSavedAtOnceAndStopsTheEvents) {
    GameServicesInit::CustomEvent("Lvl_Ended", {{"level", -1}, {"language", 0}});
    GameServicesInit::OptOut();
    const std::string afterFirst = readFile(dataPath("GameDataLight.json"));
    EXPECT_TRUE(nlohmann::json::parse(afterFirst)["optedOut"].get<bool>());
    clock.advance(5);  // a second save would write another stamp-bearing file; none must happen
    GameServicesInit::OptOut();
    EXPECT_EQ(readFile(dataPath("GameDataLight.json")), afterFirst);
    GameServicesInit::CustomEvent("Lvl_Ended", {{"level", 2}, {"language", 0}});
    const std::string log = readFile(analytics->eventLog());
    EXPECT_NE(log.find("\"level\":-1"), std::string::npos);
    EXPECT_EQ(log.find("\"level\":2"), std::string::npos);
}

}  // namespace
}  // namespace qv::test
