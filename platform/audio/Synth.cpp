#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kTableBits = 12;
constexpr uint32_t kTableSize = 1u << kTableBits;
constexpr int kFracBits = 32 - kTableBits;
constexpr float kFracScale = 1.f / static_cast<float>(1u << kFracBits);
constexpr double kPhaseScale = 4294967296.0;  // one cycle of a 32-bit phase

/// One cycle of a sine plus a guard point, for interpolated lookups.
const std::array<float, kTableSize + 1>& sineTable() {
    static const auto table = [] {
        std::array<float, kTableSize + 1> t{};
        for (uint32_t i = 0; i <= kTableSize; ++i) t[i] = static_cast<float>(std::sin(2 * kPi * i / kTableSize));
        return t;
    }();
    return table;
}

inline float sineAt(uint32_t phase) {
    const auto& t = sineTable();
    const uint32_t i = phase >> kFracBits;
    const float frac = static_cast<float>(phase & ((1u << kFracBits) - 1)) * kFracScale;
    return t[i] + (t[i + 1] - t[i]) * frac;
}

inline uint32_t phaseStep(double hz, int rate) {
    return static_cast<uint32_t>(static_cast<int64_t>(hz / rate * kPhaseScale));
}

/// exp(-1 / (tau * rate)): the per-sample factor of an exponential fall with time constant tau.
inline float fallFactor(float tau, int rate) {
    return tau <= 0 ? 0.f : static_cast<float>(std::exp(-1.0 / (static_cast<double>(tau) * rate)));
}

constexpr float kEndFade = 0.004f;
constexpr size_t kBlock = 32;
/// Notes are cut once their level has fallen by this many time constants (-52 dB).
constexpr float kTail = 6;

/// How long a note with this envelope sounds, release included.
float soundingLength(const Envelope& e, float length) {
    const float attack = std::max(e.attack, 0.0005f);
    if (e.sustain <= 0 && attack + kTail * e.decay < length) return attack + kTail * e.decay + kEndFade;
    return std::max(length, 0.f) + kTail * std::max(e.release, 0.001f) + kEndFade;
}

