#include "platform/video/VideoPlayer.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOut.h"
#include "platform/video/MediaModule.h"
#include "platform/video/VideoDecodeJob.h"

namespace qv {

namespace {
constexpr int kAudioRate = VideoPlayer::kSoundRate;
}  // namespace

struct VideoPlayer::Decoder : VideoDecodeJob {
    Decoder(std::string file, bool sound, bool pictures, const MediaApi* api) {
        path = std::move(file);
        wantSound = sound;
        wantPictures = pictures;
        if (!api) {
            failed = true;
            eof = true;
            return;
        }
        thread = std::thread([this, api] { api->decode(*this); });
    }
    ~Decoder() {
        {
            std::lock_guard lock(m);
            stop = true;
        }
        cv.notify_all();
        if (thread.joinable()) thread.join();
    }
    std::thread thread;
};

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() { stop(); }

void VideoPlayer::setSoundOutput(AudioOut* out, std::string_view sourceName) {
    dropSound();
    soundOut_ = out;
    soundSource_ = out ? &out->source(sourceName) : nullptr;
}

void VideoPlayer::dropSound() {
    if (!sound_ || !soundOut_) return;
    const AudioClip* clip = sound_;
    sound_ = nullptr;
    soundOut_->removeClip(clip);
}

void VideoPlayer::setClip(const std::string& path) {
    stop();
    path_ = path;
    length_ = 0;
}

std::string VideoPlayer::name() const { return std::filesystem::path(path_).stem().string(); }

void VideoPlayer::prepare(std::function<void(bool)> prepared) {
    stop();
    error_.clear();
    onPrepared_ = std::move(prepared);
    awaitingPrepare_ = true;
    std::string unavailable;
    const MediaApi* api = LoadMediaModule(&unavailable);
    decoder_ = std::make_unique<Decoder>(path_, soundOut_ && soundOut_->heard(), picturesShown_, api);
    if (!api) decoder_->error = unavailable;
}

void VideoPlayer::play() {
    if (!prepared_ || !decoder_) return;
    playing_ = true;
    ended_ = false;
    time_ = 0;
    takeDuePictures();
    if (sound_ && soundSource_) {
        soundSource_->setLoop(false);
        soundSource_->setClip(sound_);
        soundSource_->play();
    }
}

void VideoPlayer::stop() {
    dropSound();
    decoder_.reset();
    prepared_ = false;
    awaitingPrepare_ = false;
    playing_ = false;
    ended_ = false;
    time_ = 0;
    current_ = VideoImage{};
}

void VideoPlayer::update(double seconds) {
    if (decoder_ && awaitingPrepare_) {
        bool ready = false, failed = false;
        {
            std::unique_lock lock(decoder_->m);
            // A fixed-step run starts the clip on the frame after it was asked for, every time.
            if (waitForPictures_) decoder_->cv.wait(lock, [this] { return decoder_->opened || decoder_->failed; });
            ready = decoder_->opened;
            failed = decoder_->failed;
            if (ready || failed) {
                length_ = decoder_->length;
                frameRate_ = decoder_->fps;
                width_ = decoder_->width;
                height_ = decoder_->height;
                hasAudio_ = decoder_->audio;
                error_ = decoder_->error;
                if (ready && !failed && hasAudio_ && soundOut_) {
                    static unsigned long long made = 0;
                    auto clip = std::make_unique<AudioClip>();
                    clip->name = "video " + name() + " " + std::to_string(++made);
                    clip->sampleRate = kAudioRate;
                    clip->channels = 2;
                    clip->samples = AudioClip::ToPcm(decoder_->track);
                    decoder_->track = {};
                    // Nobody hears the output: the track was not decoded, only its length counts.
                    if (clip->samples.empty()) clip->silentFrames = static_cast<std::size_t>(length_ * kAudioRate);
                    sound_ = soundOut_->addClip("video", std::move(clip));
                }
            }
        }
        if (ready || failed) {
            prepared_ = ready && !failed;
            awaitingPrepare_ = false;
            auto cb = std::move(onPrepared_);
            onPrepared_ = nullptr;
            if (failed) decoder_.reset();
            if (cb) cb(prepared_);
        }
        return;
    }
    if (!playing_ || !decoder_) return;
    time_ += seconds;
    takeDuePictures();
}

void VideoPlayer::takeDuePictures() {
    Decoder& d = *decoder_;
    std::unique_lock lock(d.m);
    const double frameTime = frameRate_ > 0 ? 1.0 / frameRate_ : 1.0 / 30;
    // Container clocks round stamps (WebM to the millisecond): a picture is due once the clock
    // is within half a picture of its stamp, so every picture of a clip played at its own rate
    // is shown once.
    const double eps = frameTime / 2;
    while (true) {
        if (!d.pictures.empty()) {
            if (d.pictures.front().pts > time_ + eps && current_.serial != 0) break;
            current_ = std::move(d.pictures.front());
            current_.serial = ++serial_;
            d.pictures.pop_front();
            d.cv.notify_all();
            continue;
        }
        // The queue is empty: either the clip is over, or the decoder is behind. The next stamp
        // is not known yet and may come early by the container's rounding: wait whenever it could
        // be due, so what is shown never depends on how far ahead the decoder happened to be.
        const bool nextIsDue = current_.serial == 0 || current_.pts + frameTime / 2 <= time_ + eps;
        if (d.eof || d.failed || !waitForPictures_ || !nextIsDue) break;
        d.cv.wait(lock, [&] { return !d.pictures.empty() || d.eof || d.failed || d.stop; });
    }
    const double end = std::max(length_, current_.pts + frameTime);
    if (d.eof && d.pictures.empty() && time_ + eps >= end) {
        ended_ = true;
        playing_ = false;
    }
}

}  // namespace qv
