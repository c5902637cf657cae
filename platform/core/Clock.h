#pragma once

#include "platform/core/DateTime.h"

namespace qv {

/// The local wall clock. Game code reads "now" only from here, so tests and headless runs can
/// set and advance it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
    /// Advances a manual clock by frame time; the system clock ignores it.
    virtual void advance(double seconds) { (void)seconds; }
};

/// The machine's local time.
class SystemClock final : public Clock {
public:
    DateTime now() const override;
};

/// A clock that starts at a given moment and moves only when told (headless runs, tests).
class ManualClock final : public Clock {
public:
    explicit ManualClock(DateTime start) : startSeconds_(start.toSeconds()) {}
    DateTime now() const override {
        return DateTime::fromSeconds(startSeconds_ + static_cast<long long>(elapsed_ + 1e-6));
    }
    void advance(double seconds) override { elapsed_ += seconds; }
    void set(DateTime t) {
        startSeconds_ = t.toSeconds();
        elapsed_ = 0;
    }

private:
    long long startSeconds_;
    double elapsed_ = 0;
};

/// A clock that starts at a given moment and then runs with real time (window runs with --now).
class OffsetClock final : public Clock {
public:
    explicit OffsetClock(DateTime start);
    DateTime now() const override;

private:
    long long offset_;
};

}  // namespace qv
