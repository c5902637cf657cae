/*
 * Converts a page of word data to and from JSON; text and parsed input both end in fromJson, which
 * fills a page of its own and returns it only when every entry reads, so a caller never gets half
 * a page.
 */
#include "state/G_Data.h"

#include "state/JsonFields.h"

namespace qv {

nlohmann::ordered_json G_Data::toJson() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& s : data) {
        nlohmann::ordered_json item = nlohmann::ordered_json::object();
        item["subject"] = s.subject;
        item["words"] = json_fields::write(s.words);
        list.push_back(std::move(item));
    }
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["data"] = std::move(list);
    return j;
}

std::optional<G_Data> G_Data::fromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    G_Data page;
    const auto it = j.find("data");
    if (it == j.end()) return page;
    if (!it->is_array()) return std::nullopt;
    for (const auto& item : *it) {
        if (!item.is_object()) return std::nullopt;
        G_SubjectData s;
        if (!json_fields::readKey(item, "subject", s.subject) || !json_fields::readKey(item, "words", s.words))
            return std::nullopt;
        page.data.push_back(std::move(s));
    }
    return page;
}

// Text that does not parse arrives as a discarded value, which is not an object, so fromJson's
// first test turns it down.
std::optional<G_Data> G_Data::fromJsonText(std::string_view text) { return fromJson(json_fields::parseObject(text)); }

}  // namespace qv
