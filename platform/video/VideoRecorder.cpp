/*
 * Reaches the encoders through the media module's function table; if loading fails, callers get
 * null with `error` passed along.
 */
#include "platform/video/VideoRecorder.h"

#include "platform/video/MediaModule.h"

namespace qv {

std::unique_ptr<VideoRecorder> VideoRecorder::Open(const VideoRecorderSettings& settings, std::string* error) {
    const MediaApi* api = LoadMediaModule(error);
    return api ? api->openRecorder(settings, error) : nullptr;
}

}  // namespace qv
