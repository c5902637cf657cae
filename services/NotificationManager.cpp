/*
 * Keeps the pending reminders in step with the app's state: a pause replaces them with a fresh set
 * timed from DataHolder::now(), a resume or a start only clears them. Both callbacks do nothing
 * while DataHolder::ignoreNotifications is set, which ShareAction does for the length of a share.
 * The texts come from GetNotificationText, whose draw remembers its predecessor in lastRand0.
 */
#include "services/NotificationManager.h"

#include "platform/core/Context.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/services/Notifications.h"
#include "state/DataHolder.h"
#include "state/Texts.h"

namespace qv {

namespace {

constexpr int kShortTermCount = 16;
constexpr TextId kLongTerm = TextId::ThreeDayReminder;
constexpr TextId kExtraLongTerm = TextId::WeekReminder;
constexpr TextId kLaterTitle = TextId::MissYouTitle;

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
    // Tested before cancelAll, so while one of these conditions holds neither a pause nor a resume
    // touches the schedule.
    if (!light.hasAcceptedOneShotPP || !light.allowNotifications || completed >= DataHolder::TOTAL_LEVELS ||
        DataHolder::ignoreNotifications)
        return;
    NotificationService* s = service();
    if (!s) return;
    // Clearing comes before scheduling so that repeated pauses do not pile up reminders; on a
    // resume it is the only step.
    s->cancelAll();
    if (!paused) return;

    NotificationChannel channel;
    channel.id = kChannelId;
    channel.name = "Default Channel";
    channel.description = "Generic notifications";
    channel.importance = NotificationChannel::Importance::High;
    // Registered ahead of the sends because each notification refers to this channel by its id.
    s->registerChannel(channel);

    // Title and body are two draws in a row, so lastRand0 guarantees they use different indexes.
    const std::string title = GetNotificationText("shortTermNotif");
    const std::string body = GetNotificationText("shortTermNotif");
    const DateTime now = DataHolder::now();
    auto send = [&](long long hours, const std::string& t, const std::string& b) {
        // Hours become seconds after now: 24 gives 86400, 72 gives 259200 and 168 gives 604800.
        s->send({t, b, kSmallIcon, now.addSeconds(hours * 3600), kChannelId});
    };
    send(24, title, body);
    send(72, Text(kLaterTitle), GetNotificationText("longTermNotif"));
    send(168, Text(kLaterTitle), GetNotificationText("extraLongTermNotif"));
}

std::string NotificationManager::GetNotificationText(const std::string& index) {
    if (index == "shortTermNotif") {
        int r =
            scene().hasContext() && scene().context().random ? scene().context().random->range(0, kShortTermCount) : 0;
        // A repeat moves to the next index and wraps, so 15 drawn twice gives 0. Without a random
        // source r starts at 0 each time, and the results alternate between 0 and 1.
        if (r == lastRand0) r = (r + 1) % kShortTermCount;
        lastRand0 = r;
        return Text(shortReminder(r));
    }
    if (index == "longTermNotif") return Text(kLongTerm);
    if (index == "extraLongTermNotif") return Text(kExtraLongTerm);
    return "";
}

}  // namespace qv
