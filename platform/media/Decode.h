#pragma once

namespace qv {

struct VideoDecodeJob;

/// Opens the job's clip and decodes it: the whole sound track first (when asked), then the
/// pictures into the job's queue as it makes room, until the end of the clip or `stop`.
void DecodeVideo(VideoDecodeJob& job);

}  // namespace qv
