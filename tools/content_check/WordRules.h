#pragma once

// The shape rules every shipped word and subject title must meet, one language at a time.

#include <string>
#include <vector>

namespace qv::content {

/// A language of the game as the checker sees it.
struct Language {
    std::string code;        // "EN", "GR": part of the resource paths
    std::string dictionary;  // hunspell dictionary name
    std::string scriptName;  // "Latin", "Greek": the alphabet its words are written in
    bool greek = false;      // monotonic orthography rules apply
};

const std::vector<Language>& languages();

/// Shortest and longest word, in UTF-16 units.
constexpr int kMinWordLength = 3;
constexpr int kMaxWordLength = 12;
/// The first level's words may be shorter: the Greek tutorial needs "γη".
constexpr int kMinTutorialWordLength = 2;

/// What is wrong with one word (empty when nothing): letters of the language's alphabet only,
/// NFC, minLength..12 UTF-16 units, a capital only as the first letter; for Greek also the
/// placement of σ / ς, at most one accent and no polytonic marks.
std::vector<std::string> wordProblems(const std::string& word, const Language& language, int minLength);

/// What is wrong with a subject title: empty, spaces around it, not NFC.
std::vector<std::string> titleProblems(const std::string& title);

/// The form two words or titles are compared in for duplicates: NFC, lower case.
std::string comparisonKey(const std::string& s);

/// The word starts with a capital letter (a name).
bool startsWithCapital(const std::string& word);

/// "'x' (U+0078)": a character shown with its code point, for reports.
std::string describeChar(char32_t c);

}  // namespace qv::content
