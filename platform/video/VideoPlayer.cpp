/*
 * Decodes a clip with FFmpeg on a background thread and hands out its pictures and sound by a
 * playback clock. prepare starts the decoder, which fills two queues under one mutex, and update
 * polls it until the first picture is queued or decoding has failed, then runs the callback. After
 * play, update advances the clock and takes the pictures that are due, while takeAudio copies
 * sound that is due by the same clock. stop throws the decoder away, so the clip must be prepared
 * again before it can play.
 */
#include "platform/video/VideoPlayer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

namespace qv {

namespace {

// Bounds memory: a 1080 x 1920 RGBA picture takes 8,294,400 bytes, so a full queue holds about 50
// MB.
constexpr std::size_t kQueuedPictures = 6;
constexpr double kKeptAudioSeconds = 4;
constexpr int kAudioRate = 44100;

struct AudioChunk {
    double pts = 0;
    std::vector<float> samples;  // interleaved stereo
    std::size_t taken = 0;       // samples already handed out
};

}  // namespace

// Owns the decoding thread and the state it shares with the player. The FFmpeg objects are locals
// of run(), so the main thread never touches them. Destroying it blocks until the thread has
// ended.
struct VideoPlayer::Decoder {
    explicit Decoder(std::string path) : path(std::move(path)) {
        // Started in the body, once every member is constructed, because run() uses the mutex, the
        // queues and the path straight away.
        thread = std::thread([this] { run(); });
    }
    ~Decoder() {
        {
            std::lock_guard lock(m);
            stop = true;
        }
        // Wakes a decoder that waits for room in a full picture queue; without this the join would
        // never return.
        cv.notify_all();
        thread.join();
    }

    // What the main thread reads, under `m`.
    std::mutex m;
    // Used in both directions: the decoder waits for room, the main thread for pictures or the
    // end.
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
    std::deque<AudioChunk> sound;

    std::string path;
    std::thread thread;

    void fail(const std::string& why) {
        std::lock_guard lock(m);
        failed = true;
        error = why;
        cv.notify_all();
    }

