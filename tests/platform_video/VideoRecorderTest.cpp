/*
 * Records short clips through VideoRecorder and checks the finished files with an outside probe,
 * then checks which settings are refused and how AudioMixdown renders playing sources into
 * samples. A recording goes from Open through alternating picture and sound writes to finish, and
 * only then is the file probed. The mixdown tests pass times in by hand: collect notes what is
 * playing at a given moment, and mixUntil then renders from where the last call ended up to the
 * given time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/AudioOut.h"
#include "platform/video/AudioMixdown.h"
#include "platform/video/VideoRecorder.h"
#include "support/Probe.h"
#include "support/StateFixture.h"

namespace qv::test {
namespace {

/// A moving bar on a gradient, so every frame differs, and a tone for the audio track.
void writeClip(VideoRecorder& r, int frames) {
    // Sized from the recorder, not from the requested settings, because Open rounds odd sizes
    // down: a request for 121 x 215 gives frames of 120 x 214.
    std::vector<std::uint8_t> rgba(static_cast<size_t>(r.width() * r.height() * 4));
    std::vector<float> tone;
    // Divides exactly at both rates used here, 1470 samples at 30 fps and 735 at 60, so sound and
    // picture end together.
    const int samplesPerFrame = 44100 / r.fps();
    for (int f = 0; f < frames; ++f) {
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x) {
                std::uint8_t* p = &rgba[static_cast<size_t>((y * r.width() + x) * 4)];
                // The bar moves 4 pixels a frame and wraps at the right edge; it covers up to 11
                // columns, those less than 6 from its centre.
                const bool bar = std::abs(x - (f * 4) % r.width()) < 6;
                p[0] = bar ? 255 : static_cast<std::uint8_t>(x);
                p[1] = static_cast<std::uint8_t>(y);
                p[2] = 90;
                p[3] = 255;
            }
        ASSERT_TRUE(r.addFrame(rgba.data(), r.width() * 4));
        tone.clear();
        for (int i = 0; i < samplesPerFrame; ++i) {
            // The phase counts samples from the start of the clip, so the tone runs on across
            // frame borders without a jump.
            const float v = 0.3f * std::sin(static_cast<float>(f * samplesPerFrame + i) * 0.06f);
            tone.push_back(v);
            tone.push_back(v);
        }
        // Takes the number of stereo sample pairs, hence half the number of floats.
        ASSERT_TRUE(r.addAudio(tone.data(), tone.size() / 2));
    }
}

TEST(VideoRecorderTest, FilesReadBackWithTheirSizeFrameCountAndDuration) {
    struct Case {
        const char* name;
        int width, height, fps, frames;
        const char* codecs;  // video codecs accepted
        const char* audioCodecs;
    };
    // Both cases last 1.5 s (45 / 30 and 90 / 60), which the duration check below relies on. The
    // mp4 case also has odd sizes, to exercise the rounding.
    for (const Case& c : {Case{"clip.webm", 160, 284, 30, 45, "vp9 vp8", "vorbis opus"},
                          Case{"clip.mp4", 121, 215, 60, 90, "h264", "aac"}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        VideoRecorderSettings s;
        s.path = (dir.path() / c.name).string();
        s.width = c.width;
        s.height = c.height;
        s.fps = c.fps;
        s.audio = true;
        std::string error;
        auto r = VideoRecorder::Open(s, &error);
        // Only an mp4 whose error mentions an encoder is skipped, since H.264 may be absent on a
        // machine; any other failure to open still fails the test.
        if (!r && error.find("encoder") != std::string::npos && std::string(c.name).ends_with(".mp4")) {
            std::printf("no H.264 here (%s): mp4 not checked\n", error.c_str());
            continue;
        }
        ASSERT_TRUE(r) << error;
        EXPECT_EQ(r->width(), c.width & ~1);  // 4:2:0 needs even sizes
        EXPECT_EQ(r->height(), c.height & ~1);
        writeClip(*r, c.frames);
        ASSERT_TRUE(r->finish(&error)) << error;
        EXPECT_EQ(r->framesWritten(), c.frames);

        const auto probe = probeVideo(s.path);
        const auto v = probeStream(probe, "video");
        ASSERT_FALSE(v.is_null()) << probe.dump();
        // The probed name has to occur somewhere in the space-separated list of accepted codecs.
        EXPECT_NE(std::string(c.codecs).find(v["codec_name"].get<std::string>()), std::string::npos);
        EXPECT_EQ(v["width"], c.width & ~1);
        EXPECT_EQ(v["height"], c.height & ~1);
        EXPECT_EQ(v["nb_read_frames"], std::to_string(c.frames));
        EXPECT_EQ(v["r_frame_rate"], std::to_string(c.fps) + "/1");
        const auto a = probeStream(probe, "audio");
        ASSERT_FALSE(a.is_null()) << probe.dump();
        EXPECT_NE(std::string(c.audioCodecs).find(a["codec_name"].get<std::string>()), std::string::npos);
        EXPECT_NEAR(probeDuration(probe), 1.5, 0.03);
    }
}

TEST(VideoRecorderTest, RefusesWhatItCannotWrite) {
    TempDir dir;
    struct Case {
        std::string path;
        int fps;
        const char* mentions;
    };
    // Each case breaks one thing and keeps the rest valid, so the error text shows which check
    // refused it: the extension, the frame rate or the folder.
    for (const Case& c : {Case{(dir.path() / "clip.avi").string(), 30, ".avi"},
                          Case{(dir.path() / "clip.webm").string(), 25, "30 or 60"},
                          Case{(dir.path() / "no" / "such" / "dir" / "clip.webm").string(), 30, "cannot write"}}) {
        VideoRecorderSettings s;
        s.path = c.path;
        s.width = 64;
        s.height = 64;
        s.fps = c.fps;
        std::string error;
        EXPECT_EQ(VideoRecorder::Open(s, &error), nullptr) << c.path;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(AudioMixdownTest, PlaysAreMixedFromTheMomentTheyWereSeenAtTheSourceVolume) {
    auto out = AudioOut::Open(AudioOut::Kind::Silent);
    // Clips hold 16-bit samples: values come back within one step.
    const float q = 1.f / 32767;
    // A one-second clip of constant value 0.5 (mono).
    const AudioClip* clip =
        out->clips().add("sounds", std::make_unique<AudioClip>("dc", 44100, 1, std::vector<float>(44100, 0.5f)));
    SoundSource& fx = out->source("fx");
    fx.setVolume(0.5f);
    SoundSource& music = out->source("music");
    music.setClip(clip);
    music.setLoop(true);

    AudioMixdown mix(44100);
    std::vector<float> samples;
    mix.collect(*out, 0);
    mix.mixUntil(*out, 0.1, samples);  // nothing yet
    out->advance(0.1);
    fx.playOneShot(clip, 0.8f);  // 0.5 x 0.5 x 0.8 = 0.2
    mix.collect(*out, 0.1);
    mix.mixUntil(*out, 0.2, samples);
    // mixUntil appends: the silent first 0.1 s is still in front, giving 8820 stereo frames for
    // 0.2 s. The one-shot therefore begins at frame 4410.
    ASSERT_EQ(samples.size(), 2u * 8820u);
    EXPECT_EQ(samples[2 * 4409], 0.f);
    EXPECT_NEAR(samples[2 * 4410], 0.2f, q);
    EXPECT_NEAR(samples[2 * 4410 + 1], 0.2f, q);  // mono on both sides

    // Music starts at 1.0 and loops past its end; the one-shot ends after its second.
    out->advance(0.1);
    music.play();
    // The mix has only reached 0.2 s, so the music has to enter partway through the next span, at
    // the time given here.
    mix.collect(*out, 1.0);
    samples.clear();
    mix.mixUntil(*out, 2.5, samples);
    // The buffer was cleared when the mix stood at 0.2 s, so that time is its frame 0; 0.5 s is
    // frame 13230, left sample 26460.
    const auto at = [&](double t) { return samples[2 * static_cast<size_t>(std::lround((t - 0.2) * 44100))]; };
    EXPECT_NEAR(at(0.5), 0.2f, q);   // the one-shot alone
    EXPECT_NEAR(at(1.05), 0.7f, q);  // one-shot and music
    EXPECT_NEAR(at(1.5), 0.5f, q);   // the one-shot is over
    EXPECT_NEAR(at(2.3), 0.5f, q);   // the music came round
    music.setVolume(0.2f);           // fades follow the source
    samples.clear();
    // No collect comes after the volume change, so the mix has to read the source's volume itself:
    // 0.5 x 0.2 = 0.1.
    mix.mixUntil(*out, 2.6, samples);
    EXPECT_NEAR(samples[100], 0.1f, q);
    music.stop();
    mix.collect(*out, 2.6);
    samples.clear();
    mix.mixUntil(*out, 2.7, samples);
    EXPECT_EQ(samples[100], 0.f);
    // Both voices must be gone by now, the one-shot by running out at 1.1 s and the looping music
    // by being stopped.
    EXPECT_EQ(mix.voices(), 0u);
}

}  // namespace
}  // namespace qv::test
