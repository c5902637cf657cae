#pragma once

// Strict readers and writers for the plain records the game keeps as JSON. A reader takes a
// value only when its JSON type matches the field exactly; the callers treat any mismatch as
// an unreadable file rather than guessing.

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace qv::json_fields {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

bool read(const Json& v, int& out);
/// Any JSON number (1 and 1.0 alike), as long as it is finite as a float.
bool read(const Json& v, float& out);
bool read(const Json& v, bool& out);
bool read(const Json& v, std::string& out);

template <class T>
bool read(const Json& v, std::vector<T>& out) {
    if (!v.is_array()) return false;
    std::vector<T> items(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        if (!read(v[i], items[i])) return false;
    out = std::move(items);
    return true;
}

/// A fixed-size flag array. A shorter array (an older file with fewer entries) leaves the rest
/// false; a longer one would lose entries on the next write, so it counts as unreadable.
template <size_t N>
bool read(const Json& v, std::array<bool, N>& out) {
    if (!v.is_array() || v.size() > N) return false;
    std::array<bool, N> flags{};
    for (size_t i = 0; i < v.size(); ++i)
        if (!read(v[i], flags[i])) return false;
    out = flags;
    return true;
}

/// Reads obj[key] into out when the key is present; a missing key leaves out as it was.
/// False only for a value of the wrong type.
template <class T>
bool readKey(const Json& obj, std::string_view key, T& out) {
    const auto it = obj.find(key);
    if (it == obj.end()) return true;
    return read(*it, out);
}

/// Floats are written in their shortest round-trip form, whole values without a fraction
/// (1.0f as 1, 0.7f as 0.7). JSON has no NaN or infinity; those are written as 0.
OrderedJson write(float f);
inline OrderedJson write(int v) { return v; }
inline OrderedJson write(bool v) { return v; }
inline OrderedJson write(const std::string& v) { return v; }
template <class T>
OrderedJson write(const std::vector<T>& items) {
    OrderedJson a = OrderedJson::array();
    for (const auto& item : items) a.push_back(write(item));
    return a;
}
template <size_t N>
OrderedJson write(const std::array<bool, N>& flags) {
    OrderedJson a = OrderedJson::array();
    for (const bool f : flags) a.push_back(f);
    return a;
}

/// Compact text; strings that are not valid UTF-8 get replacement characters instead of failing.
std::string dumpCompact(const OrderedJson& j);

/// Parses text into a JSON object; a discarded value for anything else (bad syntax, bad UTF-8,
/// an array or number at the top).
Json parseObject(std::string_view text);

}  // namespace qv::json_fields
