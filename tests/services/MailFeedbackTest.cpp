/*
 * Checks the link that the feedback form opens, first the percent encoding alone and then the
 * whole link. The second part fills the two text fields, calls SendEmail and reads the link back
 * from a recording opener. Its expected values go through the same Encode that the first test pins
 * down, so a broken encoder shows up there and not in the link comparisons. The facts in the mail
 * body come from the shared DataHolder state that the fixture fills.
 */
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/io/Resources.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/TextField.h"
#include "services/MailFeedbackLogic.h"
#include "support/StateFixture.h"

namespace qv {
namespace {

// All three line break styles become one %0D%0A, so "\r\n" must be taken as a pair and not encoded
// twice. Greek goes out byte by byte from its UTF-8 form: Γ is CE 93, hence %CE%93.
TEST(MailFeedbackEncodeTest, WritesEveryReservedByteAndLineBreakPercentEncoded) {
    const std::pair<const char*, const char*> cases[] = {
        {"a b", "a%20b"},
        {"1+1=2", "1%2B1%3D2"},  // a typed plus stays a plus, not a space
        {"Tom & Jerry?", "Tom%20%26%20Jerry%3F"},
        {"#1 100%", "%231%20100%25"},
        {"line\nnext\r\nlast\rend", "line%0D%0Anext%0D%0Alast%0D%0Aend"},
        {"Γεια σου", "%CE%93%CE%B5%CE%B9%CE%B1%20%CF%83%CE%BF%CF%85"},
        {"a-b_c.d~e", "a-b_c.d~e"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(MailFeedbackLogic::Encode(in), out) << in;
}

class MailFeedbackTest : public test::StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        ctx.urls = &urls;
        scene = std::make_unique<Scene>("MainMenu", &ctx);
        Object& form = scene->addRoot("FeedbackPopup");
        mail = &form.add<MailFeedbackLogic>();
        mail->subjectInputField = &form.addChild("FeedbackSubject").add<TextField>();
        mail->messageInputField = &form.addChild("FeedbackMessage").add<TextField>();
        scene->frame(1.f / 60.f);
        SeriaDataLight& light = DataHolder::DataLight();
        // The three abilities differ, so a swapped order would show in the expected "[1, 2, 3]".
        light.coins = 420;
        light.abilityA = 1;
        light.abilityB = 2;
        light.abilityC = 3;
        // Twelve entries give "Levels Completed: 12"; the count matters here, not the 3 in each.
        DataHolder::DataHeavy().levelsAndStarsCompleted.assign(12, 3);
    }
    // The stored index and the loaded table have to change together.
    void language(int index) {
        DataHolder::DataLight().languageIndex = index;
        DataHolder::translationData =
            Translation::fromJsonText(*resources.loadText(index == 0 ? "Translations/EN" : "Translations/GR"));
    }
    // Returns the value after key up to the next '&' or the end, or "?" when the key is absent, so
    // a missing part differs from an empty one. It relies on values holding no raw '&', which
    // Encode turns into %26.
    std::string part(const std::string& link, const std::string& key) {
        const size_t at = link.find(key);
        if (at == std::string::npos) return "?";
        const size_t end = link.find('&', at + key.size());
        return link.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
    }
    Resources resources;
    RecordingUrlOpener urls;
    std::unique_ptr<Scene> scene;
    // Owned by the scene, so it is valid only while the scene lives.
    MailFeedbackLogic* mail = nullptr;
};

TEST_F(MailFeedbackTest, OpensTheMailLinkWithTheTextsAndTheFactsInTheStoredLanguage) {
    const std::string os = MailFeedbackLogic::PlatformName();
    struct Case {
        int language;
        const char* subject;
        const char* message;
        std::string subjectText, bodyText;
    };
    // An empty subject yields the default one, while a typed subject is put behind a prefix.
    const Case cases[] = {
        {0, "", "Love it", "Quorvel feedback",
         "Love it\n\n\n\nInformation for us below! :)\nOS: " + os +
             "\nVersion: 1.300\nLevels Completed: 12\nCoins: 420\n[1, 2, 3]"},
        {1, "Πρόταση", "Ωραίο παιχνίδι!\nΕυχαριστώ", "Σχόλια για το Quorvel: Πρόταση",
         "Ωραίο παιχνίδι!\nΕυχαριστώ\n\n\n\nΠληροφορίες για εμάς παρακάτω! :)\nΛογισμικό: " + os +
             "\nΈκδοση: 1.300\nΟλοκληρωμένα επίπεδα: 12\nΚέρματα: 420\n[1, 2, 3]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        language(c.language);
        urls.opened.clear();
        mail->subjectInputField->setText(c.subject);
        mail->messageInputField->setText(c.message);
        mail->SendEmail();
        ASSERT_EQ(urls.opened.size(), 1u);
        const std::string& link = urls.opened[0];
        // Searching backwards from position 0 can match only there, which makes this a "starts
        // with" check.
        EXPECT_EQ(link.rfind("mailto:support@brambleroo.com?subject=", 0), 0u) << link;
        EXPECT_EQ(part(link, "?subject="), MailFeedbackLogic::Encode(c.subjectText));
        EXPECT_EQ(part(link, "&body="), MailFeedbackLogic::Encode(c.bodyText));
        EXPECT_EQ(link.find('\n'), std::string::npos);
    }
}

// The message field keeps its initial empty text; a subject alone is not enough.
TEST_F(MailFeedbackTest, AnEmptyMessageSendsNothing) {
    language(0);
    mail->subjectInputField->setText("Only a subject");
    mail->SendEmail();
    EXPECT_TRUE(urls.opened.empty());
}

}  // namespace
}  // namespace qv
