#pragma once

#include <filesystem>

#include "platform/audio/AudioClip.h"

namespace qv {

/// Writes clips as 16-bit PCM WAV files, to listen to them or check them with outside tools.
class WavFile final {
public:
    WavFile() = delete;
    /// False when the file cannot be written.
    static bool Write(const AudioClip& clip, const std::filesystem::path& path);
};

}  // namespace qv
