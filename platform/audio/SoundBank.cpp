/*
 * Renders seventeen sound effects and names two music loops, all made by code. Each effect builder
 * places notes and noise bursts on a Synth and hands it to a shared last step that trims, fades,
 * levels and names the clip. An effect's index ties together its name, its switch case and the
 * number its builder passes on, so the three must change together. Installing renders on several
 * threads but fills the library from the calling thread, in index order.
 */
#include "platform/audio/SoundBank.h"

#include <array>
#include <future>
#include <string>

#include "platform/audio/Instruments.h"
#include "platform/audio/MusicLoops.h"
#include "platform/audio/Synth.h"

namespace qv {

namespace {

using I = Instruments;

// The position in this table is the effect's index: a builder that finishes with 3 gets the fourth
// name.
constexpr std::array<std::string_view, SoundBank::kEffectCount> kEffectNames{
    "sfx_00_click",  "sfx_01_pop",       "sfx_02_purchase", "sfx_03_coin",    "sfx_04_ability_a", "sfx_05_star_1",
    "sfx_06_star_2", "sfx_07_star_3",    "sfx_08_sparkle",  "sfx_09_twinkle", "sfx_10_ability_b", "sfx_11_ability_c",
    "sfx_12_tick",   "sfx_13_coin_pack", "sfx_14_knock",    "sfx_15_chime",   "sfx_16_fanfare"};
constexpr std::array<std::string_view, SoundBank::kMusicCount> kMusicNames{"music_00_map", "music_01_level"};

float hz(float midi) { return midiToHz(midi); }

/// Finishes a one-shot: cut the silent tail, let what still rings fade out, set the level,
/// mono clip.
std::unique_ptr<AudioClip> finish(Synth& s, int index, float peak) {
    // Trimming comes first so that the fade falls on sound and not on silence. The fade takes a
    // third of the clip, at most 0.3 s: 0.15 s fades over 0.05 s, 2 s over 0.3 s. Levelling is
    // last because the fade may lower the peak.
    s.trimTail();
    s.fadeTail(std::min(0.3, s.seconds() / 3));
    s.normalise(peak);
    return s.toClip(std::string(kEffectNames[static_cast<size_t>(index)]), false);
}

/// The coin "bling": a short soft-square note a fourth below, then the long one.
void coin(Synth& s, double at, float lowHz, float gain, float pan, float ring) {
    Tone a;
    a.freq = lowHz;
    a.gain = gain;
    a.pan = pan;
    // Set to 0 so that the tone's partials are just the three added next. They are odd ones, as in
    // a square wave, but weaker than its 1/3 and 1/5, which keeps the edge soft.
    a.partialCount = 0;
    a.add(1, 1).add(3, 0.2f, 1.5f).add(5, 0.06f, 2.f);
    a.env = {0.002f, 0.5f, 0.8f, 0.012f};
    a.length = 0.07f;
    s.add(a, at);
    Tone b = a;
    // Five semitones are a factor of 2^(5/12), about 1.3348: 987.8 Hz becomes 1318.5 Hz.
    b.freq = lowHz * 1.3348f;  // a fourth up
    b.env = {0.002f, ring, 0, 0.08f};
    // Grows with the ring, so a longer decay is not cut short: 0.3 gives 2.4 s, 0.16 gives 1.28 s.
    b.length = 8 * ring;
    s.add(b, at + 0.07);
    s.add(I::Bell(b.freq * 2, gain * 0.15f, ring * 0.6f, pan), at + 0.07);
}

std::unique_ptr<AudioClip> click() {
    // The last argument is 11 plus the effect's index in each builder, so no two effects share a
    // value; a new effect should keep to that.
    Synth s(0.2, false, 44100, 11);
    Tone t = I::Blip(1250, 1, 0.022f);
    // The pitch drops from 1250 to 720 Hz within 12 ms, which is heard as a click rather than a
    // note; the 4 ms noise burst adds the contact.
    t.freqEnd = 720;
    t.glide = 0.012f;
    t.add(2, 0.12f, 2.5f);
    s.add(t, 0);
    NoiseBurst n;
    n.filter = NoiseBurst::Filter::Highpass;
    n.cutoff = 2500;
    n.length = 0.004f;
    n.env = {0.0005f, 0.004f, 0, 0.003f};
    n.gain = 0.12f;
    s.add(n, 0);
    return finish(s, 0, 0.85f);
}

std::unique_ptr<AudioClip> pop() {
    Synth s(0.3, false, 44100, 12);
    Tone t = I::Blip(420, 1, 0.05f);
    // The glide goes up, from 420 to 1000 Hz, where the click's goes down.
    t.freqEnd = 1000;
    t.glide = 0.025f;
    t.add(2, 0.15f, 2.f);
    s.add(t, 0);
    return finish(s, 1, 0.85f);
}

std::unique_ptr<AudioClip> purchase() {
    Synth s(2.2, false, 44100, 13);
    s.add(I::Marimba(hz(83), 0.6f, 0.12f), 0);
    // After the low bar note, the three bells of an E major chord enter 30 ms apart, each softer
    // than the one before, so they sound strummed.
    s.add(I::Bell(hz(88), 0.7f, 0.45f), 0.07);
    s.add(I::Bell(hz(92), 0.45f, 0.4f, -0.3f), 0.1);
    s.add(I::Bell(hz(95), 0.3f, 0.35f, 0.3f), 0.13);
    NoiseBurst sh;
    sh.filter = NoiseBurst::Filter::Highpass;
    sh.cutoff = 7000;
    sh.length = 0.2f;
    sh.env = {0.01f, 0.1f, 0, 0.06f};
    sh.gain = 0.08f;
    s.add(sh, 0.06);
    s.reverb(0.18f);
    return finish(s, 2, 0.85f);
}

std::unique_ptr<AudioClip> coinPrize() {
    Synth s(2.0, false, 44100, 14);
    coin(s, 0, hz(83), 0.8f, 0, 0.3f);
    s.reverb(0.12f);
    return finish(s, 3, 0.8f);
}

std::unique_ptr<AudioClip> abilityA() {
    Synth s(1.4, false, 44100, 15);
    NoiseBurst w;
    w.filter = NoiseBurst::Filter::Lowpass;  // airy, without the hiss on top
    w.cutoff = 300;
    // The opening filter gives the rush of air, while the tone below climbs an octave from 330 to
    // 660 Hz.
    w.cutoffEnd = 2600;
    w.q = 2.5f;
    w.length = 0.45f;
    w.env = {0.18f, 0.3f, 0.6f, 0.12f};
    w.gain = 1;
    s.add(w, 0);
    Tone t = I::Blip(330, 0.35f, 0.4f);
    t.freqEnd = 660;
    t.glide = 0.2f;
    // Replaces the blip's own envelope with a slow 0.1 s attack, so the tone swells along with the
    // noise.
    t.env = {0.1f, 0.4f, 0.5f, 0.15f};
    t.length = 0.35f;
    s.add(t, 0);
    s.reverb(0.2f);
    return finish(s, 4, 0.85f);
}

// Expects k from 0 to 2, since it indexes the roots unchecked. It also picks the clip's name: k =
// 1 finishes as effect 6.
std::unique_ptr<AudioClip> star(int k) {
    // G5, C6, E6: each earned star a step higher.
    static constexpr std::array<float, 3> kRoots{79, 84, 88};
    Synth s(2.6, false, 44100, static_cast<uint32_t>(16 + k));
    const float f = hz(kRoots[static_cast<size_t>(k)]);
    s.add(I::Marimba(f / 2, 0.35f, 0.15f), 0);
    s.add(I::Bell(f, 0.8f, 0.55f), 0);
    s.add(I::Bell(f * 2, 0.18f, 0.3f, 0.2f), 0.02);
    s.add(I::Blip(f * 1.5f, 0.12f, 0.06f, -0.2f), 0.04);
    s.reverb(0.2f);
    return finish(s, 5 + k, 0.85f);
}

std::unique_ptr<AudioClip> sparkle() {
    Synth s(1.0, false, 44100, 19);
    // A pentatonic run upwards, so the overlapping rings and echoes do not clash. Notes start 35
    // ms apart, the last at 0.175 s, with the gain going from 0.55 down to 0.3.
    static constexpr std::array<float, 6> kNotes{84, 86, 88, 91, 93, 96};
    for (size_t i = 0; i < kNotes.size(); ++i)
        s.add(I::Bell(hz(kNotes[i]), 0.55f - 0.05f * static_cast<float>(i), 0.18f, i % 2 ? 0.3f : -0.3f),
              0.035 * static_cast<double>(i));
    s.echo(0.09, 0.3f, 0.3f, 5000);
    return finish(s, 8, 0.8f);
}

std::unique_ptr<AudioClip> twinkle() {
    Synth s(1.2, false, 44100, 20);
    struct Hit {
        double at;
        float note, gain, pan;
    };
    // The gaps widen from 0.06 to 0.1 s and the hits tend to get softer, so the figure thins out
    // instead of stopping.
    static constexpr std::array<Hit, 7> kHits{{{0.0, 96, 0.6f, -0.4f},
                                               {0.06, 100, 0.45f, 0.3f},
                                               {0.13, 98, 0.5f, -0.1f},
                                               {0.2, 103, 0.4f, 0.5f},
                                               {0.28, 100, 0.45f, -0.5f},
                                               {0.37, 105, 0.35f, 0.2f},
                                               {0.47, 108, 0.3f, 0.0f}}};
    for (const Hit& h : kHits) s.add(I::Bell(hz(h.note), h.gain, 0.12f, h.pan), h.at);
    s.reverb(0.3f);
    return finish(s, 9, 0.8f);
}

std::unique_ptr<AudioClip> abilityB() {
    Synth s(1.4, false, 44100, 21);
    Tone thump = I::Blip(240, 1, 0.18f);
    // The thump sinks from 240 to 80 Hz while the noise filter closes from 1200 to 300 Hz; the two
    // bells enter only after the strike.
    thump.freqEnd = 80;
    thump.glide = 0.08f;
    thump.env = {0.004f, 0.18f, 0, 0.05f};
    thump.add(2, 0.2f, 2.f);
    s.add(thump, 0);
    NoiseBurst air;
    air.filter = NoiseBurst::Filter::Lowpass;
    air.cutoff = 1200;
    air.cutoffEnd = 300;
    air.length = 0.25f;
    air.env = {0.01f, 0.1f, 0, 0.06f};
    air.gain = 0.4f;
    s.add(air, 0);
    s.add(I::Bell(hz(91), 0.45f, 0.35f), 0.06);
    s.add(I::Bell(hz(98), 0.2f, 0.25f, 0.3f), 0.11);
    s.reverb(0.15f);
    return finish(s, 10, 0.85f);
}

std::unique_ptr<AudioClip> abilityC() {
    Synth s(2.4, false, 44100, 22);
    // Two tones start below and above 880 Hz, on opposite sides, and both glide to it in 0.06 s.
    // They last 0.16 s, so the bells at 0.17 s land just as they end.
    for (float from : {587.f, 1318.f}) {
        Tone t = I::Blip(from, 0.5f, 0.2f, from < 880 ? -0.4f : 0.4f);
        t.freqEnd = 880;
        t.glide = 0.06f;
        t.env = {0.01f, 0.2f, 0.5f, 0.05f};
        t.length = 0.16f;
        s.add(t, 0);
    }
    s.add(I::Bell(880, 0.8f, 0.5f), 0.17);
    s.add(I::Bell(1320, 0.35f, 0.4f), 0.17);
    s.add(I::Marimba(440, 0.4f, 0.2f), 0.17);
    s.reverb(0.2f);
    return finish(s, 11, 0.85f);
}

std::unique_ptr<AudioClip> tick() {
    Synth s(0.12, false, 44100, 23);
    Tone t = I::Blip(2500, 1, 0.01f);
    t.freqEnd = 1900;
    t.glide = 0.01f;
    s.add(t, 0);
    // The lowest peak of all the effects; the others finish at 0.8 to 0.9.
    return finish(s, 12, 0.55f);
}

std::unique_ptr<AudioClip> coinPack() {
    Synth s(3.2, false, 44100, 24);
    // The coins come ever closer, from 0.09 s apart to 0.06 s. The last one's second note starts
    // at 0.5 s, just ahead of the closing bells at 0.55 s.
    static constexpr std::array<double, 7> kAt{0, 0.09, 0.17, 0.24, 0.31, 0.37, 0.43};
    for (size_t i = 0; i < kAt.size(); ++i)
        coin(s, kAt[i], hz(83.f + static_cast<float>(i % 3)), 0.55f, i % 2 ? 0.35f : -0.35f, 0.16f);
    // The pan follows the pitch: note 88 sits at -0.5 and note 100 at 0.5.
    for (float n : {88.f, 92.f, 95.f, 100.f}) s.add(I::Bell(hz(n), 0.35f, 0.7f, (n - 94) / 12), 0.55);
    s.reverb(0.2f);
    return finish(s, 13, 0.85f);
}

std::unique_ptr<AudioClip> knock() {
    Synth s(0.25, false, 44100, 25);
    Tone t = I::Blip(180, 1, 0.03f);
    t.freqEnd = 150;
    t.glide = 0.02f;
    t.env = {0.001f, 0.03f, 0, 0.02f};
    // Partials that are not whole multiples of the base blur the pitch, so this sounds like struck
    // wood and not like a note.
    t.add(2.3f, 0.35f, 3.f).add(3.9f, 0.12f, 5.f);
    s.add(t, 0);
    NoiseBurst n;
    n.filter = NoiseBurst::Filter::Bandpass;
    n.cutoff = 1400;
    n.q = 1.5f;
    n.length = 0.012f;
    n.env = {0.0005f, 0.008f, 0, 0.005f};
    n.gain = 0.5f;
    s.add(n, 0);
    return finish(s, 14, 0.9f);
}

std::unique_ptr<AudioClip> chime() {
    Synth s(2.0, false, 44100, 26);
    Tone a = I::Bell(hz(86), 0.6f, 0.35f);
    Tone b = I::Bell(hz(93), 0.6f, 0.5f);
    a.fmIndex = b.fmIndex = 0.3f;
    s.add(a, 0);
    s.add(b, 0.12);
    s.reverb(0.18f);
    return finish(s, 15, 0.8f);
}

std::unique_ptr<AudioClip> fanfare() {
    Synth s(3.8, false, 44100, 27);
    // A rising C major arpeggio, one note each 0.1 s. The last starts at 0.3 s, leaving a short
    // breath before the chord at 0.42 s.
    static constexpr std::array<float, 4> kArp{72, 76, 79, 84};
    for (size_t i = 0; i < kArp.size(); ++i) {
        const double at = 0.1 * static_cast<double>(i);
        const float pan = -0.3f + 0.2f * static_cast<float>(i);
        s.add(I::Marimba(hz(kArp[i]), 0.6f, 0.25f, pan), at);
        s.add(I::Pluck(hz(kArp[i]), 0.3f, 0.3f, pan), at);
    }
    const double chord = 0.42;
    s.add(I::Bell(hz(84), 0.6f, 0.9f), chord);
    s.add(I::Bell(hz(88), 0.45f, 0.85f, -0.3f), chord);
    s.add(I::Bell(hz(91), 0.4f, 0.8f, 0.3f), chord);
    for (float n : {60.f, 67.f, 72.f}) s.add(I::EPiano(hz(n), n == 60 ? 0.5f : 0.35f, 0.9f), chord);
    s.add(I::Bass(hz(48), 0.5f, 0.8f), chord);
    s.add(I::Shaker(0.15f), chord);
    static constexpr std::array<float, 4> kSparkle{96, 100, 103, 108};
    // Counts from i + 1 so that the sparkle starts after the chord, at 0.5 s, and ends with its
    // softest note at 0.74 s.
    for (size_t i = 0; i < kSparkle.size(); ++i)
        s.add(I::Bell(hz(kSparkle[i]), i == 3 ? 0.1f : 0.18f, 0.2f, i % 2 ? 0.4f : -0.4f),
              chord + 0.08 * static_cast<double>(i + 1));
    s.reverb(0.25f, 0.06f);
    return finish(s, 16, 0.9f);
}

}  // namespace

std::unique_ptr<AudioClip> SoundBank::MakeEffect(int index) {
    switch (index) {
        case 0:
            return click();
        case 1:
            return pop();
        case 2:
            return purchase();
        case 3:
            return coinPrize();
        case 4:
            return abilityA();
        case 5:
        case 6:
        case 7:
            // Indices 5, 6 and 7 become stars 0, 1 and 2; the builder adds the 5 back for the
            // name.
            return star(index - 5);
        case 8:
            return sparkle();
        case 9:
            return twinkle();
        case 10:
            return abilityB();
        case 11:
            return abilityC();
        case 12:
            return tick();
        case 13:
            return coinPack();
        case 14:
            return knock();
        case 15:
            return chime();
        case 16:
            return fanfare();
        default:
            return nullptr;
    }
}

// Gives nullptr for an index other than 0 and 1. The name is set here so that it matches the table
// whatever the composer called the clip.
std::unique_ptr<AudioClip> SoundBank::MakeMusic(int index) {
    std::unique_ptr<AudioClip> clip;
    if (index == 0) clip = MusicLoops::MapLoop();
    if (index == 1) clip = MusicLoops::LevelLoop();
    if (clip) clip->name = std::string(kMusicNames[static_cast<size_t>(index)]);
    return clip;
}

std::string_view SoundBank::EffectName(int index) {
    return index >= 0 && index < kEffectCount ? kEffectNames[static_cast<size_t>(index)] : std::string_view{};
}

std::string_view SoundBank::MusicName(int index) {
    return index >= 0 && index < kMusicCount ? kMusicNames[static_cast<size_t>(index)] : std::string_view{};
}

void SoundBank::Install(ClipLibrary& library) {
    // The two loops are most of the work: each renders on a thread of its own, while the effects
    // share three more and this one. Each rendering is independent and seeded, so the clips are
    // the same every run, and they go into the library in their order.
    std::array<std::future<std::unique_ptr<AudioClip>>, kMusicCount> music;
    // The async policy forces a real thread; the default one could put the work off until get()
    // and run the loops one after the other.
    for (int i = 0; i < kMusicCount; ++i) music[static_cast<size_t>(i)] = std::async(std::launch::async, MakeMusic, i);
    constexpr int kEffectThreads = 4;
    std::array<std::unique_ptr<AudioClip>, kEffectCount> effects;
    auto renderEvery = [&effects](int first) {
        // Steps by the thread count, so each slot has one writer and the array needs no lock:
        // first = 1 renders 1, 5, 9 and 13.
        for (int i = first; i < kEffectCount; i += kEffectThreads) effects[static_cast<size_t>(i)] = MakeEffect(i);
    };
    // Declared after the effects array on purpose: should rendering throw, these futures are
    // destroyed first and wait for their threads, which still write into that array.
    std::array<std::future<void>, kEffectThreads - 1> helpers;
    for (int t = 1; t < kEffectThreads; ++t)
        helpers[static_cast<size_t>(t - 1)] = std::async(std::launch::async, renderEvery, t);
    renderEvery(0);
    // Waits for the helpers, and rethrows what one of them threw, before their slots are read.
    for (auto& h : helpers) h.get();
    for (auto& e : effects) library.add(kSoundList, std::move(e));
    // The library has no lock of its own, so only this thread adds to it; get() waits for a loop
    // that is still rendering.
    for (auto& m : music) library.add(kMusicList, m.get());
}

}  // namespace qv
