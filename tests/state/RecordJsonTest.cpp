/*
 * Checks the JSON form of the saved records, the word pages and the translation tables, without
 * going through DataHolder. Values are written with toJsonText or toJson and read back with the
 * matching parser, which returns an empty result when the text has the wrong shape. The light
 * record's parser also takes a second record that supplies the fields the text lacks, so the tests
 * choose that fallback with care.
 */
#include <gtest/gtest.h>

#include "platform/io/Resources.h"
#include "state/G_Data.h"
#include "state/SeriaDataHeavy.h"
#include "state/SeriaDataLight.h"
#include "state/Translation.h"

namespace qv {
namespace {

// Half past midnight on New Year's Day makes a step back of one day cross a month and a year, and
// keeps "24 hours earlier" distinct from "start of the previous day".
const DateTime kNow = *DateTime::parse("2025-01-01T00:30:00");

// Fills the record through forEachField, so a newly added field of a known type is covered without
// a change here, apart from the count.
TEST(RecordJsonTest, LightRecordRoundTripsEveryField) {
    SeriaDataLight d = SeriaDataLight::creationDefaults(kNow);
    int n = 1;
    // Distinct values everywhere, so a field written under another's key cannot go unnoticed.
    SeriaDataLight::forEachField(d, [&n](const char*, auto& field) {
        using T = std::decay_t<decltype(field)>;
        // The branches must be constexpr because the visitor is compiled once per field type, and
        // an int assignment would not compile for a list. The first field, coins, gets 1 * 7 - 20
        // = -13, so the values start out negative.
        if constexpr (std::is_same_v<T, int>) field = n * 7 - 20;
        // Dividing by 64 gives values that binary floats hold exactly, such as 8 / 64 = 0.125.
        if constexpr (std::is_same_v<T, float>) field = static_cast<float>(n) / 64.f;
        if constexpr (std::is_same_v<T, bool>) field = n % 2 == 0;
        // The quotes and the Greek letter put escaping and UTF-8 through the round trip too.
        if constexpr (std::is_same_v<T, std::string>) field = "s" + std::to_string(n) + " \"ά\"";
        if constexpr (std::is_same_v<T, std::vector<int>>) field = {n, -n};
        if constexpr (std::is_same_v<T, std::vector<std::string>>) field = {"z" + std::to_string(n)};
        if constexpr (std::is_same_v<T, std::array<bool, 6>>) field = {true, false, true, true, false, true};
        ++n;
    });
    ASSERT_EQ(n, 38);   // 37 fields visited
    d.clampToRanges();  // reading brings values into range; the round trip is about the rest
    // The fallback is a bare record rather than d. A field missing from the text would take the
    // bare value and fail the comparison instead of passing unnoticed.
    const auto back = SeriaDataLight::fromJsonText(d.toJsonText(), SeriaDataLight(kNow));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, d);
    EXPECT_EQ(d.toJsonText().find('\n'), std::string::npos);
}

// Each value must appear with just enough digits to read back as the same float: 0.7 needs one
// decimal, the float nearest a third needs eight.
TEST(RecordJsonTest, FloatsAreWrittenInTheirShortestForm) {
    SeriaDataLight d(kNow);
    for (const auto& [value, text] : std::vector<std::pair<float, std::string>>{
             {1.f, "1"}, {0.f, "0"}, {0.7f, "0.7"}, {0.1f, "0.1"}, {0.25f, "0.25"}, {0.33333334f, "0.33333334"}}) {
        d.audioMusicVolume = value;
        const std::string json = d.toJsonText();
        // The comma closes the match, so "0.7" cannot pass as the start of "0.70000001".
        EXPECT_NE(json.find("\"audioMusicVolume\":" + text + ","), std::string::npos) << json;
        EXPECT_EQ(SeriaDataLight::fromJsonText(json, d)->audioMusicVolume, value);
    }
    d.audioSoundsVolume = std::numeric_limits<float>::quiet_NaN();  // JSON has no NaN
    EXPECT_NE(d.toJsonText().find("\"audioSoundsVolume\":0,"), std::string::npos);
    // Either spelling of a whole number reads as a float.
    EXPECT_EQ(SeriaDataLight::fromJsonText(R"({"audioMusicVolume":1.0})", d)->audioMusicVolume, 1.f);
}

// Separates the bare constructor from creationDefaults. The constructor leaves lives and
// languageIndex at 0, where a newly created record has 20 and -1.
TEST(RecordJsonTest, ConstructionSetsOnlyTheCrossPromotionStampAndLists) {
    const SeriaDataLight d(kNow);
    EXPECT_EQ(d.zephTimeStamp, "2024-12-31T00:30:00");
    EXPECT_EQ(d.lives, 0);
    EXPECT_EQ(d.languageIndex, 0);
    EXPECT_TRUE(d.livesTimeStamp.empty());
    const SeriaDataLight c = SeriaDataLight::creationDefaults(kNow);
    // Midnight at the start of the previous day, while the zeph stamp keeps the time of day and
    // lands at 00:30.
    EXPECT_EQ(c.WOFTimeStamp, "2024-12-31T00:00:00");
    EXPECT_EQ(c.missionsTimeStamp, "2024-12-31T00:00:00");
    EXPECT_EQ(c.fbTimeStamp, "2025-01-01T01:30:00");
    EXPECT_EQ(c.zephTimeStamp, d.zephTimeStamp);
}

TEST(RecordJsonTest, HeavyRecordLayout) {
    EXPECT_EQ(SeriaDataHeavy{}.toJsonText(), R"({"levelsAndStarsCompleted":[]})");
    EXPECT_EQ((SeriaDataHeavy{{3, 1, 2}}).toJsonText(), R"({"levelsAndStarsCompleted":[3,1,2]})");
    EXPECT_EQ(SeriaDataHeavy::fromJsonText(R"({"levelsAndStarsCompleted":[3,1,2]})")->levelsAndStarsCompleted,
              (std::vector<int>{3, 1, 2}));
    // One bad element rejects the whole list. The JSON library would itself turn 1.5 or true into
    // an int, so the reader has to check element types. A null value is refused as well, although
    // a missing key is accepted as an empty list.
    for (const char* bad : {"", "[]", R"({"levelsAndStarsCompleted":3})", R"({"levelsAndStarsCompleted":[1.5]})",
                            R"({"levelsAndStarsCompleted":[true]})", R"({"levelsAndStarsCompleted":null})"})
        EXPECT_FALSE(SeriaDataHeavy::fromJsonText(bad)) << bad;
}

TEST(RecordJsonTest, ShippedWordDataAndTextTablesParse) {
    const Resources res;
    for (const char* name : {"J_EN/0", "J_GR/0"}) {
        const auto text = res.loadText(name);
        ASSERT_TRUE(text) << name;
        const auto page = G_Data::fromJsonText(*text);
        ASSERT_TRUE(page) << name;
        EXPECT_EQ(page->data.size(), 20u) << name;
        EXPECT_FALSE(page->data[0].subject.empty());
        EXPECT_GE(page->data[0].words.size(), 4u);
        // Sends the page through text once more and compares whole values, so a field that toJson
        // dropped would show.
        EXPECT_EQ(G_Data::fromJson(nlohmann::json::parse(page->toJson().dump())), page);
    }
    const auto en = Translation::fromJsonText(*res.loadText("Translations/EN"));
    const auto gr = Translation::fromJsonText(*res.loadText("Translations/GR"));
    // Both results are dereferenced below, so the test must stop here if either is empty.
    ASSERT_TRUE(en && gr);
    EXPECT_EQ(en->translations.at(0), "Play");
    // Texts are looked up by index, so tables of equal length keep an index valid in both
    // languages.
    EXPECT_EQ(en->translations.size(), gr->translations.size());
}

// Absent keys are tolerated and give empty lists, but a key that is present with the wrong type
// rejects the whole text, even when other elements are good, as in ["a",2].
TEST(RecordJsonTest, WordDataAndTextTablesRejectWrongTypes) {
    EXPECT_TRUE(G_Data::fromJsonText("{}")->data.empty());
    EXPECT_EQ(G_Data::fromJsonText(R"({"data":[{"subject":"Pets"}]})")->data.at(0).words.size(), 0u);
    for (const char* bad : {R"({"data":{}})", R"({"data":[1]})", R"({"data":[{"subject":3}]})",
                            R"({"data":[{"words":["a",2]}]})", "[]", "{"})
        EXPECT_FALSE(G_Data::fromJsonText(bad)) << bad;
    EXPECT_EQ(Translation::fromJsonText(R"({"translations":["a","β"]})")->translations.at(1), "β");
    // A bare null is valid JSON but not an object, so it is refused like the wrongly typed tables.
    for (const char* bad : {R"({"translations":"a"})", R"({"translations":[null]})", "null"})
        EXPECT_FALSE(Translation::fromJsonText(bad)) << bad;
}

}  // namespace
}  // namespace qv
