/*
 * Runs LanguageManager in the real main scene and checks how the language is chosen at start, what
 * a switch rewrites, reloads and saves, and how opting out is kept. Tests prepare DataHolder, open
 * the map, then act through press() or by calling the manager directly. Results are read from the
 * shared DataHolder state, from the labels and from GameDataLight.json, because a value changed in
 * memory reaches the file only with a save.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "menu/LanguageItem.h"
#include "menu/MapFixture.h"
#include "platform/ui/AlphaGroup.h"
#include "play/BubbleManager.h"
#include "services/GameServicesInit.h"

namespace qv {
namespace {

using test::MapFixture;
using Language = LanguageManager::Language;

class LanguageTest : public MapFixture {
protected:
    // Parses the file anew on each call, so it sees what was last saved and not what DataLight()
    // holds now.
    int savedLanguageIndex() {
        return nlohmann::json::parse(test::readFile(dataPath("GameDataLight.json"))).at("languageIndex").get<int>();
    }
    // Coins serve as a tracer: a test changes them in memory, and the file shows whether a save
    // followed.
    int savedCoins() {
        return nlohmann::json::parse(test::readFile(dataPath("GameDataLight.json"))).at("coins").get<int>();
    }
    /// A label of the settings screen.
    std::string text(const std::string& objectName) {
        return scene().find("SettingsPopup")->find(objectName)->get<Label>()->text;
    }
};

TEST_F(LanguageTest, FirstStartChoosesFromTheSystemLanguageAndRegion) {
    struct Case {
        const char* language;
        const char* region;
        Language expected;
    };
    // Greek is chosen when the language is "el" or the region is GR or CY; everything else here,
    // an empty region included, falls to English.
    for (const Case& c :
         {Case{"el", "GR", Language::GR}, Case{"el", "US", Language::GR}, Case{"en", "CY", Language::GR},
          Case{"en", "GR", Language::GR}, Case{"en", "US", Language::EN}, Case{"de", "AT", Language::EN},
          Case{"en", "", Language::EN}}) {
        SCOPED_TRACE(std::string(c.language) + "_" + c.region);
        // Wipes the saved data, so each case starts with no language chosen. It runs SetUp again,
        // so the system language and region are set after it.
        fresh();
        ctx.systemLanguage = c.language;
        ctx.systemRegion = c.region;
        openMap(0, 0);
        EXPECT_EQ(lang().language, c.expected);
        EXPECT_EQ(DataHolder::DataLight().languageIndex, static_cast<int>(c.expected));
        // Kept in memory: the file learns it with the next save.
        EXPECT_EQ(savedLanguageIndex(), -1);
        ASSERT_TRUE(DataHolder::translationData);
        // The trailing space belongs to the text: the page counter is joined straight on, as in
        // "Sunny Meadows 3/10".
        EXPECT_EQ(DataHolder::translationData->translations.at(33),
                  c.expected == Language::GR ? "Ηλιόλουστα λιβάδια " : "Sunny Meadows ");
    }
}

TEST_F(LanguageTest, LaterStartsKeepTheSavedLanguage) {
    ctx.systemLanguage = "el";
    // Index 0 is English, a choice already made, so it must win over the Greek system language.
    DataHolder::DataLight().languageIndex = 0;
    openMap(0, 0);
    EXPECT_EQ(lang().language, Language::EN);
}

TEST_F(LanguageTest, SwitchingRewritesEveryLabelAndSaves) {
    // Level 45 is on page 45 / 20 = 2 counting from 0, hence the "3/10" in the headers below.
    openMap(45, 45);
    settle();
    ASSERT_EQ(text("Title"), "Settings");
    press("TriggerSettings");
    frames(20);
    DataHolder::gameData = G_Data{};

    press("SetItemsGR");
    EXPECT_EQ(lang().language, Language::GR);
    EXPECT_EQ(text("Title"), "Ρυθμίσεις");
    EXPECT_EQ(text("MusicLabel"), "Μουσική");
    EXPECT_EQ(gm().headersTMP[0]->get<Label>()->text, "Ηλιόλουστα λιβάδια 3/10");
    EXPECT_EQ(lang().togglesGR[0]->alpha, 1);
    EXPECT_EQ(lang().togglesEN[0]->alpha, 0);
    EXPECT_FALSE(DataHolder::gameData);
    // Unlike the choice at first start, a switch by button is written to the file at once.
    EXPECT_EQ(savedLanguageIndex(), 1);

    press("SetItemsEN");
    EXPECT_EQ(text("Title"), "Settings");
    EXPECT_EQ(gm().headersTMP[0]->get<Label>()->text, "Sunny Meadows 3/10");
    EXPECT_EQ(savedLanguageIndex(), 0);
}

TEST_F(LanguageTest, TappingTheLanguageInUseOnlyReappliesTheToggles) {
    openMap(0, 0);
    settle();
    // A change that only a save would put in the file.
    DataHolder::DataLight().coins = 4321;
    // A reload would put "Settings" back here, as the "FR" call further down does.
    DataHolder::translationData->translations[18] = "marker";
    DataHolder::gameData = G_Data{};
    // Neither alpha is a resting value, so finding 1 and 0 afterwards proves the toggles were set
    // again.
    lang().togglesEN[0]->alpha = 0.3f;
    lang().togglesGR[0]->alpha = 0.7f;

    lang().SetItems("EN");
    EXPECT_EQ(DataHolder::translationData->translations[18], "marker");  // not reloaded
    EXPECT_TRUE(DataHolder::gameData);
    EXPECT_EQ(savedCoins(), 0);
    EXPECT_EQ(lang().togglesEN[0]->alpha, 1);
    EXPECT_EQ(lang().togglesGR[0]->alpha, 0);

    // Any other argument is a plain refresh: reloaded, but nothing saved.
    lang().SetItems("FR");
    EXPECT_EQ(DataHolder::translationData->translations[18], "Settings");
    EXPECT_EQ(lang().language, Language::EN);
    EXPECT_EQ(savedCoins(), 0);
}

TEST_F(LanguageTest, IgnoredMarkerKeepsItsText) {
    openMap(0, 0);
    Object& extra = scene().find("MapScreen")->addChild("Composed");
    extra.add<Label>("Version 1.300");
    // The second argument marks the item as ignored; it is still in the list SetItems goes
    // through, so the switch to Greek meets it and must leave its text alone.
    lang().items.push_back(&extra.add<LanguageItem>(TextId::Version, true));
    lang().SetItems("GR");
    EXPECT_EQ(extra.get<Label>()->text, "Version 1.300");
}

TEST_F(LanguageTest, NextLevelAfterASwitchLoadsItsWordsAnew) {
    openMap(1, 0);
    settle();
    press("Level1");  // level 2, page 0, in English
    frames(20);
    ASSERT_TRUE(DataHolder::gameData);
    // Taken as a copy, since the switch destroys the gameData it comes from.
    const std::string english = DataHolder::gameData->data.at(1).subject;

    lang().SetItems("GR");
    EXPECT_FALSE(DataHolder::gameData);
    DataHolder::levelSelected = 1;  // the same page: without the switch nothing would load
    gm().bMS->CustomStart();
    ASSERT_TRUE(DataHolder::gameData);
    EXPECT_NE(DataHolder::gameData->data.at(1).subject, english);
    EXPECT_EQ(DataHolder::gameData->data.at(0).subject, "Η φύση");
}

TEST_F(LanguageTest, OptOutButtonOptsOutOnceAndHidesTheControl) {
    openMap(0, 0);
    settle();
    press("TriggerSettings");
    frames(20);
    ASSERT_TRUE(scene().find("OptOutDataButton")->activeSelf());

    // The count is compared as a difference, because the presses above may have played effect 0
    // already.
    const size_t clicks = played(0);
    lang().OptOutDataButton();
    // The second call must do nothing: one click sound in total, and the flag stays set.
    lang().OptOutDataButton();
    EXPECT_TRUE(DataHolder::DataLight().optedOut);
    EXPECT_EQ(played(0), clicks + 1);
    EXPECT_FALSE(scene().find("OptOutDataButton")->activeSelf());
    EXPECT_FALSE(scene().find("OptOutExplanation")->activeSelf());
    EXPECT_TRUE(nlohmann::json::parse(test::readFile(dataPath("GameDataLight.json"))).at("optedOut").get<bool>());

    // Reopening the screen keeps the control in step with the saved flag.
    press("TrigClose");
    frames(20);
    // Forced back on by hand, so that only the opening of the settings can be what hides it again.
    scene().find("OptOutDataButton")->setActive(true);
    press("TriggerSettings");
    EXPECT_FALSE(scene().find("OptOutDataButton")->activeSelf());
}

}  // namespace
}  // namespace qv
