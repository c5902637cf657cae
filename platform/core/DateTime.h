#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

/// A local wall-clock date-time, second resolution, no time zone (the game only ever compares
/// local stamps with local stamps).
struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;

    /// Seconds since 1970-01-01T00:00:00 of this local calendar (proleptic Gregorian).
    long long toSeconds() const;
    static DateTime fromSeconds(long long s);

    DateTime addSeconds(long long s) const { return fromSeconds(toSeconds() + s); }
    DateTime addDays(int d) const { return addSeconds(86400LL * d); }
    /// The same day at 00:00:00.
    DateTime date() const { return {year, month, day, 0, 0, 0}; }

    /// "yyyy-MM-ddTHH:mm:ss"
    std::string format() const;
    /// Parses "yyyy-MM-ddTHH:mm:ss" strictly (range-checked); nothing for anything else.
    static std::optional<DateTime> parse(std::string_view text);

    friend bool operator==(const DateTime& a, const DateTime& b) { return a.toSeconds() == b.toSeconds(); }
    friend bool operator<(const DateTime& a, const DateTime& b) { return a.toSeconds() < b.toSeconds(); }
    friend bool operator>(const DateTime& a, const DateTime& b) { return b < a; }
    friend bool operator<=(const DateTime& a, const DateTime& b) { return !(b < a); }
};

/// "{0:00}:{1:00}": two digits at least for each of minutes and seconds (75 s -> "01:15").
std::string formatMinutesSeconds(int minutes, int seconds);

}  // namespace qv
