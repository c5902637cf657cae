#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/SystemLocale.h"
#include "platform/text/Text.h"

namespace qv {
namespace {

TEST(TextTest, Utf16LengthsCountUnitsNotBytes) {
    struct Case {
        std::string word;
        size_t units;
    };
    const std::vector<Case> cases = {
        {"", 0},
        {"cat", 3},
        {"νερό", 4},            // 8 bytes
        {"καμηλοπάρδαλη", 13},  // accented Greek letters are one unit each
        {"μαϊμού", 6},          // ϊ is one precomposed letter
        {"café", 4},
        {"a\xF0\x9F\x98\x80", 3},  // a letter outside the BMP is a surrogate pair
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::length16(c.word), c.units) << c.word;
        EXPECT_EQ(text::toUtf16(c.word).size(), c.units) << c.word;
        EXPECT_EQ(text::toUtf8(text::toUtf16(c.word)), c.word) << c.word;
    }
}

TEST(TextTest, Substr16CutsByUnitsAndClamps) {
    EXPECT_EQ(text::substr16("δέντρο", 0, 3), "δέν");
    EXPECT_EQ(text::substr16("δέντρο", 3, 3), "τρο");
    EXPECT_EQ(text::substr16("δέντρο", 4), "ρο");
    EXPECT_EQ(text::substr16("δέντρο", 5, 10), "ο");
    EXPECT_EQ(text::substr16("δέντρο", 6, 1), "");
    EXPECT_EQ(text::substr16("δέντρο", 60, 1), "");
    // Cutting a surrogate pair in half cannot yield valid UTF-8 for the half.
    EXPECT_EQ(text::substr16("a\xF0\x9F\x98\x80", 0, 2), "a\xEF\xBF\xBD");
}

TEST(TextTest, IllFormedUtf8BecomesReplacementCharacters) {
    EXPECT_TRUE(text::isValidUtf8("νερό"));
    EXPECT_FALSE(text::isValidUtf8("\xC0\xAF"));      // overlong '/'
    EXPECT_FALSE(text::isValidUtf8("\xED\xA0\x80"));  // a surrogate
    EXPECT_FALSE(text::isValidUtf8("ab\xCE"));        // cut short
    EXPECT_EQ(text::toUtf8(text::toUtf16("ab\xCE")), "ab\xEF\xBF\xBD");
}

TEST(TextTest, SimpleCaseMappingRoundTripsGreekAccents) {
    struct Case {
        std::string lower, upper;
    };
    // Each pair maps both ways and keeps its accents and dialytika.
    const std::vector<Case> cases = {
        {"ά", "Ά"}, {"έ", "Έ"}, {"ή", "Ή"}, {"ί", "Ί"},       {"ό", "Ό"},           {"ύ", "Ύ"},
        {"ώ", "Ώ"}, {"ϊ", "Ϊ"}, {"ϋ", "Ϋ"}, {"άλφα", "ΆΛΦΑ"}, {"μαϊμού", "ΜΑΪΜΟΎ"}, {"fish", "FISH"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::toUpper(c.lower), c.upper) << c.lower;
        EXPECT_EQ(text::toLower(c.upper), c.lower) << c.upper;
        EXPECT_EQ(text::length16(text::toUpper(c.lower)), text::length16(c.lower)) << c.lower;
    }
    EXPECT_EQ(text::upperChar(U'ά'), U'Ά');
    EXPECT_EQ(text::lowerChar(U'Ά'), U'ά');
}

TEST(TextTest, SigmaMapsCharacterByCharacter) {
    // Simple mapping has no notion of a word end: capital sigma always lowers to σ, and the
    // final ς upper-cases to Σ. So a word with ς does not survive an upper-then-lower trip.
    EXPECT_EQ(text::toLower("ΟΔΟΣ"), "οδοσ");
    EXPECT_EQ(text::toUpper("οδός"), "ΟΔΌΣ");
    EXPECT_EQ(text::toLower(text::toUpper("οδός")), "οδόσ");
    EXPECT_EQ(text::toLower("οδός"), "οδός");
    // Pieces lowered one by one give the same as the whole word lowered: what matching needs.
    EXPECT_EQ(text::toLower("Οδ") + text::toLower("ός"), text::toLower("Οδός"));
    // Letters without a simple upper case stay as they are (full mapping would give three).
    EXPECT_EQ(text::toUpper("ΐ"), "ΐ");
}

TEST(TextTest, UpperFirstChangesOnlyTheFirstLetter) {
    EXPECT_EQ(text::upperFirst("σπίτι"), "Σπίτι");
    EXPECT_EQ(text::upperFirst("άλφα"), "Άλφα");
    EXPECT_EQ(text::upperFirst("ός"), "Ός");
    EXPECT_EQ(text::upperFirst("fi"), "Fi");
    EXPECT_EQ(text::upperFirst("Κρήτη"), "Κρήτη");
    EXPECT_EQ(text::upperFirst(""), "");
}

TEST(TextTest, NormalFormC) {
    const std::string composed = "νερό";
    const std::string decomposed = "νερο\xCC\x81";  // ο + combining acute
    EXPECT_TRUE(text::isNfc(composed));
    EXPECT_FALSE(text::isNfc(decomposed));
    EXPECT_EQ(text::toNfc(decomposed), composed);
    EXPECT_EQ(text::toNfd(composed), decomposed);
    EXPECT_EQ(text::length16(decomposed), 5u);
    EXPECT_TRUE(text::isNfc("cat"));
}

TEST(SystemLocaleTest, ParsesPosixLocaleValues) {
    struct Case {
        std::string value, language, region;
    };
    const std::vector<Case> cases = {
        {"el_GR.UTF-8", "el", "GR"},
        {"en_US.UTF-8", "en", "US"},
        {"el_CY", "el", "CY"},
        {"de_DE@euro", "de", "DE"},
        {"pt-br", "pt", "BR"},
        {"el", "el", ""},
        {"es_419.UTF-8", "es", ""},
        {"C", "en", "US"},
        {"C.UTF-8", "en", "US"},
        {"POSIX", "en", "US"},
        {"", "en", "US"},
        {"x", "en", "US"},
        {"12_34", "en", "US"},
    };
    for (const Case& c : cases) {
        const SystemLocale l = SystemLocale::parse(c.value);
        EXPECT_EQ(l.language, c.language) << c.value;
        EXPECT_EQ(l.region, c.region) << c.value;
    }
}

TEST(SystemLocaleTest, FirstNonEmptyVariableWins) {
    EXPECT_EQ(SystemLocale::fromVariables("el_GR.UTF-8", "en_US.UTF-8", "fr_FR").language, "el");
    EXPECT_EQ(SystemLocale::fromVariables("", "el_CY.UTF-8", "en_US").region, "CY");
    EXPECT_EQ(SystemLocale::fromVariables("", "", "el_GR").language, "el");
    EXPECT_EQ(SystemLocale::fromVariables("", "", ""), SystemLocale{});
    // A set but "C" variable still decides: it does not fall through to the next one.
    EXPECT_EQ(SystemLocale::fromVariables("C", "", "el_GR"), SystemLocale{});
}

TEST(SystemLocaleTest, ReadsTheProcessEnvironment) {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::string> saved;
    std::vector<bool> had;
    for (const char* n : names) {
        const char* v = std::getenv(n);
        had.push_back(v != nullptr);
        saved.emplace_back(v != nullptr ? v : "");
    }
    unsetenv("LC_ALL");
    setenv("LC_MESSAGES", "el_GR.UTF-8", 1);
    setenv("LANG", "en_US.UTF-8", 1);
    const SystemLocale fromEnv = SystemLocale::fromEnvironment();
    for (size_t i = 0; i < 3; ++i) {
        if (had[i])
            setenv(names[i], saved[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
    EXPECT_EQ(fromEnv.language, "el");
    EXPECT_EQ(fromEnv.region, "GR");
}

}  // namespace
}  // namespace qv
