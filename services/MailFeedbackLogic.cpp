/*
 * Builds a mail link from two text fields and the saved progress, then hands it to the context's
 * URL opener. SendEmail relies on BuildLink, which appends the output of Facts to the typed
 * message and encodes subject and body separately; an empty link is the signal to stop. Nothing is
 * kept between presses, so each one reads the fields and the save records afresh.
 */
#include "services/MailFeedbackLogic.h"

#include <sys/utsname.h>

#include "platform/core/Context.h"
#include "platform/core/Scene.h"
#include "platform/services/PercentEncoding.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/TextField.h"
#include "state/DataHolder.h"
#include "state/Texts.h"

namespace qv {

namespace {

constexpr TextId kSubjectWhenEmpty = TextId::FeedbackMailSubject;
constexpr TextId kSubjectPrefix = TextId::FeedbackMailSubjectPrefix;

}  // namespace

std::string MailFeedbackLogic::PlatformName() {
    // Zero-initialised, and the name is used only if the call succeeds and gives a non-empty one;
    // otherwise the fixed word stands in.
    utsname u{};
    if (uname(&u) == 0 && u.sysname[0]) return u.sysname;
    return "Linux";
}

std::string MailFeedbackLogic::Encode(const std::string& utf8) { return percentEncode(utf8); }

std::string MailFeedbackLogic::Facts(int languageIndex, const std::string& platformName, int levelsCompleted, int coins,
                                     int abilityA, int abilityB, int abilityC) {
    const bool english = languageIndex == 0;
    // The leading line breaks set the block apart from the player's own words, since BuildLink
    // glues it straight onto the message.
    std::string f = english ? "\n\n\n\nInformation for us below! :)\nOS: "
                            : "\n\n\n\nΠληροφορίες για εμάς παρακάτω! :)\nΛογισμικό: ";
    f += platformName;
    f += english ? "\nVersion: " : "\nΈκδοση: ";
    f += DataHolder::androidStoreV;
    f += english ? "\nLevels Completed: " : "\nΟλοκληρωμένα επίπεδα: ";
    f += std::to_string(levelsCompleted);
    f += english ? "\nCoins: " : "\nΚέρματα: ";
    f += std::to_string(coins);
    // Language-neutral, so it has no label: abilities 2, 0 and 1 end the block with "[2, 0, 1]".
    f += "\n[" + std::to_string(abilityA) + ", " + std::to_string(abilityB) + ", " + std::to_string(abilityC) + "]";
    return f;
}

std::string MailFeedbackLogic::BuildLink() const {
    const std::string message = messageInputField ? messageInputField->text() : "";
    // Only a zero-length text stops here; a message made of spaces alone still gets a link.
    if (message.empty()) return "";
    const std::string subjectField = subjectInputField ? subjectInputField->text() : "";
    const std::string subject = subjectField.empty() ? Text(kSubjectWhenEmpty) : Text(kSubjectPrefix) + subjectField;
    const SeriaDataLight& light = DataHolder::DataLight();
    const int levels = static_cast<int>(DataHolder::DataHeavy().levelsAndStarsCompleted.size());
    const std::string body = message + Facts(light.languageIndex, PlatformName(), levels, light.coins, light.abilityA,
                                             light.abilityB, light.abilityC);
    // Only the two values are encoded, never the separators. A typed "A&B" becomes "A%26B"; left
    // raw, its "&" would end the subject and begin another header field.
    return "mailto:" + settings.supportAddress + "?subject=" + Encode(subject) + "&body=" + Encode(body);
}

void MailFeedbackLogic::SendEmail() {
    const std::string link = BuildLink();
    if (link.empty()) return;
    if (scene().hasContext() && scene().context().urls) scene().context().urls->open(link);
}

}  // namespace qv
