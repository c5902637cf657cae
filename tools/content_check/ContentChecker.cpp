/*
 * Checks the game's content language by language and collects errors, warnings and figures for a
 * report. run() drives it: for each language the loaders read the pages of subjects, the text
 * table and the spelling exceptions, and the checks after them read that data and add to the
 * language's summary. What cannot be loaded is reported once and left as an empty optional, which
 * the later checks skip, so one bad page or table does not stop the rest. The tables are compared
 * across languages only after the loop, and the print methods write out what run() has stored.
 */
#include "tools/content_check/ContentChecker.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/text/Text.h"
#include "play/LevelWords.h"
#include "state/PlayerSettings.h"
#include "tools/content_check/LabelRules.h"
#include "tools/content_check/Speller.h"
#include "tools/content_check/TextFit.h"

namespace qv::content {

// The largest text size the player can choose, in percent; the texts are measured at it too.
constexpr int kLargestTextSize = 150;
namespace {

// Gives nullopt only when the file cannot be opened; an empty file gives an empty string, so the
// callers can tell a missing file from a bad one. The bytes come back unchanged, line ends
// included.
std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

std::string join(const std::vector<std::string>& items, const std::string& sep) {
    std::string out;
    // The separator goes before every item but the first, so an empty list gives an empty string
    // and a single item stands alone.
    for (size_t i = 0; i < items.size(); ++i) out += (i ? sep : "") + items[i];
    return out;
}

/// "6-9, 12, 40-49": a sorted list of numbers in ranges.
std::string ranges(const std::vector<int>& numbers) {
    // The numbers must be in ascending order without repeats, which holds for the callers as they
    // collect them in a rising loop. For {6, 7, 8, 9, 12}, j runs from 0 to 3 and gives "6-9",
    // then i is 4 and j stays there, which gives "12"; the result is "6-9, 12".
    std::vector<std::string> parts;
    for (size_t i = 0; i < numbers.size();) {
        size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        parts.push_back(j == i ? std::to_string(numbers[i])
                               : std::to_string(numbers[i]) + "-" + std::to_string(numbers[j]));
        i = j + 1;
    }
    return join(parts, ", ");
}

std::string trim(const std::string& s) {
    // Only these four ASCII characters count as blank; other kinds of space stay in the text. A
    // string of nothing but blanks gives an empty one, which the callers use as their test for
    // "nothing written here".
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Page 3 of the language "en" is "J_en/3.json". The name is relative to the content folder and
// serves both as the path to read and as the place named in messages.
std::string pageName(const Language& language, int page) {
    return "J_" + language.code + "/" + std::to_string(page) + ".json";
}

std::string tableName(const Language& language) { return "Translations/" + language.code + ".json"; }

}  // namespace

// The text elements that must exist in every language's table. The list is built on the first call
// and must stay in ascending order, because loadTable hands the absent ones to ranges(). Its
// highest entry is 208, so a table needs at least 209 elements to pass.
const std::vector<int>& requiredTextElements() {
    static const std::vector<int> elements = [] {
        std::vector<int> e;
        auto span = [&](int a, int b) {
            for (int i = a; i <= b; ++i) e.push_back(i);
        };
        span(8, 14);
        span(31, 32);
        span(47, 50);
        span(65, 66);
        span(69, 70);
        span(73, 87);
        span(91, 109);
        span(111, 113);
        span(115, 124);
        span(126, 126);
        span(208, 208);  // the mark closing a tutorial piece
        return e;
    }();
    return elements;
}

ContentChecker::ContentChecker(Options options) : options_(std::move(options)) {}
ContentChecker::~ContentChecker() = default;

// Turns a level number, counted from 0, into the page file and the position in its "data" array
// where an editor finds it. This is the reverse of the sum in loadPages, page * kSubjectsPerPage +
// k, and the two must change together.
std::string ContentChecker::levelPlace(const Language& language, int level) {
    return pageName(language, level / kSubjectsPerPage) + " #" + std::to_string(level % kSubjectsPerPage) + " (level " +
           std::to_string(level) + ")";
}

// The total over all languages. It stays 0 when the search was not asked for in the options, so 0
// alone does not show that the levels were searched.
int ContentChecker::strandableCount() const {
    int n = 0;
    for (const auto& s : summaries_) n += static_cast<int>(s.strandable.size());
    return n;
}

void ContentChecker::run() {
    // One measuring object serves all the languages. If it cannot be set up, that is a single
    // error and the pointer is cleared, so the tests of fit below skip the measuring while the
    // other checks still run.
    std::unique_ptr<TextFit> fit;
    if (options_.measureTexts) {
        fit = std::make_unique<TextFit>();
        if (!fit->ok()) {
            error("text fit", fit->error());
            fit.reset();
        }
    }
    for (const Language& language : languages()) {
        LanguageData data;
        // Only a pointer is kept, and it is used again in checkTables after the loop, so
        // languages() has to hand out the same long-lived objects on each call. checkTextFit
        // relies on this too when it compares addresses.
        data.language = &language;
        data.levels.resize(kLevels);
        LanguageSummary summary;
        summary.code = language.code;
        // The three loaders come first: checkSpelling needs the exceptions that loadExceptions
        // puts in the summary, and checkTutorial needs both the first level and the text table.
        loadPages(data, summary);
        loadTable(data, summary);
        loadExceptions(language, summary);
        checkSubjects(data, summary);
        checkSpelling(data, summary);
        checkTutorial(data);
        checkLabels(data, summary);
        findNearDuplicates(data, summary);
        measureCurve(data, summary);
        if (fit) {
            checkTextFit(data, summary, *fit);
            checkLargeTextFit(data, summary, *fit);
        }
        if (options_.findStrandable) findStrandable(data, summary);
        // Moved only after the last check of this language, since data and summary are not usable
        // afterwards. Both lists grow together, so the same index means the same language in each.
        data_.push_back(std::move(data));
        summaries_.push_back(std::move(summary));
    }
    checkTables();
}

// Fills data.levels, where an empty optional means that the level has no usable subject. A fault
// is reported and reading goes on with the next subject or page, so one run lists the faults of
// many pages.
void ContentChecker::loadPages(LanguageData& data, LanguageSummary& summary) {
    const Language& lang = *data.language;
    std::vector<int> missing;
    for (int page = 0; page < kPages; ++page) {
        const std::string name = pageName(lang, page);
        const auto text = readFile(options_.contentDir / name);
        if (!text) {
            missing.push_back(page);
            continue;
        }
        // Counts the files that could be read, including those that turn out below not to be valid
        // JSON.
        ++summary.pageFiles;
        nlohmann::json j;
        try {
            j = nlohmann::json::parse(*text);
        } catch (const nlohmann::json::exception& e) {
            error(name, std::string("is not valid JSON: ") + e.what());
            continue;
        }
        if (!j.is_object() || !j.contains("data")) {
            error(name, "must be one JSON object with the key \"data\"");
            continue;
        }
        // An unknown key here is an error, but the page's subjects are still read; an unknown key
        // inside a subject drops that subject.
        for (const auto& [key, value] : j.items())
            if (key != "data") error(name, "has the unknown key " + inQuotes(key) + " (only \"data\")");
        const auto& list = j["data"];
        if (!list.is_array()) {
            error(name, "\"data\" must be an array of subjects");
            continue;
        }
        if (list.size() != kSubjectsPerPage)
            error(name, "has " + std::to_string(list.size()) + " subjects (" + std::to_string(kSubjectsPerPage) +
                            " needed, one per level)");
        // Subjects past the page's share are ignored, as their level numbers would run into the
        // next page: with k equal to kSubjectsPerPage the sum below is already the first level of
        // page + 1. A list that is too short leaves its last levels empty.
        for (size_t k = 0; k < list.size() && k < kSubjectsPerPage; ++k) {
            const int level = page * kSubjectsPerPage + static_cast<int>(k);
            const std::string where = levelPlace(lang, level);
            const auto& item = list[k];
            if (!item.is_object()) {
                error(where, "must be an object with \"subject\" and \"words\"");
                continue;
            }
            // Collects all the faults of one subject before it is dropped, so that an author sees
            // them together and not one per run.
            bool good = true;
            for (const auto& [key, value] : item.items())
                if (key != "subject" && key != "words") {
                    error(where, "has the unknown key " + inQuotes(key) + " (only \"subject\" and \"words\")");
                    good = false;
                }
            if (!item.contains("subject") || !item["subject"].is_string()) {
                error(where, "needs \"subject\", a string");
                good = false;
            }
            if (!item.contains("words") || !item["words"].is_array()) {
                error(where, "needs \"words\", an array of strings");
                good = false;
            } else {
                for (const auto& w : item["words"])
                    if (!w.is_string()) {
                        error(where, "has a word that is not a string: " + w.dump());
                        good = false;
                    }
            }
            if (!good) continue;
            G_SubjectData s;
            s.subject = item["subject"].get<std::string>();
            // The strings are taken over exactly as written, blanks and empty ones included;
            // checkSubjects judges them later and needs the original form for its messages.
            for (const auto& w : item["words"]) s.words.push_back(w.get<std::string>());
            data.levels[static_cast<size_t>(level)] = std::move(s);
        }
    }
    if (!missing.empty())
        error("J_" + lang.code + "/", std::to_string(missing.size()) + " of " + std::to_string(kPages) +
                                          " page files missing: " + ranges(missing) + " (.json)");
}

// data.table and tableLength are set only once the file has proved to be a list, so each early
// return leaves the table empty and the checks that need it do nothing. Faults in single elements
// do not prevent the table from being kept.
void ContentChecker::loadTable(LanguageData& data, LanguageSummary& summary) {
    const std::string name = tableName(*data.language);
    const auto text = readFile(options_.contentDir / name);
    if (!text) {
        error(name, "is missing");
        return;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& e) {
        error(name, std::string("is not valid JSON: ") + e.what());
        return;
    }
    if (!j.is_object() || j.size() != 1 || !j.contains("translations") || !j["translations"].is_array()) {
        error(name, "must be one JSON object with the single key \"translations\", an array of strings");
        return;
    }
    std::vector<std::string> table;
    const auto& list = j["translations"];
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_string()) {
            error(name + " element " + std::to_string(i), "is not a string");
            // An empty string holds the place of the bad element. Texts are found by their element
            // number, so leaving it out would shift all later ones and cause false reports about
            // them.
            table.emplace_back();
            continue;
        }
        table.push_back(list[i].get<std::string>());
        const std::string& t = table.back();
        if (trim(t).empty())
            error(name + " element " + std::to_string(i), "is empty");
        else if (!text::isNfc(t))
            error(name + " element " + std::to_string(i), "is not in composed form (NFC)");
    }
    summary.tableLength = static_cast<int>(table.size());
    // With a table of 120 elements the required ones from 120 on are absent, and the message names
    // "120-124, 126, 208". Only the length decides here; an element that exists but is blank has
    // been reported above.
    std::vector<int> absent;
    for (const int e : requiredTextElements())
        if (e >= static_cast<int>(table.size())) absent.push_back(e);
    if (!absent.empty())
        error(name, "has " + std::to_string(table.size()) + " elements; the game needs elements " + ranges(absent));
    data.table = std::move(table);
}

