#pragma once

#include <string>

#include "platform/core/Component.h"
#include "services/ServiceSettings.h"

namespace qv {

class TextField;

/// The feedback form: turns the subject and the message into a "mailto:" link for the player's
/// mail program, with a block of game facts appended for the support team.
class MailFeedbackLogic final : public Component {
public:
    TextField* subjectInputField = nullptr;
    TextField* messageInputField = nullptr;
    ServiceSettings settings;

    /// The send button. An empty message sends nothing and shows nothing.
    void SendEmail();

    /// The link SendEmail opens, or "" for an empty message.
    std::string BuildLink() const;
    /// The facts block in the stored language (0 English, anything else Greek).
    static std::string Facts(int languageIndex, const std::string& platformName, int levelsCompleted, int coins,
                             int abilityA, int abilityB, int abilityC);
    /// Percent-encoding for a mailto header value (RFC 6068): every byte but the unreserved
    /// characters is written %XX from its UTF-8 form, a space as %20, and each line break, whatever
    /// its form, as %0D%0A.
    static std::string Encode(const std::string& utf8);
    /// The running platform as the game names it in the facts ("Linux").
    static std::string PlatformName();
};

}  // namespace qv
