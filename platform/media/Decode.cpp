/*
 * Turns one clip into stereo float sound and RGBA pictures for a job shared with another thread.
 * DecodeVideo opens the file, publishes size, rate and length, lets decodeTrack read the sound to
 * its end through a second reader, then feeds pictures into a bounded queue that blocks while it
 * is full. Sound and picture times are both measured from the video stream's start, so they line
 * up. Job fields written while decoding are written under the job's lock, and a stop request is
 * looked for between packets and while waiting for room.
 */
#include "platform/media/Decode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <vector>

#include "platform/video/VideoDecodeJob.h"

namespace qv {

namespace {

// Frames per second of the finished track, whatever the clip's own rate. The resampler's output
// and the offset computed in decodeTrack both have to use it, or the sound shifts against the
// pictures.
constexpr int kAudioRate = VideoPlayer::kSoundRate;
constexpr std::size_t kScalerSlack = 256;

// Opens the clip a second time, so reading the sound to its end does not move the picture reader's
// position. The decoder and resampler stay the caller's. An early return leaves the job's track
// untouched.
void decodeTrack(VideoDecodeJob& d, int stream, AVCodecContext* dec, SwrContext* swr, double startPts) {
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, d.path.c_str(), nullptr, nullptr) < 0) return;
    // The index was found in the caller's context, so it is checked against the streams this one
    // knows before use.
    if (static_cast<unsigned>(stream) >= fmt->nb_streams) {
        avformat_close_input(&fmt);
        return;
    }
    const AVRational tb = fmt->streams[stream]->time_base;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<float> out;
    bool placed = false;
    auto convert = [&](const AVFrame* f) {
        const int in = f ? f->nb_samples : 0;
        // This is an upper bound, counting samples the resampler still holds. The buffer is
        // allocated for it and then cut to what really came out, two floats per frame.
        const int room = swr_get_out_samples(swr, in);
        if (room <= 0) return;
        std::vector<float> buf(static_cast<std::size_t>(room) * 2);
        std::uint8_t* dst[1] = {reinterpret_cast<std::uint8_t*>(buf.data())};
        const int got =
            swr_convert(swr, dst, room, f ? const_cast<const std::uint8_t**>(f->extended_data) : nullptr, in);
        if (got <= 0) return;
        buf.resize(static_cast<std::size_t>(got) * 2);
        if (!placed && f) {
            // The track starts where its first stamp says: silence before it, or the part
            // before the clip's start cut off.
            placed = true;
            const std::int64_t ts = f->best_effort_timestamp;
            const double at = ts == AV_NOPTS_VALUE ? 0 : static_cast<double>(ts) * av_q2d(tb) - startPts;
            // A first stamp half a second after the picture's start gives kAudioRate / 2 frames of
            // silence, which is kAudioRate floats in stereo. A negative offset removes floats from
            // the front instead, limited to the buffer's size so the erase stays in range.
            const auto offset = static_cast<long long>(std::llround(at * kAudioRate));
            if (offset > 0) out.assign(static_cast<std::size_t>(offset) * 2, 0.f);
            if (offset < 0)
                buf.erase(buf.begin(),
                          buf.begin() + std::min<long long>(-offset * 2, static_cast<long long>(buf.size())));
        }
        out.insert(out.end(), buf.begin(), buf.end());
    };
    auto drain = [&] {
        while (avcodec_receive_frame(dec, frame) >= 0) {
            convert(frame);
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == stream && avcodec_send_packet(dec, pkt) >= 0) drain();
        av_packet_unref(pkt);
        // The lock is held just for the check, not while decoding. A stop ends the reading, but
        // what was decoded so far is still flushed and stored below.
        std::lock_guard lock(d.m);
        if (d.stop) break;
    }
    // A null packet tells the decoder that no more input comes, so it gives up the frames it was
    // holding. This has to happen before the resampler is flushed, since those frames still pass
    // through it.
    avcodec_send_packet(dec, nullptr);
    drain();
    convert(nullptr);  // what the resampler still holds
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avformat_close_input(&fmt);
    // The track is built in a local vector and moved over in one step, so a reader holding the
    // lock sees no half-filled track.
    std::lock_guard lock(d.m);
    d.track = std::move(out);
}

}  // namespace

