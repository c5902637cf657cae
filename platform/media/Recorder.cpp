/*
 * Encodes RGBA pictures and stereo float sound into a .webm or .mp4 file. OpenFfmpegRecorder picks
 * encoders by the file's extension, sets up the streams and writes the header; addFrame then
 * converts and encodes one picture at a time, while addAudio goes through a resampler and a FIFO
 * that cuts the sound into the chunk size the encoder takes. Both streams meet in encode, which
 * writes the packets to the shared container. finish flushes these stages in order and writes the
 * trailer. The first error is kept and makes later adds return false.
 */
#include "platform/media/Recorder.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/video/VideoRecorder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace qv {

namespace {

std::string avError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// The result includes the dot: "Clip.MP4" gives ".mp4", and a name without an extension gives an
// empty string.
std::string lowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

/// The first encoder of the list that this FFmpeg build has.
const AVCodec* firstEncoder(std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (const AVCodec* c = avcodec_find_encoder_by_name(n)) return c;
    return nullptr;
}

// One encoded track. The codec context and frame are freed by release(), while the AVStream
// belongs to the container context and goes with it. nextPts counts in the codec's time base:
// pictures for video, samples for sound.
struct Stream {
    AVStream* stream = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    long long nextPts = 0;
};

// open() has to succeed before anything is added. After that, ok_ drops to false at the first
// error and stays there, and finished_ closes the recorder to further input.
class FfmpegRecorder final : public VideoRecorder {
public:
    // finish() runs first because it still needs the encoders and the container that release()
    // frees. It does nothing new if it was already called, and skips encoding if open() stopped
    // before the header.
    ~FfmpegRecorder() override {
        std::string ignored;
        finish(&ignored);
        release();
    }

    bool open(const VideoRecorderSettings& s, std::string* error) {
        // YUV 4:2:0 stores one colour sample per 2 x 2 pixels, so both sides are made even: 1081
        // becomes 1080. width() and height() report the adjusted size, which is also what addFrame
        // reads from the picture.
        width_ = std::max(2, s.width & ~1);
        height_ = std::max(2, s.height & ~1);
        fps_ = s.fps;
        if (fps_ != 30 && fps_ != 60) return fail(error, "the frame rate must be 30 or 60");

        const std::string ext = lowerExtension(s.path);
        const AVCodec* video = nullptr;
        const AVCodec* audio = nullptr;
        const char* format = nullptr;
        if (ext == ".webm") {
            format = "webm";
            video = firstEncoder({"libvpx-vp9", "libvpx"});
            if (s.audio) audio = firstEncoder({"libvorbis", "libopus"});
        } else if (ext == ".mp4") {
            format = "mp4";
            video = firstEncoder({"libx264", "h264_vaapi"});
            // When neither named encoder is there, whichever H.264 encoder FFmpeg has registered
            // is taken.
            if (!video) video = avcodec_find_encoder(AV_CODEC_ID_H264);
            if (s.audio) audio = firstEncoder({"aac"});
        } else {
            return fail(error, "a recording is a .webm or .mp4 file, not " + (ext.empty() ? s.path : ext));
        }
        if (!video) return fail(error, std::string("no ") + (ext == ".webm" ? "VP9 or VP8" : "H.264") + " encoder");
        // Sound that was asked for but cannot be encoded is an error; the recording does not
        // silently go on without it.
        if (s.audio && !audio) return fail(error, "no audio encoder for " + ext);

        int rc = avformat_alloc_output_context2(&fmt_, nullptr, format, s.path.c_str());
        if (rc < 0 || !fmt_) return fail(error, "cannot set up " + s.path + ": " + avError(rc));
        // Bit-exact output: no encoder version or clock in the file, so a run can be reproduced.
        fmt_->flags |= AVFMT_FLAG_BITEXACT;

        // Both streams have to exist, with their codec parameters filled in, before the header is
        // written, because the header describes them.
        if (!openVideo(video, error)) return false;
        if (audio && !openAudio(audio, s.audioRate, error)) return false;

        // Formats flagged AVFMT_NOFILE do their own I/O and must not be given a file handle; the
        // same test guards each close.
        if (!(fmt_->oformat->flags & AVFMT_NOFILE)) {
            rc = avio_open(&fmt_->pb, s.path.c_str(), AVIO_FLAG_WRITE);
            if (rc < 0) return fail(error, "cannot write " + s.path + ": " + avError(rc));
        }
        rc = avformat_write_header(fmt_, nullptr);
        if (rc < 0) return fail(error, "cannot write the header of " + s.path + ": " + avError(rc));
        // av_write_trailer may only follow a successful header, so finish() checks this flag
        // first.
        headerWritten_ = true;
        return true;
    }

