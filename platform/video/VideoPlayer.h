#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class AudioClip;
class AudioOut;
class SoundSource;

/// One decoded picture: RGBA rows, `serial` grows with every new picture so a painter knows
/// when to upload it again.
struct VideoImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    double pts = 0;  // seconds from the clip's start
    std::uint64_t serial = 0;
};

/// Plays a WebM or MP4 clip: a decode thread reads ahead into a short queue of RGBA pictures,
/// and the main thread takes the picture that is due at each frame. Nothing here waits on the
/// disk or the decoder while the queue holds the next picture.
///
/// The clip's sound track (if it has one) is decoded in full while the clip is prepared, at the
/// audio output's rate in stereo, and plays on a source of that output from the moment the
/// picture starts, so the two keep together; stopping the clip stops its sound.
///
/// Used as the engine's video player: set the clip, prepare it (the prepared event arrives from
/// `update`, on the main thread), play, stop, its length and name.
class VideoPlayer {
public:
    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    /// Where the clip's sound plays: the source `sourceName` of `out` (made on first use). The
    /// output must outlive the player. Null (the default): clips play without sound. When the
    /// output is not heard (AudioOut::heard), the track is not decoded: the source still plays a
    /// clip of the track's length, without samples, so its log stays the same.
    void setSoundOutput(AudioOut* out, std::string_view sourceName = "video");
    /// The source the sound plays on, or null without an output.
    SoundSource* soundSource() const { return soundSource_; }
    /// The prepared clip's sound (interleaved stereo at 44100 Hz), or null when it has none, is
    /// not prepared or has no output to play on.
    const AudioClip* sound() const { return sound_; }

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

    /// Whether anything will draw the pictures (a window, a recording, a screenshot). Without,
    /// clips prepared from then on are not decoded: their pictures come with their stamps and
    /// size but no pixels, and play, end and time exactly as decoded ones. True unless set.
    void setPicturesShown(bool shown) { picturesShown_ = shown; }
    bool picturesShown() const { return picturesShown_; }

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

    /// The picture on show (serial 0 before the first one; no pixels when pictures are not shown).
    const VideoImage& picture() const { return current_; }

    /// The rate the sound is decoded at.
    static constexpr int kSoundRate = 44100;

    struct Decoder;

private:
    void takeDuePictures();
    void dropSound();

    std::string path_;
    std::unique_ptr<Decoder> decoder_;
    std::function<void(bool)> onPrepared_;
    bool prepared_ = false;
    bool awaitingPrepare_ = false;
    bool playing_ = false;
    bool ended_ = false;
    bool waitForPictures_ = false;
    bool picturesShown_ = true;
    double time_ = 0;
    double length_ = 0;
    double frameRate_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool hasAudio_ = false;
    std::string error_;
    AudioOut* soundOut_ = nullptr;
    SoundSource* soundSource_ = nullptr;
    const AudioClip* sound_ = nullptr;
    VideoImage current_;
    std::uint64_t serial_ = 0;
};

}  // namespace qv
