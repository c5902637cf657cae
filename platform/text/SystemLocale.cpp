/*
 * Derives a language and region from POSIX locale strings. The environment's values are passed on
 * in order of precedence, the first non-empty one is chosen, and only that one is parsed. A value
 * that cannot be read becomes the struct's default.
 */
#include "platform/text/SystemLocale.h"

#include <cstdlib>

namespace qv {
namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool allLetters(std::string_view s) {
    for (const char c : s)
        if (!isAsciiLetter(c)) return false;
    return true;
}

std::string_view env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::string_view(v) : std::string_view();
}

}  // namespace

SystemLocale SystemLocale::parse(std::string_view value) {
    // Codeset and modifier say nothing about language or region.
    value = value.substr(0, value.find_first_of(".@"));
    if (value.empty() || value == "C" || value == "POSIX") return {};

    const size_t sep = value.find_first_of("_-");
    const std::string_view lang = value.substr(0, sep);
    const std::string_view region = sep == std::string_view::npos ? std::string_view() : value.substr(sep + 1);
    if (lang.size() < 2 || lang.size() > 3 || !allLetters(lang)) return {};

    SystemLocale out;
    out.language.clear();
    // Setting bit 0x20 lower-cases an ASCII letter and clearing it upper-cases one; this works
    // only because allLetters has passed.
    for (const char c : lang) out.language.push_back(static_cast<char>(c | 0x20));
    // Emptied so that a locale without a usable region, such as "el", does not keep the default
    // "US".
    out.region.clear();
    // Only two-letter regions are countries; "es_419" (Latin America) names none.
    if (region.size() == 2 && allLetters(region))
        for (const char c : region) out.region.push_back(static_cast<char>(c & ~0x20));
    return out;
}

SystemLocale SystemLocale::fromVariables(std::string_view lcAll, std::string_view lcMessages, std::string_view lang) {
    // The first value set decides even when it names no language: LC_ALL=C with LANG=el_GR gives
    // "en" / "US".
    for (const std::string_view v : {lcAll, lcMessages, lang})
        if (!v.empty()) return parse(v);
    return {};
}

SystemLocale SystemLocale::fromEnvironment() { return fromVariables(env("LC_ALL"), env("LC_MESSAGES"), env("LANG")); }

}  // namespace qv