// Reads lines of the form word, tab, reason into summary.exceptions, which checkSpelling consults
// before the dictionary. Faulty lines are reported and left out, so their words are then checked
// like the others.
void ContentChecker::loadExceptions(const Language& language, LanguageSummary& summary) {
    const std::string name = "tools/spelling-exceptions-" + language.code + ".txt";
    const auto text = readFile(options_.contentDir / name);
    if (!text) return;  // no exceptions: every word must be in the dictionary
    summary.exceptionsFile = true;
    std::istringstream in(*text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so that the number in a message is
        // the line an editor shows.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (trim(line).empty() || trim(line)[0] == '#') continue;
        const std::string where = name + ":" + std::to_string(number);
        // The first tab divides the line, so a word may contain spaces and a reason further tabs.
        // Without a tab, substr(0, npos) takes the whole line as the word and the reason stays
        // empty, which is reported below.
        const size_t tab = line.find('\t');
        const std::string word = trim(line.substr(0, tab));
        const std::string reason = tab == std::string::npos ? std::string() : trim(line.substr(tab + 1));
        if (word.empty()) {
            error(where, "has no word before the tab");
            continue;
        }
        if (reason.empty()) {
            error(where, inQuotes(word) + " has no reason (write word<TAB>reason)");
            continue;
        }
        // emplace leaves an existing entry alone, so for a word listed twice the first reason is
        // the one kept and printed.
        if (!summary.exceptions.emplace(word, reason).second) warn(where, inQuotes(word) + " is listed twice");
    }
}

