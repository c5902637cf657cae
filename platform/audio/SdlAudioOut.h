#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioOut.h"
#include "platform/audio/PitchReader.h"

namespace qv {

/// The sound card through SDL's own audio device, mixed here: each source has a voice of its
/// own for its clip (music), one-shots take any free voice of the rest, the oldest one when all
/// are busy. The device always takes 16-bit stereo at 44.1 kHz (SDL converts for the card);
/// stereo clips of that rate are read where they are, others are converted once, on first play
/// or in preload(). A source's pitch is its voice's reading speed.
class SdlAudioOut final : public AudioOut {
public:
    /// Opens the default device; nullptr when SDL audio cannot start.
    static std::unique_ptr<SdlAudioOut> TryOpen(int bufferFrames = 1024);
    ~SdlAudioOut() override;

    std::string_view backendName() const override { return "sdl"; }
    void preload() override;

    /// Sources with a voice of their own; a source made beyond that plays one-shots only.
    static constexpr int kSourceChannels = 8;
    static constexpr int kOneShotChannels = 24;
    static constexpr int kRate = 44100;

protected:
    void onPlay(SoundSource& s) override;
    void onStop(SoundSource& s) override;
    void onVolume(SoundSource& s) override;
    void onLoop(SoundSource& s) override;
    void onPitch(SoundSource& s) override;
    void onOneShot(SoundSource& s, const AudioClip& clip, float volumeScale) override;
    bool isSourcePlaying(const SoundSource& s) const override;
    void onClipRemoved(const AudioClip& clip) override;

private:
    SdlAudioOut() = default;

    /// A clip as the device takes it: interleaved 16-bit stereo at kRate.
    struct Pcm {
        const int16_t* data = nullptr;
        size_t frames = 0;
    };
    /// What the audio thread reads; written under the device lock.
    struct Voice {
        Pcm pcm;
        bool active = false;
        bool loop = false;
        float pitch = 1;
        float gain = 0;
        /// The source it belongs to (its clip, or a one-shot of it), and a one-shot's scale.
        int source = -1;
        float scale = 1;
        /// Start order, so the oldest one-shot gives way.
        uint64_t order = 0;
        PitchReader reader;
    };

    static void Callback(void* self, uint8_t* stream, int len);
    void mix(int16_t* out, size_t frames);
    Pcm pcmFor(const AudioClip& clip);
    static int voiceOf(const SoundSource& s) { return s.index() < kSourceChannels ? s.index() : -1; }
    void start(Voice& v, const Pcm& pcm, bool loop, float pitch, float gain);

    uint32_t device_ = 0;
    std::unordered_map<const AudioClip*, std::vector<int16_t>> converted_;
    std::array<Voice, kSourceChannels + kOneShotChannels> voices_{};
    uint64_t started_ = 0;
    std::vector<int32_t> sum_;
    std::vector<int16_t> read_;
};

}  // namespace qv