    int width() const override { return width_; }
    int height() const override { return height_; }
    int fps() const override { return fps_; }
    std::string videoCodec() const override { return v_.codec ? avcodec_get_name(v_.codec->codec_id) : ""; }
    std::string audioCodec() const override { return a_.codec ? avcodec_get_name(a_.codec->codec_id) : ""; }
    // Counts pictures handed to the encoder, including those it still holds back, because addFrame
    // raises nextPts before encoding.
    long long framesWritten() const override { return v_.nextPts; }

    // The buffer must hold height() rows, stride bytes apart, each with at least width() * 4 bytes
    // of RGBA.
    bool addFrame(const std::uint8_t* rgba, int stride) override {
        if (finished_ || !ok_) return false;
        // The encoder may still hold a reference to the last picture's buffer. This makes a fresh
        // buffer in that case, so the scaler does not draw over a picture waiting to be encoded.
        if (av_frame_make_writable(v_.frame) < 0) return bad("cannot reuse the picture buffer");
        const std::uint8_t* src[1] = {rgba};
        const int srcStride[1] = {stride};
        sws_scale(sws_, src, srcStride, 0, height_, v_.frame->data, v_.frame->linesize);
        // Time is the picture's number in units of 1/fps: number 90 at 30 fps is shown at 3
        // seconds, however long the caller took to deliver it.
        v_.frame->pts = v_.nextPts++;
        return encode(v_, v_.frame);
    }

    // Takes interleaved stereo at the audioRate given to open(); frames counts left/right pairs,
    // not floats. Without an audio stream the sound is dropped and the call still succeeds.
    bool addAudio(const float* interleaved, std::size_t frames) override {
        if (finished_ || !ok_) return false;
        if (!a_.codec || frames == 0) return true;
        const auto* in = reinterpret_cast<const std::uint8_t*>(interleaved);
        return convertAndQueue(&in, static_cast<int>(frames));
    }

    bool finish(std::string* error) override {
        // A second call repeats the first one's result, so the destructor can call finish() after
        // the owner did.
        if (finished_) {
            if (error && !ok_) *error = error_;
            return ok_;
        }
        finished_ = true;
        if (headerWritten_) {
            if (a_.codec) {
                // The order follows the data: the resampler's rest goes into the FIFO, the FIFO's
                // rest into the encoder, and only then is the encoder flushed. Once flushed it
                // takes no more frames, so a different order would lose the end of the sound.
                convertAndQueue(nullptr, 0);  // what the resampler still holds
                drainFifo(true);
                encode(a_, nullptr);
            }
            encode(v_, nullptr);
            // The trailer is attempted even after an earlier error. bad() is called only while ok_
            // still holds, so the first cause remains the one reported.
            const int rc = av_write_trailer(fmt_);
            if (rc < 0 && ok_) bad("cannot finish the file: " + avError(rc));
        }
        if (fmt_ && fmt_->pb && !(fmt_->oformat->flags & AVFMT_NOFILE)) avio_closep(&fmt_->pb);
        if (error && !ok_) *error = error_;
        return ok_;
    }

private:
    // For errors during open(): replaces the stored text and also hands it to the caller.
    bool fail(std::string* error, std::string why) {
        ok_ = false;
        error_ = std::move(why);
        if (error) *error = error_;
        return false;
    }
    // For errors while recording: keeps the first text, since later failures are often just its
    // consequences.
    bool bad(std::string why) {
        if (ok_) error_ = std::move(why);
        ok_ = false;
        return false;
    }

