#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/TextId.h"

namespace qv {

/// The interface text table of one language ("Translations/EN"), addressed by element number.
class Translation final {
public:
    std::vector<std::string> translations;

    /// Element `id`; "" for TextId::None and for an element the table does not have.
    const std::string& text(TextId id) const;

    nlohmann::ordered_json toJson() const;
    /// Nothing unless the text is a JSON object whose "translations" (if present) is an array of
    /// strings; a missing key reads as an empty table.
    static std::optional<Translation> fromJsonText(std::string_view text);
    static std::optional<Translation> fromJson(const nlohmann::json& j);

    friend bool operator==(const Translation&, const Translation&) = default;
};

}  // namespace qv
