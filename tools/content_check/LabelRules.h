#pragma once

// What the balls of a word can read: every cut the level's rules allow, and the labels no
// ball may show.

#include <string>
#include <vector>

#include "play/LevelWords.h"
#include "tools/content_check/WordRules.h"

namespace qv::content {

/// Every cut of a word the difficulty allows, each a list of pieces (the data's case).
std::vector<std::vector<std::string>> allowedCuts(const std::string& word, LevelWords::Difficulty difficulty);

/// The words a ball label must never read as, for one language: lower case, without accents.
const std::vector<std::string>& rudeLabels(const Language& language);

/// The form a label is compared with rudeLabels in: lower case, accents and dialytika removed.
std::string labelKey(const std::string& label);

/// The rude word a piece reads as, or empty.
std::string rudeReading(const std::string& piece, const Language& language);

}  // namespace qv::content
