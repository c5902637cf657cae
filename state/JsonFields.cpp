/*
 * Reads single JSON values strictly and writes floats and whole documents in a compact form. The
 * read overloads test type and range before they assign, so a false return leaves out as it was.
 */
#include "state/JsonFields.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace qv::json_fields {

bool read(const Json& v, int& out) {
    // Unsigned values go first because is_number_integer is true for them too: read as int64_t,
    // 18446744073709551615 would become -1 and pass the range test below.
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (!v.is_number_integer()) return false;
    const auto s = v.get<int64_t>();
    if (s < std::numeric_limits<int>::min() || s > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(s);
    return true;
}

bool read(const Json& v, float& out) {
    if (!v.is_number()) return false;
    const auto f = static_cast<float>(v.get<double>());
    // Tested after narrowing: 1e39 is finite as a double but not as a float.
    if (!std::isfinite(f)) return false;
    out = f;
    return true;
}

bool read(const Json& v, bool& out) {
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
}

bool read(const Json& v, std::string& out) {
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
}

OrderedJson write(float f) {
    if (!std::isfinite(f)) return 0;
    // The bound keeps the cast well inside int64_t; larger whole values take the decimal route.
    if (f == std::trunc(f) && std::fabs(f) < 1e15f) return static_cast<int64_t>(f);
    // The shortest decimal that reads back as this float, then the double of that decimal, which
    // the writer prints in its own shortest form: 0.7f comes out as 0.7, not 0.699999988.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, f);
    double d = f;
    std::from_chars(buf, res.ptr, d);  // locale-independent, unlike strtod
    return d;
}

std::string dumpCompact(const OrderedJson& j) { return j.dump(-1, ' ', false, OrderedJson::error_handler_t::replace); }

Json parseObject(std::string_view text) {
    Json j = Json::parse(text, nullptr, false);
    // Valid JSON such as [1] becomes the same discarded value as bad syntax, so callers have one
    // failure to test.
    if (!j.is_discarded() && !j.is_object()) return Json(Json::value_t::discarded);
    return j;
}

}  // namespace qv::json_fields