// Checks titles, word counts and words of each loaded subject, and works out the figures on words
// per subject. Level 0, the tutorial, has rules of its own for the number of words and their
// shortest length.
void ContentChecker::checkSubjects(const LanguageData& data, LanguageSummary& summary) {
    const Language& lang = *data.language;
    std::map<std::string, int> titles;  // comparison key -> first level
    std::vector<int> counts;
    for (int level = 0; level < kLevels; ++level) {
        const auto& s = data.levels[static_cast<size_t>(level)];
        if (!s) continue;
        const std::string where = levelPlace(lang, level);
        ++summary.subjects;
        summary.words += static_cast<int>(s->words.size());
        // Level 0 is left out of the minimum and the median, because its word count is fixed by
        // the tutorial and says nothing about the other levels.
        if (level > 0) counts.push_back(static_cast<int>(s->words.size()));

        for (const std::string& p : titleProblems(s->subject))
            error(where, "subject " + inQuotes(s->subject) + " " + p);
        // Empty titles are kept out of the map, or the second one would be reported as a repeat of
        // the first. Titles are trimmed before the comparison, so a stray blank does not hide a
        // repeat. The map keeps the first level, so a third use also points back to that one.
        if (!s->subject.empty()) {
            const auto [it, fresh] = titles.emplace(comparisonKey(trim(s->subject)), level);
            if (!fresh)
                error(where,
                      "subject " + inQuotes(s->subject) + " repeats the subject of " + levelPlace(lang, it->second));
        }

        if (level == 0 && s->words.size() != kTutorialWords)
            error(where, "the first level needs exactly " + std::to_string(kTutorialWords) + " words, so its window " +
                             "always holds the tutorial's balls; it has " + std::to_string(s->words.size()));
        if (level > 0 && s->words.size() < kMinWordsPerSubject)
            error(where, inQuotes(s->subject) + " has " + std::to_string(s->words.size()) + " words (at least " +
                             std::to_string(kMinWordsPerSubject) + ")");

        const int minLength = level == 0 ? kMinTutorialWordLength : kMinWordLength;
        // Starts afresh for each subject, since a word may well appear in several of them;
        // findNearDuplicates looks at that. The value holds the word as first written, so that the
        // message can show both spellings.
        std::map<std::string, std::string> seen;
        for (const std::string& w : s->words) {
            for (const std::string& p : wordProblems(w, lang, minLength)) error(where, "word " + inQuotes(w) + " " + p);
            const auto [it, fresh] = seen.emplace(comparisonKey(w), w);
            if (!fresh) error(where, "word " + inQuotes(w) + " appears twice (also as " + inQuotes(it->second) + ")");
        }
    }
    if (!counts.empty()) {
        std::sort(counts.begin(), counts.end());
        summary.minWords = counts.front();
        // The counts are sorted by now. For {8, 9, 10, 12} the median is (9 + 10) / 2.0 = 9.5, and
        // for {8, 9, 12} it is 9; dividing by 2.0 and not 2 keeps the half.
        const size_t n = counts.size();
        summary.medianWords = n % 2 ? counts[n / 2] : (counts[n / 2 - 1] + counts[n / 2]) / 2.0;
    }
}

