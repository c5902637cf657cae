#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioOut.h"
#include "platform/audio/PitchReader.h"

struct Mix_Chunk;

namespace qv {

/// The sound card through SDL_mixer. Each source gets a reserved channel for its own clip
/// (music); one-shots take any free channel of the rest, the oldest one when all are busy.
/// Clips are converted to the device's format once, on first play or in preload(). A source's
/// pitch is applied by a mixer effect on its channel that reads the clip at that speed.
class SdlAudioOut final : public AudioOut {
public:
    /// Opens the default device; nullptr when SDL audio or the mixer cannot start.
    static std::unique_ptr<SdlAudioOut> TryOpen(int sampleRate = 44100, int bufferFrames = 1024);
    ~SdlAudioOut() override;

    std::string_view backendName() const override { return "sdl-mixer"; }
    void preload() override;

    /// Sources with a channel of their own; a source made beyond that plays one-shots only.
    static constexpr int kSourceChannels = 8;
    static constexpr int kOneShotChannels = 24;

protected:
    void onPlay(SoundSource& s) override;
    void onStop(SoundSource& s) override;
    void onVolume(SoundSource& s) override;
    void onLoop(SoundSource& s) override;
    void onPitch(SoundSource& s) override;
    void onOneShot(SoundSource& s, const AudioClip& clip, float volumeScale) override;
    bool isSourcePlaying(const SoundSource& s) const override;
    void onAdvance(double dt) override;
    void onClipRemoved(const AudioClip& clip) override;

private:
    SdlAudioOut() = default;
    struct Converted {
        std::vector<uint8_t> bytes;
        Mix_Chunk* chunk = nullptr;
    };
    struct Shot {
        int source = -1;
        float scale = 0;
    };
    /// What the pitch effect of a source channel reads; written while the channel is halted
    /// or the effect unregistered, except `pitch` and `loop`, which the audio thread reads as
    /// they come.
    struct PitchState {
        const uint8_t* data = nullptr;
        size_t frames = 0;
        int channels = 2;
        uint16_t format = 0;
        std::atomic<bool> loop{false};
        std::atomic<float> pitch{1};
        /// Frames the mixer has taken from the clip at its own speed, and whether the reading
        /// has left it (once a pitch other than 1 was asked for).
        double mixerFrames = 0;
        bool resampling = false;
        PitchReader reader;
    };
    struct Voice {
        /// Real time (ms) the clip started; used to time the last pass when looping stops.
        uint32_t startTicks = 0;
        /// Looping was switched on after a single pass had started: restart it when it ends.
        bool restartWhenDone = false;
        PitchState pitch;
    };
    static void PitchEffect(int channel, void* stream, int len, void* state);
    Mix_Chunk* chunkFor(const AudioClip& clip);
    static int channelOf(const SoundSource& s) { return s.index() < kSourceChannels ? s.index() : -1; }
    void startChannel(SoundSource& s, int channel);

    bool open_ = false;
    int rate_ = 44100;
    uint16_t format_ = 0;
    int channels_ = 2;
    std::unordered_map<const AudioClip*, Converted> converted_;
    std::vector<Shot> shots_ = std::vector<Shot>(kOneShotChannels);
    std::vector<Voice> voices_ = std::vector<Voice>(kSourceChannels);
};

}  // namespace qv
