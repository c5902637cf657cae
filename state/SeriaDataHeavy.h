#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

/// The heavy save record (GameDataHeavy.json): the best star count of every completed level.
/// Levels are completed strictly in order, so the length is the number of completed levels and
/// the index of the next playable one.
class SeriaDataHeavy final {
public:
    std::vector<int> levelsAndStarsCompleted;

    /// At most one entry per level, each 0..3 stars (SaveRanges); fromJson applies it.
    void clampToRanges();

    nlohmann::ordered_json toJson() const;
    std::string toJsonText() const;

    /// Nothing if the text is not a JSON object or the list holds anything but integers; a missing
    /// list reads as empty.
    static std::optional<SeriaDataHeavy> fromJsonText(std::string_view text);
    static std::optional<SeriaDataHeavy> fromJson(const nlohmann::json& j);

    friend bool operator==(const SeriaDataHeavy&, const SeriaDataHeavy&) = default;
};

}  // namespace qv
