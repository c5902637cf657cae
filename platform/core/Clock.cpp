/*
 * Reads the machine's local time; the offset clock adds a whole-second shift, measured once at
 * construction, to each reading.
 */
#include "platform/core/Clock.h"

#include <chrono>
#include <ctime>

namespace qv {

namespace {
DateTime localNow() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}
}  // namespace

DateTime SystemClock::now() const { return localNow(); }

OffsetClock::OffsetClock(DateTime start) : offset_(start.toSeconds() - localNow().toSeconds()) {}
DateTime OffsetClock::now() const { return localNow().addSeconds(offset_); }

}  // namespace qv
