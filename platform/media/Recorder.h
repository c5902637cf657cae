#pragma once

#include <memory>
#include <string>

#include "platform/video/VideoRecorder.h"

namespace qv {

/// The recorder on FFmpeg's encoders (VideoRecorder::Open reaches it through the media module).
std::unique_ptr<VideoRecorder> OpenFfmpegRecorder(const VideoRecorderSettings& settings, std::string* error);

}  // namespace qv
