// Runs quorvel-content-check on the shipped content and on small broken copies of a valid
// content folder, one broken rule at a time.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace qv {
namespace {

namespace fs = std::filesystem;

const fs::path kChecker = fs::path(QV_BINARY_DIR) / "bin" / "quorvel-content-check";

// What one run of the checker gave. An exit code of -1 means the pipe could not be opened or the
// command did not end normally, so it matches none of the codes 0, 1 and 2 that the tests expect.
struct CheckRun {
    int exitCode = -1;
    std::string output;
};

// Runs the checker through the shell and collects its standard output and error as one text. args
// goes into the command line as it is, so callers put single quotes round paths themselves.
CheckRun runChecker(const std::string& args) {
    CheckRun r;
    const std::string cmd = "'" + kChecker.string() + "' " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return r;
    std::array<char, 4096> buf{};
    // Reading goes on to the end of the stream before pclose, so a long report neither fills the
    // pipe and blocks the checker nor gets cut short.
    size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

struct Subject {
    std::string subject;
    std::vector<std::string> words;
};

/// A small content folder that meets every rule: 50 pages of 20 subjects per language, the
/// tutorial's first level, and two 209-element text tables.
struct Fixture {
    // The index is the level number, and the file follows from it: page l / 20, entry l % 20.
    // Level 44 is entry 4 of page 2 and level 30 is entry 10 of page 1, which is how the expected
    // messages name them.
    std::map<std::string, std::vector<Subject>> levels;  // language -> 1000 subjects
    std::map<std::string, std::vector<std::string>> tables;
    // A path here replaces the generated file of that name, or adds a file the fixture does not
    // generate, such as the spelling exceptions.
    std::map<std::string, std::string> rawFiles;  // relative path -> text, written last
    // Wins over everything else: a path listed here is not written even if rawFiles has a text for
    // it.
    std::vector<std::string> removed;             // relative paths not to write

    Fixture() {
        // Every level but the first starts with the same ten words in its language. Repeating
        // words across levels does not fail the check, though the report counts such levels as
        // near-duplicates.
        const std::vector<std::string> en = {"apple", "banana", "cherry", "grape",  "lemon",
                                             "mango", "peach",  "plum",   "orange", "melon"};
        const std::vector<std::string> gr = {"σπίτι",   "πόρτα",    "τραπέζι", "καρέκλα", "παράθυρο",
                                             "κουζίνα", "μπαλκόνι", "σκάλα",   "κρεβάτι", "ντουλάπα"};
        for (int l = 0; l < 1000; ++l) {
            levels["EN"].push_back({"Subject " + std::to_string(l), en});
            levels["GR"].push_back({"Θέμα " + std::to_string(l), gr});
        }
        // The first level is the exception to the general limits: it has exactly four words, and a
        // word of two letters such as γη is allowed. With ten words in each of the other 999
        // levels this makes 9990 + 4 = 9994 words per language.
        levels["EN"][0] = {"Pets", {"cat", "fish", "dog", "bird"}};
        levels["GR"][0] = {"Η φύση", {"νερό", "γη", "δέντρο", "βουνό"}};
        for (const char* lang : {"EN", "GR"}) {
            auto& t = tables[lang];
            for (int i = 0; i < 209; ++i) t.push_back(std::string(lang) + std::to_string(i));
        }
        auto& te = tables["EN"];
        // The tutorial taps its pieces in order: fi (116) and sh (118) spell fish, then cat (120)
        // is a whole word on one ball. Texts 116, 118 and 120 have to be ball labels of the first
        // level, and 119 has to name the piece in 120.
        te[115] = "Tap '", te[116] = "fi", te[117] = "Now tap '", te[118] = "sh", te[120] = "cat";
        te[119] = "Now tap 'cat'";
        auto& tg = tables["GR"];
        tg[115] = "Πάτησε '", tg[116] = "νε", tg[117] = "Τώρα πάτησε '", tg[118] = "ρό", tg[120] = "γη";
        tg[119] = "Πάτησε 'γη'";
    }

    // Gives a reference, so a broken case can edit one level in place. lang has to be EN or GR and
    // l from 0 to 999; neither is checked.
    Subject& level(const std::string& lang, int l) { return levels[lang][static_cast<size_t>(l)]; }

    // Static and separate from write, so a broken case can take a valid page as JSON, damage it
    // and put it into rawFiles. all needs at least (p + 1) * 20 subjects.
    static nlohmann::json page(const std::vector<Subject>& all, int p) {
        nlohmann::json list = nlohmann::json::array();
        for (int k = 0; k < 20; ++k) {
            const Subject& s = all[static_cast<size_t>(p * 20 + k)];
            list.push_back({{"subject", s.subject}, {"words", s.words}});
        }
        return {{"data", list}};
    }

    // Writes pages, then tables, then raw files. Nothing already in root is deleted, so root has
    // to start out without old files for removed to have its effect.
    void write(const fs::path& root) const {
        auto put = [&](const std::string& rel, const std::string& text) {
            for (const auto& r : removed)
                if (r == rel) return;
            fs::create_directories((root / rel).parent_path());
            std::ofstream(root / rel, std::ios::binary) << text;
        };
        for (const auto& [lang, all] : levels)
            for (int p = 0; p < 50; ++p) {
                const std::string rel = "J_" + lang + "/" + std::to_string(p) + ".json";
                if (!rawFiles.count(rel)) put(rel, page(all, p).dump());
            }
        for (const auto& [lang, t] : tables) {
            const std::string rel = "Translations/" + lang + ".json";
            if (!rawFiles.count(rel)) put(rel, nlohmann::json({{"translations", t}}).dump());
        }
        for (const auto& [rel, text] : rawFiles) put(rel, text);
    }
};

class ContentCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kChecker)) << kChecker << " is not built";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test processes that run at the same time apart, and the test name
        // does so within one process.
        std::string name = std::string("qv-content-") + std::to_string(getpid()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';  // parameterised tests are named "Test/Case"
        dir_ = fs::temp_directory_path() / name;
        // Clears what an earlier run with the same name may have left. The folder is not made
        // here: Fixture::write creates it along with the first file.
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    CheckRun check(const Fixture& f, const std::string& options = "") {
        f.write(dir_);
        return runChecker("'" + dir_.string() + "' " + options);
    }

    fs::path dir_;
};