// Looks up each word that is not an exception, then checks the exceptions themselves. Without a
// dictionary it stops after one error, as otherwise every word would be reported and every
// exception would look unused.
void ContentChecker::checkSpelling(const LanguageData& data, LanguageSummary& summary) {
    const Language& lang = *data.language;
    Speller speller(options_.dictionaryDir, lang.dictionary);
    if (!speller.ok()) {
        error("spelling " + lang.code, speller.error());
        return;
    }
    std::set<std::string> used;
    // Counts finds, not different words: a misspelled word in three subjects counts three times
    // and is reported at each place. The 100th find still gets suggestions, the 101st does not.
    int misspelled = 0;
    for (int level = 0; level < kLevels; ++level) {
        const auto& s = data.levels[static_cast<size_t>(level)];
        if (!s) continue;
        for (const std::string& w : s->words) {
            if (w.empty()) continue;
            // Exceptions match exactly as written, capitals included, so "Cat" in the list does
            // not cover "cat". The word is noted as used so that the loop at the end can tell
            // which entries are no longer needed.
            if (summary.exceptions.count(w)) {
                used.insert(w);
                continue;
            }
            // Checked as written: hunspell accepts "Cat" for "cat", and names need their capital.
            if (speller.spell(w)) continue;
            std::string what = "word " + inQuotes(w) + " is not in the " + lang.dictionary + " dictionary";
            // Suggestions are slow; past the first hundred the list of words says enough.
            const auto suggestions = ++misspelled <= 100 ? speller.suggest(w) : std::vector<std::string>();
            if (!suggestions.empty()) what += " (hunspell suggests " + join(suggestions, ", ") + ")";
            what += "; correct it, or list it in tools/spelling-exceptions-" + lang.code + ".txt with a reason";
            error(levelPlace(lang, level), what);
        }
    }
    const std::string file = "tools/spelling-exceptions-" + lang.code + ".txt";
    for (const auto& [word, reason] : summary.exceptions) {
        if (!used.count(word))
            warn(file, inQuotes(word) + " is listed but no subject uses it");
        else if (speller.spell(word))
            warn(file, inQuotes(word) + " is listed but the dictionary accepts it");
    }
}

// Plays the tutorial through on the first level's data: the three texts that tell the player what
// to tap must name balls that exist, and tapping them in order must work out. It stops at the
// first step that fails, because the later ones build on it.
void ContentChecker::checkTutorial(const LanguageData& data) {
    const Language& lang = *data.language;
    const auto& first = data.levels[0];
    if (!first || !data.table) return;  // reported already
    const std::vector<std::string>& table = *data.table;
    if (table.size() <= static_cast<size_t>(kTutorialPieces[2])) return;
    const std::string where = levelPlace(lang, 0) + " and " + tableName(lang);

    // The first level draws all of its (four) words and cuts them by its own rule, Easy.
    Random rng;
    const auto picked =
        LevelWords::pickWordsAt(*first, 0, LevelWords::wordDifficultyFor(0), LevelWords::difficultyFor(0), rng);
    // A multiset, because two balls may carry the same label. Each text uses up one ball, so a
    // label that the tutorial names twice needs two such balls.
    std::multiset<std::string> balls(picked.splitWords.begin(), picked.splitWords.end());
    std::string label[3];
    bool present = true;
    // All three texts are looked up before giving up, so that each missing ball is reported in the
    // same run.
    for (int k = 0; k < 3; ++k) {
        label[k] = table[static_cast<size_t>(kTutorialPieces[k])];
        const auto it = balls.find(label[k]);
        if (it == balls.end()) {
            error(where, "text " + std::to_string(kTutorialPieces[k]) + " " + inQuotes(label[k]) +
                             " is not the label of a ball of the first level (balls: " + join(picked.splitWords, ", ") +
                             ")");
            present = false;
        } else {
            balls.erase(it);  // three taps, three different balls
        }
    }
    if (!present) return;

    // Tap the three balls as the tutorial does, with the play field's rule: after each piece the
    // selection is compared with the remaining words and bursts on a match. Each tap should
    // spell a word or go on spelling one.
    std::vector<std::string> remaining = picked.words;
    // Say the words are "cat" and "dog" and the pieces "ca", "t" and "do". After the first tap
    // "ca" starts "cat"; after the second "cat" matches, is taken out and the selection is
    // cleared; after the third "do" starts "dog", and the check passes. The last word need not be
    // finished.
    std::string selection;
    for (int k = 0; k < 3; ++k) {
        selection += text::toLower(label[k]);
        const auto match = std::find(remaining.begin(), remaining.end(), selection);
        if (match != remaining.end()) {
            if (k == 0) {
                error(where, "text 116 " + inQuotes(label[0]) +
                                 " is a whole word, so it bursts before the second tap " + "can finish a word with it");
                return;
            }
            remaining.erase(match);
            selection.clear();
            continue;
        }
        // rfind with position 0 compares only at the start of the word, which makes it a test for
        // a prefix. Words that have already burst are no longer in the list, so they cannot
        // justify a further tap.
        const bool starts = std::any_of(remaining.begin(), remaining.end(),
                                        [&](const std::string& w) { return w.rfind(selection, 0) == 0; });
        if (!starts) {
            error(where, "after tapping text " + std::to_string(kTutorialPieces[k]) + " " + inQuotes(label[k]) +
                             " the selection " + inQuotes(selection) + " spells no word and starts none of " +
                             join(remaining, ", "));
            return;
        }
    }
    const std::string& step = table[static_cast<size_t>(kTutorialThirdStep)];
    if (step.find(label[2]) == std::string::npos)
        error(tableName(lang) + " element " + std::to_string(kTutorialThirdStep),
              "should name the third piece " + inQuotes(label[2]) + " (text 120), which it asks the player to tap");
}

// Needs the tables of all languages, so it runs after the loop in run(). Lengths of 209, 209 and
// 210 make two distinct values and give one error that lists them all. Tables that failed to load
// are left out, as they have their own error.
void ContentChecker::checkTables() {
    std::vector<std::string> lengths;
    std::set<size_t> distinct;
    for (size_t i = 0; i < data_.size(); ++i) {
        if (!data_[i].table) continue;
        lengths.push_back(data_[i].language->code + " " + std::to_string(data_[i].table->size()));
        distinct.insert(data_[i].table->size());
    }
    if (distinct.size() > 1)
        error("Translations/", "the text tables differ in length (" + join(lengths, ", ") +
                                   "): element k must have the same role in every language");
}

