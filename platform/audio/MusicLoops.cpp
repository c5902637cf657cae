/*
 * Composes two pieces of music as note tables and renders them to clips when called. Each loop
 * function lays its tables out over a fixed number of bars, turns MIDI notes into Hz, asks
 * Instruments for a voice and adds it to a Synth of its own at a time in seconds. Effects and the
 * level are applied to the finished mix, which then becomes a stereo clip. The functions share no
 * changing state, so they can run at the same time on different threads.
 */
#include "platform/audio/MusicLoops.h"

#include <array>
#include <vector>

#include "platform/audio/Instruments.h"
#include "platform/audio/Synth.h"

namespace qv {

namespace {

using I = Instruments;

// One bar of harmony in MIDI notes. The tones run from low to high in both tables, and the
// arpeggios pick them by index, so a chord entered in another order changes the shape of the
// figure.
struct Chord {
    float bass;
    std::array<float, 4> tones;
};

/// A melody note: bar, beat within the bar, MIDI note, length in beats.
struct Note {
    // Counted from zero; in a phrase it is relative to the phrase's first bar.
    int bar;
    float beat;
    float note;
    float beats;
};

float hz(float midi) { return midiToHz(midi); }

}  // namespace

// A beat lasts 0.75 s and a bar 3 s, so the eight bars fill exactly 24 s and the repeat falls on a
// beat. The chord table sets the length of the accompaniment, while the melody carries its own bar
// numbers: changing kBars means changing both tables.
std::unique_ptr<AudioClip> MusicLoops::MapLoop() {
    constexpr double kBeat = 60.0 / 80;
    constexpr int kBars = 8;
    constexpr double kBar = 4 * kBeat;
    Synth s(kBars * kBar, true, 44100, 101);

    // Fmaj7 | Am7 | Bbmaj7 | C | Dm7 | Am7 | Gm7 | C7, voiced close around middle C.
    static const std::array<Chord, kBars> kChords{{{41, {53, 57, 60, 64}},
                                                   {45, {55, 57, 60, 64}},
                                                   {46, {53, 57, 58, 62}},
                                                   {48, {55, 60, 64, 67}},
                                                   {50, {53, 57, 60, 62}},
                                                   {45, {55, 57, 60, 64}},
                                                   {43, {53, 55, 58, 62}},
                                                   {48, {55, 58, 60, 64}}}};
    // Arpeggio order through the chord, an octave up: rises, then turns.
    static constexpr std::array<int, 8> kArp{0, 1, 2, 3, 2, 1, 2, 3};
    // The first eighth is the strongest, the other beats come next and the off-beats are weakest,
    // which marks the pulse without percussion.
    static constexpr std::array<float, 8> kArpGain{1, 0.7f, 0.85f, 0.7f, 0.85f, 0.7f, 0.85f, 0.7f};

    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = kChords[static_cast<size_t>(bar)];
        const double t0 = bar * kBar;
        for (size_t i = 0; i < 3; ++i) {
            const float pan = i == 0 ? -0.5f : (i == 1 ? 0.5f : 0.f);
            // The pad takes the upper three tones and leaves out the lowest, spread left, right
            // and centre. Each voice is asked for 0.2 s less than the bar, 2.8 s.
            s.add(I::Pad(hz(c.tones[i + 1]), 0.06f, static_cast<float>(kBar) - 0.2f, pan), t0);
        }
        s.add(I::Bass(hz(c.bass), 0.32f, static_cast<float>(1.6 * kBeat)), t0);
        // The fifth, seven semitones above the root, answers on the third beat: in the first bar
        // 41 is followed by 48.
        s.add(I::Bass(hz(c.bass + 7), 0.22f, static_cast<float>(1.4 * kBeat)), t0 + 2 * kBeat);
        for (size_t e = 0; e < kArp.size(); ++e) {
            // Worked through for the first bar: the fourth eighth (e = 3) takes tone 3, 64, raised
            // to 76, and starts 3 * 0.75 / 2 = 1.125 s into the bar.
            const float note = c.tones[static_cast<size_t>(kArp[e])] + 12;
            const float pan = e % 2 ? 0.25f : -0.25f;
            s.add(I::EPiano(hz(note), 0.09f * kArpGain[e], static_cast<float>(0.45 * kBeat), pan),
                  t0 + static_cast<double>(e) * kBeat / 2);
        }
    }

