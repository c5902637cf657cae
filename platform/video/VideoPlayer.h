#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

/// One decoded picture: RGBA rows, `serial` grows with every new picture so a painter knows
/// when to upload it again.
struct VideoImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    double pts = 0;  // seconds from the clip's start
    std::uint64_t serial = 0;
};

/// Plays a WebM or MP4 clip: a decode thread reads ahead into a short queue of RGBA pictures
/// (and stereo float sound, if the clip has any), and the main thread takes the picture that is
/// due at each frame. Nothing here waits on the disk or the decoder while the queue holds the
/// next picture.
///
/// Used as the engine's video player: set the clip, prepare it (the prepared event arrives from
/// `update`, on the main thread), play, stop, its length and name.
class VideoPlayer {
public:
    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    /// The clip to play next (a file path). Stops what is playing.
    void setClip(const std::string& path);
    const std::string& clip() const { return path_; }
    /// The clip's name: its file name without the extension.
    std::string name() const;

    /// Opens the clip and decodes its first picture on the decode thread. `prepared(true)` runs
    /// from a later `update` once the first picture is ready; `prepared(false)` when the clip
    /// cannot be played (the reason in `error()`).
    void prepare(std::function<void(bool ok)> prepared);
    bool isPrepared() const { return prepared_; }

    void play();
    /// Stops and rewinds; the clip stays set and must be prepared again to play.
    void stop();
    bool isPlaying() const { return playing_; }

    /// Advances the clock by `seconds` while playing, takes the picture that is due and
    /// delivers the prepared event.
    void update(double seconds);

    /// With `wait` set, `update` waits for the decoder when it is behind (and for the first
    /// picture of a clip being prepared), so a picture is never skipped and fixed-step runs stay
    /// the same from run to run; without it a late picture is shown late and the clock runs on
    /// (a window's real time).
    void setWaitForPictures(bool wait) { waitForPictures_ = wait; }

    /// Seconds, from the container (0 before it is prepared).
    double length() const { return length_; }
    double time() const { return time_; }
    /// Playing reached the clip's end (the last picture has been shown for its time).
    bool reachedEnd() const { return ended_; }
    int width() const { return width_; }
    int height() const { return height_; }
    double frameRate() const { return frameRate_; }
    bool hasAudio() const { return hasAudio_; }
    const std::string& error() const { return error_; }

    /// The picture on show (empty before the first one).
    const VideoImage& picture() const { return current_; }

    /// Takes up to `frames` stereo frames (interleaved, 44100 Hz) of the clip's sound that are
    /// due; returns how many were written. Sound the caller does not take is dropped as the
    /// pictures move on, so it never lags behind them.
    std::size_t takeAudio(float* out, std::size_t frames);

    struct Decoder;

private:
    void takeDuePictures();

    std::string path_;
    std::unique_ptr<Decoder> decoder_;
    std::function<void(bool)> onPrepared_;
    bool prepared_ = false;
    bool awaitingPrepare_ = false;
    bool playing_ = false;
    bool ended_ = false;
    bool waitForPictures_ = false;
    double time_ = 0;
    double length_ = 0;
    double frameRate_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool hasAudio_ = false;
    std::string error_;
    VideoImage current_;
    std::uint64_t serial_ = 0;
};

}  // namespace qv