// Records for each level whether an unlucky order of taps can leave balls that no longer clear it,
// and at most one case of pieces from different words spelling another. Neither is an error here:
// the results go to the summary, and strandableCount() adds up the first kind.
void ContentChecker::findStrandable(const LanguageData& data, LanguageSummary& summary) {
    for (int level = 0; level < kLevels; ++level) {
        const auto& s = data.levels[static_cast<size_t>(level)];
        if (!s || s->words.empty()) continue;
        bool incomplete = false;
        auto strand = StrandFinder::findInLevel(s->words, LevelWords::wordCount(LevelWords::wordDifficultyFor(level)),
                                                LevelWords::difficultyFor(level), &incomplete);
        // A search cut short proves nothing when it finds no strand, so the summary is marked as
        // incomplete. A strand that was found before the search stopped still counts and is
        // recorded below.
        if (incomplete) {
            summary.strandSearchIncomplete = true;
            warn(levelPlace(*data.language, level), "too many ways to tap this level to search them all");
        }
        if (strand)
            summary.strandable.push_back({level, levelPlace(*data.language, level), s->subject, std::move(*strand)});
        if (auto cross =
                StrandFinder::findCrossSpelling(s->words, LevelWords::wordCount(LevelWords::wordDifficultyFor(level)),
                                                LevelWords::difficultyFor(level)))
            summary.crossSpellings.emplace_back(level, std::move(*cross));
    }
}

// Goes through every cut the level's difficulty allows, not just one drawn at random, since any of
// them may come up in play. A word with several bad cuts is therefore reported once for each bad
// piece.
void ContentChecker::checkLabels(const LanguageData& data, LanguageSummary& summary) {
    const Language& lang = *data.language;
    for (int level = 0; level < kLevels; ++level) {
        const auto& s = data.levels[static_cast<size_t>(level)];
        if (!s) continue;
        const auto difficulty = LevelWords::difficultyFor(level);
        for (const std::string& w : s->words) {
            if (w.empty()) continue;
            for (const auto& cut : allowedCuts(w, difficulty)) {
                for (const std::string& piece : cut) {
                    const std::string rude = rudeReading(piece, lang);
                    if (!rude.empty())
                        error(levelPlace(lang, level), "word " + inQuotes(w) + " cut " + join(cut, "|") +
                                                           " gives the ball " + inQuotes(piece) +
                                                           ", which reads as a rude word; choose another word");
                }
                // Writing i + 1 < size keeps the unsigned arithmetic from wrapping on an empty cut
                // and skips cuts of one piece. The break records a cut once, even if it has
                // several equal pairs, as "na|na|na" has.
                for (size_t i = 0; i + 1 < cut.size(); ++i)
                    if (comparisonKey(cut[i]) == comparisonKey(cut[i + 1])) {
                        summary.equalNeighbours.push_back({level, w, cut});
                        break;
                    }
            }
        }
    }
}

// Finds pairs of subjects that share many words, and words used in too many subjects. Both only
// feed the report; nothing here is an error.
void ContentChecker::findNearDuplicates(const LanguageData& data, LanguageSummary& summary) {
    // Words as numbers, each subject's as a sorted list: the pairs are many, the words few.
    std::map<std::string, int> ids;
    std::vector<std::string> names;
    std::vector<std::vector<int>> keys(kLevels);
    std::vector<int> uses;
    for (int level = 0; level < kLevels; ++level) {
        const auto& s = data.levels[static_cast<size_t>(level)];
        if (!s) continue;
        auto& k = keys[static_cast<size_t>(level)];
        for (const std::string& w : s->words) {
            // A new word gets the next free number, which is the length of names before it is
            // added. So ids, names and uses stay in step, and names[id] is the comparison key of
            // that word, which is also the form the report shows.
            const auto [it, fresh] = ids.emplace(comparisonKey(w), static_cast<int>(names.size()));
            if (fresh) {
                names.push_back(it->first);
                uses.push_back(0);
            }
            k.push_back(it->second);
        }
        // set_intersection needs sorted input. Taking out repeats makes uses count subjects and
        // not occurrences, and keeps a word written twice in a subject from counting twice as
        // shared.
        std::sort(k.begin(), k.end());
        k.erase(std::unique(k.begin(), k.end()), k.end());
        for (const int id : k) ++uses[static_cast<size_t>(id)];
    }
    std::vector<int> shared;
    // b starts after a, so each pair is compared once: 1000 levels make 499,500 pairs, which is
    // why the words are compared as numbers. A level without a subject has an empty list and
    // shares nothing.
    for (int a = 0; a < kLevels; ++a)
        for (int b = a + 1; b < kLevels; ++b) {
            const auto& ka = keys[static_cast<size_t>(a)];
            const auto& kb = keys[static_cast<size_t>(b)];
            shared.clear();
            std::set_intersection(ka.begin(), ka.end(), kb.begin(), kb.end(), std::back_inserter(shared));
            if (static_cast<int>(shared.size()) < kNearDuplicateShared) continue;
            // The count is kept for every pair, but the words only for the first kListedPairs.
            // printSummary lists pairs up to the same limit, so it does not reach one whose words
            // were left out.
            NearDuplicate d{a, b, static_cast<int>(shared.size()), {}};
            // The words of the first pairs, for the report; the count of the rest.
            if (summary.nearDuplicates.size() < kListedPairs)
                for (const int id : shared) d.shared.push_back(names[static_cast<size_t>(id)]);
            std::sort(d.shared.begin(), d.shared.end());
            summary.nearDuplicates.push_back(std::move(d));
        }
    for (size_t id = 0; id < names.size(); ++id)
        if (uses[id] > kWornOutSubjects) summary.wornOut.emplace_back(names[id], uses[id]);
    // Most used words first, and equal counts in order of the word. That makes the output the same
    // from run to run and lets printSummary keep the most worn-out ones when it cuts the list.
    std::sort(summary.wornOut.begin(), summary.wornOut.end(),
              [](const auto& x, const auto& y) { return x.second != y.second ? x.second > y.second : x < y; });
}

