#pragma once

// Text helpers the game measures, cuts and compares words with.
//
// Word lengths and cuts count UTF-16 code units (every precomposed Latin or Greek letter is one
// unit), so std::u16string is the working form and UTF-8 the storage form.
//
// Case mapping is the simple one-to-one mapping per character (ICU u_tolower / u_toupper),
// never the full, language-aware mapping: full Greek upper-casing drops the accents
// ("άλφα" -> "ΑΛΦΑ"), and a piece whose first letter was upper-cased would then no longer match
// its word. Simple mapping round-trips accented letters (ά <-> Ά) and keeps the length in
// UTF-16 units. What it does with sigma, by design:
//   - 'Σ' always lowers to 'σ', even at the end of a word: toLower("ΟΔΟΣ") == "οδοσ";
//   - 'ς' upper-cases to 'Σ', so "οδός" -> "ΟΔΌΣ" -> "οδόσ" does not come back.
// Both sides of a comparison are lowered by the same mapping, and the data is written in lower
// case with 'ς' in place, so matching is unaffected; just never lower an upper-cased copy and
// expect the data's spelling back.

#include <cstddef>
#include <string>
#include <string_view>

namespace qv::text {

/// UTF-8 to UTF-16. Ill-formed bytes become U+FFFD.
std::u16string toUtf16(std::string_view utf8);
/// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view utf16);
/// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool isValidUtf8(std::string_view utf8);

/// Length in UTF-16 code units.
size_t length16(std::string_view utf8);
/// The UTF-16 units [start, start + count) of the text, clamped to its end, back in UTF-8.
/// A cut through a surrogate pair leaves U+FFFD for the broken half.
std::string substr16(std::string_view utf8, size_t start, size_t count = std::u16string::npos);

/// Simple (one-to-one) lower / upper case of one code point.
char32_t lowerChar(char32_t c);
char32_t upperChar(char32_t c);

/// Simple per-character case mapping of a whole string; the UTF-16 length never changes.
std::u16string toLower(std::u16string_view s);
std::u16string toUpper(std::u16string_view s);
std::string toLower(std::string_view utf8);
std::string toUpper(std::string_view utf8);
/// The first character upper-cased, the rest unchanged ("σπίτι" -> "Σπίτι", "άλφα" -> "Άλφα").
std::string upperFirst(std::string_view utf8);

/// True when the text is in Unicode normal form C (composed: "ά" as one code point).
bool isNfc(std::string_view utf8);
/// The text in normal form C.
std::string toNfc(std::string_view utf8);
/// The text in normal form D (decomposed: "ά" as α + U+0301); handy to inspect accents.
std::string toNfd(std::string_view utf8);

/// The form typed text is matched in: decomposed, combining marks (accents, diaeresis) dropped,
/// lowered by the simple mapping, final 'ς' as 'σ'. "Όμορφος" and "ομορφοσ" fold alike.
std::u16string foldForMatch(std::string_view utf8);

}  // namespace qv::text
