/*
 * Plays short headless games that record themselves to a WebM file, then probes the file for its
 * size, frame count, length and streams. recordRun builds the options and the input script, runs
 * the game to its end and returns the video's path. Each call gets its own temporary directory, so
 * two takes with the same seed can be compared byte for byte.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Game.h"
#include "support/Probe.h"
#include "support/StateFixture.h"

namespace qv::test {
namespace {

/// A headless run of level 1 with a few taps, recorded small; as a trailer take, the hand is moved
/// about and space starts the level over.
std::filesystem::path recordRun(const std::filesystem::path& dir, int fps, bool trailer) {
    Options o;
    o.headless = true;
    o.dataDir = (dir / "data").string();
    o.seed = 5;
    o.now = DateTime::parse("2026-12-23T10:00:00");
    o.level = 1;
    o.frames = 96;
    o.record = (dir / "run.webm").string();
    o.recordScale = 0.2f;
    o.recordFps = fps;
    std::vector<ScriptEvent> script;
    for (int i = 0; i < 4; ++i) {
        ScriptEvent e;
        e.frame = 40 + 10 * i;
        e.kind = ScriptEvent::Kind::Tap;
        e.position = {400.f + 60.f * static_cast<float>(i), 1500.f};
        script.push_back(e);
    }
    if (trailer) {
        o.trailer = 1;
        ScriptEvent move;
        move.frame = 20;
        move.kind = ScriptEvent::Kind::Move;
        move.position = {300, 900};
        ScriptEvent space;
        space.frame = 60;
        space.kind = ScriptEvent::Kind::Key;
        space.key = Key::Space;
        script.insert(script.begin(), move);
        script.push_back(space);
        // Taps fall on frames 40, 50, 60 and 70, and space also on 60. Being stable, the sort
        // keeps space after the tap of that frame and moves it ahead of the one at 70.
        std::stable_sort(script.begin(), script.end(), [](auto& x, auto& y) { return x.frame < y.frame; });
    }
    Game game(o, script);
    EXPECT_EQ(game.run(), 0);
    return o.record;
}

TEST(RecordTest, AHeadlessTrailerTakeIsRecordedFrameByFrameAndReproducibleFromItsSeed) {
    TempDir a, b, c;
    const auto first = recordRun(a.path(), 30, true);
    const auto probe = probeVideo(first);
    const auto v = probeStream(probe, "video");
    ASSERT_FALSE(v.is_null()) << probe.dump();
    EXPECT_EQ(v["width"], 216);  // 1080 x 0.2
    EXPECT_EQ(v["height"], 384);
    EXPECT_EQ(v["nb_read_frames"], "48");  // 96 frames of 1/60 s at 30 fps
    EXPECT_NEAR(probeDuration(probe), 1.6, 0.03);
    EXPECT_FALSE(probeStream(probe, "audio").is_null());

    // The same seed, clock and script in another directory must give an identical file, container
    // data included.
    EXPECT_EQ(readFile(first), readFile(recordRun(b.path(), 30, true)));

    const auto sixty = probeStream(probeVideo(recordRun(c.path(), 60, false)), "video");
    // At 60 fps each game frame becomes one video frame.
    EXPECT_EQ(sixty["nb_read_frames"], "96");
}

}  // namespace
}  // namespace qv::test
