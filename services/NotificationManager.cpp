#include "services/NotificationManager.h"

#include "platform/core/Context.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/services/Notifications.h"
#include "state/DataHolder.h"

namespace qv {

namespace {

std::string text(int id) {
    if (!DataHolder::translationData || id < 0) return "";
    const auto& t = DataHolder::translationData->translations;
    return static_cast<size_t>(id) < t.size() ? t[static_cast<size_t>(id)] : "";
}

constexpr int kShortTermFirst = 92;
constexpr int kShortTermCount = 16;
constexpr int kLongTerm = 109;
constexpr int kExtraLongTerm = 108;
constexpr int kLaterTitle = 91;

}  // namespace

NotificationService* NotificationManager::service() const {
    return scene().hasContext() ? scene().context().notifications : nullptr;
}

void NotificationManager::OnStart() {
    NotificationService* s = service();
    if (s && !DataHolder::ignoreNotifications) s->cancelAll();
}

void NotificationManager::OnAppPause(bool paused) {
    const SeriaDataLight& light = DataHolder::DataLight();
    const int completed = static_cast<int>(DataHolder::DataHeavy().levelsAndStarsCompleted.size());
    if (!light.hasAcceptedOneShotPP || !light.allowNotifications || completed >= DataHolder::TOTAL_LEVELS ||
        DataHolder::ignoreNotifications)
        return;
    NotificationService* s = service();
    if (!s) return;
    s->cancelAll();
    if (!paused) return;

    NotificationChannel channel;
    channel.id = kChannelId;
    channel.name = "Default Channel";
    channel.description = "Generic notifications";
    channel.importance = NotificationChannel::Importance::High;
    s->registerChannel(channel);

    const std::string title = GetNotificationText("shortTermNotif");
    const std::string body = GetNotificationText("shortTermNotif");
    const DateTime now = DataHolder::now();
    auto send = [&](long long hours, const std::string& t, const std::string& b) {
        s->send({t, b, kSmallIcon, now.addSeconds(hours * 3600), kChannelId});
    };
    send(24, title, body);
    send(72, text(kLaterTitle), GetNotificationText("longTermNotif"));
    send(168, text(kLaterTitle), GetNotificationText("extraLongTermNotif"));
}

std::string NotificationManager::GetNotificationText(const std::string& index) {
    if (index == "shortTermNotif") {
        int r =
            scene().hasContext() && scene().context().random ? scene().context().random->range(0, kShortTermCount) : 0;
        if (r == lastRand0) r = (r + 1) % kShortTermCount;
        lastRand0 = r;
        return text(kShortTermFirst + r);
    }
    if (index == "longTermNotif") return text(kLongTerm);
    if (index == "extraLongTermNotif") return text(kExtraLongTerm);
    return "";
}

}  // namespace qv
