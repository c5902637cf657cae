#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

/// One subject of a word-data page: its title and its word list, in the file's order.
struct G_SubjectData {
    std::string subject;
    std::vector<std::string> words;

    friend bool operator==(const G_SubjectData&, const G_SubjectData&) = default;
};

/// A page of word data ("J_EN/3"): element k of `data` belongs to level page * 20 + k.
class G_Data final {
public:
    std::vector<G_SubjectData> data;

    nlohmann::ordered_json toJson() const;
    /// Nothing unless the text is a JSON object whose "data" (if present) is an array of objects
    /// with a string "subject" and an array of strings "words"; missing keys read as empty.
    static std::optional<G_Data> fromJsonText(std::string_view text);
    static std::optional<G_Data> fromJson(const nlohmann::json& j);

    friend bool operator==(const G_Data&, const G_Data&) = default;
};

}  // namespace qv
