#pragma once

#include <memory>
#include <string>

namespace qv {

struct VideoDecodeJob;
class VideoRecorder;
struct VideoRecorderSettings;

/// What the media module offers: the video decoder and encoder on FFmpeg's libraries. The
/// module is a shared object loaded on first use, so a run that plays and records no video
/// never loads FFmpeg (and the libraries it pulls in).
struct MediaApi {
    static constexpr int kVersion = 1;
    int version = kVersion;
    /// Opens the file and its encoders; null with the reason.
    std::unique_ptr<VideoRecorder> (*openRecorder)(const VideoRecorderSettings& settings, std::string* error) = nullptr;
    /// Runs a decode job to its end (on the caller's thread).
    void (*decode)(VideoDecodeJob& job) = nullptr;
};

/// The media module, loaded on the first call (from beside the executable, from the installed
/// lib/quorvel, or from the build tree); null with the reason when it cannot be loaded. Thread-safe.
const MediaApi* LoadMediaModule(std::string* error);
/// Whether this process has loaded it.
bool MediaModuleLoaded();

}  // namespace qv

/// The module's one entry point.
extern "C" const qv::MediaApi* qv_media_api();
