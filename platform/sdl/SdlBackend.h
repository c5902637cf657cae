#pragma once

#include <deque>
#include <memory>
#include <string>

#include "platform/core/Backend.h"
#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace qv {

struct Context;
class SdlPainter;
class RetainedFrame;

/// The window: portrait, resizable, the canvas letterboxed in it. Mouse and touch become canvas
/// positions on the Context's Input, Escape the back key, typed text goes to the focused text
/// field, closing the window asks the engine to quit. Frame time is the real time between frames
/// (at most 0.1 s); frames are paced to Context::screen.targetFrameRate. The picture is kept
/// between frames and only what changed is drawn again; a still screen is not presented, and
/// nothing is drawn while the window is minimised or hidden.
class SdlBackend final : public Backend {
public:
    struct Options {
        int width = 540;
        int height = 960;
        std::string title = "Quorvel";
        bool vsync = true;
    };

    SdlBackend(Context& context, Options options);
    explicit SdlBackend(Context& context) : SdlBackend(context, Options{}) {}
    ~SdlBackend() override;

    /// Opens the window and its renderer; false, with the reason, when there is no display.
    bool open(std::string* error = nullptr);
    bool isOpen() const { return renderer_ != nullptr; }

    long long run(Engine& engine, long long maxFrames, const FrameHook& beforeFrame) override;

    /// Clear and bar colours of the window.
    Renderer renderer;

    /// Window points to canvas units (public for tests of the mapping).
    static Vec2 windowToCanvas(Vec2 point, int windowW, int windowH, int pixelW, int pixelH);
    /// Whether the renderer's window keeps its back buffer's pixels from one present to the next,
    /// so a frame need only copy what changed.
    static bool keepsBackBuffer(SDL_Renderer* renderer);

private:
    struct PointerEvent {
        enum class Kind { Down, Up, Move } kind;
        Vec2 canvas;
    };
    void pollEvents(Engine& engine);
    void handle(const SDL_Event& e, Engine& engine);
    void applyPointerEvents();
    void updateScreenSize();
    Vec2 toCanvas(float x, float y) const;

    Context& context_;
    Options options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
    std::unique_ptr<RetainedFrame> frame_;
    /// The window lost its picture (shown again, exposed, resized): present even without changes.
    bool mustPresent_ = true;
    bool keepsBackBuffer_ = false;
    bool videoStarted_ = false;
    int pixelW_ = 0, pixelH_ = 0;
    /// Pointer events wait here when one frame would see two presses (the Input holds one of
    /// each per frame), so fast clicks are not lost.
    std::deque<PointerEvent> pointer_;
    long long fingerId_ = -1;
    bool minimized_ = false;
};

}  // namespace qv