    static const std::vector<Note> kMelody{
        {0, 0, 72, 1.5f}, {0, 1.5f, 69, 0.5f}, {0, 2, 67, 1},    {0, 3, 69, 1},       {1, 0, 72, 2},
        {1, 2, 76, 1.5f}, {1, 3.5f, 74, 0.5f}, {2, 0, 74, 1.5f}, {2, 1.5f, 72, 0.5f}, {2, 2, 69, 2},
        {3, 0, 67, 1},    {3, 1, 69, 1},       {3, 2, 72, 2},    {4, 0, 77, 1.5f},    {4, 1.5f, 76, 0.5f},
        {4, 2, 74, 1},    {4, 3, 72, 1},       {5, 0, 76, 2},    {5, 2, 72, 1},       {5, 3, 69, 1},
        {6, 0, 70, 1.5f}, {6, 1.5f, 69, 0.5f}, {6, 2, 67, 1},    {6, 3, 65, 1},       {7, 0, 67, 3},
    };
    // Start times are absolute: the note at bar 1, beat 3.5 begins at 3 + 2.625 = 5.625 s. Notes
    // get 92% of their written length, so repeated or neighbouring notes stay apart.
    for (const Note& n : kMelody)
        s.add(I::Flute(hz(n.note), 0.16f, static_cast<float>(n.beats * kBeat) * 0.92f, 0.15f),
              n.bar * kBar + n.beat * kBeat);
    // A bell now and then, high and far.
    for (int bar : {1, 3, 5, 7}) s.add(I::Bell(hz(bar == 7 ? 84 : 88), 0.05f, 0.5f, 0.6f), bar * kBar + 3 * kBeat);

    // The echo time is three quarters of a beat, 0.5625 s, so repeats fall on the sixteenth grid
    // and follow the tempo if kBeat changes. The level is set after the effects because they alter
    // it.
    s.echo(kBeat * 0.75, 0.32f, 0.22f, 3500);
    s.reverb(0.25f, 0.055f, 0.72f, 3500);
    s.lowpass(9000);
    s.normalise(0.7f);
    return s.toClip("music_00_map", true);
}

