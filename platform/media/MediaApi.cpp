/*
 * Returns, under an unmangled C name, a static table of the recorder opener and the clip decoder,
 * filled on the first call.
 */
#include "platform/media/Decode.h"
#include "platform/media/Recorder.h"
#include "platform/video/MediaModule.h"

extern "C" __attribute__((visibility("default"))) const qv::MediaApi* qv_media_api() {
    static const qv::MediaApi api = [] {
        qv::MediaApi a;
        a.openRecorder = &qv::OpenFfmpegRecorder;
        a.decode = &qv::DecodeVideo;
        return a;
    }();
    return &api;
}
