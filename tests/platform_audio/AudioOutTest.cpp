/*
 * Checks sound output on two backends. The silent one moves its clock only when advance() is
 * called, so its tests use exact times and read the log of plays, stops and one-shots. The SDL one
 * runs in real time on SDL's dummy and disk drivers, so those tests sleep, and what the disk
 * driver wrote is measured for pitch and volume. Clips are made in code and handed to the output's
 * clip store, which gives back the pointer that sources play. PitchReader is tested on its own
 * with a four-sample ramp.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioOut.h"
#include "platform/audio/PitchReader.h"
#include "platform/audio/SilentAudioOut.h"
#include "support/StateFixture.h"

namespace qv {
namespace {

constexpr double kDt = 1 / 60.0;

/// A clip of `seconds` of a quiet square wave, mono.
std::unique_ptr<AudioClip> tone(const std::string& name, double seconds) {
    // The length is cut to whole samples: 0.5 s gives 22050.
    std::vector<float> s(static_cast<size_t>(seconds * 44100));
    // The sign flips every 50 samples, so a cycle takes 100 and the tone is 441 Hz.
    for (size_t i = 0; i < s.size(); ++i) s[i] = (i / 50) % 2 ? 0.2f : -0.2f;
    return std::make_unique<AudioClip>(name, 44100, 1, std::move(s));
}

class SilentOutTest : public ::testing::Test {
protected:
    void run(double seconds) {
        // The small margin keeps rounding in the summed time from adding a frame: 0.25 s has to be
        // exactly 15 steps, which a test below counts.
        for (double t = 0; t < seconds - 1e-9; t += kDt) out.advance(kDt);
    }
    // Declared before the clips and the source, because members are initialized in this order and
    // those are made from it.
    SilentAudioOut out;
    const AudioClip* shortClip = out.clips().add("sounds", tone("short", 0.5));
    const AudioClip* otherClip = out.clips().add("sounds", tone("other", 2.0));
    SoundSource& src = out.source("music");
};

TEST_F(SilentOutTest, ClipPlaysForItsLengthUnlessLooped) {
    src.setClip(shortClip);
    EXPECT_FALSE(src.isPlaying());
    src.play();
    EXPECT_TRUE(src.isPlaying());
    // Stops 0.05 s short of the clip's end; the next 0.1 s goes past it.
    run(0.45);
    EXPECT_TRUE(src.isPlaying());
    run(0.1);
    EXPECT_FALSE(src.isPlaying()) << "a single pass ends with the clip";

    src.setLoop(true);
    src.play();
    run(3.2);
    EXPECT_TRUE(src.isPlaying());
    // Looping switched off 3.2 s in, during the pass from 3.0 to 3.5 s: that pass is the last.
    src.setLoop(false);
    // Reaches 3.45 s, still inside the last pass; the 0.1 s after it crosses the end at 3.5 s.
    run(0.25);
    EXPECT_TRUE(src.isPlaying());
    run(0.1);
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(SilentOutTest, StopAndPlayWithoutClip) {
    src.play();  // no clip: nothing
    EXPECT_FALSE(src.isPlaying());
    EXPECT_TRUE(out.log().empty());
    src.setClip(shortClip);
    src.setLoop(true);
    src.play();
    src.stop();
    EXPECT_FALSE(src.isPlaying());
    // One entry for the play and one for the stop: setting the clip or the loop is not logged.
    ASSERT_EQ(out.log().size(), 2u);
    EXPECT_EQ(out.log()[1].kind, PlayRecord::Kind::Stop);
    src.stop();  // already stopped: not logged again
    EXPECT_EQ(out.log().size(), 2u);
}

TEST_F(SilentOutTest, SettingTheClipNeverStartsAStoppedSourceAndSwitchesAPlayingOne) {
    src.setClip(shortClip);
    src.setClip(otherClip);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_TRUE(out.log().empty());

    src.setLoop(true);
    src.play();
    run(1);
    // Changing the clip of a playing source is logged as a new Play under the new clip's name, at
    // the output's own clock: 60 frames in, so 1.0 s.
    src.setClip(shortClip);
    EXPECT_TRUE(src.isPlaying());
    ASSERT_EQ(out.log().size(), 2u);
    EXPECT_EQ(out.log()[1].kind, PlayRecord::Kind::Play);
    EXPECT_EQ(out.log()[1].clip, "short");
    EXPECT_NEAR(out.log()[1].time, 1.0, 1e-6);

    // Taking the clip away ends playback, even on a looping source.
    src.setClip(nullptr);
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(SilentOutTest, OneShotsRecordScaleVolumeAndMute) {
    SoundSource& sfx = out.source("sounds");
    EXPECT_EQ(&out.source("sounds"), &sfx) << "one source per name";
    sfx.setVolume(0.5f);
    sfx.playOneShot(shortClip, 0.6f);
    sfx.playOneShot(otherClip, 1.0f);  // overlaps the first
    // Comes after two shots on purpose. Each log entry keeps the values from its own moment, so
    // the first still reports 0.6 * 0.5 = 0.3 while the third, muted, reports 0.
    sfx.setMute(true);
    run(0.25);
    sfx.playOneShot(shortClip, 0.3f);
    sfx.playOneShot(nullptr, 1);  // ignored

    const auto shots = out.recent(10, PlayRecord::Kind::OneShot, "sounds");
    // The 10 asked for is an upper limit; the three entries come oldest first.
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[0].clip, "short");
    EXPECT_FLOAT_EQ(shots[0].volumeScale, 0.6f);
    EXPECT_FLOAT_EQ(shots[0].sourceVolume, 0.5f);
    EXPECT_FLOAT_EQ(shots[0].effectiveVolume(), 0.3f);
    EXPECT_EQ(shots[1].clip, "other");
    EXPECT_TRUE(shots[2].mute);
    EXPECT_FLOAT_EQ(shots[2].effectiveVolume(), 0.f);
    // Frames count the calls to advance() from 0, and 0.25 s took 15 of them.
    EXPECT_EQ(shots[2].frame, 15u);
    EXPECT_FALSE(sfx.isPlaying()) << "one-shots are not the source's own clip";
    EXPECT_FLOAT_EQ(sfx.volume(), 0.5f) << "mute leaves the volume alone";
}

TEST_F(SilentOutTest, VolumeIsClampedAndTheLogKeepsItsNewestEntries) {
    src.setVolume(1.7f);
    EXPECT_FLOAT_EQ(src.volume(), 1.f);
    src.setVolume(-0.2f);
    EXPECT_FLOAT_EQ(src.volume(), 0.f);

    SoundSource& sfx = out.source("sounds");
    for (size_t i = 0; i < AudioOut::kLogCapacity + 10; ++i) {
        // The scale doubles as a serial number. With ten more shots than the log holds, numbers 0
        // to 9 drop out, leaving 10 at the front and capacity + 9 at the back.
        sfx.playOneShot(shortClip, static_cast<float>(i));
    }
    ASSERT_EQ(out.log().size(), AudioOut::kLogCapacity);
    EXPECT_FLOAT_EQ(out.log().front().volumeScale, 10.f);
    const auto last = out.recent(2);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_FLOAT_EQ(last[1].volumeScale, static_cast<float>(AudioOut::kLogCapacity + 9));
    EXPECT_TRUE(out.recent(5, PlayRecord::Kind::Play).empty());
}

/// SDL reads the driver from the environment when its audio starts.
class ScopedAudioDriver {
public:
    // Create it before AudioOut::Open and keep it alive during that call; the destructor puts the
    // earlier value back.
    explicit ScopedAudioDriver(const char* name) {
        // Copied into a string, as the setenv below may invalidate the pointer from getenv.
        if (const char* old = getenv("SDL_AUDIODRIVER")) old_ = old;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~ScopedAudioDriver() {
        // An empty value is treated like an unset one: the variable is removed.
        if (old_.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    }

private:
    std::string old_;
};

TEST(AudioOutOpen, FallsBackToSilentWithoutADevice) {
    EXPECT_EQ(AudioOut::Open(AudioOut::Kind::Silent)->backendName(), "silent");
    // SDL cannot start a driver of this name, so Open has to hand back the silent output instead
    // of null.
    ScopedAudioDriver none("no-such-driver");
    auto out = AudioOut::Open(AudioOut::Kind::Device);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->backendName(), "silent");
}

// The device really plays: SDL's dummy driver consumes sound in real time without a card.
TEST(AudioOutOpen, MixerPlaysEndsLoopsAndStops) {
    ScopedAudioDriver dummy("dummy");
    auto out = AudioOut::Open(AudioOut::Kind::Device);
    ASSERT_EQ(out->backendName(), "sdl");
    const AudioClip* clip = out->clips().add("music", tone("beep", 0.15));
    out->preload();
    SoundSource& once = out->source("once");
    SoundSource& looped = out->source("looped");
    once.setClip(clip);
    looped.setClip(clip);
    looped.setLoop(true);
    once.play();
    looped.play();
    looped.playOneShot(clip, 0.5f);
    looped.setVolume(0.3f);  // reaches the one-shot already playing too
    EXPECT_TRUE(once.isPlaying());
    EXPECT_TRUE(looped.isPlaying());

    // Four times the 0.15 s clip, which leaves a wide margin for timing: a single pass is surely
    // over, while a loop is some passes on.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    out->advance(0.6);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_TRUE(looped.isPlaying());
    looped.stop();
    EXPECT_FALSE(looped.isPlaying());

    // Looping switched on after the start, as the menu does with its music.
    once.play();
    once.setLoop(true);
    // Longer than two passes, so the source can still be playing only if the late loop setting
    // took hold.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    out->advance(0.4);
    EXPECT_TRUE(once.isPlaying());
    // The two first plays and the restart; the one-shot is a different kind and further passes of
    // a loop add no entry.
    EXPECT_EQ(out->recent(10, PlayRecord::Kind::Play).size(), 3u);
}

/// Zero crossings per second of the part of a 16-bit stereo recording that is not silent.
double recordedFrequency(const std::string& bytes, int rate) {
    const auto* s = reinterpret_cast<const int16_t*>(bytes.data());
    // Two 16-bit channels make 4 bytes a frame. Only the left one, s[2 * i], is measured.
    const size_t frames = bytes.size() / 4;
    // Start values that cross over: if no sample is louder than 200, last stays at or below first
    // and the result is 0, with no division by an empty span.
    size_t first = frames, last = 0;
    for (size_t i = 0; i < frames; ++i)
        if (std::abs(s[2 * i]) > 200) {
            first = std::min(first, i);
            last = i;
        }
    if (last <= first) return 0;
    int crossings = 0;
    for (size_t i = first + 1; i <= last; ++i) crossings += (s[2 * (i - 1)] < 0) != (s[2 * i] < 0);
    // A tone crosses zero twice a cycle, hence the half: 500 crossings in 0.25 s are 500 / 2 /
    // 0.25 = 1000 Hz.
    return crossings / 2.0 / (static_cast<double>(last - first) / rate);
}

// The source's pitch is its voice's reading speed: what the device receives (SDL's disk driver
// writes it to a file) sounds at that pitch.
TEST(AudioOutOpen, APitchedSourceReachesTheDeviceAtItsPitch) {
    test::TempDir dir;
    const std::string file = (dir.path() / "out.raw").string();
    // Set before the device is opened, like the driver name.
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    for (float pitch : {0.5f, 1.f}) {
        SCOPED_TRACE(pitch);
        {
            // The block closes the output first and restores the driver after it, so the file is
            // read only once the device is done with it.
            ScopedAudioDriver disk("disk");
            auto out = AudioOut::Open(AudioOut::Kind::Device);
            ASSERT_EQ(out->backendName(), "sdl");
            std::vector<float> s(44100);
            // The one-second clip holds exactly 1000 cycles, so the loop joins without a jump that
            // would add crossings.
            for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(2 * 3.14159265f * 1000.f * i / 44100.f);
            const AudioClip* clip = out->clips().add("wheel", std::make_unique<AudioClip>("sine", 44100, 1, s));
            SoundSource& src = out->source("wheel");
            src.setClip(clip);
            src.setLoop(true);
            src.setPitch(pitch);
            src.play();
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            src.stop();
        }
        // About 500 Hz at half pitch and 1000 Hz at full; the 30 Hz leave room for the cut edges
        // of the recording.
        EXPECT_NEAR(recordedFrequency(test::readFile(file), 44100), 1000.0 * pitch, 30);
    }
    unsetenv("SDL_DISKAUDIOFILE");
}

// What the device receives is the clip at its source's volume (a mono clip on both sides), and
// silence once the source stops.
TEST(AudioOutOpen, TheDeviceReceivesTheClipAtItsSourcesVolume) {
    test::TempDir dir;
    const std::string file = (dir.path() / "level.raw").string();
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        ScopedAudioDriver disk("disk");
        auto out = AudioOut::Open(AudioOut::Kind::Device);
        ASSERT_EQ(out->backendName(), "sdl");
        std::vector<float> s(44100);
        for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(2 * 3.14159265f * 1000.f * i / 44100.f);
        const AudioClip* clip = out->clips().add("music", std::make_unique<AudioClip>("sine", 44100, 1, s));
        SoundSource& src = out->source("music");
        src.setClip(clip);
        src.setLoop(true);
        src.setVolume(0.5f);
        src.play();
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        src.stop();
        // Keeps the device recording after the stop, so the file has a silent tail for the last
        // check.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    unsetenv("SDL_DISKAUDIOFILE");
    const std::string bytes = test::readFile(file);
    const auto* pcm = reinterpret_cast<const int16_t*>(bytes.data());
    const size_t frames = bytes.size() / 4;
    // At least a quarter of a second must have been recorded, or the checks below would say
    // little.
    ASSERT_GT(frames, 44100u / 4);
    int peak = 0;
    size_t last = 0;
    for (size_t i = 0; i < frames; ++i) {
        const int l = std::abs(static_cast<int>(pcm[2 * i])), r = std::abs(static_cast<int>(pcm[2 * i + 1]));
        EXPECT_EQ(l, r) << i;
        if (l > 0) last = i;
        peak = std::max(peak, l);
    }
    // The sine's 0.5 times the volume 0.5 is a quarter of full scale, about 8192.
    EXPECT_NEAR(peak, 0.25 * 32767, 200);
    // The last sample that is not zero must lie more than 2205 frames, 50 ms, before the end.
    EXPECT_LT(last + 44100 / 20, frames) << "silent after the stop";
}

TEST(PitchReaderTest, ReadsAtItsPitchWrapsLoopsAndEndsInSilence) {
    // Each value is its index times 100, so the output shows directly which position was read.
    const std::vector<int16_t> ramp{0, 100, 200, 300};
    PitchReader r;
    std::vector<int16_t> out(6);
    // Half pitch moves half a sample per output value, and a position between two samples gives
    // their mix: 0.5 reads as 50.
    r.render(ramp.data(), ramp.size(), 1, true, 0.5f, out.data(), out.size());
    EXPECT_EQ(out, (std::vector<int16_t>{0, 50, 100, 150, 200, 250}));
    r.restart(2);
    // From sample 2 in steps of 1.5 the positions are 2, 3.5, 1, 2.5, 0 and 1.5, taken modulo 4.
    // Position 3.5 mixes the last sample, 300, with the first, 0, to 150.
    r.render(ramp.data(), ramp.size(), 1, true, 1.5f, out.data(), out.size());
    EXPECT_EQ(out, (std::vector<int16_t>{200, 150, 100, 250, 0, 150}));  // 3.5 runs into the start
    r.restart();
    // The buffer still holds the previous result, so the zeros at its end show that the reader
    // fills what is left after the clip.
    r.render(ramp.data(), ramp.size(), 1, false, 1.f, out.data(), out.size());
    EXPECT_EQ(out, (std::vector<int16_t>{0, 100, 200, 0, 0, 0}));
    r.restart();
    r.render(ramp.data(), ramp.size(), 1, true, 0.f, out.data(), out.size());
    EXPECT_EQ(out, (std::vector<int16_t>(6, 0)));
}

}  // namespace
}  // namespace qv
