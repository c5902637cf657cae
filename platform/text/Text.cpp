/*
 * Converts, cuts, case-maps, normalizes and folds text through ICU. UTF-8 input is first turned
 * into UTF-16, except by the validity check, which reads the bytes themselves. Case mapping of
 * whole strings goes through one loop over code points, which the folding for comparison reuses
 * after decomposing its text. The functions keep no state of their own, and the normalizers they
 * use are shared instances owned by ICU.
 */
#include "platform/text/Text.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace qv::text {
namespace {

icu::UnicodeString toIcu(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string fromIcu(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// U16_NEXT joins a surrogate pair into one code point and moves i past both units, so map sees
// whole characters; a result outside the BMP is split into a pair again.
template <class Map>
std::u16string mapEach(std::u16string_view s, Map map) {
    std::u16string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const UChar*>(s.data());
    const auto n = static_cast<int32_t>(s.size());
    int32_t i = 0;
    while (i < n) {
        UChar32 c = 0;
        U16_NEXT(p, i, n, c);
        // Lone surrogates pass through untouched; u_tolower leaves them as they are too.
        const UChar32 m = map(c);
        if (U_IS_BMP(m)) {
            out.push_back(static_cast<char16_t>(m));
        } else {
            out.push_back(static_cast<char16_t>(U16_LEAD(m)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(m)));
        }
    }
    return out;
}

// The instance belongs to ICU and must not be deleted. It is nullptr when ICU cannot provide it,
// so callers check before use.
const icu::Normalizer2* normalizer(bool compose) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n =
        compose ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
    return U_SUCCESS(status) ? n : nullptr;
}

}  // namespace

std::u16string toUtf16(std::string_view utf8) {
    const icu::UnicodeString s = toIcu(utf8);
    // getBuffer points into the local s and need not be null-terminated, so the units are copied
    // out by length.
    return std::u16string(reinterpret_cast<const char16_t*>(s.getBuffer()), static_cast<size_t>(s.length()));
}

std::string toUtf8(std::u16string_view utf16) {
    const icu::UnicodeString s(reinterpret_cast<const UChar*>(utf16.data()), static_cast<int32_t>(utf16.size()));
    return fromIcu(s);
}

bool isValidUtf8(std::string_view utf8) {
    const auto* p = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto n = static_cast<int32_t>(utf8.size());
    int32_t i = 0;
    while (i < n) {
        UChar32 c = 0;
        U8_NEXT(p, i, n, c);
        // U8_NEXT reports an ill-formed sequence as a negative code point.
        if (c < 0) return false;
    }
    return true;
}

size_t length16(std::string_view utf8) { return static_cast<size_t>(toIcu(utf8).length()); }

std::string substr16(std::string_view utf8, size_t start, size_t count) {
    const std::u16string s = toUtf16(utf8);
    // string_view::substr throws when start lies past the end, so that case returns early; a count
    // that is too large is clamped by substr itself.
    if (start >= s.size()) return {};
    return toUtf8(std::u16string_view(s).substr(start, count));
}

char32_t lowerChar(char32_t c) { return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c))); }
char32_t upperChar(char32_t c) { return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c))); }

std::u16string toLower(std::u16string_view s) {
    return mapEach(s, [](UChar32 c) { return u_tolower(c); });
}

std::u16string toUpper(std::u16string_view s) {
    return mapEach(s, [](UChar32 c) { return u_toupper(c); });
}

std::string toLower(std::string_view utf8) { return toUtf8(toLower(toUtf16(utf8))); }
std::string toUpper(std::string_view utf8) { return toUtf8(toUpper(toUtf16(utf8))); }

std::string upperFirst(std::string_view utf8) {
    std::u16string s = toUtf16(utf8);
    if (s.empty()) return {};
    // A first character outside the BMP takes two units, and both must reach toUpper together,
    // because half a pair has no case mapping.
    const size_t first = U16_IS_LEAD(s[0]) && s.size() > 1 && U16_IS_TRAIL(s[1]) ? 2 : 1;
    const std::u16string head = toUpper(std::u16string_view(s).substr(0, first));
    return toUtf8(head + s.substr(first));
}

bool isNfc(std::string_view utf8) {
    const icu::Normalizer2* n = normalizer(true);
    // A false result can also mean that ICU failed, not only that the text is in another form.
    if (n == nullptr) return false;
    UErrorCode status = U_ZERO_ERROR;
    const bool yes = n->isNormalized(toIcu(utf8), status);
    return U_SUCCESS(status) && yes;
}

std::string toNfc(std::string_view utf8) {
    const icu::Normalizer2* n = normalizer(true);
    // On an ICU failure the input comes back as it was, so the caller cannot tell it from text
    // already in form C.
    if (n == nullptr) return std::string(utf8);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString out = n->normalize(toIcu(utf8), status);
    return U_SUCCESS(status) ? fromIcu(out) : std::string(utf8);
}

std::string toNfd(std::string_view utf8) {
    const icu::Normalizer2* n = normalizer(false);
    if (n == nullptr) return std::string(utf8);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString out = n->normalize(toIcu(utf8), status);
    return U_SUCCESS(status) ? fromIcu(out) : std::string(utf8);
}

std::u16string foldForMatch(std::string_view utf8) {
    std::u16string out;
    // Decomposing first splits "Ό" into "Ο" and U+0301, which lets the loop below drop the accent
    // as a unit of its own and keep "ο".
    const std::u16string decomposed = toUtf16(toNfd(utf8));
    for (const char16_t c : mapEach(decomposed, [](UChar32 c) { return u_tolower(c); })) {
        if (u_getCombiningClass(c) != 0 || u_charType(c) == U_NON_SPACING_MARK) continue;
        // Lowering turns 'Σ' into 'σ' but leaves 'ς' alone, so the final form is replaced here:
        // "ΟΔΌΣ" and "οδός" both give "οδοσ".
        out.push_back(c == u'ς' ? u'σ' : c);
    }
    return out;
}

}  // namespace qv::text