    void run();
};

// Opens the file, then reads packets until the end, a stop or a failed picture, pushing decoded
// frames into the queues. A missing picture stream is an error, while sound that cannot be opened
// leaves the clip silent.
void VideoPlayer::Decoder::run() {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* vdec = nullptr;
    AVCodecContext* adec = nullptr;
    SwsContext* sws = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int vstream = -1, astream = -1;
    int outW = 0, outH = 0;

    // Captures by reference, so it frees whatever exists when it is called; the FFmpeg free
    // functions accept pointers that are still null.
    auto cleanup = [&] {
        sws_freeContext(sws);
        swr_free(&swr);
        avcodec_free_context(&vdec);
        avcodec_free_context(&adec);
        avformat_close_input(&fmt);
        av_frame_free(&frame);
        av_packet_free(&pkt);
    };
    auto openDecoder = [&](int index, AVCodecContext** ctx) {
        const AVCodecParameters* par = fmt->streams[index]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        if (!codec) return false;
        *ctx = avcodec_alloc_context3(codec);
        if (!*ctx || avcodec_parameters_to_context(*ctx, par) < 0) return false;
        (*ctx)->thread_count = 2;
        return avcodec_open2(*ctx, codec, nullptr) >= 0;
    };

    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(fmt, nullptr) < 0) {
        fail("cannot open " + path);
        cleanup();
        return;
    }
    vstream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (vstream < 0 || !openDecoder(vstream, &vdec)) {
        fail("no playable picture in " + path);
        cleanup();
        return;
    }
    astream = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, vstream, nullptr, 0);
    if (astream >= 0 && openDecoder(astream, &adec)) {
        AVChannelLayout stereo;
        av_channel_layout_default(&stereo, 2);
        if (swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, kAudioRate, &adec->ch_layout, adec->sample_fmt,
                                adec->sample_rate, 0, nullptr) < 0 ||
            swr_init(swr) < 0) {
            // adec and swr are dropped together, as a null adec is what later marks the clip as
            // having no sound.
            swr_free(&swr);
            avcodec_free_context(&adec);
        }
    } else {
        avcodec_free_context(&adec);
    }

    // Pictures larger than the canvas are scaled down to fit it; smaller ones stay as they are.
    const double scale = std::min({1.0, 1080.0 / vdec->width, 1920.0 / vdec->height});
    // Sizes are cut to even numbers, at least 2: a 1920 x 1080 clip is scaled by 0.5625 to 1080 x
    // 607.5, which becomes 1080 x 606.
    outW = std::max(2, static_cast<int>(vdec->width * scale) & ~1);
    outH = std::max(2, static_cast<int>(vdec->height * scale) & ~1);
    const AVStream* vs = fmt->streams[vstream];
    const AVRational rate = av_guess_frame_rate(fmt, const_cast<AVStream*>(vs), nullptr);
    {
        std::lock_guard lock(m);
        width = outW;
        height = outH;
        fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30.0;
        audio = adec != nullptr;
        if (fmt->duration > 0)
            length = static_cast<double>(fmt->duration) / AV_TIME_BASE;
        else if (vs->duration > 0)
            length = static_cast<double>(vs->duration) * av_q2d(vs->time_base);
    }

    // Subtracted from picture and sound stamps alike, so the video stream starts at 0 and the two
    // stay in step.
    const double startPts =
        vs->start_time != AV_NOPTS_VALUE ? static_cast<double>(vs->start_time) * av_q2d(vs->time_base) : 0;
    auto emitPicture = [&]() -> bool {
        // Made at the first picture, since the source size and pixel format are read from the
        // decoded frame.
        if (!sws) {
            sws = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), outW, outH,
                                 AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (!sws) return false;
        }
        VideoImage img;
        img.width = outW;
        img.height = outH;
        img.rgba.resize(static_cast<std::size_t>(outW) * outH * 4);
        std::uint8_t* dst[4] = {img.rgba.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {outW * 4, 0, 0, 0};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
        const std::int64_t ts = frame->best_effort_timestamp;
        img.pts = ts == AV_NOPTS_VALUE ? 0 : std::max(0.0, static_cast<double>(ts) * av_q2d(vs->time_base) - startPts);
        std::unique_lock lock(m);
        // The picture is converted before the lock is taken, so the main thread is not held up by
        // it. Waiting here pauses the whole decoder, sound included, until a picture is taken. A
        // stop returns false, which ends the read loop through drain.
        cv.wait(lock, [&] { return stop || pictures.size() < kQueuedPictures; });
        if (stop) return false;
        pictures.push_back(std::move(img));
        opened = true;
        cv.notify_all();
        return true;
    };
    auto emitSound = [&]() {
        if (!swr) return;
        // This is an upper bound on the output; the buffer is cut to the real count after the
        // conversion.
        const int room = swr_get_out_samples(swr, frame->nb_samples);
        if (room <= 0) return;
        AudioChunk chunk;
        chunk.samples.resize(static_cast<std::size_t>(room) * 2);
        std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(chunk.samples.data())};
        const int got =
            swr_convert(swr, out, room, const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
        if (got <= 0) return;
        chunk.samples.resize(static_cast<std::size_t>(got) * 2);
        const std::int64_t ts = frame->best_effort_timestamp;
        const AVStream* as = fmt->streams[astream];
        chunk.pts = ts == AV_NOPTS_VALUE ? 0 : static_cast<double>(ts) * av_q2d(as->time_base) - startPts;
        std::lock_guard lock(m);
        sound.push_back(std::move(chunk));
        // Sound nobody takes (no audio device) is not kept for ever.
        while (!sound.empty() && sound.back().pts - sound.front().pts > kKeptAudioSeconds) sound.pop_front();
    };
    // One packet can yield no frame or several, so frames are received until the decoder asks for
    // more input. False comes only from a picture that could not be delivered.
    auto drain = [&](AVCodecContext* dec, bool video) -> bool {
        while (true) {
            const int rc = avcodec_receive_frame(dec, frame);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) return true;  // a damaged frame is skipped
            const bool ok = video ? emitPicture() : (emitSound(), true);
            av_frame_unref(frame);
            if (!ok) return false;
        }
    };

    bool running = true;
    while (running) {
        {
            std::lock_guard lock(m);
            if (stop) break;
        }
        const int rc = av_read_frame(fmt, pkt);
        if (rc < 0) break;  // end of file (or a read error: play what was decoded)
        if (pkt->stream_index == vstream) {
            if (avcodec_send_packet(vdec, pkt) >= 0) running = drain(vdec, true);
        } else if (adec && pkt->stream_index == astream) {
            if (avcodec_send_packet(adec, pkt) >= 0) running = drain(adec, false);
        }
        av_packet_unref(pkt);
    }
    if (running) {
        // A null packet makes the decoder give up the frames it still holds back; without it the
        // last pictures would be lost.
        avcodec_send_packet(vdec, nullptr);
        drain(vdec, true);
        if (adec) {
            avcodec_send_packet(adec, nullptr);
            drain(adec, false);
        }
    }
    {
        std::lock_guard lock(m);
        // Set after the last push, so eof together with an empty queue means nothing more will
        // come.
        eof = true;
        if (!opened && !failed) {
            failed = true;
            error = "no picture could be decoded from " + path;
        }
        cv.notify_all();
    }
    cleanup();
}

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::setClip(const std::string& path) {
    stop();
    path_ = path;
    length_ = 0;
}

