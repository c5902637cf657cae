/*
 * Holds one language's texts, with bounds-checked lookup and JSON conversion.
 */
#include "state/Translation.h"

#include "state/JsonFields.h"

namespace qv {

const std::string& Translation::text(TextId id) const {
    // Static, so the returned reference stays valid after the call.
    static const std::string none;
    const int i = static_cast<int>(id);
    // The sign test must come first: cast to size_t, a negative index would become a huge number.
    return i >= 0 && static_cast<size_t>(i) < translations.size() ? translations[static_cast<size_t>(i)] : none;
}

nlohmann::ordered_json Translation::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["translations"] = json_fields::write(translations);
    return j;
}

std::optional<Translation> Translation::fromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    Translation t;
    // A failed read returns nothing, not a partly filled table.
    if (!json_fields::readKey(j, "translations", t.translations)) return std::nullopt;
    return t;
}

std::optional<Translation> Translation::fromJsonText(std::string_view text) {
    return fromJson(json_fields::parseObject(text));
}

}  // namespace qv
