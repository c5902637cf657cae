#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/AudioMixdown.h"

namespace qv {

class AudioOut;
class FontSource;
class OffscreenTarget;
class Scene;
class VideoRecorder;

/// Records a run: after every frame the scene is drawn offscreen (the painter of the window and
/// the screenshots) and handed to the encoder as often as the recording's fixed rate asks, and
/// the sound output's plays are mixed into the audio track. The recording's clock is the sum of
/// the frame times, so a headless run (fixed 1/60 s) gives the same file every time.
class SceneRecorder {
public:
    struct Settings {
        std::string path;
        /// Picture size = canvas size x scale (rounded down to even pixels).
        float scale = 1;
        int fps = 30;
        /// Null: no audio track.
        AudioOut* audio = nullptr;
        /// Null: the default fonts.
        FontSource* fonts = nullptr;
        int canvasWidth = 1080;
        int canvasHeight = 1920;
    };

    /// Null, with the reason, when the file or its encoders cannot be opened.
    static std::unique_ptr<SceneRecorder> Open(const Settings& settings, std::string* error);
    ~SceneRecorder();

    /// After a frame of `dt` seconds showing `scene` (null: the picture stays as it was).
    bool capture(const Scene* scene, double dt);
    /// Closes the file; false with the reason when anything could not be written.
    bool finish(std::string* error);

    long long frames() const;
    double seconds() const { return elapsed_; }
    const VideoRecorder& encoder() const { return *encoder_; }

    /// Called with a line every 10 s of recording, for long runs.
    std::function<void(const std::string& line)> progress;

private:
    SceneRecorder() = default;

    Settings settings_;
    std::unique_ptr<VideoRecorder> encoder_;
    std::unique_ptr<OffscreenTarget> target_;
    AudioMixdown mixdown_;
    std::vector<float> samples_;
    double elapsed_ = 0;
    bool drawn_ = false;
    int nextProgress_ = 10;
};

}  // namespace qv
