#pragma once

// Holds content/ to the rules the game relies on: 50 word pages per language of 20 subjects,
// well-formed and correctly spelled words, the first level's tutorial balls, complete text
// tables. Collects every broken rule with its place, and the numbers for the report.

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "state/G_Data.h"
#include "tools/content_check/StrandFinder.h"
#include "tools/content_check/WordRules.h"

namespace qv::content {

class Speller;
class TextFit;

constexpr int kPages = 50;
constexpr int kSubjectsPerPage = 20;
constexpr int kLevels = kPages * kSubjectsPerPage;
constexpr int kMinWordsPerSubject = 10;
constexpr int kTutorialWords = 4;
/// The tutorial's three ball labels and the step text that names the third one.
constexpr int kTutorialPieces[3] = {116, 118, 120};
constexpr int kTutorialThirdStep = 119;
constexpr int kWorlds = 5;
constexpr int kLevelsPerWorld = kLevels / kWorlds;
/// Two subjects sharing this many words are near-duplicates.
constexpr int kNearDuplicateShared = 8;
/// A word in more subjects than this is worn out.
constexpr int kWornOutSubjects = 8;

/// Text elements the game's code asks for by number; both tables must fill every one.
const std::vector<int>& requiredTextElements();

struct Finding {
    std::string where;  // file and place ("J_EN/3.json #5 (level 65)")
    std::string what;
};

/// The numbers of one world (ten map pages, 200 levels) that make its difficulty.
struct WorldCurve {
    int subjects = 0;
    int words = 0;
    int properNouns = 0;        // words written with a capital
    double meanWordLength = 0;  // UTF-16 units, over every word of the world's subjects
    double meanBalls = 0;       // balls per level, averaged over every window and cut
};

/// Two subjects of one language with many words in common.
struct NearDuplicate {
    int levelA = 0, levelB = 0;
    int count = 0;                    // words in common
    std::vector<std::string> shared;  // which (for the pairs the report lists)
};
/// The report lists this many near-duplicate pairs (and equal-neighbour cuts) in full.
constexpr size_t kListedPairs = 100;

/// A cut whose two neighbouring pieces read the same: joining them leaves two equal balls.
struct EqualNeighbours {
    int level = 0;
    std::string word;
    std::vector<std::string> cut;
};

struct StrandableLevel {
    int level = 0;
    std::string where;
    std::string subject;
    Strand strand;
};

/// Numbers of one language for the report.
struct LanguageSummary {
    std::string code;
    int pageFiles = 0;
    int subjects = 0;
    int words = 0;
    int minWords = 0;                               // over levels 1..999 (level 0 has its fixed four)
    double medianWords = 0;                         // likewise
    std::map<std::string, std::string> exceptions;  // spelling exceptions: word -> reason
    bool exceptionsFile = false;
    std::vector<StrandableLevel> strandable;
    /// Levels where pieces of different words spell another word (informational).
    std::vector<std::pair<int, CrossSpelling>> crossSpellings;
    bool strandSearchIncomplete = false;
    int tableLength = -1;
    std::vector<WorldCurve> worlds;
    std::vector<NearDuplicate> nearDuplicates;
    /// Words used by more than kWornOutSubjects subjects, with how many.
    std::vector<std::pair<std::string, int>> wornOut;
    std::vector<EqualNeighbours> equalNeighbours;
    int titlesShrunk = 0;
    std::string widestTitle;
    float widestTitleWidth = 0;  // at the full size
    int textsMeasured = 0;
    /// At the largest text size: titles and texts measured, how many are drawn below that size
    /// (their label holds less) and the smallest share of the size asked for any is drawn at.
    int largeMeasured = 0;
    int largeBelowFull = 0;
    float largeSmallestShare = 1;
    std::string largeSmallestText;
};

class ContentChecker final {
public:
    struct Options {
        std::filesystem::path contentDir;
        std::filesystem::path dictionaryDir = "/usr/share/hunspell";
        bool findStrandable = true;
        /// Measure titles and texts in the game's own labels (needs the fonts).
        bool measureTexts = true;
    };

    explicit ContentChecker(Options options);
    ~ContentChecker();

    /// Checks everything; call once.
    void run();

    const std::vector<Finding>& errors() const { return errors_; }
    const std::vector<Finding>& warnings() const { return warnings_; }
    const std::vector<LanguageSummary>& summaries() const { return summaries_; }
    int strandableCount() const;

    void printSummary(std::ostream& out) const;
    void printFindings(std::ostream& out) const;

private:
    struct LanguageData {
        const Language* language = nullptr;
        std::vector<std::optional<G_SubjectData>> levels;  // kLevels entries; none where unreadable
        std::optional<std::vector<std::string>> table;
    };

    void error(std::string where, std::string what) { errors_.push_back({std::move(where), std::move(what)}); }
    void warn(std::string where, std::string what) { warnings_.push_back({std::move(where), std::move(what)}); }

    void loadPages(LanguageData& data, LanguageSummary& summary);
    void loadTable(LanguageData& data, LanguageSummary& summary);
    void loadExceptions(const Language& language, LanguageSummary& summary);
    void checkSubjects(const LanguageData& data, LanguageSummary& summary);
    void checkSpelling(const LanguageData& data, LanguageSummary& summary);
    void checkTutorial(const LanguageData& data);
    void checkTables();
    void findStrandable(const LanguageData& data, LanguageSummary& summary);
    void checkLabels(const LanguageData& data, LanguageSummary& summary);
    void findNearDuplicates(const LanguageData& data, LanguageSummary& summary);
    void measureCurve(const LanguageData& data, LanguageSummary& summary);
    void checkTextFit(const LanguageData& data, LanguageSummary& summary, TextFit& fit);
    /// The same texts at the largest text size the player can choose.
    void checkLargeTextFit(const LanguageData& data, LanguageSummary& summary, TextFit& fit);

    static std::string levelPlace(const Language& language, int level);

    Options options_;
    std::vector<LanguageData> data_;
    std::vector<LanguageSummary> summaries_;
    std::vector<Finding> errors_;
    std::vector<Finding> warnings_;
};

}  // namespace qv::content