using V4 = float __attribute__((vector_size(16)));
inline V4 load4(const float* p) {
    V4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store4(float* p, V4 v) { std::memcpy(p, &v, sizeof v); }

/// Steps an envelope sample by sample, or a whole block at once where it only falls.
class EnvelopeRun {
public:
    EnvelopeRun(const Envelope& e, float length, int rate)
        : attackN_(std::max<size_t>(1, static_cast<size_t>(std::max(e.attack, 0.0005f) * rate))),
          lengthN_(static_cast<size_t>(std::max(length, 0.f) * rate)),
          sustain_(std::clamp(e.sustain, 0.f, 1.f)),
          decayK_(fallFactor(e.decay, rate)),
          releaseK_(fallFactor(std::max(e.release, 0.001f), rate)) {
        decayPow_[0] = releasePow_[0] = 1;
        for (size_t i = 1; i <= kBlock; ++i) {
            decayPow_[i] = decayPow_[i - 1] * decayK_;
            releasePow_[i] = releasePow_[i - 1] * releaseK_;
        }
    }

    /// The next `m` levels times `gain`.
    void block(float* out, size_t m, float gain) {
        const bool whole = m == kBlock && n_ >= attackN_;
        if (whole && (releasing_ || n_ + m <= lengthN_)) {
            const float s = sustain_, d = (1 - sustain_) * decay_, r = releaseFrom_ * release_;
            if (releasing_) {
                for (size_t i = 0; i < kBlock; ++i) out[i] = std::min(s + d * decayPow_[i], r * releasePow_[i]) * gain;
                release_ *= releasePow_[kBlock];
            } else {
                for (size_t i = 0; i < kBlock; ++i) out[i] = (s + d * decayPow_[i]) * gain;
            }
            decay_ *= decayPow_[kBlock];
            n_ += kBlock;
            return;
        }
        for (size_t i = 0; i < m; ++i) out[i] = next() * gain;
    }

    float next() {
        float v;
        if (n_ < attackN_) {
            // Rounded (half-cosine) rise: no corner at the start or at the top.
            const float x = static_cast<float>(n_) / static_cast<float>(attackN_);
            v = 0.5f - 0.5f * std::cos(static_cast<float>(kPi) * x);
        } else {
            v = sustain_ + (1 - sustain_) * decay_;
            decay_ *= decayK_;
        }
        if (n_ >= lengthN_) {
            if (!releasing_) {
                releasing_ = true;
                releaseFrom_ = v;
            }
            v = std::min(v, releaseFrom_ * release_);
            release_ *= releaseK_;
        }
        ++n_;
        return v;
    }
    bool pastAttack() const { return n_ > attackN_; }

private:
    size_t attackN_, lengthN_;
    float sustain_, decayK_, releaseK_;
    float decay_ = 1, release_ = 1, releaseFrom_ = 0;
    bool releasing_ = false;
    size_t n_ = 0;
    std::array<float, kBlock + 1> decayPow_{}, releasePow_{};
};

/// Linear fade of the last samples to exactly zero.
void fadeEnd(std::vector<float>& v, int rate) {
    const size_t n = std::min(v.size(), static_cast<size_t>(kEndFade * rate));
    for (size_t i = 0; i < n; ++i) v[v.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

/// The state-variable filter of noise bursts (trapezoidal, stable under fast sweeps).
class Svf {
public:
    void tune(float hz, float q, int rate) {
        hz = std::clamp(hz, 20.f, 0.45f * static_cast<float>(rate));
        const float g = static_cast<float>(std::tan(kPi * hz / rate));
        k_ = 1.f / std::max(q, 0.1f);
        a1_ = 1.f / (1.f + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    float run(float v0, NoiseBurst::Filter f) {
        const float v3 = v0 - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        switch (f) {
            case NoiseBurst::Filter::Lowpass:
                return v2;
            case NoiseBurst::Filter::Highpass:
                return v0 - k_ * v1 - v2;
            case NoiseBurst::Filter::Bandpass:
                return k_ * v1;
        }
        return v2;
    }

private:
    float k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

}  // namespace

float midiToHz(float note) { return 440.f * std::pow(2.f, (note - 69.f) / 12.f); }

Synth::Synth(double seconds, bool circular, int sampleRate, uint32_t noiseSeed)
    : rate_(sampleRate), circular_(circular), noiseState_(noiseSeed ? noiseSeed : 1) {
    const auto n = static_cast<size_t>(std::max(0.0, seconds) * sampleRate + 0.5);
    left_.assign(n, 0.f);
    right_.assign(n, 0.f);
}

float Synth::noise() {
    // xorshift32: plenty for hiss, and the same every run.
    uint32_t x = noiseState_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    noiseState_ = x;
    return static_cast<float>(static_cast<int32_t>(x)) * (1.f / 2147483648.f);
}

template <class Note>
std::string Synth::keyOf(char kind, const Note& note) {
    // Notes are plain floats and ints, so their bytes are a faithful key. Pan is left out: it
    // only matters when the note is mixed in.
    Note k = note;
    k.pan = 0;
    std::string key(1 + sizeof(Note), kind);
    std::memcpy(key.data() + 1, &k, sizeof(Note));
    return key;
}

void Synth::add(const Tone& t, double start) {
    std::vector<float>& sound = rendered_[keyOf('t', t)];
    if (sound.empty()) render(t, sound);
    mix(sound, static_cast<size_t>(std::max(0.0, start) * rate_ + 0.5), t.pan);
}

void Synth::add(const NoiseBurst& nb, double start) {
    std::vector<float>& sound = rendered_[keyOf('n', nb)];
    if (sound.empty()) render(nb, sound);
    mix(sound, static_cast<size_t>(std::max(0.0, start) * rate_ + 0.5), nb.pan);
}

void Synth::render(const Tone& t, std::vector<float>& out) {
    // Nothing longer than the buffer is ever heard (a loop would only cover itself).
    const size_t n = std::min(frames(), static_cast<size_t>(soundingLength(t.env, t.length) * rate_));
    out.assign(n, 0.f);
    EnvelopeRun env(t.env, t.length, rate_);

    // Whole-number partials come from the fundamental's sine and cosine by the Chebyshev
    // recurrence sin((k+1)x) = 2 cos(x) sin(kx) - sin((k-1)x); only the others need their own
    // oscillator. Partial levels move once per block of samples.
    constexpr int kMaxHarmonic = 16;
    std::array<float, kMaxHarmonic + 1> harmonicGain{};
    struct Free {
        float ratio, amp, level, fall;
        uint32_t phase;
        std::array<float, kBlock> out{};
    };
    std::array<float, Tone::kMaxPartials> level{}, blockFall{};
    std::array<int, Tone::kMaxPartials> harmonic{};
    std::vector<Free> free;
    const int count = std::clamp(t.partialCount, 0, Tone::kMaxPartials);
    int topHarmonic = 0;
    for (int p = 0; p < count; ++p) {
        const Partial& part = t.partials[static_cast<size_t>(p)];
        const float fall = part.decayScale > 1 ? fallFactor(t.env.decay / (part.decayScale - 1), rate_) : 1.f;
        level[static_cast<size_t>(p)] = 1;
        blockFall[static_cast<size_t>(p)] = std::pow(fall, static_cast<float>(kBlock));
        const float whole = std::round(part.ratio);
        if (std::fabs(part.ratio - whole) < 1e-4f && whole >= 1 && whole <= kMaxHarmonic) {
            harmonic[static_cast<size_t>(p)] = static_cast<int>(whole);
            topHarmonic = std::max(topHarmonic, static_cast<int>(whole));
        } else {
            harmonic[static_cast<size_t>(p)] = 0;
            // Started off the fundamental's phase so the sum has no spike at the onset.
            free.push_back({part.ratio, part.amp, 1, std::pow(fall, static_cast<float>(kBlock)),
                            static_cast<uint32_t>(p) * 0x28000000u});
        }
    }

    // Pitch (glide, vibrato) moves once per block; the phase stays continuous.
    const auto blockLen = static_cast<float>(kBlock);
    const bool gliding = t.freqEnd > 0 && t.glide > 0;
    const float glideK = gliding ? std::pow(fallFactor(t.glide, rate_), blockLen) : 1.f;
    float glideGap = gliding ? t.freq - t.freqEnd : 0.f;
    const float base = gliding ? t.freqEnd : t.freq;
    const bool vibrato = t.vibratoDepth > 0;
    const uint32_t vibStep = phaseStep(t.vibratoRate, rate_) * static_cast<uint32_t>(kBlock);
    uint32_t vibPhase = 0;
    const float vibDepth = t.vibratoDepth / 12.f * 0.6931472f;  // semitones -> ln(ratio)
    const float vibRamp = blockLen / std::max(1.f, t.vibratoDelay * static_cast<float>(rate_));
    float vibFade = 0;
    float fmIndex = t.fmIndex / static_cast<float>(2 * kPi);  // in cycles
    const float fmK = fallFactor(t.fmDecay, rate_);
    uint32_t fmPhase = 0;
    const double toStep = kPhaseScale / rate_;
    constexpr uint32_t kQuarter = 1u << 30;
    uint32_t phase = 0;

    std::array<float, kBlock> sine{}, twoCos{}, envelope{}, offsetOf{}, acc{}, prev{}, cur{};
    for (size_t b0 = 0; b0 < n; b0 += kBlock) {
        const size_t m = std::min(kBlock, n - b0);
        float f = base + glideGap;
        glideGap *= glideK;
        if (vibrato) {
            f *= 1.f + vibDepth * vibFade * sineAt(vibPhase);
            vibPhase += vibStep;
            vibFade = std::min(1.f, vibFade + vibRamp);
        }
        const auto step = static_cast<uint32_t>(static_cast<int64_t>(f * toStep));
        // Below 1e-4 of a cycle the modulation is far below hearing.
        if (fmIndex > 1e-4f) {
            // The modulator is alive: every oscillator reads the table at its shifted phase.
            const auto fmStep = static_cast<uint32_t>(static_cast<int64_t>(f * t.fmRatio * toStep));
            for (size_t i = 0; i < m; ++i) {
                const float offset = fmIndex * sineAt(fmPhase);
                fmPhase += fmStep;
                fmIndex *= fmK;
                const uint32_t at = phase + static_cast<uint32_t>(static_cast<int64_t>(offset * kPhaseScale));
                sine[i] = sineAt(at);
                twoCos[i] = 2 * sineAt(at + kQuarter);
                offsetOf[i] = offset;
                phase += step;
            }
            for (Free& fr : free) {
                const auto frStep = static_cast<uint32_t>(static_cast<int64_t>(f * fr.ratio * toStep));
                for (size_t i = 0; i < m; ++i) {
                    const auto offset =
                        static_cast<uint32_t>(static_cast<int64_t>(offsetOf[i] * fr.ratio * kPhaseScale));
                    fr.out[i] = sineAt(fr.phase + offset);
                    fr.phase += frStep;
                }
            }
        } else {
            // Constant pitch over the block: eight unit vectors, each a step apart, rotated by
            // eight steps at a time (independent lanes, so the loop vectorises).
            auto rotate = [&](uint32_t& ph, uint32_t st, float* sines, float* twoCosines) {
                constexpr size_t kLanes = 8;
                std::array<float, kLanes> sn{}, cs{};
                for (size_t j = 0; j < kLanes; ++j) {
                    const uint32_t at = ph + st * static_cast<uint32_t>(j);
                    sn[j] = sineAt(at);
                    cs[j] = sineAt(at + kQuarter);
                }
                const uint32_t leap = st * static_cast<uint32_t>(kLanes);
                const float rs = sineAt(leap), rc = sineAt(leap + kQuarter);
                for (size_t i = 0; i < kBlock; i += kLanes) {
                    for (size_t j = 0; j < kLanes; ++j) {
                        sines[i + j] = sn[j];
                        if (twoCosines) twoCosines[i + j] = 2 * cs[j];
                        const float nextSn = sn[j] * rc + cs[j] * rs;
                        cs[j] = cs[j] * rc - sn[j] * rs;
                        sn[j] = nextSn;
                    }
                }
                ph += st * static_cast<uint32_t>(m);
            };
            rotate(phase, step, sine.data(), twoCos.data());
            for (Free& fr : free)
                rotate(fr.phase, static_cast<uint32_t>(static_cast<int64_t>(f * fr.ratio * toStep)), fr.out.data(),
                       nullptr);
        }
        env.block(envelope.data(), m, t.gain);
        const bool decaying = env.pastAttack();

        std::fill(harmonicGain.begin(), harmonicGain.end(), 0.f);
        for (int p = 0; p < count; ++p) {
            const auto k = static_cast<size_t>(p);
            if (harmonic[k]) harmonicGain[static_cast<size_t>(harmonic[k])] += t.partials[k].amp * level[k];
            if (decaying) level[k] *= blockFall[k];
        }
        std::fill(acc.begin(), acc.end(), 0.f);
        if (topHarmonic > 0) {
            std::fill(prev.begin(), prev.end(), 0.f);
            std::copy(sine.begin(), sine.end(), cur.begin());
            for (int k = 1; k <= topHarmonic; ++k) {
                const float g = harmonicGain[static_cast<size_t>(k)];
                if (g != 0)
                    for (size_t i = 0; i < kBlock; i += 4) store4(&acc[i], load4(&acc[i]) + g * load4(&cur[i]));
                if (k == topHarmonic) break;
                for (size_t i = 0; i < kBlock; i += 4) {
                    const V4 c = load4(&cur[i]);
                    store4(&cur[i], load4(&twoCos[i]) * c - load4(&prev[i]));
                    store4(&prev[i], c);
                }
            }
        }
        for (Free& fr : free) {
            const float g = fr.amp * fr.level;
            for (size_t i = 0; i < kBlock; i += 4) store4(&acc[i], load4(&acc[i]) + g * load4(&fr.out[i]));
            if (decaying) fr.level *= fr.fall;
        }
        if (m == kBlock) {
            for (size_t i = 0; i < kBlock; i += 4) store4(&out[b0 + i], load4(&acc[i]) * load4(&envelope[i]));
        } else {
            for (size_t i = 0; i < m; ++i) out[b0 + i] = acc[i] * envelope[i];
        }
    }
    fadeEnd(out, rate_);
}

void Synth::render(const NoiseBurst& nb, std::vector<float>& out) {
    const size_t n = std::min(frames(), static_cast<size_t>(soundingLength(nb.env, nb.length) * rate_));
    out.assign(n, 0.f);
    EnvelopeRun env(nb.env, nb.length, rate_);
    Svf svf;
    const bool sweep = nb.cutoffEnd > 0 && nb.length > 0;
    const float sweepK =
        sweep ? std::pow(nb.cutoffEnd / nb.cutoff, 1.f / (nb.length * static_cast<float>(rate_))) : 1.f;
    float cutoff = nb.cutoff;
    svf.tune(cutoff, nb.q, rate_);
    const size_t sweepEnd = static_cast<size_t>(nb.length * rate_);
    for (size_t i = 0; i < n; ++i) {
        if (sweep && i < sweepEnd) {
            cutoff *= sweepK;
            if ((i & 31) == 0) svf.tune(cutoff, nb.q, rate_);
        }
        out[i] = svf.run(noise(), nb.filter) * env.next() * nb.gain;
    }
    fadeEnd(out, rate_);
}

void Synth::mix(const std::vector<float>& mono, size_t start, float pan) {
    const size_t total = frames();
    if (total == 0) return;
    const float angle = (std::clamp(pan, -1.f, 1.f) + 1) * static_cast<float>(kPi) / 4;
    // Equal power, with the centre at full level on both sides.
    const float gl = std::cos(angle) * 1.41421356f, gr = std::sin(angle) * 1.41421356f;
    size_t at = circular_ ? start % total : start;
    size_t i = 0;
    while (i < mono.size() && at < total) {
        const size_t run = std::min(mono.size() - i, total - at);
        float* __restrict l = left_.data() + at;
        float* __restrict r = right_.data() + at;
        const float* __restrict src = mono.data() + i;
        // Four at a time (the compiler's vector extension), the rest one by one.
        size_t j = 0;
        for (; j + 4 <= run; j += 4) {
            const V4 s4 = load4(src + j);
            store4(l + j, load4(l + j) + s4 * gl);
            store4(r + j, load4(r + j) + s4 * gr);
        }
        for (; j < run; ++j) {
            l[j] += src[j] * gl;
            r[j] += src[j] * gr;
        }
        i += run;
        at += run;
        if (!circular_) break;
        at = 0;
    }
}

template <class F>
void Synth::runRound(F&& perSample, size_t preroll) {
    const size_t total = frames();
    if (total == 0) return;
    if (circular_) {
        // Run the end of the loop first, without writing, so the effect's state at the start
        // is the one the end leaves behind.
        preroll = std::min(preroll, total);
        for (size_t i = total - preroll; i < total; ++i) perSample(i, false);
    }
    for (size_t i = 0; i < total; ++i) perSample(i, true);
}

std::vector<float> Synth::halfRateSend(size_t preroll) const {
    // In run order: the last `preroll` frames (a loop's run-in), then the whole buffer. Both
    // counts are even, so pairs never straddle the seam.
    const size_t total = frames();
    std::vector<float> in((preroll + total + 1) / 2);
    size_t h = 0;
    auto pairs = [&](size_t from, size_t to) {
        for (size_t i = from; i + 1 < to; i += 2)
            in[h++] = 0.25f * (left_[i] + right_[i] + left_[i + 1] + right_[i + 1]);
    };
    pairs(total - preroll, total);
    pairs(0, total);
    if (total % 2) in[h] = 0.5f * (left_[total - 1] + right_[total - 1]);
    return in;
}

void Synth::addHalfRate(const std::vector<float>& l, const std::vector<float>& r, size_t preroll, float wet) {
    const size_t total = frames();
    const size_t last = l.size() - 1;
    for (size_t i = 0; i < total; i += 2) {
        const size_t h = (preroll + i) / 2, next = std::min(h + 1, last);
        left_[i] += wet * l[h];
        right_[i] += wet * r[h];
        if (i + 1 < total) {
            left_[i + 1] += wet * 0.5f * (l[h] + l[next]);
            right_[i + 1] += wet * 0.5f * (r[h] + r[next]);
        }
    }
}

size_t Synth::prerollFor(size_t want) const {
    // Only a loop needs a run-in, and an even one keeps the half-rate samples aligned.
    return circular_ ? std::min(frames(), want) & ~size_t{1} : 0;
}

void Synth::releaseTones() {
    // A tone's rendering depends on nothing but its settings, so one added later renders the
    // same again; noise bursts draw from the running noise source and stay.
    std::erase_if(rendered_, [](const auto& entry) { return entry.first[0] == 't'; });
}

void Synth::echo(double delay, float feedback, float wet, float dampHz) {
    releaseTones();
    if (frames() < 2) return;
    const int half = rate_ / 2;
    const size_t d = std::max<size_t>(1, static_cast<size_t>(delay * half));
    const float fb = std::clamp(feedback, 0.f, 0.95f);
    // Enough of a run-in for the repeats to fade to -80 dB.
    const size_t repeats = fb > 0 ? static_cast<size_t>(std::log(1e-4) / std::log(fb) + 2) : 1;
    const size_t preroll = prerollFor(2 * d * repeats);
    const std::vector<float> in = halfRateSend(preroll);
    std::vector<float> outL(in.size()), outR(in.size()), lineL(d, 0.f), lineR(d, 0.f);
    const float damp = 1 - std::exp(-2 * static_cast<float>(kPi) * dampHz / static_cast<float>(half));
    float lpL = 0, lpR = 0;
    size_t pos = 0;
    for (size_t h = 0; h < in.size(); ++h) {
        // Ping-pong: the sum goes in on the left, each repeat crosses to the other side.
        const float yL = lineL[pos], yR = lineR[pos];
        lpL += (in[h] + fb * yR - lpL) * damp;
        lpR += (fb * yL - lpR) * damp;
        lineL[pos] = lpL;
        lineR[pos] = lpR;
        if (++pos == d) pos = 0;
        outL[h] = yL;
        outR[h] = yR;
    }
    addHalfRate(outL, outR, preroll, wet);
}

void Synth::reverb(float wet, float roomSeconds, float feedback, float dampHz) {
    // Four parallel combs on the mono sum, then two all-passes per side with different lengths,
    // so the room spreads across the stereo field.
    static constexpr std::array<float, 4> kComb{1.0f, 1.13f, 1.29f, 1.42f};
    static constexpr std::array<std::array<float, 2>, 2> kAllpass{{{0.125f, 0.047f}, {0.137f, 0.041f}}};
    releaseTones();
    if (frames() < 2) return;
    const auto half = static_cast<float>(rate_ / 2);
    const float damp = 1 - std::exp(-2 * static_cast<float>(kPi) * dampHz / half);
    const float fb = std::clamp(feedback, 0.f, 0.95f);
    const auto longest = static_cast<size_t>(roomSeconds * kComb.back() * half) + 1;
    // Run-in for a loop: long enough for the combs to fade to -80 dB.
    const size_t preroll =
        prerollFor(2 * longest * static_cast<size_t>(std::log(1e-4) / std::log(std::max(fb, 0.01f)) + 2));
    const std::vector<float> in = halfRateSend(preroll);
    std::vector<float> combs(in.size(), 0.f);
    for (float ratio : kComb) {
        std::vector<float> line(static_cast<size_t>(roomSeconds * ratio * half) + 1, 0.f);
        float* __restrict buf = line.data();
        const size_t len = line.size();
        size_t pos = 0;
        float lp = 0;
        for (size_t h = 0; h < in.size(); ++h) {
            const float y = buf[pos];
            lp += (y - lp) * damp;
            buf[pos] = in[h] + fb * lp;
            if (++pos == len) pos = 0;
            combs[h] += 0.25f * y;
        }
    }
    std::array<std::vector<float>, 2> out{combs, combs};
    for (size_t side = 0; side < 2; ++side)
        for (float seconds : kAllpass[side]) {
            std::vector<float> line(static_cast<size_t>(roomSeconds * seconds * half) + 1, 0.f);
            float* __restrict buf = line.data();
            float* __restrict o = out[side].data();
            const size_t len = line.size();
            size_t pos = 0;
            for (size_t h = 0; h < in.size(); ++h) {
                const float y = buf[pos];
                const float v = o[h] + 0.5f * y;
                buf[pos] = v;
                if (++pos == len) pos = 0;
                o[h] = y - 0.5f * v;
            }
        }
    addHalfRate(out[0], out[1], preroll, wet);
}

void Synth::lowpass(float cutoffHz) {
    const float a = 1 - std::exp(-2 * static_cast<float>(kPi) * cutoffHz / static_cast<float>(rate_));
    float l = 0, r = 0;
    runRound(
        [&](size_t i, bool write) {
            l += (left_[i] - l) * a;
            r += (right_[i] - r) * a;
            if (write) {
                left_[i] = l;
                right_[i] = r;
            }
        },
        static_cast<size_t>(0.2 * rate_));
}

float Synth::peak() const {
    float p = 0;
    for (size_t i = 0; i < frames(); ++i) p = std::max({p, std::fabs(left_[i]), std::fabs(right_[i])});
    return p;
}

void Synth::normalise(float target) {
    const float p = peak();
    if (p <= 0) return;
    const float g = target / p;
    for (float& v : left_) v *= g;
    for (float& v : right_) v *= g;
}

void Synth::trimTail(float threshold) {
    size_t last = 0;
    for (size_t i = frames(); i-- > 0;)
        if (std::fabs(left_[i]) > threshold || std::fabs(right_[i]) > threshold) {
            last = i;
            break;
        }
    const size_t fade = static_cast<size_t>(0.01 * rate_);
    const size_t keep = std::min(frames(), last + fade);
    left_.resize(keep);
    right_.resize(keep);
    fadeEnd(left_, rate_);
    fadeEnd(right_, rate_);
}

void Synth::fadeTail(double seconds) {
    const size_t n = std::min(frames(), static_cast<size_t>(seconds * rate_));
    for (size_t i = 0; i < n; ++i) {
        // i counts back from the last frame: gain 0 there, 1 at the fade's start.
        const float g = 0.5f - 0.5f * std::cos(static_cast<float>(kPi) * static_cast<float>(i) / static_cast<float>(n));
        left_[frames() - 1 - i] *= g;
        right_[frames() - 1 - i] *= g;
    }
}

std::unique_ptr<AudioClip> Synth::toClip(std::string name, bool stereo) const {
    std::vector<int16_t> out;
    const size_t n = frames();
    if (stereo) {
        out.resize(n * 2);
        for (size_t i = 0; i < n; ++i) {
            out[2 * i] = AudioClip::ToPcm(left_[i]);
            out[2 * i + 1] = AudioClip::ToPcm(right_[i]);
        }
    } else {
        out.resize(n);
        for (size_t i = 0; i < n; ++i) out[i] = AudioClip::ToPcm(0.5f * (left_[i] + right_[i]));
    }
    return std::make_unique<AudioClip>(std::move(name), rate_, stereo ? 2 : 1, std::move(out));
}

}  // namespace qv
