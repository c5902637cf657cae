/*
 * Turns a few musical parameters into filled-in descriptions of tones and noise bursts; no sound
 * is computed here. Pitched instruments start from a common base, then set their envelope, length
 * and partials. They fall into two families: those that take a decay derive their length from it,
 * while those that take a length use it as given and have a non-zero third envelope value.
 */
#include "platform/audio/Instruments.h"

namespace qv {

namespace {
Tone base(float hz, float gain, float pan) {
    Tone t;
    t.freq = hz;
    t.gain = gain;
    t.pan = pan;
    // Emptied so that the add calls of each instrument define its whole set of partials.
    t.partialCount = 0;
    return t;
}
}  // namespace

Tone Instruments::Bell(float hz, float gain, float decay, float pan) {
    Tone t = base(hz, gain, pan);
    t.env = {0.002f, decay, 0, 0.08f};
    // The length follows the decay, so a longer ring is not cut short: a decay of 0.5 gives 4.
    t.length = 8 * decay;
    t.add(1, 1).add(2.0f, 0.32f, 1.7f).add(3.0f, 0.12f, 2.6f).add(4.16f, 0.06f, 4.f);
    t.fmIndex = 0.4f;
    t.fmRatio = 3.5f;
    t.fmDecay = 0.04f;
    return t;
}

Tone Instruments::Marimba(float hz, float gain, float decay, float pan) {
    Tone t = base(hz, gain, pan);
    t.env = {0.0025f, decay, 0, 0.05f};
    t.length = 8 * decay;
    t.add(1, 1).add(4, 0.22f, 5.f);
    return t;
}

Tone Instruments::EPiano(float hz, float gain, float length, float pan) {
    Tone t = base(hz, gain, pan);
    t.env = {0.004f, 0.9f, 0.15f, 0.18f};
    // Here the caller's length is used directly, and the decay is fixed in the envelope.
    t.length = length;
    t.add(1, 1).add(2, 0.22f, 1.8f).add(3, 0.06f, 3.f);
    t.fmIndex = 1.1f;
    t.fmRatio = 1;
    t.fmDecay = 0.05f;
    return t;
}

Tone Instruments::Pluck(float hz, float gain, float decay, float pan) {
    Tone t = base(hz, gain, pan);
    t.env = {0.003f, decay, 0, 0.06f};
    t.length = 8 * decay;
    // Each partial's second argument is a little under half the one before: 1, 0.45, 0.2, 0.09,
    // 0.04.
    t.add(1, 1).add(2, 0.45f, 1.6f).add(3, 0.2f, 2.3f).add(4, 0.09f, 3.2f).add(5, 0.04f, 4.f);
    return t;
}

Tone Instruments::Flute(float hz, float gain, float length, float pan) {
    Tone t = base(hz, gain, pan);
    t.env = {0.045f, 0.5f, 0.65f, 0.14f};
    t.length = length;
    t.add(1, 1).add(2, 0.09f).add(3, 0.035f);
    t.vibratoDepth = 0.14f;
    t.vibratoRate = 5.2f;
    t.vibratoDelay = 0.3f;
    return t;
}

Tone Instruments::Pad(float hz, float gain, float length, float pan) {
    Tone t = base(hz, gain, pan);
    t.env = {0.55f, 1.2f, 0.7f, 0.45f};
    t.length = length;
    t.add(1, 1).add(2, 0.28f).add(3, 0.09f);
    t.vibratoDepth = 0.06f;
    t.vibratoRate = 3.7f;
    t.vibratoDelay = 0.6f;
    return t;
}

Tone Instruments::Bass(float hz, float gain, float length) {
    // There is no pan parameter; the pan is fixed at 0.
    Tone t = base(hz, gain, 0);
    t.env = {0.008f, 0.35f, 0.45f, 0.07f};
    t.length = length;
    t.add(1, 1).add(2, 0.3f, 2.f).add(3, 0.08f, 3.f);
    return t;
}

Tone Instruments::Kick(float gain) {
    Tone t = base(130, gain, 0);
    // The pitch falls from 130 to 48, which is why the kick takes no frequency.
    t.freqEnd = 48;
    t.glide = 0.035f;
    t.env = {0.0015f, 0.11f, 0, 0.04f};
    // Slightly more than eight times the 0.11 decay (0.88), close to the rule the decaying
    // instruments use.
    t.length = 0.9f;
    t.add(1, 1);
    return t;
}

Tone Instruments::Blip(float hz, float gain, float decay, float pan) {
    Tone t = base(hz, gain, pan);
    t.env = {0.0015f, decay, 0, 0.02f};
    t.length = 8 * decay;
    t.add(1, 1);
    return t;
}

NoiseBurst Instruments::Shaker(float gain, float pan) {
    NoiseBurst n;
    n.gain = gain;
    n.pan = pan;
    n.length = 0.05f;
    n.env = {0.006f, 0.025f, 0, 0.02f};
    // A high-pass keeps what lies above the cutoff, leaving only the bright part of the noise.
    n.filter = NoiseBurst::Filter::Highpass;
    n.cutoff = 6500;
    n.q = 0.7f;
    return n;
}

NoiseBurst Instruments::Snap(float gain, float pan) {
    NoiseBurst n;
    n.gain = gain;
    n.pan = pan;
    n.length = 0.08f;
    n.env = {0.001f, 0.045f, 0, 0.03f};
    // A band-pass keeps a region around 1900 instead, so the snap sounds lower and more focused
    // than the shaker.
    n.filter = NoiseBurst::Filter::Bandpass;
    n.cutoff = 1900;
    n.q = 1.1f;
    return n;
}

}  // namespace qv
