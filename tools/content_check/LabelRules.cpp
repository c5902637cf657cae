#include "tools/content_check/LabelRules.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "platform/text/Text.h"

namespace qv::content {

std::vector<std::vector<std::string>> allowedCuts(const std::string& word, LevelWords::Difficulty difficulty) {
    std::vector<std::vector<std::string>> out;
    const auto len = static_cast<int>(text::length16(word));
    for (const int pieces : LevelWords::possiblePieceCounts(len, difficulty))
        out.push_back(LevelWords::cutWord(word, pieces));
    return out;
}

const std::vector<std::string>& rudeLabels(const Language& language) {
    // Words a child or a parent would not want to see on a ball, as they would read it on its
    // own: swear words, body parts and sex words, slurs. Short, common words that are mostly
    // innocent ("ass" in glass, "hell" in shell) are left out; so are body words of everyday use.
    static const std::vector<std::string> en = {
        "anal", "anus",  "arse",  "bitch", "boob",  "boobs",  "butt",    "cock",  "crap", "cum",   "cunt",  "damn",
        "dick", "dildo", "dyke",  "fag",   "fuck",  "homo",   "jizz",    "kkk",   "nazi", "nigga", "penis", "piss",
        "poop", "porn",  "prick", "pube",  "pubes", "rape",   "scrotum", "sex",   "shit", "slag",  "slut",  "spunk",
        "tit",  "tits",  "titty", "turd",  "twat",  "vagina", "wank",    "whore", "willy"};
    // Greek, without accents and with σ for the final ς, as labelKey compares them.
    static const std::vector<std::string> gr = {
        "αρχιδι", "αρχιδια", "γαμω",    "γαμησι",  "γαμημενο", "καυλα",  "καυλι",  "κλανια",  "κωλο",    "κωλοσ",
        "κωλοι",  "μαλακα",  "μαλακασ", "μαλακια", "μουνι",    "μουνια", "πουστη", "πουστησ", "πουτανα", "πουτσα",
        "σκατα",  "σκατο",   "ψωλη",    "καριολα", "τσουλα",   "βυζι",   "βυζια",  "πεοσ",    "σεξ"};
    return language.greek ? gr : en;
}

std::string labelKey(const std::string& label) {
    const std::string d = text::toNfd(text::toLower(label));
    std::string out;
    const auto* p = reinterpret_cast<const uint8_t*>(d.data());
    const auto n = static_cast<int32_t>(d.size());
    int32_t i = 0;
    while (i < n) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(p, i, n, c);
        if (c >= 0 && u_getCombiningClass(c) != 0) continue;
        if (c == 0x03C2) {  // ς compares as σ
            out += "\xCF\x83";
            continue;
        }
        out.append(d, static_cast<size_t>(start), static_cast<size_t>(i - start));
    }
    return out;
}

std::string rudeReading(const std::string& piece, const Language& language) {
    const std::string key = labelKey(piece);
    const auto& list = rudeLabels(language);
    return std::find(list.begin(), list.end(), key) != list.end() ? key : std::string();
}

}  // namespace qv::content