// Works out for each world how long the words are and how many balls a level has on average.
// Levels are assigned by level / kLevelsPerWorld, so kWorlds must be large enough to cover
// kLevels, or the index would run past the lists.
void ContentChecker::measureCurve(const LanguageData& data, LanguageSummary& summary) {
    summary.worlds.assign(kWorlds, {});
    std::vector<double> letters(kWorlds, 0), balls(kWorlds, 0);
    std::vector<int> levels(kWorlds, 0);
    for (int level = 0; level < kLevels; ++level) {
        const auto& s = data.levels[static_cast<size_t>(level)];
        if (!s || s->words.empty()) continue;
        const auto world = static_cast<size_t>(level / kLevelsPerWorld);
        WorldCurve& c = summary.worlds[world];
        ++c.subjects;
        const auto difficulty = LevelWords::difficultyFor(level);
        std::vector<double> pieces;  // expected balls of each word
        for (const std::string& w : s->words) {
            const auto len = static_cast<int>(text::length16(w));
            ++c.words;
            letters[world] += len;
            if (startsWithCapital(w)) ++c.properNouns;
            // Each possible number of pieces is taken as equally likely: a word that can be cut
            // into 2 or 3 pieces counts as 2.5 balls. A word without any possible count stays
            // whole and counts as one.
            const auto counts = LevelWords::possiblePieceCounts(len, difficulty);
            double sum = 0;
            for (const int p : counts) sum += p;
            pieces.push_back(counts.empty() ? 1.0 : sum / static_cast<double>(counts.size()));
        }
        // Every window of the level's word count is equally likely.
        const size_t total = pieces.size();
        // The window is never larger than the subject, or wrapping round would count a word twice
        // in it. With pieces {2, 3, 2.5} and n = 2 the windows starting at each word hold 5, 5.5
        // and 4.5 balls; their sum 15 divided by 3 starts gives 5 expected balls.
        const size_t n =
            std::min(total, static_cast<size_t>(LevelWords::wordCount(LevelWords::wordDifficultyFor(level))));
        double expected = 0;
        for (size_t start = 0; start < total; ++start)
            for (size_t j = 0; j < n; ++j) expected += pieces[(start + j) % total];
        balls[world] += expected / static_cast<double>(total);
        ++levels[world];
    }
    // The word length is averaged over words, the balls over levels. A world without any subject
    // keeps its initial values, as dividing by zero is avoided.
    for (size_t w = 0; w < summary.worlds.size(); ++w) {
        WorldCurve& c = summary.worlds[w];
        if (c.words) c.meanWordLength = letters[w] / c.words;
        if (levels[w]) c.meanBalls = balls[w] / levels[w];
    }
}

// Measures titles and table texts at the text size currently set and reports those that do not
// fit. It also keeps the figures on shrunk and widest titles, which are not errors in themselves.
void ContentChecker::checkTextFit(const LanguageData& data, LanguageSummary& summary, TextFit& fit) {
    const Language& lang = *data.language;
    char buf[200];
    for (int level = 0; level < kLevels; ++level) {
        const auto& s = data.levels[static_cast<size_t>(level)];
        if (!s || s->subject.empty()) continue;
        const Fit f = fit.title(s->subject);
        if (f.size < f.fontSize) ++summary.titlesShrunk;
        // Scales the width of a shrunk title back to the full size, so that all titles are
        // compared on equal terms: 300 units at size 30 with a full size of 40 count as 400.
        // Without this a long, shrunk title could seem narrower than a short one.
        const float full = f.size < f.fontSize ? f.width * f.fontSize / f.size : f.width;
        if (full > summary.widestTitleWidth) {
            summary.widestTitleWidth = full;
            summary.widestTitle = s->subject;
        }
        if (!f.fits) {
            std::snprintf(buf, sizeof buf,
                          "%.0f units wide at the smallest title size %.0f; the title label holds %.0f",
                          static_cast<double>(f.width), static_cast<double>(f.size), static_cast<double>(f.boxWidth));
            error(levelPlace(lang, level),
                  "subject " + inQuotes(s->subject) + " does not fit the play screen's title: " + buf + "; shorten it");
        }
    }
    if (!data.table) return;
    // Shared by the two kinds of measured texts. textsMeasured also counts the texts that fit, so
    // the report shows how much was looked at. m.element is the index in the table, which leads
    // back to the text and its place in the file.
    auto report = [&](const std::vector<TextFit::Marked>& measured) {
        for (const auto& m : measured) {
            ++summary.textsMeasured;
            if (m.fit.fits) continue;
            const Fit& f = m.fit;
            std::snprintf(buf, sizeof buf, " (%d line%s at size %.0f, widest %.0f, %.0f high, in a box %.0f x %.0f)%s",
                          f.lines, f.lines == 1 ? "" : "s", static_cast<double>(f.size), static_cast<double>(f.width),
                          static_cast<double>(f.height), static_cast<double>(f.boxWidth),
                          static_cast<double>(f.boxHeight),
                          f.onButton && f.lines > 1 ? "; a button's text stays on one line" : "");
            error(tableName(lang) + " element " + std::to_string(m.element),
                  inQuotes((*data.table)[static_cast<size_t>(m.element)]) + " does not fit its label " + m.fit.label +
                      buf);
        }
    };
    report(fit.markedLabels(*data.table));
    std::vector<std::string> missing;
    report(fit.fixedTexts(*data.table, missing));
    // The labels belong to the scene and not to a language, so a missing one is reported only with
    // the first language and not repeated for the others.
    if (&lang == &languages().front())
        for (const auto& path : missing) warn("text fit", "no label " + path + " in the main scene to measure in");
}

