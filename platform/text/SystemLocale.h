#pragma once

#include <string>
#include <string_view>

namespace qv {

/// The device's language and region, as the desktop reports them through the POSIX locale
/// variables ("el_GR.UTF-8" -> language "el", region "GR").
struct SystemLocale {
    /// Lower-case ISO 639 code ("en", "el").
    std::string language = "en";
    /// Upper-case two-letter ISO 3166 code ("US", "GR", "CY"); empty when the locale names no
    /// two-letter region.
    std::string region = "US";

    /// One locale value: language[_REGION][.codeset][@modifier] ('-' also separates the region).
    /// "C", "POSIX", an empty value or anything unreadable gives "en" / "US".
    static SystemLocale parse(std::string_view value);
    /// The first non-empty of LC_ALL, LC_MESSAGES and LANG, in that order (the order in which
    /// the C library lets them override each other for messages).
    static SystemLocale fromVariables(std::string_view lcAll, std::string_view lcMessages, std::string_view lang);
    /// fromVariables over the process environment.
    static SystemLocale fromEnvironment();

    friend bool operator==(const SystemLocale&, const SystemLocale&) = default;
};

}  // namespace qv
