#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace qv {

/// What a recording is written as. The container comes from the file name: ".webm" (VP9, else
/// VP8; Vorbis, else Opus audio) or ".mp4" (H.264; AAC audio).
struct VideoRecorderSettings {
    std::string path;
    /// Picture size in pixels; odd sizes are rounded down to even ones (the encoders need 4:2:0).
    int width = 1080;
    int height = 1920;
    /// 30 or 60.
    int fps = 30;
    /// Adds an audio track fed through addAudio.
    bool audio = false;
    /// Rate of the samples handed to addAudio (interleaved stereo float).
    int audioRate = 44100;
};

/// Encodes RGBA pictures (and optionally stereo float audio) into a video file with FFmpeg's
/// libraries. Frames are numbered in order at the fixed rate: frame k shows time k / fps. Output
/// is bit-exact: the same frames and samples give the same file.
class VideoRecorder {
public:
    /// Opens the file and its encoders; null, with the reason in `error`, when the format or a
    /// codec is not available or the file cannot be written.
    static std::unique_ptr<VideoRecorder> Open(const VideoRecorderSettings& settings, std::string* error);

    virtual ~VideoRecorder() = default;

    /// The size actually encoded (even).
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual int fps() const = 0;
    /// "vp9", "vp8" or "h264", and the audio codec ("vorbis", "opus", "aac"; empty without audio).
    virtual std::string videoCodec() const = 0;
    virtual std::string audioCodec() const = 0;

    /// Appends one picture of width() x height() RGBA pixels, rows `stride` bytes apart.
    virtual bool addFrame(const std::uint8_t* rgba, int stride) = 0;
    /// Appends `frames` stereo sample frames (interleaved L, R in -1..1). Ignored without audio.
    virtual bool addAudio(const float* interleaved, std::size_t frames) = 0;
    /// Flushes the encoders and closes the file; later calls do nothing. False with the reason
    /// when writing failed at any point.
    virtual bool finish(std::string* error) = 0;

    virtual long long framesWritten() const = 0;
};

}  // namespace qv
