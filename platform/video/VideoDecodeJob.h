#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/video/VideoPlayer.h"

namespace qv {

/// What a video player's decode thread shares with the main thread: the decoder (in the media
/// module) fills it, the player takes from it, everything under `m`.
struct VideoDecodeJob {
    static constexpr std::size_t kQueuedPictures = 6;

    // Set before the thread starts.
    std::string path;
    /// Decode the whole sound track into `track` before the first picture.
    bool wantSound = false;
    /// Decode the pictures' pixels; without, each picture is its stamp and size only.
    bool wantPictures = true;

    std::mutex m;
    std::condition_variable cv;
    bool stop = false;
    bool opened = false;  // the first picture is queued (or the clip has ended without one)
    bool failed = false;
    bool eof = false;
    std::string error;
    double length = 0, fps = 0;
    int width = 0, height = 0;
    bool audio = false;
    std::deque<VideoImage> pictures;
    /// The whole sound track, interleaved stereo at VideoPlayer::kSoundRate, from the clip's
    /// start (empty when the clip has none or it was not asked for); complete once `opened` is set.
    std::vector<float> track;

    void fail(const std::string& why) {
        std::lock_guard lock(m);
        failed = true;
        error = why;
        cv.notify_all();
    }
};

}  // namespace qv
