/*
 * Checks generated audio by measuring its samples. The SoundBank tests share one lazily built
 * library and look at loudness, edges, loop seams, pitch and repeatability. The Synth tests build
 * short buffers of their own, where the known start of a note tells which samples have to be
 * silent. The WavFile test writes a tiny clip into a temporary directory and reads header and
 * samples back byte by byte.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <set>
#include <string>

#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Instruments.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/Synth.h"
#include "platform/audio/WavFile.h"
#include "support/StateFixture.h"

namespace qv {
namespace {

/// Every clip of the game, made once for the whole program (it takes a moment).
const ClipLibrary& bank() {
    // The first caller fills the static and it stays const afterwards, so the pointers and
    // references that tests take from its lists remain valid while the tests run.
    static const ClipLibrary library = [] {
        ClipLibrary l;
        SoundBank::Install(l);
        return l;
    }();
    return library;
}

/// Frequency (Hz) at the centre of the spectrum's energy over a window of the clip.
double spectralCentroid(const AudioClip& c, size_t start, size_t n) {
    double weighted = 0, total = 0;
    // Bin k stands for k * sampleRate / n Hz, about 21.5 Hz per bin for 2048 samples at 44100 Hz.
    // Bin 0 is the constant offset and would only pull the average down; for real input the bins
    // above n / 2 mirror the lower ones.
    for (size_t k = 1; k < n / 2; ++k) {
        std::complex<double> sum{};
        for (size_t i = 0; i < n; ++i) {
            // The Hann window fades both ends of the slice towards zero, so cutting the clip at
            // arbitrary points does not smear energy across the spectrum and shift the result.
            const double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(n));
            sum += w * c.sample(start + i) *
                   std::polar(1.0, -2 * M_PI * static_cast<double>(k * i) / static_cast<double>(n));
        }
        const double power = std::norm(sum);
        weighted += power * static_cast<double>(k) * c.sampleRate / static_cast<double>(n);
        total += power;
    }
    // A silent slice gives 0 / 0, a NaN. Comparisons with it are false, so a caller's EXPECT_LT
    // fails instead of passing by accident.
    return weighted / total;
}

TEST(SoundBank, EveryClipExistsHasSoundAndStaysBelowFullScale) {
    const auto& sounds = bank().list(SoundBank::kSoundList);
    const auto& music = bank().list(SoundBank::kMusicList);
    ASSERT_EQ(sounds.size(), static_cast<size_t>(SoundBank::kEffectCount));
    ASSERT_EQ(music.size(), static_cast<size_t>(SoundBank::kMusicCount));
    std::set<std::string> names;
    for (const auto* list : {&sounds, &music})
        for (const AudioClip* c : *list) {
            ASSERT_TRUE(c);
            SCOPED_TRACE(c->name);
            names.insert(c->name);
            EXPECT_EQ(c->sampleRate, 44100);
            EXPECT_GT(c->rms(), 0.03f) << "audible";
            EXPECT_LE(c->peak(), 0.95f) << "headroom left, nothing clips";
            EXPECT_GT(c->peak(), 0.4f);
            // One-shots start and end in silence: no click at either edge.
            if (c->channels == 1) {
                EXPECT_LT(std::fabs(c->sample(0)), 0.01f);
                EXPECT_LT(std::fabs(c->sample(c->samples.size() - 1)), 0.01f);
                EXPECT_GT(c->length(), 0.03);
                EXPECT_LT(c->length(), 4.0);
            }
        }
    EXPECT_EQ(names.size(), sounds.size() + music.size()) << "distinct names";
    EXPECT_EQ(bank().find("sfx_12_tick"), sounds[12]);
    // The selection tick is the shortest, softest sound; the fanfare one of the longest.
    EXPECT_LT(sounds[12]->length(), 0.15);
    EXPECT_GT(sounds[16]->length(), 1.5);
}

TEST(SoundBank, MusicLoopsAreStereoTwentyToFortySecondsAndJoinWithoutAClick) {
    for (const AudioClip* c : bank().list(SoundBank::kMusicList)) {
        SCOPED_TRACE(c->name);
        ASSERT_EQ(c->channels, 2);
        EXPECT_GE(c->length(), 20.0);
        EXPECT_LE(c->length(), 40.0);
        // The step from the last frame to the first is no bigger than the steps inside.
        const size_t frames = c->frames();
        for (int ch = 0; ch < 2; ++ch) {
            float largestStep = 0;
            // Samples are interleaved, channel ch of frame i sitting at 2 * i + ch: for channel 1
            // the first step is sample 3 minus sample 1.
            for (size_t i = 1; i < frames; ++i)
                largestStep = std::max(largestStep, std::fabs(c->sample(2 * i + ch) - c->sample(2 * (i - 1) + ch)));
            const float seam = std::fabs(c->sample(ch) - c->sample(2 * (frames - 1) + ch));
            EXPECT_LT(seam, 0.05f) << "channel " << ch;
            EXPECT_LE(seam, largestStep);
        }
        // And the loop really sounds at its seam (a fade to silence would also "join").
        float around = 0;
        for (size_t i = 0; i < 2205; ++i) around = std::max(around, std::fabs(c->sample(2 * i)));
        EXPECT_GT(around, 0.05f);
    }
}

TEST(SoundBank, VictoryStarsRiseInPitch) {
    const auto& sounds = bank().list(SoundBank::kSoundList);
    const double star1 = spectralCentroid(*sounds[5], 441, 2048);
    const double star2 = spectralCentroid(*sounds[6], 441, 2048);
    const double star3 = spectralCentroid(*sounds[7], 441, 2048);
    EXPECT_LT(star1, star2);
    EXPECT_LT(star2, star3);
}

TEST(SoundBank, SameClipsEveryRunAndNothingOutOfRange) {
    const auto again = SoundBank::MakeEffect(4);  // noise-based
    ASSERT_TRUE(again);
    // The floats are compared exactly, so the noise has to come from a repeatable sequence; a seed
    // that changed between calls would fail here.
    EXPECT_EQ(again->samples, bank().list(SoundBank::kSoundList)[4]->samples);
    EXPECT_FALSE(SoundBank::MakeEffect(-1));
    EXPECT_FALSE(SoundBank::MakeEffect(SoundBank::kEffectCount));
    EXPECT_FALSE(SoundBank::MakeMusic(2));
    EXPECT_EQ(SoundBank::EffectName(17), "");
}

TEST(Synth, ALoopCarriesNotesAndEchoesPastItsEndIntoItsStart) {
    for (bool circular : {true, false}) {
        SCOPED_TRACE(circular ? "loop" : "one-shot");
        Synth s(1.0, circular);
        // The note starts at 0.9 s of a 1 s buffer, so sound in the first 50 ms can only have
        // wrapped round from the end. The one-shot has to be exactly zero there.
        s.add(Instruments::Marimba(440, 0.8f, 0.1f), 0.9);
        s.echo(0.2, 0.4f, 0.5f, 4000);
        const auto clip = s.toClip("t", false);
        float head = 0;
        for (size_t i = 0; i < 2205; ++i) head = std::max(head, std::fabs(clip->sample(i)));
        if (circular)
            EXPECT_GT(head, 0.01f);
        else
            EXPECT_EQ(head, 0.f);
    }
}

TEST(Synth, NotesFadeInAndOutAndNormaliseSetsThePeak) {
    Synth s(0.5, false);
    Tone t = Instruments::Blip(1000, 1, 0.05f);
    s.add(t, 0.1);
    auto clip = s.toClip("blip", false);
    EXPECT_EQ(clip->sample(4410), 0.f) << "nothing before the note";
    EXPECT_LT(std::fabs(clip->sample(4411)), 0.01f) << "rounded attack";
    EXPECT_GT(clip->peak(), 0.5f);
    s.normalise(0.25f);
    EXPECT_NEAR(s.peak(), 0.25f, 1e-6f);
    s.trimTail();
    // The bound is 0.1 + 0.3 + 0.02 = 0.42 s, under the 0.5 s the buffer was made with, so it
    // holds only if trimTail really shortened it. The lower bound of 0.2 s catches a cut that goes
    // too deep into the note.
    EXPECT_LT(s.seconds(), 0.1 + 6 * 0.05 + 0.02);
    EXPECT_GT(s.seconds(), 0.2);
}

TEST(WavFile, WritesAPlayableHeaderAndSixteenBitSamples) {
    test::TempDir dir;
    AudioClip clip("w", 22050, 2, std::vector<float>{0.f, 1.f, -1.f, 0.5f, 2.f, -0.25f});
    const auto path = dir.path() / "w.wav";
    ASSERT_TRUE(WavFile::Write(clip, path));
    const std::string bytes = test::readFile(path);
    ASSERT_EQ(bytes.size(), 44u + 12u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    // Reads a little-endian pair. Without the unsigned char casts a byte such as 0xFF would
    // sign-extend where char is signed and spoil the upper bits.
    auto u16 = [&](size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                 << 8);
    };
    EXPECT_EQ(u16(22), 2u);                            // channels
    EXPECT_EQ(u16(24) | u16(26) << 16, 22050u);        // rate
    // Sample i lies at 44 + 2 * i, so offset 46 is sample 1, 48 is sample 2 and 52 is sample 4.
    EXPECT_EQ(static_cast<int16_t>(u16(46)), 32767);   // 1.0
    EXPECT_EQ(static_cast<int16_t>(u16(48)), -32767);  // -1.0
    EXPECT_EQ(static_cast<int16_t>(u16(52)), 32767);   // 2.0 clamps
    EXPECT_FALSE(WavFile::Write(clip, dir.path() / "missing" / "w.wav"));
}

}  // namespace
}  // namespace qv
