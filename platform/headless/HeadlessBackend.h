#pragma once

#include "platform/core/Backend.h"

namespace qv {

struct Context;

/// No window, no audio device: frames of a fixed 1/60 s, input only from the caller (the frame
/// hook queues script events on the Context's Input). Nothing is drawn while running; a picture
/// of the final state comes from savePng (platform/render/Screenshot.h).
class HeadlessBackend final : public Backend {
public:
    static constexpr float FrameTime = 1.f / 60.f;

    /// Sets the context's screen to the canvas size.
    explicit HeadlessBackend(Context& context);

    long long run(Engine& engine, long long maxFrames, const FrameHook& beforeFrame) override;

private:
    Context& context_;
};

}  // namespace qv
