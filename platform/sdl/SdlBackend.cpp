/*
 * Runs the window side of an `Engine`: it opens an SDL window and renderer, feeds events to the
 * context's `Input`, and drives frames at a target rate. `run` opens the window if needed, then
 * for each frame polls events, advances the engine, copies the kept picture to the window when
 * something changed, and sleeps off the rest of the frame's time. Keys go to `Input` as they are
 * read, while mouse and touch events are turned into canvas points and queued, so that a frame
 * sees at most one press and one release. `handle` and `run` share a flag that forces a full copy
 * and present after the window's content may have been lost.
 */
#include "platform/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/core/Context.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/render/Letterbox.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/RetainedFrame.h"
#include "platform/render/SdlPainter.h"

namespace qv {

namespace {

/// The editing keys of a focused text field: moves (Shift extends the selection), Delete, and
/// the clipboard with Ctrl (Cmd on a Mac keyboard). Held keys repeat.
void editKey(Input& input, const SDL_Keysym& key) {
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    // Either Ctrl key or either GUI (Cmd) key counts.
    const bool command = (key.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    switch (key.sym) {
        case SDLK_LEFT:
            return input.keyboardEdit(TextEdit::Kind::Left, shift);
        case SDLK_RIGHT:
            return input.keyboardEdit(TextEdit::Kind::Right, shift);
        case SDLK_HOME:
            return input.keyboardEdit(TextEdit::Kind::Home, shift);
        case SDLK_END:
            return input.keyboardEdit(TextEdit::Kind::End, shift);
        case SDLK_DELETE:
            return input.keyboardEdit(TextEdit::Kind::Delete);
        default:
            break;
    }
    // Without the modifier a letter is ordinary typing, which arrives through SDL_TEXTINPUT, so it
    // must not act as a shortcut here.
    if (!command) return;
    switch (key.sym) {
        case SDLK_a:
            return input.keyboardEdit(TextEdit::Kind::SelectAll);
        case SDLK_c:
            return input.keyboardEdit(TextEdit::Kind::Copy);
        case SDLK_x:
            return input.keyboardEdit(TextEdit::Kind::Cut);
        case SDLK_v:
            return input.keyboardEdit(TextEdit::Kind::Paste);
        default:
            break;
    }
}

}  // namespace

namespace {
// Longest step, in seconds, handed to the engine. After a 3 second stall the next frame advances
// the game by 0.1 s instead of 3.
constexpr double kMaxFrameTime = 0.1;
}

SdlBackend::SdlBackend(Context& context, Options options) : context_(context), options_(std::move(options)) {}

SdlBackend::~SdlBackend() {
    // The order matters: the frame holds a reference to the painter, and both own textures of the
    // renderer, so they go before it, and the renderer goes before its window.
    frame_.reset();
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    // Only undoes what `open` started, since SDL counts subsystem starts and stops.
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlBackend::open(std::string* error) {
    // Already open: `run` calls this too, so a caller may open the window first to get the error
    // text.
    if (renderer_) return true;
    // Call right after the failing SDL call, since SDL_GetError holds the latest message.
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return false;
    };
    // Without a GPU, Mesa rasterises on one thread per core and wakes them all for every flush; a
    // frame here redraws a few small regions, for which two threads cost far less CPU than
    // fifteen. A value the player set is kept.
    setenv("LP_NUM_THREADS", "2", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video");
    // Recorded at once, so the destructor stops video even when a later step here fails.
    videoStarted_ = true;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                               options_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return fail("SDL_CreateWindow");
    SDL_SetWindowMinimumSize(window_, 180, 320);
    const Uint32 vsync = options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    // Falls back to SDL's software renderer. It is asked for without vsync, so the delay in `run`
    // alone sets the pace there.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return fail("SDL_CreateRenderer");
    painter_ =
        std::make_unique<SdlPainter>(renderer_, context_.fonts ? context_.fonts : &OffscreenTarget::defaultFonts());
    frame_ = std::make_unique<RetainedFrame>(*painter_);
    keepsBackBuffer_ = keepsBackBuffer(renderer_);
    SDL_StartTextInput();
    // Fills the pixel size before the first frame. On a high-density screen it is larger than the
    // window size in `options_`.
    updateScreenSize();
    return true;
}

// Tells whether the back buffer still holds the last picture after a present, which lets `run`
// copy only the changed regions. Every doubtful case answers false, because a wrong true would
// leave stale pixels on screen, while a wrong false only costs a full copy.
bool SdlBackend::keepsBackBuffer(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    const std::string name = info.name;
    // SDL's own renderer draws into the window's surface, which it keeps.
    if (name == "software") return true;
    if (name != "opengl" && name != "opengles2") return false;
    // On X11, Mesa's software rasterisers keep one back buffer and copy it out on every swap; a
    // GPU's swap chain, or a Wayland compositor's buffers, hand back pictures of unknown age,
    // which must be drawn in full.
    const char* video = SDL_GetCurrentVideoDriver();
    if (!video || std::string(video) != "x11") return false;
    using GetString = const unsigned char* (*)(unsigned);
    // Looked up through SDL at run time; it needs the GL context that creating the renderer has
    // made current.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    const unsigned char* gl = getString(0x1F01);  // GL_RENDERER
    if (!gl) return false;
    const std::string renderer_name = reinterpret_cast<const char*>(gl);
    return renderer_name.find("llvmpipe") != std::string::npos || renderer_name.find("softpipe") != std::string::npos;
}

void SdlBackend::updateScreenSize() {
    // When the size cannot be read, the context keeps its previous screen size.
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &pixelW_, &pixelH_) != 0) return;
    context_.screen.width = pixelW_;
    context_.screen.height = pixelH_;
}

Vec2 SdlBackend::windowToCanvas(Vec2 point, int windowW, int windowH, int pixelW, int pixelH) {
    // Mouse positions come in window points; on a high-density screen the renderer has more pixels.
    const float sx = windowW > 0 ? static_cast<float>(pixelW) / static_cast<float>(windowW) : 1;
    // A window size of 0 gives a factor of 1 instead of a division by zero. With a 360 x 640
    // window on 720 x 1280 pixels both factors are 2, so point (100, 50) becomes pixel (200, 100)
    // before the letterbox mapping is undone.
    const float sy = windowH > 0 ? static_cast<float>(pixelH) / static_cast<float>(windowH) : 1;
    return Letterbox::fit(pixelW, pixelH).targetToCanvas({point.x * sx, point.y * sy});
}

Vec2 SdlBackend::toCanvas(float x, float y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    return windowToCanvas({x, y}, ww, wh, pixelW_, pixelH_);
}

void SdlBackend::handle(const SDL_Event& e, Engine& engine) {
    Input* input = context_.input;
    switch (e.type) {
        case SDL_QUIT:
            engine.quit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateScreenSize();
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                mustPresent_ = true;
            // `minimized_` pairs the calls: one pause per minimise and one resume after it. SDL
            // also sends RESTORED when a maximised window returns to normal size, which must not
            // resume a game that was never paused.
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimized_) {
                minimized_ = true;
                if (onAppPause) onAppPause(true);
            }
            if (e.window.event == SDL_WINDOWEVENT_RESTORED && minimized_) {
                minimized_ = false;
                if (onAppPause) onAppPause(false);
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            if (onAppPause) onAppPause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (onAppPause) onAppPause(false);
            break;
        case SDL_KEYDOWN:
            if (!input) break;
            // Repeats are ignored, so holding the key goes back one step only.
            if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && !e.key.repeat)
                input->backPressed();
            // Game keys fire once per physical press; the text editing below this block also takes
            // the repeats.
            if (!e.key.repeat) {
                switch (e.key.keysym.sym) {
                    case SDLK_SPACE:
                        input->keyPressed(Key::Space);
                        break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                        input->keyPressed(Key::Return);
                        break;
                    case SDLK_TAB:
                        input->keyPressed((e.key.keysym.mod & KMOD_SHIFT) ? Key::BackTab : Key::Tab);
                        break;
                    case SDLK_LEFT:
                        input->keyPressed(Key::Left);
                        break;
                    case SDLK_RIGHT:
                        input->keyPressed(Key::Right);
                        break;
                    case SDLK_UP:
                        input->keyPressed(Key::Up);
                        break;
                    case SDLK_DOWN:
                        input->keyPressed(Key::Down);
                        break;
                    default:
                        break;
                }
            }
            if (e.key.keysym.sym == SDLK_BACKSPACE) input->keyboardBackspace();
            editKey(*input, e.key.keysym);
            // SDL sends no text event for Return, so the line break is passed on here, in addition
            // to the key press above.
            if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) input->keyboardText("\n");
            break;
        case SDL_DROPFILE:
            // SDL hands over ownership of the path, so it is freed even when there is no input to
            // receive it.
            if (e.drop.file) {
                if (input) input->fileDropped(e.drop.file);
                SDL_free(e.drop.file);
            }
            break;
        case SDL_TEXTINPUT:
            if (input) input->keyboardText(e.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events below; skip the mouse copies SDL makes of them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            pointer_.push_back({e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                                toCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            pointer_.push_back(
                {PointerEvent::Kind::Move, toCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // The first finger down is the pointer until it lifts.
            if (e.type == SDL_FINGERDOWN && fingerId_ < 0) fingerId_ = static_cast<long long>(e.tfinger.fingerId);
            // Other fingers are ignored. If A goes down, then B, and A lifts, B stays ignored
            // until it is pressed anew.
            if (static_cast<long long>(e.tfinger.fingerId) != fingerId_) break;
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window_, &ww, &wh);
            // SDL gives finger positions as fractions of the window: 0.5 across a 360 point window
            // is 180, in the same units as a mouse position.
            const Vec2 c = toCanvas(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
            const auto kind = e.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down
                              : e.type == SDL_FINGERUP ? PointerEvent::Kind::Up
                                                       : PointerEvent::Kind::Move;
            pointer_.push_back({kind, c});
            // Freed only after the release is queued, as the check above needs the id to let it
            // through.
            if (e.type == SDL_FINGERUP) fingerId_ = -1;
            break;
        }
        default:
            break;
    }
}

void SdlBackend::applyPointerEvents() {
    Input* input = context_.input;
    if (!input) {
        // Dropped, so that old presses do not reach an input set later.
        pointer_.clear();
        return;
    }
    bool down = false, up = false;
    while (!pointer_.empty()) {
        const PointerEvent& p = pointer_.front();
        // One press and one release per frame; a second one waits for the next frame.
        if (p.kind == PointerEvent::Kind::Down && (down || up)) break;
        // Stopping at the front keeps the order, later moves included. Down, Up, Down, Up takes
        // two frames, one click in each; Up, Down also takes two, the Down coming in the second.
        if (p.kind == PointerEvent::Kind::Up && up) break;
        switch (p.kind) {
            case PointerEvent::Kind::Down:
                input->pointerPressed(p.canvas);
                down = true;
                break;
            case PointerEvent::Kind::Up:
                input->pointerReleased(p.canvas);
                up = true;
                break;
            case PointerEvent::Kind::Move:
                input->pointerMoved(p.canvas);
                break;
        }
        pointer_.pop_front();
    }
}

void SdlBackend::pollEvents(Engine& engine) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, engine);
    // Runs even when no new event came, since presses held back in an earlier frame may still be
    // queued.
    applyPointerEvents();
}

// Returns the number of frames completed, 0 when the window cannot be opened. A negative
// `maxFrames` means no limit, and `beforeFrame` gets the frame's index from 0 and ends the loop by
// returning false.
long long SdlBackend::run(Engine& engine, long long maxFrames, const FrameHook& beforeFrame) {
    if (!open()) return 0;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    long long frames = 0;
    // The first frame has no predecessor to measure, so it gets the nominal step: at 60 frames per
    // second about 0.0167 s. The lower bound of 1 avoids dividing by a rate of zero.
    double dt = 1.0 / std::max(1, context_.screen.targetFrameRate);
    while ((maxFrames < 0 || frames < maxFrames) && !engine.quitRequested()) {
        const Uint64 start = SDL_GetPerformanceCounter();
        pollEvents(engine);
        if (engine.quitRequested()) break;
        if (beforeFrame && !beforeFrame(frames)) break;
        // Screen size is kept by us: the game may read but does not set it.
        const int pw = pixelW_, ph = pixelH_;
        // Hidden or minimised: the game runs on, nothing is drawn.
        const bool visible = !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
        bool changed = false;
        engine.frame(static_cast<float>(dt), [&](Scene& s) {
            if (visible) changed = frame_->update(s, renderer, pw, ph);
        });
        if (visible) {
            // With no scene the window is cleared to black and presented each frame; the kept
            // picture is dropped, so the next scene is drawn in full.
            if (!engine.scene()) {
                SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
                SDL_RenderClear(renderer_);
                frame_->invalidate();
                changed = true;
            }
            if (changed || mustPresent_) {
                // After an expose or resize the back buffer cannot be relied on, so everything is
                // copied even where it normally keeps its pixels.
                if (engine.scene()) frame_->copyToTarget(keepsBackBuffer_ && !mustPresent_);
                SDL_RenderPresent(renderer_);
                // Cleared only after a real present, so a request made while the window is hidden
                // waits until it is visible.
                mustPresent_ = false;
            }
        }
        ++frames;

        // Pace to the target frame rate (vsync may already have waited).
        const int target = context_.screen.targetFrameRate;
        if (target > 0) {
            const double budget = 1.0 / target;
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
            // Cut to whole milliseconds: at 60 frames per second with 5 ms spent, 11.67 ms remain
            // and the delay asked for is 11.
            if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        // Measured after the delay, so the step covers the whole loop, sleeping included.
        dt = std::min(kMaxFrameTime, static_cast<double>(now - last) / freq);
        last = now;
    }
    return frames;
}

}  // namespace qv
