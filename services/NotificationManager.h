#pragma once

#include <string>

#include "platform/core/Component.h"

namespace qv {

class NotificationService;

/// Reminds a player who has left the game to come back: each time the app goes to the
/// background it schedules three notifications, one, three and seven days ahead; each time it
/// starts or comes back it cancels whatever is still pending.
class NotificationManager final : public Component {
public:
    /// The last short-term text drawn (0..15), so that two draws in a row differ; memory only.
    int lastRand0 = -1;

    static constexpr const char* kChannelId = "channel_id_generic";
    static constexpr const char* kSmallIcon = "icon_logo_small";

    void OnStart() override;
    void OnAppPause(bool paused) override;

    /// "shortTermNotif" (one of sixteen, drawn), "longTermNotif", "extraLongTermNotif"; any
    /// other key gives "".
    std::string GetNotificationText(const std::string& index);

private:
    NotificationService* service() const;
};

}  // namespace qv