// A beat lasts 0.5 s and a bar 2 s, giving 32 s. The accompaniment repeats every four bars;
// variety comes from the snaps, which join in the fifth bar, and from the lead, which gives way to
// bells in the third group of four.
std::unique_ptr<AudioClip> MusicLoops::LevelLoop() {
    constexpr double kBeat = 60.0 / 120;
    constexpr int kBars = 16;
    constexpr double kBar = 4 * kBeat;
    Synth s(kBars * kBar, true, 44100, 202);

    // C | G | Am | F, four times.
    static const std::array<Chord, 4> kChords{
        {{48, {60, 64, 67, 72}}, {43, {59, 62, 67, 71}}, {45, {60, 64, 69, 72}}, {41, {60, 65, 69, 72}}}};
    static constexpr std::array<int, 8> kArp{0, 2, 1, 2, 3, 2, 1, 2};
    // Bass: root, root on the "and" of 2, fifth on 3, octave on the "and" of 4.
    struct Step {
        // Start in beats, semitones above the chord's bass, gain, and length in beats.
        float beat, interval, gain, beats;
    };
    static constexpr std::array<Step, 4> kBass{
        {{0, 0, 0.34f, 0.9f}, {1.5f, 0, 0.26f, 0.4f}, {2, 7, 0.3f, 0.9f}, {3.5f, 12, 0.22f, 0.4f}}};

    for (int bar = 0; bar < kBars; ++bar) {
        // Four chords serve sixteen bars, so kBars should stay a multiple of four for the loop to
        // end on the last chord.
        const Chord& c = kChords[static_cast<size_t>(bar % 4)];
        const double t0 = bar * kBar;
        for (size_t e = 0; e < kArp.size(); ++e)
            s.add(I::Marimba(hz(c.tones[static_cast<size_t>(kArp[e])] + 12), e % 2 ? 0.07f : 0.1f, 0.22f,
                             e % 2 ? 0.35f : -0.35f),
                  t0 + static_cast<double>(e) * kBeat / 2);
        // Off-beat plucked chords.
        for (int b = 0; b < 4; ++b)
            for (size_t i = 0; i < 3; ++i)
                s.add(I::Pluck(hz(c.tones[i]), 0.045f, 0.14f, -0.2f + 0.2f * static_cast<float>(i)),
                      t0 + (b + 0.5) * kBeat + 0.008 * static_cast<double>(i));
        // Over the first chord, with bass 48, the four steps play 48, 48, 55 and 60.
        for (const Step& st : kBass)
            s.add(I::Bass(hz(c.bass + st.interval), st.gain, static_cast<float>(st.beats * kBeat)),
                  t0 + st.beat * kBeat);
        // Percussion: soft kick on 1 and 3, shaker on every eighth, snaps on 2 and 4 after
        // the first four bars.
        s.add(I::Kick(0.35f), t0);
        s.add(I::Kick(0.28f), t0 + 2 * kBeat);
        // The off-beat eighths are the louder ones here, the reverse of the marimba's accents.
        for (int e = 0; e < 8; ++e) s.add(I::Shaker(e % 2 ? 0.09f : 0.05f, 0.3f), t0 + e * kBeat / 2);
        if (bar >= 4) {
            s.add(I::Snap(0.12f, -0.15f), t0 + kBeat);
            s.add(I::Snap(0.12f, -0.15f), t0 + 3 * kBeat);
        }
    }

    static const std::vector<Note> kPhraseA{
        {0, 0, 76, 0.5f}, {0, 0.5f, 79, 0.5f}, {0, 1, 81, 1},       {0, 2, 79, 0.5f}, {0, 2.5f, 76, 0.5f},
        {0, 3, 72, 1},    {1, 0, 74, 0.5f},    {1, 0.5f, 76, 0.5f}, {1, 1, 79, 1.5f}, {1, 3, 74, 1},
        {2, 0, 72, 0.5f}, {2, 0.5f, 76, 0.5f}, {2, 1, 81, 1},       {2, 2, 79, 1},    {2, 3, 76, 1},
    };
    static const std::vector<Note> kEndA{{3, 0, 77, 1.5f}, {3, 1.5f, 76, 0.5f}, {3, 2, 74, 2}};
    static const std::vector<Note> kEndB{
        {3, 0, 77, 0.5f}, {3, 0.5f, 76, 0.5f}, {3, 1, 74, 0.5f}, {3, 1.5f, 76, 0.5f}, {3, 2, 72, 2}};
    // Plays the three shared bars of kPhraseA and then the given ending, whose bar number 3 makes
    // it the fourth. With firstBar 4, an ending note at bar 3, beat 2 starts at 7 * 2 + 1 = 15 s.
    auto phrase = [&](int firstBar, const std::vector<Note>& end) {
        for (const std::vector<Note>* part : {&kPhraseA, &end})
            for (const Note& n : *part)
                s.add(I::Flute(hz(n.note), 0.13f, static_cast<float>(n.beats * kBeat) * 0.8f, 0.1f),
                      (firstBar + n.bar) * kBar + n.beat * kBeat);
    };
    phrase(0, kEndA);
    phrase(4, kEndB);
    phrase(12, kEndB);
    // Bars 9-12: the lead rests; high bells answer the chords.
    static constexpr std::array<float, 4> kBells{84, 83, 84, 81};
    // Each bell note belongs to its bar's chord. A quieter one, a fifth higher, follows 2.5 beats
    // later from the other side.
    for (int i = 0; i < 4; ++i) {
        s.add(I::Bell(hz(kBells[static_cast<size_t>(i)]), 0.09f, 0.6f, 0.4f), (8 + i) * kBar);
        s.add(I::Bell(hz(kBells[static_cast<size_t>(i)] + 7), 0.05f, 0.4f, -0.4f), (8 + i) * kBar + 2.5 * kBeat);
    }

    s.echo(kBeat * 0.75, 0.25f, 0.15f, 4000);
    s.reverb(0.15f, 0.045f, 0.68f, 4500);
    s.normalise(0.7f);
    return s.toClip("music_01_level", true);
}

}  // namespace qv