// Measures again at the largest text size. Only faults that come from the enlargement are reported
// here; checkTextFit covers the usual size.
void ContentChecker::checkLargeTextFit(const LanguageData& data, LanguageSummary& summary, TextFit& fit) {
    const Language& lang = *data.language;
    // The text size is a setting shared by the whole program. It must be in place before the first
    // measurement and be put back at the end, so any early return added here has to restore it, or
    // the next language's checkTextFit would measure at the wrong size.
    const int saved = PlayerSettings::current().textSize;
    PlayerSettings::current().textSize = kLargestTextSize;
    char buf[240];
    auto note = [&](const Fit& f, const std::string& text) {
        ++summary.largeMeasured;
        // The small tolerance keeps rounding in the floating-point sizes from counting as a text
        // that was made smaller.
        if (f.size >= f.fontSize - 0.01f) return;
        ++summary.largeBelowFull;
        // The share is relative to the enlarged size, and printSummary turns it back into a
        // percentage of the normal one: a share of 0.8 at 150 % text is shown as 120 %.
        const float share = f.size / f.fontSize;
        if (share < summary.largeSmallestShare) {
            summary.largeSmallestShare = share;
            summary.largeSmallestText = text;
        }
    };
    for (int level = 0; level < kLevels; ++level) {
        const auto& s = data.levels[static_cast<size_t>(level)];
        if (!s || s->subject.empty()) continue;
        const Fit f = fit.title(s->subject);
        note(f, s->subject);
        // A title already down at its own size or below is passed over, since the trouble then
        // does not come from the larger text. The same rule holds for the table texts below.
        if (!f.fits && f.size > f.ownSize) {
            std::snprintf(buf, sizeof buf, "%.0f units wide at size %.0f; the title label holds %.0f",
                          static_cast<double>(f.width), static_cast<double>(f.size), static_cast<double>(f.boxWidth));
            error(levelPlace(lang, level), "subject " + inQuotes(s->subject) +
                                               " does not fit the play screen's title at " +
                                               std::to_string(kLargestTextSize) + " % text: " + buf);
        }
    }
    if (data.table) {
        auto check = [&](const std::vector<TextFit::Marked>& measured) {
            for (const auto& m : measured) {
                const std::string& text = (*data.table)[static_cast<size_t>(m.element)];
                const Fit& f = m.fit;
                note(f, text);
                // A text that does not fit at its own size is reported once, at that size.
                if (f.fits || f.size <= f.ownSize) continue;
                std::snprintf(buf, sizeof buf,
                              " at %d %% text (%d line%s at size %.0f, widest %.0f, %.0f high, in a box %.0f x %.0f)",
                              kLargestTextSize, f.lines, f.lines == 1 ? "" : "s", static_cast<double>(f.size),
                              static_cast<double>(f.width), static_cast<double>(f.height),
                              static_cast<double>(f.boxWidth), static_cast<double>(f.boxHeight));
                error(tableName(lang) + " element " + std::to_string(m.element),
                      inQuotes(text) + " does not fit its label " + f.label + buf);
            }
        };
        check(fit.markedLabels(*data.table));
        // Filled by fixedTexts but not used, as checkTextFit has already warned about the labels
        // that are not in the scene.
        std::vector<std::string> missing;
        check(fit.fixedTexts(*data.table, missing));
    }
    PlayerSettings::current().textSize = saved;
}