std::string VideoPlayer::name() const { return std::filesystem::path(path_).stem().string(); }

// Replaces any earlier decoder; the callback runs later from update, not from here.
void VideoPlayer::prepare(std::function<void(bool)> prepared) {
    stop();
    error_.clear();
    onPrepared_ = std::move(prepared);
    awaitingPrepare_ = true;
    decoder_ = std::make_unique<Decoder>(path_);
}

void VideoPlayer::play() {
    if (!prepared_ || !decoder_) return;
    playing_ = true;
    ended_ = false;
    time_ = 0;
    takeDuePictures();
}

// Waits for the decoding thread to end. The callback of a prepare still under way is not run.
void VideoPlayer::stop() {
    decoder_.reset();
    prepared_ = false;
    awaitingPrepare_ = false;
    playing_ = false;
    ended_ = false;
    time_ = 0;
    current_ = VideoImage{};
}

// While preparing, the clock stands still; the call that reports the result returns without
// advancing it.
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
            }
        }
        if (ready || failed) {
            prepared_ = ready && !failed;
            awaitingPrepare_ = false;
            // Moved out first, so a callback that calls prepare again can store a new one without
            // it being cleared here.
            auto cb = std::move(onPrepared_);
            onPrepared_ = nullptr;
            // Must come after the lock's scope, as the destructor locks the same mutex, and before
            // the callback, which may install a new decoder.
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
    // Takes every picture that is due, so the latest one wins after a long step. At 30 fps and
    // time 0.04 the limit is about 0.057: pictures at 0 and 0.033 are taken, and the one at 0.067
    // stays queued.
    while (true) {
        if (!d.pictures.empty()) {
            // Serial 0 means nothing has been shown yet, so the first picture is taken whatever
            // its stamp.
            if (d.pictures.front().pts > time_ + eps && current_.serial != 0) break;
            current_ = std::move(d.pictures.front());
            current_.serial = ++serial_;
            d.pictures.pop_front();
            d.cv.notify_all();
            continue;
        }
        // The queue is empty: either the clip is over, or the decoder is behind.
        const bool nextIsDue = current_.serial == 0 || current_.pts + frameTime <= time_ + eps;
        // Without waitForPictures_ a late decoder just leaves the current picture up; with it the
        // loop waits, so what is shown does not depend on decoding speed.
        if (d.eof || d.failed || !waitForPictures_ || !nextIsDue) break;
        d.cv.wait(lock, [&] { return !d.pictures.empty() || d.eof || d.failed || d.stop; });
    }
    // With no known length, a last picture at 1.967 in a 30 fps clip gives an end of 2.0, reached
    // within half a picture at about 1.983.
    const double end = std::max(length_, current_.pts + frameTime);
    if (d.eof && d.pictures.empty() && time_ + eps >= end) {
        ended_ = true;
        playing_ = false;
    }
    // Sound that is long past is dropped so it never lags behind the pictures.
    while (!d.sound.empty() && d.sound.front().pts + 0.5 < time_) d.sound.pop_front();
}

// Fills out with up to `frames` stereo pairs and returns how many were written; the rest of the
// buffer is left untouched.
std::size_t VideoPlayer::takeAudio(float* out, std::size_t frames) {
    if (!decoder_ || !playing_) return 0;
    Decoder& d = *decoder_;
    std::lock_guard lock(d.m);
    std::size_t written = 0;
    while (written < frames && !d.sound.empty() && d.sound.front().pts <= time_ + 0.05) {
        AudioChunk& c = d.sound.front();
        const std::size_t n = std::min((c.samples.size() - c.taken) / 2, frames - written);
        std::copy_n(c.samples.data() + c.taken, n * 2, out + written * 2);
        // Counts floats, not pairs: taking 735 pairs from a chunk of 1024 sets it to 1470 and
        // leaves 289 pairs for the next call.
        c.taken += n * 2;
        written += n;
        if (c.taken >= c.samples.size()) d.sound.pop_front();
    }
    return written;
}

}  // namespace qv
