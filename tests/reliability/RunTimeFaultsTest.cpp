/*
 * Puts parts of the game under faults and limits they can meet at run time and checks how they
 * cope. Some tests use the classes directly in the test process, with a small log cap, a lowered
 * file size limit or a changed PATH. Others start the game binary through runGame and judge it by
 * its exit code, output and files. Process-wide settings are put back after use, because later
 * tests may share the process.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/core/Clock.h"
#include "platform/core/Context.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/io/DataDirLock.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/UrlOpener.h"
#include "platform/text/Text.h"
#include "play/LevelWords.h"
#include "reliability/RunGame.h"
#include "support/StateFixture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

// A character outside the basic plane is two UTF-16 units; a cut between them would lose it.
TEST(CuttingTest, CutsNeverSplitASurrogatePair) {
    const std::string gem = "\xF0\x9F\x92\x8E";  // U+1F48E, two units
    struct Case {
        std::string word;
        int pieces;
        std::vector<std::string> cut;
    };
    // Cuts count UTF-16 units. The first word has 4, so two pieces would cut at unit 2, between
    // the halves of the gem; the cut moves on to 3 and leaves pieces of 3 units and 1.
    for (const Case& c : std::vector<Case>{
             {"a" + gem + "b", 2, {"a" + gem, "b"}},                  // 2|2 falls inside the pair
             {gem + gem, 2, {gem, gem}},                              // 2|2 between the pairs
             {"abcdef" + gem + "gh", 3, {"abcd", "ef" + gem, "gh"}},  // 4|3|3: the second cut moves on
             {"κα" + gem + "λη", 2, {"κα" + gem, "λη"}},              // 3|3 inside the pair
             {"cat", 2, {"ca", "t"}},                                 // plain words as before
         }) {
        const auto pieces = LevelWords::cutWord(c.word, c.pieces);
        EXPECT_EQ(pieces, c.cut) << c.word;
        std::string joined;
        for (const auto& p : pieces) joined += p;
        EXPECT_EQ(joined, c.word);
    }
}

TEST(AnalyticsLogTest, TheLogIsCappedAndNeverEndsInHalfALine) {
    TempDir tmp;
    LocalAnalytics log(tmp.path() / "analytics", 0);
    log.setMaxLogBytes(400);
    for (int i = 0; i < 40; ++i) log.customEvent("Lvl_Ended", {{"level", i}});
    const fs::path current = log.eventLog();
    fs::path older = current;
    older += ".1";
    EXPECT_LE(fs::file_size(current), 400u);
    // file_size throws on a missing file, so this also shows that 40 events overflowed the cap and
    // the log rolled over to ".1".
    EXPECT_LE(fs::file_size(older), 400u);
    EXPECT_FALSE(fs::exists(tmp.path() / "analytics" / "events.jsonl.2"));
    EXPECT_NE(readFile(current).find("\"level\":39"), std::string::npos);

    // A disk that takes only part of a line: the part is taken back.
    const std::string before = readFile(current);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // A write past the size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored the write fails with an error instead, and the log can react to it.
    auto* previous = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Ten more bytes fit, fewer than an event line needs, so the write stops partway. Only the
    // soft limit is lowered, because an unprivileged process can raise that again.
    small.rlim_cur = fs::file_size(current) + 10;
    setrlimit(RLIMIT_FSIZE, &small);
    log.customEvent("Lvl_Ended", {{"level", 40}});
    setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, previous);
    EXPECT_EQ(readFile(current), before);
    for (const fs::path& p : {current, older}) {
        const std::string text = readFile(p);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = text.find('\n', at);
            EXPECT_FALSE(nlohmann::json::parse(text.substr(at, end - at), nullptr, false).is_discarded());
            at = end + 1;
        }
    }
}

// A slow desktop opener must not hold the frame loop: open returns while it still runs.
TEST(UrlOpenerTest, OpeningALinkNeverWaitsForTheOpener) {
    TempDir tmp;
    const fs::path opener = tmp.path() / "xdg-open";
    // The script notes its argument, then sleeps for 5 seconds before it creates "done". A missing
    // "done" therefore shows that open returned while the script was still at work.
    writeFile(opener, "#!/bin/sh\necho \"$1\" > '" + (tmp.path() / "started").string() + "'\nsleep 5\ntouch '" +
                          (tmp.path() / "done").string() + "'\n");
    fs::permissions(opener, fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The temporary directory goes first so that this xdg-open is found before a real one. The old
    // entries stay because the script needs sleep and touch from them.
    setenv("PATH", (tmp.path().string() + ":" + oldPath).c_str(), 1);
    {
        DesktopUrlOpener urls;
        EXPECT_TRUE(urls.open("https://example.org/a"));
        EXPECT_FALSE(fs::exists(tmp.path() / "done"));  // returned before the opener finished
        EXPECT_EQ(urls.running(), 1u);
        EXPECT_FALSE(urls.open("file:///etc/passwd"));
    }
    setenv("PATH", oldPath.c_str(), 1);
}

// The lock is refused both to a second object in the same process and to a separate process, and
// it ends with the object that holds it.
TEST(DataDirLockTest, OneHolderAtATime) {
    TempDir tmp;
    {
        DataDirLock first(tmp.path());
        ASSERT_TRUE(first.held()) << first.error();
        DataDirLock second(tmp.path());
        EXPECT_FALSE(second.held());
        EXPECT_NE(second.error().find("another copy"), std::string::npos) << second.error();

        // A second copy of the game on a locked data dir says so and writes nothing there.
        const auto r = test::runGame(tmp.path(), "--headless --frames 5 --data-dir '" + tmp.path().string() + "'");
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_NE(r.out.find("another copy"), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(tmp.path() / "GameDataLight.json"));
    }
    DataDirLock again(tmp.path());
    EXPECT_TRUE(again.held());  // released with its holder
}

TEST(StartUpChecksTest, AWindowWithoutADisplaySaysSoAndStops) {
    TempDir tmp;
    // The variables that could supply a display or a video driver on the test machine are removed
    // for the game alone. A game that hung would be killed after 20 seconds and come back with
    // code -1, not 2.
    const auto r = test::runGame(tmp.path(), "--data-dir '" + (tmp.path() / "d").string() + "'",
                                 "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", 20);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("no display: use --headless"), std::string::npos) << r.out;
}

TEST(StartUpChecksTest, ScriptsThatAreNotFilesOrTooLongAreRefusedBeforeAnyFrame) {
    TempDir tmp;
    // At 60 frames a second, frame 100000000 is about 19 days away.
    writeFile(tmp.path() / "far.txt", "100000000 key back\n");
    // Reading /dev/zero to its end would never finish, so it has to be refused without that; the
    // 20-second limit turns a hang into a failed test.
    for (const std::string& script :
         {tmp.path().string(), std::string("/dev/zero"), (tmp.path() / "far.txt").string()}) {
        const auto r = test::runGame(tmp.path(), "--headless --data-dir d --script '" + script + "'", "", 20);
        EXPECT_EQ(r.code, 2) << script << "\n" << r.out;
        EXPECT_NE(r.out.find(script), std::string::npos) << r.out;
    }
}

/// Counts the steps it is given.
class StepCounter final : public Component {
public:
    int updates = 0;
    void OnUpdate(float) override { ++updates; }
};

// In the background a frame moves the wall clock on and nothing else.
TEST(BackgroundTest, FramesInTheBackgroundRunNoSteps) {
    ManualClock clock(*DateTime::parse("2024-06-01T12:00:00"));
    Context ctx;
    ctx.clock = &clock;
    Engine engine(ctx);
    StepCounter* counter = nullptr;
    // The factory gives the scene away to its caller. counter is a plain pointer into that scene,
    // good only while the scene stays loaded.
    engine.registerScene("S", [&counter](Context&) {
        auto scene = std::make_unique<Scene>("S");
        counter = &scene->addRoot("counter").add<StepCounter>();
        return scene;
    });
    engine.loadScene("S");
    for (int i = 0; i < 60; ++i) engine.frame(1.f / 60.f);
    const int updates = counter->updates;
    const double sceneTime = engine.scene()->time();
    engine.setInBackground(true);
    for (int i = 0; i < 600; ++i) engine.frame(1.f / 60.f);
    EXPECT_EQ(counter->updates, updates);
    EXPECT_DOUBLE_EQ(engine.scene()->time(), sceneTime);
    EXPECT_EQ(clock.now().format(), "2024-06-01T12:00:11");  // 1 s + 10 s in the background
    engine.setInBackground(false);
    engine.frame(1.f / 60.f);
    // Exactly one step: the 10 seconds away are not caught up on after the return.
    EXPECT_EQ(counter->updates, updates + 1);
}

// A level's clock stands still while the app is away, as on a phone.
TEST(BackgroundTest, APausedAppKeepsTheLevelClockStill) {
    TempDir tmp;
    writeFile(tmp.path() / "away.txt", "200 pause\n800 resume\n");
    // Returns the level timer from the run's report. Seed, level and frame count are the same in
    // both runs, so only the pause can make a difference.
    const auto timer = [&](const std::string& script, const std::string& data) {
        const std::string args = "--headless --seed 3 --level 1 --frames 900 --data-dir " + data + " --report " + data +
                                 ".json" + (script.empty() ? "" : " --script " + script);
        const auto r = test::runGame(tmp.path(), args);
        EXPECT_EQ(r.code, 0) << r.out;
        const auto j = nlohmann::json::parse(readFile(tmp.path() / (data + ".json")), nullptr, false);
        return j.is_discarded() ? -1.0 : j["timer"].get<double>();
    };
    const double plain = timer("", "plain");
    const double away = timer("away.txt", "away");
    // The timer counts up. The pause takes 800 - 200 = 600 frames out of the second run, which is
    // 10 seconds; 0.05 allows three frames of slack.
    EXPECT_NEAR(plain - away, 10.0, 0.05) << plain << " vs " << away;
}

}  // namespace
}  // namespace qv
