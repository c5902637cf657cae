#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/audio/SilentAudioOut.h"
#include "platform/audio/SoundSource.h"
#include "platform/video/AudioMixdown.h"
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

std::string record(const std::filesystem::path& file, int frames, bool audio, int width = 160) {
    VideoRecorderSettings s;
    s.path = file.string();
    s.width = width;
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
    for (int step = 0; step < frames * 2 && !p.reachedEnd(); ++step) {
        if (p.picture().serial != serial) {
            serial = p.picture().serial;
            seen.push_back(squareColumn(p.picture()));
        }
        p.update(1.0 / 30);
    }
    EXPECT_TRUE(p.reachedEnd());
    EXPECT_FALSE(p.isPlaying());
    // Every picture, in order, each shown once: the first is frame 0 and the last frame 17.
    std::vector<int> expected(frames);
    for (int k = 0; k < frames; ++k) expected[static_cast<size_t>(k)] = k;
    EXPECT_EQ(seen, expected);
}

// What the output mixes over [from, to) seconds of a run, as the recorder hears it, frame by frame.
struct Mix {
    double rms = 0;
    double peak = 0;
    double hz = 0;  // from the rising zero crossings of the left channel
};
Mix measure(const std::vector<float>& stereo, double from, double to) {
    const auto a = static_cast<std::size_t>(from * 44100), b = static_cast<std::size_t>(to * 44100);
    Mix m;
    double sum = 0;
    int rises = 0;
    for (std::size_t i = a; i < b && i * 2 + 1 < stereo.size(); ++i) {
        const float v = stereo[i * 2];
        sum += static_cast<double>(v) * v;
        m.peak = std::max(m.peak, static_cast<double>(std::abs(v)));
        if (i > a && stereo[(i - 1) * 2] < 0 && v >= 0) ++rises;
    }
    m.rms = std::sqrt(sum / static_cast<double>(b - a));
    m.hz = rises / (to - from);
    return m;
}

// A clip silent for its first 10 pictures, then a 660 Hz tone at 0.5: played on an output, the
// tone is in the mix from the eleventh picture on, at its frequency and level, and ends when the
// clip is stopped; the clip's sound is freed with it.
TEST(VideoPlayer, TheClipsSoundPlaysOnTheOutputInStepWithThePicturesAndStopsWithThem) {
    TempDir dir;
    const auto file = dir.path() / "tone.webm";
    {
        VideoRecorderSettings s;
        s.path = file.string();
        s.width = 160;
        s.height = 96;
        s.audio = true;
        std::string error;
        auto r = VideoRecorder::Open(s, &error);
        ASSERT_TRUE(r) << error;
        std::vector<float> tone;
        for (int k = 0; k < 45; ++k) {
            r->addFrame(picture(s.width, s.height, k % 18).data(), s.width * 4);
            tone.clear();
            for (int i = 0; i < 1470; ++i) {
                const double t = (k * 1470 + i) / 44100.0;
                const float v = k < 10 ? 0.f : 0.5f * static_cast<float>(std::sin(2 * M_PI * 660 * t));
                tone.insert(tone.end(), {v, v});
            }
            r->addAudio(tone.data(), tone.size() / 2);
        }
        ASSERT_TRUE(r->finish(&error)) << error;
    }
    SilentAudioOut out;
    VideoPlayer p;
    p.setSoundOutput(&out);
    p.setClip(file.string());
    bool ok = false;
    prepareAndWait(p, ok);
    ASSERT_TRUE(ok) << p.error();
    ASSERT_NE(p.sound(), nullptr);
    EXPECT_NEAR(p.sound()->length(), 1.5, 0.05);
    EXPECT_EQ(out.clips().list("video").size(), 1u);

    p.setWaitForPictures(true);
    AudioMixdown mix;
    std::vector<float> heard;
    double t = 0;
    const double dt = 1.0 / 60;
    p.play();
    for (int f = 0; f < 90; ++f) {  // 1.5 s; stopped at 1 s
        if (f == 60) p.stop();
        mix.collect(out, t);
        mix.mixUntil(out, t + dt, heard);
        p.update(dt);
        out.advance(dt);
        t += dt;
    }
    EXPECT_LT(measure(heard, 0.02, 0.30).peak, 0.02) << "silent before the eleventh picture";
    const Mix tone = measure(heard, 0.40, 0.95);
    EXPECT_NEAR(tone.hz, 660, 10);
    EXPECT_NEAR(tone.rms, 0.5 / std::sqrt(2.0), 0.05);
    // The tone starts at 1/3 s, where its picture does (the coder's smearing aside).
    const double onsetTo = 1.0 / 3 + 0.02;
    EXPECT_GT(measure(heard, 1.0 / 3 + 0.005, onsetTo).rms, 0.2);
    EXPECT_LT(measure(heard, 1.0 / 3 - 0.03, 1.0 / 3 - 0.01).rms, 0.05);
    EXPECT_LT(measure(heard, 1.02, 1.5).peak, 1e-6) << "stopped with the clip";
    EXPECT_FALSE(p.soundSource()->isPlaying());
    EXPECT_TRUE(out.clips().list("video").empty());
    EXPECT_EQ(p.sound(), nullptr);
}

