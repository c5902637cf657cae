/*
 * Records short clips with VideoRecorder and plays them back through VideoPlayer, so the two are
 * checked against each other. Each picture carries its own number as the place of a bright square,
 * which squareColumn() reads back after coding. A player goes through setClip(), prepare() with
 * repeated update() calls until the callback comes, then play(), after which update() moves the
 * time on by the given seconds. A stop or a failed preparation leaves a player that play() does
 * not start.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/video/VideoPlayer.h"
#include "platform/video/VideoRecorder.h"
#include "support/StateFixture.h"

namespace qv::test {
namespace {

// Frame k is one flat colour with a bright square that moves, so pictures can be told apart
// after lossy coding: the square's column says which frame it is.
std::vector<std::uint8_t> picture(int w, int h, int k) {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
            // Picture k has its square in columns 8k to 8k + 7: picture 17 uses 136 to 143 of the
            // 160. From picture 20 on it would lie outside the frame.
            const bool square = x >= 8 * k && x < 8 * k + 8 && y >= 40 && y < 56;
            // Red in the background reaches 20 + 10 * 17 = 190 in the longest clip here, below the
            // 200 that squareColumn() asks for.
            p[0] = square ? 250 : static_cast<std::uint8_t>(20 + 10 * k);
            p[1] = square ? 250 : 60;
            p[2] = square ? 250 : 120;
            p[3] = 255;
        }
    return rgba;
}

// Which column of the recorded pictures the bright square sits in (-1: none found).
int squareColumn(const VideoImage& img) {
    // Row 48 runs through the middle of the square's rows 40 to 55, away from edges that coding
    // can blur. A first bright pixel anywhere from 136 to 143 still gives 17.
    const int y = 48;
    for (int x = 0; x < img.width; ++x) {
        const std::uint8_t* p = &img.rgba[static_cast<size_t>((y * img.width + x) * 4)];
        if (p[0] > 200 && p[1] > 200 && p[2] > 200) return x / 8;
    }
    return -1;
}

// Gives an empty string on success and the recorder's error otherwise, so a failed comparison with
// "" prints the reason.
std::string record(const std::filesystem::path& file, int frames, bool audio) {
    VideoRecorderSettings s;
    s.path = file.string();
    s.width = 160;
    s.height = 96;
    s.fps = 30;
    s.audio = audio;
    std::string error;
    auto r = VideoRecorder::Open(s, &error);
    if (!r) return error;
    std::vector<float> tone;
    for (int k = 0; k < frames; ++k) {
        r->addFrame(picture(s.width, s.height, k).data(), s.width * 4);
        tone.clear();
        for (int i = 0; i < 44100 / 30; ++i) {
            // 44100 / 30 = 1470 samples go with each picture; counting on across pictures keeps
            // the sine free of jumps.
            const float v = 0.4f * std::sin(static_cast<float>(k * 1470 + i) * 0.05f);
            tone.insert(tone.end(), {v, v});
        }
        r->addAudio(tone.data(), tone.size() / 2);
    }
    return r->finish(&error) ? std::string() : error;
}

void prepareAndWait(VideoPlayer& p, bool& result) {
    bool called = false;
    p.prepare([&](bool ok) {
        called = true;
        result = ok;
    });
    // update(0) lets the preparation report back without moving the clock. The loop gives up after
    // 2000 rounds, so a callback that never comes fails the assertion below instead of hanging the
    // test.
    for (int i = 0; i < 2000 && !called; ++i) {
        p.update(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(called);
}

TEST(VideoPlayer, PlaysWhatTheRecorderWroteFrameByFrame) {
    TempDir dir;
    const auto file = dir.path() / "ab0_mt_clip.webm";
    const int frames = 18;
    ASSERT_EQ(record(file, frames, true), "");

    VideoPlayer p;
    p.setClip(file.string());
    EXPECT_EQ(p.name(), "ab0_mt_clip");
    bool ok = false;
    prepareAndWait(p, ok);
    ASSERT_TRUE(ok) << p.error();
    EXPECT_EQ(p.width(), 160);
    EXPECT_EQ(p.height(), 96);
    EXPECT_NEAR(p.length(), frames / 30.0, 0.05);
    EXPECT_NEAR(p.frameRate(), 30, 0.01);
    EXPECT_TRUE(p.hasAudio());

    p.setWaitForPictures(true);
    p.play();
    std::vector<int> seen;
    std::uint64_t serial = 0;
    std::size_t soundFrames = 0;
    float loudest = 0;
    std::vector<float> buf(4096);
    // Twice as many steps as pictures, so a player that never reaches its end still leaves the
    // loop.
    for (int step = 0; step < frames * 2 && !p.reachedEnd(); ++step) {
        if (p.picture().serial != serial) {
            serial = p.picture().serial;
            seen.push_back(squareColumn(p.picture()));
        }
        // The buffer holds 2048 stereo frames, more than the 1470 that belong to one step.
        const std::size_t n = p.takeAudio(buf.data(), buf.size() / 2);
        soundFrames += n;
        for (std::size_t i = 0; i < n * 2; ++i) loudest = std::max(loudest, std::abs(buf[i]));
        p.update(1.0 / 30);
    }
    EXPECT_TRUE(p.reachedEnd());
    EXPECT_FALSE(p.isPlaying());
    // Every picture, in order, each shown once: the first is frame 0 and the last frame 17.
    std::vector<int> expected(frames);
    for (int k = 0; k < frames; ++k) expected[static_cast<size_t>(k)] = k;
    EXPECT_EQ(seen, expected);
    // The clip was given 26460 stereo frames; more than half of them, 13230, must come out.
    EXPECT_GT(soundFrames, 44100u * frames / 30 / 2);
    EXPECT_GT(loudest, 0.2f);
}

TEST(VideoPlayer, ABigStepShowsTheLatestDuePictureAndStopRewinds) {
    TempDir dir;
    const auto file = dir.path() / "clip.webm";
    ASSERT_EQ(record(file, 12, false), "");
    VideoPlayer p;
    p.setClip(file.string());
    bool ok = false;
    prepareAndWait(p, ok);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(p.hasAudio());
    p.setWaitForPictures(true);
    p.play();
    EXPECT_EQ(squareColumn(p.picture()), 0);
    // Frame 5 is due at 0.1667 s and frame 6 at 0.2 s. The extra 0.001 puts the clock at 0.1677,
    // so rounding cannot leave it just short of frame 5.
    p.update(5.0 / 30 + 0.001);  // frames 1..5 are due at once: the newest is shown
    EXPECT_EQ(squareColumn(p.picture()), 5);
    p.stop();
    EXPECT_FALSE(p.isPrepared());
    EXPECT_EQ(p.picture().serial, 0u);
    p.play();  // not prepared again: nothing plays
    EXPECT_FALSE(p.isPlaying());
}

TEST(VideoPlayer, AFileThatIsNoClipFailsToPrepare) {
    TempDir dir;
    const auto junk = dir.path() / "junk.webm";
    FILE* f = std::fopen(junk.c_str(), "wb");
    std::fputs("not a video at all", f);
    std::fclose(f);
    for (const std::filesystem::path& path : {junk, dir.path() / "missing.webm"}) {
        VideoPlayer p;
        p.setClip(path.string());
        // Starts as true, so a false afterwards can only come from the callback.
        bool ok = true;
        prepareAndWait(p, ok);
        EXPECT_FALSE(ok) << path;
        EXPECT_FALSE(p.error().empty());
        p.play();
        EXPECT_FALSE(p.isPlaying());
    }
}

}  // namespace
}  // namespace qv::test