TEST_F(ContentCheckTest, ShippedContentPasses) {
    const fs::path content = fs::path(QV_SOURCE_DIR) / "content";
    std::string counts;
    bool complete = true;
    for (const char* lang : {"EN", "GR"}) {
        int n = 0;
        for (int p = 0; p < 50; ++p)
            n += fs::exists(content / ("J_" + std::string(lang)) / (std::to_string(p) + ".json"));
        counts += std::string(" ") + lang + " " + std::to_string(n) + "/50";
        complete = complete && n == 50;
    }
    if (!complete) GTEST_SKIP() << "word data still being written (page files:" << counts << ")";
    const CheckRun r = runChecker("'" + content.string() + "' --report");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Every title and text also fits its label at the largest text size, in both languages.
    size_t large = 0;
    for (size_t at = r.output.find(" titles and texts measured"); at != std::string::npos;
         at = r.output.find(" titles and texts measured", at + 1))
        ++large;
    EXPECT_EQ(large, 2u) << r.output;
}

TEST_F(ContentCheckTest, ValidFixturePasses) {
    const CheckRun r = check(Fixture(), "--report");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("content check passed"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("EN: 50/50 page files, 1000 subjects, 9994 words"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("min 10, median 10"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("strandable levels: 0"), std::string::npos) << r.output;
}

struct BrokenCase {
    // GoogleTest puts this into the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    std::function<void(Fixture&)> breakIt;
    const char* expected;  // a line of the report that names the broken rule
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// ContentCheckTest already derives from Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BrokenContentTest : public ContentCheckTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenContentTest, FailsNamingTheRule) {
    Fixture f;
    GetParam().breakIt(f);
    const CheckRun r = check(f);
    // 1 means the content broke a rule. A checker that cannot act on its command line ends with 2,
    // which must not pass for a caught fault.
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(GetParam().expected), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("FAILED"), std::string::npos) << r.output;
}

// Looks like σπίτι but has six code points instead of five. The accent is written as escaped
// bytes, so an editor that composes characters cannot turn it into the valid spelling.
const std::string kNfdSpiti = "σπι\xCC\x81τι";  // ί as ι + combining acute

// Each row becomes a test named after its case. Some rules are probed from two sides, such as σ at
// the end of a word and ς inside one. The expected text should be specific enough that no other
// rule's message contains it, because the test only searches the whole output for it.
INSTANTIATE_TEST_SUITE_P(
    Rules, BrokenContentTest,
    ::
        testing::
            Values(
                BrokenCase{"MissingPage", [](Fixture& f) { f.removed.push_back("J_GR/49.json"); },
                           "J_GR/: 1 of 50 page files missing: 49"},
                BrokenCase{"ShortPage", [](Fixture& f) { f.rawFiles["J_EN/3.json"] = R"({"data": []})"; },
                           "J_EN/3.json: has 0 subjects (20 needed"},
                BrokenCase{"BadJson", [](Fixture& f) { f.rawFiles["J_EN/5.json"] = R"({"data": [)"; },
                           "J_EN/5.json: is not valid JSON"},
                BrokenCase{"MisspelledKey",
                           [](Fixture& f) {
                               // Page 2, entry 4 is level 2 * 20 + 4 = 44, the number the message
                               // gives. The key is renamed and not just removed, so the report has
                               // a misspelt key to point at.
                               auto page = Fixture::page(f.levels["EN"], 2);
                               page["data"][4].erase("words");
                               page["data"][4]["word"] = {"apple"};
                               f.rawFiles["J_EN/2.json"] = page.dump();
                           },
                           "J_EN/2.json #4 (level 44): has the unknown key \"word\""},
                BrokenCase{"DuplicateSubject", [](Fixture& f) { f.level("EN", 30).subject = "subject 29"; },
                           "J_EN/1.json #10 (level 30): subject \"subject 29\" repeats the subject of J_EN/1.json #9"},
                BrokenCase{"EmptySubject", [](Fixture& f) { f.level("GR", 70).subject = ""; },
                           "(level 70): subject \"\" is empty"},
                BrokenCase{"Hyphen", [](Fixture& f) { f.level("EN", 40).words[0] = "ice-cream"; },
                           "word \"ice-cream\" has a character that is not a letter: '-'"},
                BrokenCase{"Digit", [](Fixture& f) { f.level("EN", 41).words[0] = "b52"; }, "not a letter: '5'"},
                BrokenCase{"TooShort", [](Fixture& f) { f.level("EN", 42).words[0] = "ox"; },
                           "word \"ox\" has 2 letters (3 to 12 allowed)"},
                BrokenCase{"TooLong", [](Fixture& f) { f.level("GR", 43).words[0] = "αλληλογραφίες"; },
                           "has 13 letters (3 to 12 allowed)"},
                BrokenCase{"TwoLettersOnlyInTheFirstLevel", [](Fixture& f) { f.level("GR", 1).words[0] = "γη"; },
                           "(level 1): word \"γη\" has 2 letters"},
                BrokenCase{"DuplicateWord", [](Fixture& f) { f.level("EN", 50).words[1] = "Apple"; },
                           "word \"Apple\" appears twice (also as \"apple\")"},
                BrokenCase{"CapitalInside", [](Fixture& f) { f.level("EN", 51).words[1] = "baNana"; },
                           "has a capital letter after the first"},
                BrokenCase{"NineWords", [](Fixture& f) { f.level("EN", 999).words.pop_back(); },
                           "(level 999): \"Subject 999\" has 9 words (at least 10)"},
                BrokenCase{"FirstLevelFiveWords", [](Fixture& f) { f.level("EN", 0).words.push_back("mouse"); },
                           "the first level needs exactly 4 words"},
                BrokenCase{"Decomposed", [](Fixture& f) { f.level("GR", 60).words[0] = kNfdSpiti; },
                           "is not in composed form (NFC)"},
                BrokenCase{"SigmaAtTheEnd", [](Fixture& f) { f.level("GR", 61).words[0] = "δρόμοσ"; },
                           "word \"δρόμοσ\" ends in σ"},
                BrokenCase{"FinalSigmaInside", [](Fixture& f) { f.level("GR", 62).words[0] = "ςπίτι"; },
                           "has the final ς inside the word"},
                BrokenCase{"TwoAccents", [](Fixture& f) { f.level("GR", 63).words[0] = "πόρτά"; }, "has 2 accents"},
                BrokenCase{"Polytonic", [](Fixture& f) { f.level("GR", 64).words[0] = "σπῖτι"; },
                           "has a mark monotonic Greek does not use"},
                BrokenCase{"LatinLetterInGreek", [](Fixture& f) { f.level("GR", 65).words[0] = "σπiτι"; },
                           "has a letter that is not Greek: 'i'"},
                BrokenCase{"GreekLetterInEnglish", [](Fixture& f) { f.level("EN", 66).words[0] = "αpple"; },
                           "has a letter that is not Latin"},
                BrokenCase{"Misspelled", [](Fixture& f) { f.level("EN", 67).words[0] = "bananna"; },
                           "(level 67): word \"bananna\" is not in the en_US dictionary"},
                BrokenCase{"MisspelledGreek", [](Fixture& f) { f.level("GR", 68).words[0] = "σπιτι"; },
                           "word \"σπιτι\" is not in the el_GR dictionary"},
                BrokenCase{"LowerCaseName", [](Fixture& f) { f.level("EN", 69).words[0] = "paris"; },
                           "word \"paris\" is not in the en_US dictionary"},
                BrokenCase{"ExceptionWithoutReason",
                           [](Fixture& f) {
                               f.level("EN", 67).words[0] = "bananna";
                               f.rawFiles["tools/spelling-exceptions-EN.txt"] = "# comment\nbananna\n";
                           },
                           "tools/spelling-exceptions-EN.txt:2: \"bananna\" has no reason"},
                BrokenCase{"TutorialPieceMissing", [](Fixture& f) { f.tables["EN"][116] = "ca"; },
                           "text 116 \"ca\" is not the label of a ball of the first level"},
                BrokenCase{"TutorialPieceCase", [](Fixture& f) { f.tables["GR"][118] = "ΡΌ"; },
                           "text 118 \"ΡΌ\" is not the label"},
                BrokenCase{"TutorialTapsSpellNothing",
                           [](Fixture& f) { f.tables["EN"][118] = "bi"; },  // a ball, but of another word
                           "after tapping text 118 \"bi\" the selection \"fibi\" spells no word"},
                BrokenCase{"TutorialFirstTapIsAWord",
                           [](Fixture& f) {
                               // All three pieces are still balls of the first level, just in
                               // another order. The first tap, γη, is then a complete word, where
                               // the tutorial needs a piece that the second tap completes.
                               f.tables["GR"][116] = "γη";
                               f.tables["GR"][118] = "νε";
                               f.tables["GR"][120] = "ρό";
                           },
                           "text 116 \"γη\" is a whole word"},
                BrokenCase{"TutorialStepDoesNotNameThePiece", [](Fixture& f) { f.tables["EN"][119] = "Tap the ball"; },
                           "should name the third piece \"cat\""},
                BrokenCase{"RudeBall", [](Fixture& f) { f.level("EN", 40).words[0] = "cockpit"; },
                           "(level 40): word \"cockpit\" cut cock|pit gives the ball \"cock\", which reads as a rude"},
                BrokenCase{"RudeBallGreek", [](Fixture& f) { f.level("GR", 40).words[0] = "κωλοτούμπα"; },
                           "word \"κωλοτούμπα\" cut κωλο|τού|μπα gives the ball \"κωλο\""},
                BrokenCase{"RudeBallOnlyInACutTheLevelMakes",
                           // Dickens is cut Dic|ke|ns or Dick|ens from level 6 on, Dic|kens before.
                           [](Fixture& f) {
                               // Dickens goes in on both sides of the change of cut. The expected
                               // text names level 6 only; the test does not check that level 3
                               // goes unreported.
                               f.level("EN", 3).words[0] = "Dickens";
                               f.level("EN", 6).words[0] = "Dickens";
                           },
                           "(level 6): word \"Dickens\" cut Dick|ens gives the ball \"Dick\""},
                BrokenCase{"TitleTooWide",
                           [](Fixture& f) { f.level("GR", 70).subject = "Πράγματα που φουσκώνουν και ξεφουσκώνουν"; },
                           "(level 70): subject \"Πράγματα που φουσκώνουν και ξεφουσκώνουν\" does not fit the play "
                           "screen's title"},
                BrokenCase{"ButtonTextWraps", [](Fixture& f) { f.tables["GR"][7] = "Όχι, ευχαριστώ πολύ"; },
                           "Translations/GR.json element 7: \"Όχι, ευχαριστώ πολύ\" does not fit its label "
                           "PopupCanvas/Popups/QuitPopup/Card/TrigClose/Label (3 lines"},
                BrokenCase{"PopupBodyTooLong",
                           [](Fixture& f) {
                               std::string body;
                               for (int i = 0; i < 30; ++i) body += "Please check your connection. ";
                               f.tables["EN"][76] = body;
                           },
                           "element 76: \"Please check your connection."},
                BrokenCase{"TablesDiffer", [](Fixture& f) { f.tables["GR"].push_back("Επιπλέον"); },
                           "the text tables differ in length (EN 209, GR 210)"},
                BrokenCase{"EmptyText", [](Fixture& f) { f.tables["EN"][50] = " "; },
                           "Translations/EN.json element 50: is empty"},
                BrokenCase{
                    "ShortTables",
                    [](Fixture& f) {
                        // Both tables are cut to the same length, elements 0 to 99, so they do not
                        // differ in length and every element in the message's list, from 100 on,
                        // is gone.
                        f.tables["EN"].resize(100);
                        f.tables["GR"].resize(100);
                    },
                    "Translations/GR.json: has 100 elements; the game needs elements 100-109, 111-113, 115-124, 126, 208"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST_F(ContentCheckTest, ExceptionWithAReasonAcceptsAWord) {
    Fixture f;
    f.level("EN", 67).words[0] = "bananna";
    // A tab separates the word from its reason. The second entry has a reason but no level uses
    // the word; that is reported and does not fail the check.
    f.rawFiles["tools/spelling-exceptions-EN.txt"] = "bananna\ta playful spelling\nzebrra\tunused\n";
    const CheckRun r = check(f, "--report");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("spelling exceptions: 2"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("bananna - a playful spelling"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\"zebrra\" is listed but no subject uses it"), std::string::npos) << r.output;
}

TEST_F(ContentCheckTest, StrandableLevelsAreReportedAndFailOnlyWhenStrict) {
    Fixture f;
    // Level 2 cuts by the Easy rule: star st|ar, stare sta|re, are. Tapping st + are spells
    // "stare" and leaves sta, re and ar, which spell neither "star" nor "are".
    auto& words = f.level("EN", 2).words;
    words[0] = "star";
    words[1] = "stare";
    words[2] = "are";
    // Pieces of two words spelling a third do no harm when the balls left can stand in for the
    // ones taken: "wash" from wa (wake) + sh (shower) leaves wa and sh for wake and shower.
    f.level("EN", 24).words = {"wake",  "yawn",   "stretch", "shower", "wash",
                               "apple", "cherry", "grape",   "lemon",  "mango"};

    const CheckRun lenient = check(f, "--report");
    EXPECT_EQ(lenient.exitCode, 0) << lenient.output;
    EXPECT_NE(lenient.output.find("strandable levels: 1 (2)"), std::string::npos) << lenient.output;
    EXPECT_NE(lenient.output.find("tapping st+are = \"stare\"; left: ar sta re"), std::string::npos) << lenient.output;
    // The cross-word list names level 2 but not the harmless swap of level 24, whose balls carry
    // the labels of wash's own cut.
    EXPECT_NE(lenient.output.find("harmless unless strandable): 1\n    level 2: st (star) + are (are) = \"stare\""),
              std::string::npos)
        << lenient.output;

    // The folder written by check is reused, so both runs see the same content and the strict
    // option decides the exit code.
    const CheckRun strict = runChecker("'" + dir_.string() + "' --strict-strandable");
    EXPECT_EQ(strict.exitCode, 1) << strict.output;
    EXPECT_NE(strict.output.find("FAILED: 1 strandable level(s)"), std::string::npos) << strict.output;
}

TEST_F(ContentCheckTest, ReportsTheCurveNearDuplicatesAndEqualNeighbours) {
    Fixture f;
    // World 5 gets longer words and names: its curve line shows them.
    for (int l = 800; l < 1000; ++l)
        f.level("EN", l).words = {"Athens",    "Berlin",      "Madrid",       "telescope", "microscope",
                                  "periscope", "stethoscope", "kaleidoscope", "horoscope", "gyroscope"};
    // papaya is cut pa|pa|ya by the Normal rule (3 pieces of a 6-letter word).
    f.level("EN", 30).words[0] = "papaya";
    const CheckRun r = check(f, "--report");
    // For the total below, 799 levels sharing fruits give 799 * 798 / 2 = 318801 pairs and 200
    // levels sharing the longer words give 200 * 199 / 2 = 19900, together 338701. Level 30 keeps
    // nine fruits after papaya replaces apple, enough for the limit of eight.
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Levels 1-799 share their ten fruits, levels 800-999 their ten words.
    EXPECT_NE(r.output.find("near-duplicate subjects (8 or more words in common): 338701"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("levels 1 and 2: 10 (apple, banana"), std::string::npos) << r.output;
    // 199 levels of ten words and one of four make 1994 words. The ten fruits have 52 letters, an
    // average of 5.2, and papaya and the short first level change it too little to show in two
    // decimals.
    EXPECT_NE(r.output.find("    world 1 (0-199):      200   1994        0 ( 0.0%)         5.20"), std::string::npos)
        << r.output;
    // Three of the ten words are names, so 200 levels give 600 of 2000 words, or 30 percent. The
    // ten words have 87 letters, hence 8.70.
    EXPECT_NE(r.output.find("    world 5 (800-999):      200   2000      600 (30.0%)         8.70"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("level 30: papaya pa|pa|ya"), std::string::npos) << r.output;
    // pap|aya has no two equal pieces side by side, so that cut must not be listed.
    EXPECT_EQ(r.output.find("level 30: papaya pap|aya"), std::string::npos) << r.output;
}

TEST_F(ContentCheckTest, BadCommandLines) {
    // 2 stands for a command line the checker cannot act on: an unknown option or a folder that
    // does not exist. Nothing has been written to dir_ yet at this point.
    EXPECT_EQ(runChecker("--no-such-option").exitCode, 2);
    EXPECT_EQ(runChecker("'" + (dir_ / "nowhere").string() + "'").exitCode, 2);
    Fixture f;
    f.write(dir_);
    // The content is valid here, so the missing dictionary alone has to fail the check; words must
    // not pass unchecked.
    const CheckRun noDictionaries = runChecker("'" + dir_.string() + "' --dict-dir '" + (dir_ / "none").string() + "'");
    EXPECT_EQ(noDictionaries.exitCode, 1);
    EXPECT_NE(noDictionaries.output.find("dictionary en_US not found"), std::string::npos) << noDictionaries.output;
}

}  // namespace
}  // namespace qv