// An output nobody hears gets the track's length only, and a clip without sound puts nothing on it.
TEST(VideoPlayer, AnOutputNobodyHearsGetsTheTracksLengthOnly) {
    TempDir dir;
    const auto withSound = dir.path() / "a.webm";
    const auto mute = dir.path() / "b.webm";
    ASSERT_EQ(record(withSound, 12, true), "");
    ASSERT_EQ(record(mute, 12, false), "");
    SilentAudioOut out;
    out.setHeard(false);
    VideoPlayer p;
    p.setSoundOutput(&out);
    p.setClip(withSound.string());
    bool ok = false;
    prepareAndWait(p, ok);
    ASSERT_TRUE(ok);
    ASSERT_NE(p.sound(), nullptr);
    EXPECT_TRUE(p.sound()->samples.empty());
    EXPECT_NEAR(p.sound()->length(), 12 / 30.0, 0.05);
    p.play();
    EXPECT_TRUE(p.soundSource()->isPlaying());

    p.setClip(mute.string());
    EXPECT_FALSE(p.soundSource()->isPlaying());
    prepareAndWait(p, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(p.sound(), nullptr);
    EXPECT_TRUE(out.clips().list("video").empty());
}

// A run that draws nothing skips the pixels, and nothing else: the same pictures come due on
// the same steps, with their stamps and size, and the clip ends on the same step.
TEST(VideoPlayer, WithoutPicturesShownAClipKeepsTheSameTimeWithoutPixels) {
    TempDir dir;
    const auto file = dir.path() / "clip.webm";
    ASSERT_EQ(record(file, 18, true), "");
    struct Step {
        std::uint64_t serial;
        double pts;
        bool ended;
    };
    std::vector<Step> runs[2];
    for (const bool shown : {true, false}) {
        VideoPlayer p;
        p.setPicturesShown(shown);
        p.setClip(file.string());
        bool ok = false;
        prepareAndWait(p, ok);
        ASSERT_TRUE(ok) << p.error();
        EXPECT_EQ(p.width(), 160);
        p.setWaitForPictures(true);
        p.play();
        for (int step = 0; step < 50; ++step) {
            runs[shown].push_back({p.picture().serial, p.picture().pts, p.reachedEnd()});
            EXPECT_EQ(p.picture().rgba.empty(), !shown || p.picture().serial == 0);
            p.update(1.0 / 60);
        }
        EXPECT_TRUE(p.reachedEnd());
    }
    EXPECT_EQ(runs[0].size(), runs[1].size());
    for (size_t i = 0; i < runs[0].size(); ++i) {
        EXPECT_EQ(runs[0][i].serial, runs[1][i].serial) << i;
        EXPECT_DOUBLE_EQ(runs[0][i].pts, runs[1][i].pts) << i;
        EXPECT_EQ(runs[0][i].ended, runs[1][i].ended) << i;
    }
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

// The scaler writes in blocks: widths that are no multiple of them (the clips are 540 wide) must
// come out whole, with nothing written past the picture (a sanitizer build sees any overrun).
TEST(VideoPlayer, PicturesOfWidthsOffTheScalersBlocksComeOutWhole) {
    TempDir dir;
    for (const int width : {540, 270, 202}) {
        const auto file = dir.path() / ("w" + std::to_string(width) + ".webm");
        ASSERT_EQ(record(file, 6, false, width), "") << width;
        VideoPlayer p;
        p.setClip(file.string());
        bool ok = false;
        prepareAndWait(p, ok);
        ASSERT_TRUE(ok) << width;
        p.setWaitForPictures(true);
        p.play();
        for (int k = 0; k < 6 && !p.reachedEnd(); ++k) {
            const VideoImage& img = p.picture();
            ASSERT_EQ(img.width, width);
            ASSERT_EQ(img.rgba.size(), static_cast<size_t>(width) * 96 * 4);
            // The last pixel is the frame's flat colour, as the recorder wrote it.
            const std::uint8_t* last = &img.rgba[img.rgba.size() - 4];
            EXPECT_NEAR(last[2], 120, 12) << width;
            EXPECT_EQ(last[3], 255) << width;
            p.update(1.0 / 30);
        }
    }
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
