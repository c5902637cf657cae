/*
 * Converts the star list to and from JSON; both readers end in fromJson, which clamps the record
 * before returning it.
 */
#include "state/SeriaDataHeavy.h"

#include "state/JsonFields.h"
#include "state/SaveRanges.h"

namespace qv {

void SeriaDataHeavy::clampToRanges() {
    // Only the surplus at the end is cut; a shorter list is not padded, because its length counts
    // the completed levels and padding would mark unplayed ones as done.
    if (levelsAndStarsCompleted.size() > static_cast<size_t>(SaveRanges::kLevels))
        levelsAndStarsCompleted.resize(SaveRanges::kLevels);
    // The reference makes the loop correct entries in place.
    for (int& s : levelsAndStarsCompleted) s = SaveRanges::stars(s);
}

nlohmann::ordered_json SeriaDataHeavy::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["levelsAndStarsCompleted"] = json_fields::write(levelsAndStarsCompleted);
    return j;
}

std::string SeriaDataHeavy::toJsonText() const { return json_fields::dumpCompact(toJson()); }

std::optional<SeriaDataHeavy> SeriaDataHeavy::fromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    SeriaDataHeavy d;
    if (!json_fields::readKey(j, "levelsAndStarsCompleted", d.levelsAndStarsCompleted)) return std::nullopt;
    d.clampToRanges();
    return d;
}

std::optional<SeriaDataHeavy> SeriaDataHeavy::fromJsonText(std::string_view text) {
    return fromJson(json_fields::parseObject(text));
}

}  // namespace qv
