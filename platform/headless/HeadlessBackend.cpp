/*
 * Steps the engine by a constant FrameTime in a plain loop, with no waiting between frames here.
 */
#include "platform/headless/HeadlessBackend.h"

#include "platform/core/Canvas.h"
#include "platform/core/Context.h"
#include "platform/core/Engine.h"

namespace qv {

HeadlessBackend::HeadlessBackend(Context& context) : context_(context) {
    context_.screen.width = Canvas::Width;
    context_.screen.height = Canvas::Height;
}

long long HeadlessBackend::run(Engine& engine, long long maxFrames, const FrameHook& beforeFrame) {
    long long frames = 0;
    // A negative maxFrames means no limit; a hook returning false ends the run before that frame
    // is counted.
    while ((maxFrames < 0 || frames < maxFrames) && !engine.quitRequested()) {
        if (beforeFrame && !beforeFrame(frames)) break;
        engine.frame(FrameTime);
        ++frames;
    }
    return frames;
}

}  // namespace qv
