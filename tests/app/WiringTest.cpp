/*
 * Checks that the scene builders set every reference the wiring check covers, and that a scene can
 * report the ones left null. The fixture supplies the context, each test builds its scenes from
 * it, and the scene's own list of faults is what gets judged. One test expects empty lists; the
 * other clears three references and expects just those.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Scenes.h"
#include "menu/GameManager_MainMenu.h"
#include "platform/audio/SilentAudioOut.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "play/BubbleManager.h"
#include "play/TutorialManager.h"
#include "popups/PopupControls.h"
#include "support/GameFixture.h"

namespace qv::test {
namespace {

class WiringTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ctx.audio = &out;
    }
    SilentAudioOut out;
};

template <class T>
T& component(const Scene& scene) {
    // Searches root by root and returns the first match. It throws when there is none, so a test
    // never writes through a null pointer.
    for (Object* root : scene.roots())
        if (T* t = root->getInChildren<T>()) return *t;
    throw std::runtime_error("no such component in the scene");
}

TEST_F(WiringTest, TheGamesScenesAreAssembledWithEveryReferenceSet) {
    for (const auto& scene : {buildBootScene(ctx), buildMainMenuScene(ctx)}) {
        const std::vector<std::string> faults = scene->wiringFaults();
        EXPECT_TRUE(faults.empty()) << scene->name() << ": " << testing::PrintToString(faults);
    }
}

TEST_F(WiringTest, AMisWiredMainSceneIsCaughtNamingEachReference) {
    auto scene = buildMainMenuScene(ctx);
    // Three of the controllers' references to one another, as a builder could forget them.
    component<GameManager_MainMenu>(*scene).bMS = nullptr;
    component<PopupControls>(*scene).gMS = nullptr;
    component<TutorialManager>(*scene).preTutorialParent[1] = nullptr;
    const std::vector<std::string> faults = scene->wiringFaults();
    const auto has = [&](const std::string& tail) {
        // Compares endings only, so the start of a fault's text stays open. The size test comes
        // first because the unsigned subtraction would wrap for a fault shorter than the tail.
        for (const std::string& f : faults)
            if (f.size() >= tail.size() && f.compare(f.size() - tail.size(), tail.size(), tail) == 0) return true;
        return false;
    };
    EXPECT_EQ(faults.size(), 3u) << testing::PrintToString(faults);
    EXPECT_TRUE(has(" GameManager_MainMenu.bMS")) << testing::PrintToString(faults);
    EXPECT_TRUE(has(" PopupControls.gMS")) << testing::PrintToString(faults);
    EXPECT_TRUE(has("Managers/TutorialManager TutorialManager.preTutorialParent[1]")) << testing::PrintToString(faults);
    EXPECT_THROW(scene->requireWiring(), WiringError);
}

}  // namespace
}  // namespace qv::test
