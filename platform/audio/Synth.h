#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace qv {

/// Amplitude of a note over time: a rounded attack to 1, an exponential decay toward
/// `sustain`, then, from the note's length on, an exponential release. Every note ends with a
/// short fade to exactly zero, so no note clicks.
struct Envelope {
    /// Seconds to full level.
    float attack = 0.005f;
    /// Time constant of the fall toward the sustain level, seconds.
    float decay = 0.3f;
    /// Level held until the note's length (0: the note just dies away).
    float sustain = 0;
    /// Time constant of the fall after the note's length, seconds.
    float release = 0.08f;
};

/// One sine partial of a tone, at `ratio` times its frequency.
struct Partial {
    float ratio = 1;
    float amp = 1;
    /// Dies this many times faster than the envelope's decay (bright partials fade first).
    float decayScale = 1;
};

/// A pitched note: a few sine partials under one envelope, with optional glide, vibrato and a
/// sine phase modulator (a soft FM "tine" at the start of electric-piano and bell sounds).
struct Tone {
    static constexpr int kMaxPartials = 8;

    float freq = 440;
    /// Glides exponentially toward this frequency with time constant `glide` (0: no glide).
    float freqEnd = 0;
    float glide = 0;
    /// Seconds until the release starts.
    float length = 0.3f;
    float gain = 0.5f;
    /// -1 left .. 1 right.
    float pan = 0;
    Envelope env;
    std::array<Partial, kMaxPartials> partials{{{1, 1, 1}}};
    int partialCount = 1;
    /// Vibrato depth in semitones and rate in Hz; it fades in over `vibratoDelay` seconds.
    float vibratoDepth = 0;
    float vibratoRate = 5;
    float vibratoDelay = 0.2f;
    /// Modulation index (radians) at the start, its decay time constant and the modulator's
    /// frequency ratio.
    float fmIndex = 0;
    float fmDecay = 0.1f;
    float fmRatio = 1;

    Tone& add(float ratio, float amp, float decayScale = 1) {
        if (partialCount < kMaxPartials) partials[static_cast<size_t>(partialCount++)] = {ratio, amp, decayScale};
        return *this;
    }
};

/// A burst of filtered noise: shakers, whooshes, the body of knocks. Bursts with the same
/// settings share one rendering, and so the same noise.
struct NoiseBurst {
    enum class Filter { Lowpass, Highpass, Bandpass };
    float length = 0.05f;
    float gain = 0.3f;
    float pan = 0;
    Envelope env{0.002f, 0.03f, 0, 0.02f};
    Filter filter = Filter::Bandpass;
    /// Cutoff (centre for band-pass) in Hz, moving exponentially to `cutoffEnd` over the length
    /// (0: fixed).
    float cutoff = 2000;
    float cutoffEnd = 0;
    /// Resonance, 0.5 (soft) .. 10 (ringing).
    float q = 0.7f;
};

/// A stereo float buffer that notes are rendered into, and a few effects over it. A circular
/// buffer is a seamless loop: notes that run past the end continue at the start, and the
/// effects run round, so the last sample leads into the first without a click.
class Synth final {
public:
    Synth(double seconds, bool circular, int sampleRate = 44100, uint32_t noiseSeed = 1);

    int sampleRate() const { return rate_; }
    size_t frames() const { return left_.size(); }
    double seconds() const { return static_cast<double>(frames()) / rate_; }

    /// Renders a note starting at `start` seconds.
    void add(const Tone& tone, double start);
    void add(const NoiseBurst& noise, double start);

    /// Ping-pong echo of the mono sum: each repeat `delay` seconds later on the other side,
    /// `feedback` of the one before, dulled by a low-pass at `dampHz`; `wet` is its level.
    void echo(double delay, float feedback, float wet, float dampHz);
    /// A small, soft room (a few comb and all-pass filters per side).
    void reverb(float wet, float roomSeconds = 0.05f, float feedback = 0.7f, float dampHz = 4000);
    /// One-pole low-pass over the whole mix.
    void lowpass(float cutoffHz);
    /// Scales the mix so its largest sample is `peak`.
    void normalise(float peak);
    /// Cuts the buffer after the last sample above `threshold` (plus a short fade); one-shots only.
    void trimTail(float threshold = 1e-4f);
    /// Rounded fade to silence over the last `seconds`, so a ringing tail ends softly.
    void fadeTail(double seconds);

    float peak() const;
    /// A clip of the mix: mono (the two sides averaged) or stereo.
    std::unique_ptr<AudioClip> toClip(std::string name, bool stereo) const;

private:
    template <class Note>
    static std::string keyOf(char kind, const Note& note);
    void render(const Tone& tone, std::vector<float>& out);
    void render(const NoiseBurst& noise, std::vector<float>& out);
    void mix(const std::vector<float>& mono, size_t start, float pan);
    // Echo and room run on the mono sum at half the sample rate: their sound is dull on
    // purpose, and that halves their cost. A loop's effects first run over its end (the
    // run-in), so the state at the start is what the end leaves behind.
    size_t prerollFor(size_t want) const;
    std::vector<float> halfRateSend(size_t preroll) const;
    void addHalfRate(const std::vector<float>& l, const std::vector<float>& r, size_t preroll, float wet);
    float noise();
    /// Frees the kept tone renderings: the effects come after the notes, and a loop's notes
    /// take more memory than its mix.
    void releaseTones();
    template <class F>
    void runRound(F&& perSample, size_t preroll);

    int rate_;
    bool circular_;
    uint32_t noiseState_;
    std::vector<float> left_;
    std::vector<float> right_;
    /// Each different note is rendered once (music repeats its notes a lot) and mixed in as
    /// often as it is played.
    std::unordered_map<std::string, std::vector<float>> rendered_;
};

/// Frequency of a MIDI note number (69 = A4 = 440 Hz).
float midiToHz(float note);

}  // namespace qv
