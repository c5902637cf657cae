/*
 * Judges the spelling form of words and titles and returns each problem as a phrase that can
 * follow the word in a report; an empty list means none was found. Strings are UTF-8 and are
 * decoded to code points first, so that ICU can classify whole characters. The word checks run
 * from the general ones (letters, script, length, capitals) to the Greek ones, and most stop at
 * their first hit to keep the list short.
 */
#include "tools/content_check/WordRules.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstdio>

#include "platform/text/Text.h"

namespace qv::content {
namespace {

constexpr char32_t kCombiningAcute = 0x0301;      // the tonos, once decomposed
constexpr char32_t kCombiningDiaeresis = 0x0308;  // the dialytika (ϊ, ϋ, ΐ, ΰ)
constexpr char32_t kSmallSigma = 0x03C3;          // σ
constexpr char32_t kFinalSigma = 0x03C2;          // ς

// U8_NEXT moves i forward even on malformed bytes and then gives a negative value, so the loop
// always ends and bad input shows up as U+FFFD, which is not a letter.
std::vector<char32_t> codePoints(const std::string& s) {
    std::vector<char32_t> out;
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const auto n = static_cast<int32_t>(s.size());
    int32_t i = 0;
    while (i < n) {
        UChar32 c = 0;
        U8_NEXT(p, i, n, c);
        out.push_back(c < 0 ? 0xFFFD : static_cast<char32_t>(c));
    }
    return out;
}

std::string utf8Of(char32_t c) {
    // Four bytes hold the longest UTF-8 sequence. No terminator is written, so the string is built
    // from n; a surrogate or out-of-range value sets error and gives "?".
    char buf[4];
    int32_t n = 0;
    UBool error = false;
    U8_APPEND(reinterpret_cast<uint8_t*>(buf), n, 4, static_cast<UChar32>(c), error);
    return error ? std::string("?") : std::string(buf, static_cast<size_t>(n));
}

}  // namespace

const std::vector<Language>& languages() {
    static const std::vector<Language> all = {
        {"EN", "en_US", "Latin", false},
        {"GR", "el_GR", "Greek", true},
    };
    return all;
}

// A character with no visible shape is shown by its code alone: a space gives "(U+0020)", while x
// gives "'x' (U+0078)".
std::string describeChar(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    const bool printable = u_isgraph(static_cast<UChar32>(c));
    return (printable ? "'" + utf8Of(c) + "' (" : std::string("(")) + code + ")";
}

std::vector<std::string> wordProblems(const std::string& word, const Language& language, int minLength) {
    std::vector<std::string> out;
    if (word.empty()) return {"is empty"};
    if (!text::isNfc(word)) out.push_back("is not in composed form (NFC); write accented letters as one character");
    // The rest is judged on the composed form, so a decomposed word gets one message, not five.
    const std::string w = text::toNfc(word);
    const std::vector<char32_t> cps = codePoints(w);

    const UScriptCode script = language.greek ? USCRIPT_GREEK : USCRIPT_LATIN;
    for (const char32_t c : cps) {
        const auto uc = static_cast<UChar32>(c);
        if (!u_isalpha(uc)) {
            out.push_back("has a character that is not a letter: " + describeChar(c));
            break;
        }
        // Being a letter is not enough: a Cyrillic а looks like a Latin a and passes u_isalpha,
        // and only its script tells them apart.
        UErrorCode status = U_ZERO_ERROR;
        if (uscript_getScript(uc, &status) != script) {
            out.push_back("has a letter that is not " + language.scriptName + ": " + describeChar(c));
            break;
        }
    }

    const auto len = static_cast<int>(text::length16(word));
    if (len < minLength || len > kMaxWordLength)
        out.push_back("has " + std::to_string(len) + " letters (" + std::to_string(minLength) + " to " +
                      std::to_string(kMaxWordLength) + " allowed)");

    for (size_t i = 1; i < cps.size(); ++i)
        if (u_isupper(static_cast<UChar32>(cps[i])) || u_istitle(static_cast<UChar32>(cps[i]))) {
            out.push_back("has a capital letter after the first (only names start with a capital)");
            break;
        }

    if (language.greek) {
        // The bound i + 1 < size leaves out the last letter, the one place where ς belongs. A lone
        // σ is also let through by the size test further down.
        for (size_t i = 0; i + 1 < cps.size(); ++i)
            if (cps[i] == kFinalSigma) {
                out.push_back("has the final ς inside the word (write σ there)");
                break;
            }
        if (cps.size() > 1 && cps.back() == kSmallSigma) out.push_back("ends in σ (write the final ς)");

        int accents = 0;
        // Decomposing splits each accented letter into a base and its marks, so accents can be
        // counted one by one. ΐ becomes ι, U+0308 and U+0301: the diaeresis is allowed and one
        // accent is counted. Any other character with a nonzero combining class, such as a grave,
        // is reported and ends the loop.
        for (const char32_t c : codePoints(text::toNfd(w))) {
            if (c == kCombiningAcute) {
                ++accents;
            } else if (c != kCombiningDiaeresis && u_getCombiningClass(static_cast<UChar32>(c)) != 0) {
                out.push_back("has a mark monotonic Greek does not use: " + describeChar(c));
                break;
            }
        }
        if (accents > 1) out.push_back("has " + std::to_string(accents) + " accents (at most one)");
    }
    return out;
}

std::vector<std::string> titleProblems(const std::string& title) {
    std::vector<std::string> out;
    if (title.empty()) return {"is empty"};
    // The title is not empty here, so there is at least one code point and front() and back() are
    // valid. Spaces between words are fine.
    const std::vector<char32_t> cps = codePoints(title);
    if (u_isUWhiteSpace(static_cast<UChar32>(cps.front())) || u_isUWhiteSpace(static_cast<UChar32>(cps.back())))
        out.push_back("has spaces around it");
    if (!text::isNfc(title)) out.push_back("is not in composed form (NFC)");
    return out;
}

bool startsWithCapital(const std::string& word) {
    const std::vector<char32_t> cps = codePoints(word);
    return !cps.empty() && (u_isupper(static_cast<UChar32>(cps[0])) || u_istitle(static_cast<UChar32>(cps[0])));
}

// Composing first makes both spellings of an accented letter equal: É as one character or as E
// plus U+0301 gives the key "é".
std::string comparisonKey(const std::string& s) { return text::toLower(text::toNfc(s)); }

}  // namespace qv::content