// Writes one block per language from the summaries alone, without checking anything again. Several
// parts are left out when their figures are empty, as the title and text widths are when measuring
// was off.
void ContentChecker::printSummary(std::ostream& out) const {
    for (const auto& s : summaries_) {
        out << s.code << ": " << s.pageFiles << "/" << kPages << " page files, " << s.subjects << " subjects, "
            << s.words << " words; words per subject (levels 1-999) min " << s.minWords << ", median " << s.medianWords
            << "; text table "
            << (s.tableLength < 0 ? std::string("missing") : std::to_string(s.tableLength) + " elements") << "\n";
        if (!s.exceptionsFile) {
            out << "  spelling exceptions: none (no tools/spelling-exceptions-" << s.code << ".txt)\n";
        } else {
            out << "  spelling exceptions: " << s.exceptions.size() << "\n";
            for (const auto& [word, reason] : s.exceptions) out << "    " << word << " - " << reason << "\n";
        }
        std::vector<std::string> levels;
        for (const auto& l : s.strandable) levels.push_back(std::to_string(l.level));
        out << "  strandable levels: " << s.strandable.size() << (levels.empty() ? "" : " (" + join(levels, ", ") + ")")
            << (s.strandSearchIncomplete ? " (search incomplete on some levels)" : "") << "\n";
        if (!s.worlds.empty()) {
            out << "  curve by world (levels):  subjects  words  proper nouns  mean word length  balls per level\n";
            char line[160];
            for (size_t w = 0; w < s.worlds.size(); ++w) {
                const WorldCurve& c = s.worlds[w];
                // Worlds are numbered from 1 but levels from 0, so the first line covers level 0
                // to kLevelsPerWorld - 1. The share of proper nouns is set to 0 for a world
                // without words, which would otherwise divide by zero.
                std::snprintf(line, sizeof line, "    world %zu (%d-%d): %8d %6d %8d (%4.1f%%) %12.2f %16.2f\n", w + 1,
                              static_cast<int>(w) * kLevelsPerWorld, static_cast<int>(w + 1) * kLevelsPerWorld - 1,
                              c.subjects, c.words, c.properNouns, c.words ? 100.0 * c.properNouns / c.words : 0.0,
                              c.meanWordLength, c.meanBalls);
                out << line;
            }
        }
        out << "  near-duplicate subjects (" << kNearDuplicateShared
            << " or more words in common): " << s.nearDuplicates.size() << "\n";
        constexpr size_t kListed = kListedPairs;
        for (size_t i = 0; i < s.nearDuplicates.size() && i < kListed; ++i) {
            const auto& d = s.nearDuplicates[i];
            out << "    levels " << d.levelA << " and " << d.levelB << ": " << d.count << " (" << join(d.shared, ", ")
                << ")\n";
        }
        if (s.nearDuplicates.size() > kListed) out << "    and " << s.nearDuplicates.size() - kListed << " more\n";
        out << "  worn-out words (in more than " << kWornOutSubjects << " subjects): " << s.wornOut.size() << "\n";
        if (!s.wornOut.empty()) {
            std::vector<std::string> items;
            // Takes words from the front of the sorted list until the limit is reached; the line
            // above has already given the full number.
            for (const auto& [word, n] : s.wornOut)
                if (items.size() < kListed) items.push_back(word + " " + std::to_string(n));
            out << "    " << join(items, ", ") << "\n";
        }
        out << "  cuts with two equal neighbouring pieces (joining them leaves two equal balls): "
            << s.equalNeighbours.size() << "\n";
        for (size_t i = 0; i < s.equalNeighbours.size() && i < kListed; ++i) {
            const auto& e = s.equalNeighbours[i];
            out << "    level " << e.level << ": " << e.word << " " << join(e.cut, "|") << "\n";
        }
        if (s.equalNeighbours.size() > kListed) out << "    and " << s.equalNeighbours.size() - kListed << " more\n";
        if (s.textsMeasured || s.titlesShrunk || !s.widestTitle.empty())
            out << "  titles shrunk to fit the play screen: " << s.titlesShrunk << "; widest "
                << inQuotes(s.widestTitle) << " (" << static_cast<int>(s.widestTitleWidth + 0.5f)
                << " at the full size); texts measured in their labels: " << s.textsMeasured << "\n";
        if (s.largeMeasured) {
            out << "  at " << kLargestTextSize << " % text: " << s.largeMeasured << " titles and texts measured, "
                << s.largeBelowFull << " drawn smaller to fit their label";
            if (s.largeBelowFull)
                out << " (the smallest at " << static_cast<int>(s.largeSmallestShare * kLargestTextSize + 0.5f)
                    << " %: " << inQuotes(s.largeSmallestText) << ")";
            out << "\n";
        }
        out << "  cross-word spellings (pieces of different words spelling another; harmless unless strandable): "
            << s.crossSpellings.size() << "\n";
        for (const auto& [level, c] : s.crossSpellings) {
            std::vector<std::string> parts;
            // pieces and from run side by side: the word at from[i] is the one that pieces[i] was
            // cut from, so both need the same length.
            for (size_t i = 0; i < c.pieces.size(); ++i) parts.push_back(c.pieces[i] + " (" + c.from[i] + ")");
            out << "    level " << level << ": " << join(parts, " + ") << " = " << inQuotes(c.word) << "\n";
        }
        for (const auto& l : s.strandable) {
            const Strand& st = l.strand;
            std::vector<std::string> cut;
            for (const auto& pieces : st.configuration.pieces) cut.push_back(join(pieces, "|"));
            out << "    level " << l.level << " " << inQuotes(l.subject) << " (" << l.where << "): balls "
                << join(cut, " ") << "\n      ";
            // Each move is the pieces tapped and the word they spelled. No moves means that the
            // balls cannot be cleared from the start, so the text says this in place of a list of
            // taps.
            std::vector<std::string> taps;
            for (const auto& m : st.moves) taps.push_back(join(m.pieces, "+") + " = " + inQuotes(m.word));
            out << (taps.empty() ? std::string("cannot be cleared at all") : "tapping " + join(taps, ", then "))
                << "; left: " << join(st.piecesLeft, " ") << " for " << join(st.wordsLeft, ", ") << "\n";
        }
    }
}

// Warnings come first and errors last. A list without entries prints no heading either, so a run
// without findings writes nothing here.
void ContentChecker::printFindings(std::ostream& out) const {
    if (!warnings_.empty()) {
        out << "warnings (" << warnings_.size() << "):\n";
        for (const auto& w : warnings_) out << "  " << w.where << ": " << w.what << "\n";
    }
    if (!errors_.empty()) {
        out << "errors (" << errors_.size() << "):\n";
        for (const auto& e : errors_) out << "  " << e.where << ": " << e.what << "\n";
    }
}

}  // namespace qv::content
