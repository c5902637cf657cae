#pragma once

#include <functional>

namespace qv {

class Engine;

/// What runs the engine's frames: a window (real time, mouse and keyboard) or headless (fixed
/// 1/60 s frames, input injected by the caller). The app picks one at run time.
class Backend {
public:
    /// Called before each frame with the number of frames run so far; the app queues that
    /// frame's input here (script events). Return false to stop before the frame.
    using FrameHook = std::function<bool(long long frameIndex)>;

    virtual ~Backend() = default;

    /// Runs frames until `maxFrames` have run (a negative count: no limit), the engine is asked
    /// to quit, or the hook returns false. Returns the number of frames run.
    virtual long long run(Engine& engine, long long maxFrames, const FrameHook& beforeFrame) = 0;

    /// Set by the app: called when the app goes to the background (true) and comes back
    /// (false), for the window's minimise and restore. Headless runs never call it.
    std::function<void(bool paused)> onAppPause;
};

}  // namespace qv