    bool openVideo(const AVCodec* codec, std::string* error) {
        v_.stream = avformat_new_stream(fmt_, nullptr);
        v_.codec = avcodec_alloc_context3(codec);
        if (!v_.stream || !v_.codec) return fail(error, "out of memory");
        AVCodecContext* c = v_.codec;
        c->width = width_;
        c->height = height_;
        c->time_base = AVRational{1, fps_};
        c->framerate = AVRational{fps_, 1};
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        // Keyframes are at most two seconds apart, which bounds how far a player has to decode
        // when seeking. The bit rate below is an eighth of a bit per pixel: 1080 x 1920 at 30 fps
        // gives 7,776,000 bits per second.
        c->gop_size = fps_ * 2;
        // Flat colours and text: a modest rate keeps them sharp.
        c->bit_rate = static_cast<long long>(width_) * height_ * fps_ / 8;
        c->flags |= AV_CODEC_FLAG_BITEXACT;
        c->thread_count = 4;
        // Containers with this flag keep the codec's setup data in their header, not in the
        // packets. The encoder has to know before it is opened.
        if (fmt_->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // These options are private to each encoder, so they are set by name. They favour speed
        // over compression, so that encoding can keep up with the pictures.
        const std::string name = codec->name;
        if (name == "libvpx-vp9" || name == "libvpx") {
            av_opt_set(c->priv_data, "deadline", "realtime", 0);
            av_opt_set_int(c->priv_data, "cpu-used", 8, 0);
            if (name == "libvpx-vp9") av_opt_set_int(c->priv_data, "row-mt", 1, 0);
        } else if (name == "libx264") {
            av_opt_set(c->priv_data, "preset", "veryfast", 0);
        }
        int rc = avcodec_open2(c, codec, nullptr);
        if (rc < 0) return fail(error, std::string("cannot open the ") + codec->name + " encoder: " + avError(rc));
        // Copied after the encoder is opened, because the setup data the container needs is
        // produced by opening it.
        avcodec_parameters_from_context(v_.stream->codecpar, c);
        v_.stream->time_base = c->time_base;
        v_.stream->avg_frame_rate = c->framerate;

        v_.frame = av_frame_alloc();
        if (!v_.frame) return fail(error, "out of memory");
        v_.frame->format = c->pix_fmt;
        v_.frame->width = width_;
        v_.frame->height = height_;
        if (av_frame_get_buffer(v_.frame, 0) < 0) return fail(error, "out of memory");
        // Source and target have the same size, so only the colour format changes. The accurate
        // and bit-exact flags keep the result the same across CPUs.
        sws_ = sws_getContext(width_, height_, AV_PIX_FMT_RGBA, width_, height_, AV_PIX_FMT_YUV420P,
                              SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
        if (!sws_) return fail(error, "cannot set up the colour conversion");
        return true;
    }

    bool openAudio(const AVCodec* codec, int inputRate, std::string* error) {
        a_.stream = avformat_new_stream(fmt_, nullptr);
        a_.codec = avcodec_alloc_context3(codec);
        if (!a_.stream || !a_.codec) return fail(error, "out of memory");
        AVCodecContext* c = a_.codec;
        c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
        int rate = inputRate;
        if (codec->supported_samplerates) {
            // Keep the input's rate when the encoder takes it (Opus does not take 44.1 kHz).
            rate = codec->supported_samplerates[0];
            // The list ends with a 0. If inputRate is not in it, the first listed rate stays, and
            // the resampler set up below converts between the two.
            for (const int* r = codec->supported_samplerates; *r; ++r)
                if (*r == inputRate) rate = inputRate;
        }
        c->sample_rate = rate;
        av_channel_layout_default(&c->ch_layout, 2);
        c->bit_rate = 128000;
        // With one tick per sample, the pts of a chunk is simply the number of samples sent before
        // it.
        c->time_base = AVRational{1, rate};
        c->flags |= AV_CODEC_FLAG_BITEXACT;
        if (fmt_->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int rc = avcodec_open2(c, codec, nullptr);
        if (rc < 0) return fail(error, std::string("cannot open the ") + codec->name + " encoder: " + avError(rc));
        avcodec_parameters_from_context(a_.stream->codecpar, c);
        a_.stream->time_base = c->time_base;

        AVChannelLayout stereo;
        av_channel_layout_default(&stereo, 2);
        rc = swr_alloc_set_opts2(&swr_, &c->ch_layout, c->sample_fmt, c->sample_rate, &stereo, AV_SAMPLE_FMT_FLT,
                                 inputRate, 0, nullptr);
        if (rc < 0 || swr_init(swr_) < 0) return fail(error, "cannot set up the audio conversion");
        // 4096 samples is only the starting size; the FIFO grows when more is written.
        fifo_ = av_audio_fifo_alloc(c->sample_fmt, 2, 4096);
        // An encoder with a fixed frame size wants exactly that many samples each time, except in
        // the last frame. One that takes any size gets 1024.
        chunk_ = (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || c->frame_size <= 0 ? 1024 : c->frame_size;
        a_.frame = av_frame_alloc();
        if (!fifo_ || !a_.frame) return fail(error, "out of memory");
        return true;
    }

    // Resamples into a temporary buffer, queues the result and encodes whatever full chunks are
    // now there. A null input with 0 frames draws out what the resampler holds back.
    bool convertAndQueue(const std::uint8_t** in, int frames) {
        const int room = swr_get_out_samples(swr_, frames);
        if (room <= 0) return true;
        std::uint8_t** out = nullptr;
        if (av_samples_alloc_array_and_samples(&out, nullptr, 2, room, a_.codec->sample_fmt, 0) < 0)
            return bad("out of memory");
        const int got = swr_convert(swr_, out, room, in, frames);
        bool good = got >= 0;
        if (got > 0) good = av_audio_fifo_write(fifo_, reinterpret_cast<void**>(out), got) == got;
        // Two allocations are freed: out[0] is the block with all the samples, and out is the
        // array of plane pointers.
        av_freep(&out[0]);
        av_freep(&out);
        if (!good) return bad("cannot convert the audio");
        return drainFifo(false);
    }

    // With 2500 samples queued and a chunk of 1024, a normal call encodes two chunks and leaves
    // 452 for the next. With all set, the 452 go out as a last, shorter frame.
    bool drainFifo(bool all) {
        while (av_audio_fifo_size(fifo_) >= chunk_ || (all && av_audio_fifo_size(fifo_) > 0)) {
            const int n = std::min(chunk_, av_audio_fifo_size(fifo_));
            // The encoder may keep a reference to the previous buffer, so each chunk gets a new
            // one. Unreferencing also resets the frame's fields, which is why they are filled in
            // again on every round.
            av_frame_unref(a_.frame);
            a_.frame->nb_samples = n;
            a_.frame->format = a_.codec->sample_fmt;
            a_.frame->sample_rate = a_.codec->sample_rate;
            av_channel_layout_copy(&a_.frame->ch_layout, &a_.codec->ch_layout);
            if (av_frame_get_buffer(a_.frame, 0) < 0) return bad("out of memory");
            av_audio_fifo_read(fifo_, reinterpret_cast<void**>(a_.frame->data), n);
            a_.frame->pts = a_.nextPts;
            a_.nextPts += n;
            if (!encode(a_, a_.frame)) return false;
        }
        return true;
    }

    /// Sends a frame (null: flush) and writes every packet the encoder hands back.
    bool encode(Stream& s, AVFrame* frame) {
        int rc = avcodec_send_frame(s.codec, frame);
        // AVERROR_EOF means this encoder was flushed already, which is not treated as an error.
        if (rc < 0 && rc != AVERROR_EOF) return bad(std::string("encoding failed: ") + avError(rc));
        AVPacket* pkt = av_packet_alloc();
        while (true) {
            // An encoder may hold frames back, so one call can write no packet or several. EAGAIN
            // means it wants more input, EOF that the flush is complete.
            rc = avcodec_receive_packet(s.codec, pkt);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) break;
            if (rc < 0) {
                av_packet_free(&pkt);
                return bad(std::string("encoding failed: ") + avError(rc));
            }
            // Writing the header may have changed the stream's time base. If it is 1/1000, picture
            // 3 at 30 fps goes from stamp 3 to stamp 100.
            av_packet_rescale_ts(pkt, s.codec->time_base, s.stream->time_base);
            pkt->stream_index = s.stream->index;
            // Takes over the packet's data and leaves pkt blank for the next round. It may hold
            // packets back to put sound and picture in time order.
            rc = av_interleaved_write_frame(fmt_, pkt);
            if (rc < 0) {
                av_packet_free(&pkt);
                return bad("cannot write the file: " + avError(rc));
            }
        }
        av_packet_free(&pkt);
        return true;
    }

    // Copes with members that are still null, since open() can stop at any step. The streams are
    // freed with fmt_, so they get no call of their own.
    void release() {
        for (Stream* s : {&v_, &a_}) {
            av_frame_free(&s->frame);
            avcodec_free_context(&s->codec);
        }
        if (sws_) sws_freeContext(sws_);
        swr_free(&swr_);
        if (fifo_) av_audio_fifo_free(fifo_);
        if (fmt_) {
            if (fmt_->pb && !(fmt_->oformat->flags & AVFMT_NOFILE)) avio_closep(&fmt_->pb);
            avformat_free_context(fmt_);
        }
        fmt_ = nullptr;
        sws_ = nullptr;
        fifo_ = nullptr;
    }

    int width_ = 0, height_ = 0, fps_ = 30;
    AVFormatContext* fmt_ = nullptr;
    Stream v_, a_;
    SwsContext* sws_ = nullptr;
    SwrContext* swr_ = nullptr;
    AVAudioFifo* fifo_ = nullptr;
    int chunk_ = 1024;
    bool headerWritten_ = false;
    bool finished_ = false;
    bool ok_ = true;
    std::string error_;
};

}  // namespace

std::unique_ptr<VideoRecorder> OpenFfmpegRecorder(const VideoRecorderSettings& settings, std::string* error) {
    // FFmpeg's libraries talk on stderr; only their errors matter to a player.
    av_log_set_level(AV_LOG_ERROR);
    auto r = std::make_unique<FfmpegRecorder>();
    // On failure r is destroyed here, which closes and frees whatever was set up; the reason is
    // already copied into *error.
    if (!r->open(settings, error)) return nullptr;
    return r;
}

}  // namespace qv
