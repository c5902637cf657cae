#pragma once

#include "platform/audio/AudioOut.h"

namespace qv {

/// The output of headless runs and tests, and the fallback without a sound card: nothing is
/// heard, but every play is logged and clips end by the output's clock as they would on a device.
class SilentAudioOut final : public AudioOut {
public:
    SilentAudioOut() = default;
    std::string_view backendName() const override { return "silent"; }

protected:
    void onPlay(SoundSource&) override {}
    void onStop(SoundSource&) override {}
    void onVolume(SoundSource&) override {}
    void onOneShot(SoundSource&, const AudioClip&, float) override {}
};

}  // namespace qv
