#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace qv {

/// What a suspended routine waits for; the scene checks it once per frame.
struct WaitState {
    enum class Kind { None, Seconds, NextFrame, EndOfFrame, Until };
    Kind kind = Kind::None;
    double until = 0;                 // scene time for Seconds
    unsigned long long frame = 0;     // frame number at suspension for NextFrame
    std::function<bool()> condition;  // for Until
};

/// A resumable routine written as a C++20 coroutine:
///     Routine PageEntry(float delay) { co_await Wait::seconds(delay); ... co_await Wait::nextFrame(); }
/// Started with Component::startRoutine; the scene resumes it when its wait is over.
class Routine {
public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

namespace detail {
struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(state); }
    void await_resume() const noexcept {}
};
/// Filled in by the scene that runs the routine (time and frame at suspension).
double currentRoutineTime();
unsigned long long currentRoutineFrame();
}  // namespace detail

/// Awaitables for routines.
namespace Wait {
/// Resumes on the first frame at which `s` seconds of scene time have passed.
inline detail::WaitAwaiter seconds(double s) {
    WaitState w;
    w.kind = WaitState::Kind::Seconds;
    w.until = detail::currentRoutineTime() + s;
    return {std::move(w)};
}
/// Resumes in the next frame's routine phase.
inline detail::WaitAwaiter nextFrame() {
    WaitState w;
    w.kind = WaitState::Kind::NextFrame;
    w.frame = detail::currentRoutineFrame();
    return {std::move(w)};
}
/// Resumes at the end of the current frame, after rendering.
inline detail::WaitAwaiter endOfFrame() {
    WaitState w;
    w.kind = WaitState::Kind::EndOfFrame;
    return {std::move(w)};
}
/// Resumes on the first routine phase in which `cond` returns true (checked once a frame).
inline detail::WaitAwaiter until(std::function<bool()> cond) {
    WaitState w;
    w.kind = WaitState::Kind::Until;
    w.condition = std::move(cond);
    return {std::move(w)};
}
}  // namespace Wait

}  // namespace qv