void DecodeVideo(VideoDecodeJob& d) {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* vdec = nullptr;
    AVCodecContext* adec = nullptr;
    SwsContext* sws = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int vstream = -1, astream = -1;
    int outW = 0, outH = 0;

    // Every exit path runs this. The FFmpeg free functions used here accept null, so it works
    // however far the setup came.
    auto cleanup = [&] {
        sws_freeContext(sws);
        swr_free(&swr);
        avcodec_free_context(&vdec);
        avcodec_free_context(&adec);
        avformat_close_input(&fmt);
        av_frame_free(&frame);
        av_packet_free(&pkt);
    };
    // On failure a context may already be allocated in *ctx; the caller frees it, through cleanup
    // or directly.
    auto openDecoder = [&](int index, AVCodecContext** ctx) {
        const AVCodecParameters* par = fmt->streams[index]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        if (!codec) return false;
        *ctx = avcodec_alloc_context3(codec);
        if (!*ctx || avcodec_parameters_to_context(*ctx, par) < 0) return false;
        (*ctx)->thread_count = 2;
        return avcodec_open2(*ctx, codec, nullptr) >= 0;
    };

    if (avformat_open_input(&fmt, d.path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(fmt, nullptr) < 0) {
        d.fail("cannot open " + d.path);
        cleanup();
        return;
    }
    vstream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (vstream < 0 || !openDecoder(vstream, &vdec)) {
        d.fail("no playable picture in " + d.path);
        cleanup();
        return;
    }
    // Sound is optional: if its decoder or resampler cannot be set up, adec ends up null and the
    // clip plays on as silent instead of failing.
    astream = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, vstream, nullptr, 0);
    if (astream >= 0 && openDecoder(astream, &adec)) {
        AVChannelLayout stereo;
        av_channel_layout_default(&stereo, 2);
        if (swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, kAudioRate, &adec->ch_layout, adec->sample_fmt,
                                adec->sample_rate, 0, nullptr) < 0 ||
            swr_init(swr) < 0) {
            swr_free(&swr);
            avcodec_free_context(&adec);
        }
    } else {
        avcodec_free_context(&adec);
    }

    // Pictures larger than the canvas are scaled down to fit it; smaller ones stay as they are.
    const double scale = std::min({1.0, 1080.0 / vdec->width, 1920.0 / vdec->height});
    // Clearing the lowest bit makes both sides even, and 2 is the floor. A 1920 x 1080 clip gets
    // the scale 0.5625: the width is 1080, and the height 607.5 is cut to 607 and then to 606.
    outW = std::max(2, static_cast<int>(vdec->width * scale) & ~1);
    outH = std::max(2, static_cast<int>(vdec->height * scale) & ~1);
    const AVStream* vs = fmt->streams[vstream];
    const AVRational rate = av_guess_frame_rate(fmt, const_cast<AVStream*>(vs), nullptr);
    {
        // These are set before the first picture is queued, and opened turns true with that
        // picture, so whoever sees opened under the lock also sees the size, rate and length.
        std::lock_guard lock(d.m);
        d.width = outW;
        d.height = outH;
        d.fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30.0;
        d.audio = adec != nullptr;
        // The container's duration counts in AV_TIME_BASE units, the stream's in its own time
        // base. If neither is known, length keeps the value it had.
        if (fmt->duration > 0)
            d.length = static_cast<double>(fmt->duration) / AV_TIME_BASE;
        else if (vs->duration > 0)
            d.length = static_cast<double>(vs->duration) * av_q2d(vs->time_base);
    }

    // Zero on the job's clock. decodeTrack gets the same value, which keeps sound and picture
    // together in clips whose stamps do not start at 0.
    const double startPts =
        vs->start_time != AV_NOPTS_VALUE ? static_cast<double>(vs->start_time) * av_q2d(vs->time_base) : 0;
    if (adec && d.wantSound) decodeTrack(d, astream, adec, swr, startPts);
    // With a time base of 1/1000 and a start of 40, stamp 80 becomes 0.04 s. Stamps before the
    // start, and missing ones, become 0, so the result is never negative.
    auto stamp = [&](std::int64_t ts) {
        return ts == AV_NOPTS_VALUE ? 0 : std::max(0.0, static_cast<double>(ts) * av_q2d(vs->time_base) - startPts);
    };
    // Blocks until there is room or a stop. Whoever takes a picture out or sets stop must notify
    // the condition, or this wait does not wake. False means stopped: the picture is dropped and
    // the callers unwind.
    auto queue = [&](VideoImage img) -> bool {
        std::unique_lock lock(d.m);
        d.cv.wait(lock, [&] { return d.stop || d.pictures.size() < VideoDecodeJob::kQueuedPictures; });
        if (d.stop) return false;
        d.pictures.push_back(std::move(img));
        d.opened = true;
        d.cv.notify_all();
        return true;
    };
    // Without pixels the pictures are their packets' stamps, put in showing order (a coder may
    // send a picture before one it shows earlier) through a short window.
    std::vector<double> stamps;
    // The window holds up to eight stamps; when a ninth arrives the smallest is let go, so a stamp
    // can be overtaken by up to eight later packets and still come out in order. Flushing empties
    // the window, and a negative pts adds nothing.
    auto queueStamp = [&](double pts, bool flush) -> bool {
        if (pts >= 0) stamps.insert(std::upper_bound(stamps.begin(), stamps.end(), pts), pts);
        while (!stamps.empty() && (flush || stamps.size() > 8)) {
            VideoImage img;
            img.width = outW;
            img.height = outH;
            img.pts = stamps.front();
            stamps.erase(stamps.begin());
            if (!queue(std::move(img))) return false;
        }
        return true;
    };
    auto emitPicture = [&]() -> bool {
        // The scaler is made at the first decoded frame because the source size and pixel format
        // are read from it. If it cannot be made, false ends the decoding.
        if (!sws) {
            sws = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), outW, outH,
                                 AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (!sws) return false;
        }
        VideoImage img;
        img.width = outW;
        img.height = outH;
        // The scaler's vector code writes whole blocks, past the end of the last row for widths
        // that are not a multiple of its block: room for that, then the picture's own size.
        const std::size_t bytes = static_cast<std::size_t>(outW) * outH * 4;
        img.rgba.resize(bytes + kScalerSlack);
        std::uint8_t* dst[4] = {img.rgba.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {outW * 4, 0, 0, 0};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
        img.rgba.resize(bytes);
        img.pts = stamp(frame->best_effort_timestamp);
        return queue(std::move(img));
    };
    // One packet may yield no frame or several, so frames are taken until the decoder wants more
    // input or is finished. False comes only from emitPicture and means decoding has to end.
    auto drain = [&](AVCodecContext* dec) -> bool {
        while (true) {
            const int rc = avcodec_receive_frame(dec, frame);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) return true;  // a damaged frame is skipped
            const bool ok = emitPicture();
            av_frame_unref(frame);
            if (!ok) return false;
        }
    };

    // Turns false when the queue refuses a picture or the scaler cannot be made; the flushes after
    // the loop are then skipped.
    bool running = true;
    while (running) {
        {
            std::lock_guard lock(d.m);
            if (d.stop) break;
        }
        const int rc = av_read_frame(fmt, pkt);
        if (rc < 0) break;  // end of file (or a read error: play what was decoded)
        if (pkt->stream_index == vstream) {
            // The packet's dts stands in when it has no pts. Nothing is sent to the decoder in
            // this mode.
            if (!d.wantPictures)
                running = queueStamp(stamp(pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts), false);
            else if (avcodec_send_packet(vdec, pkt) >= 0)
                running = drain(vdec);
        }
        av_packet_unref(pkt);
    }
    // The -1 adds no stamp of its own; the call just releases those still in the window.
    if (running && !d.wantPictures) queueStamp(-1, true);
    if (running && d.wantPictures) {
        avcodec_send_packet(vdec, nullptr);
        drain(vdec);
    }
    {
        // Reached after a normal end, a read error or a stop. The notify wakes a thread waiting
        // for a picture, so it can see that no more will come.
        std::lock_guard lock(d.m);
        d.eof = true;
        if (!d.opened && !d.failed) {
            d.failed = true;
            d.error = "no picture could be decoded from " + d.path;
        }
        d.cv.notify_all();
    }
    cleanup();
}

}  // namespace qv
