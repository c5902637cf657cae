/*
 * Sends pause and resume through a scene and checks what the notification manager leaves in a
 * recording service. The first frame cancels old reminders, a pause replaces them with three new
 * ones and a resume cancels those. The player's settings, the number of completed levels and the
 * sharing flag decide whether a pause or resume does anything. These conditions live in static
 * DataHolder state, so a test that raises the sharing flag lowers it again at its end.
 */
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/io/Resources.h"
#include "platform/services/Notifications.h"
#include "services/NotificationManager.h"
#include "support/StateFixture.h"

namespace qv {
namespace {

class NotificationManagerTest : public test::StateFixture {
protected:
    // Runs no frame, so the manager has not started yet. Each test calls start() itself, which
    // lets it arrange settings and pending reminders first.
    void SetUp() override {
        StateFixture::SetUp();
        DataHolder::translationData = Translation::fromJsonText(*resources.loadText("Translations/EN"));
        ctx.notifications = &service;
        SeriaDataLight& light = DataHolder::DataLight();
        light.hasAcceptedOneShotPP = true;
        light.allowNotifications = true;
        scene = std::make_unique<Scene>("MainMenu", &ctx);
        manager = &scene->addRoot("NotificationManager").add<NotificationManager>();
    }
    void start() { scene->frame(1.f / 60.f); }
    static std::string text(TextId id) { return DataHolder::translationData->translations.at(static_cast<size_t>(id)); }
    // The number of entries is what counts as completed levels.
    void complete(int levels) {
        DataHolder::DataHeavy().levelsAndStarsCompleted.assign(static_cast<size_t>(levels), 3);
    }

    Resources resources;
    RecordingNotifications service;
    std::unique_ptr<Scene> scene;
    NotificationManager* manager = nullptr;
};

TEST_F(NotificationManagerTest, LeavingSchedulesThreeRemindersAndComingBackCancelsThem) {
    start();
    EXPECT_EQ(service.cancels, 1);  // the start cancels what an earlier run left
    // A leftover entry shows that a pause replaces and does not append: the count must be 3, not
    // 4.
    service.pending = {{"old", "old", "", DataHolder::now(), "x"}};
    scene->broadcastAppPause(true);
    ASSERT_EQ(service.pending.size(), 3u);  // the old one was replaced
    ASSERT_EQ(service.channels.size(), 1u);
    EXPECT_EQ(service.channels[0].id, "channel_id_generic");
    EXPECT_EQ(service.channels[0].name, "Default Channel");
    EXPECT_EQ(service.channels[0].importance, NotificationChannel::Importance::High);
    // The exact comparison below needs a clock that stands still between the pause and this read.
    // The first reminder, for example, must lie 24 * 3600 = 86400 seconds ahead.
    const long long now = DataHolder::now().toSeconds();
    const long long hours[] = {24, 72, 168};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(service.pending[i].fireTime.toSeconds() - now, hours[i] * 3600) << i;
        EXPECT_EQ(service.pending[i].channelId, "channel_id_generic");
        EXPECT_EQ(service.pending[i].smallIcon, "icon_logo_small");
    }
    // The title is drawn first and the body second, and lastRand0 keeps the latest draw, so it
    // identifies the body.
    const TextId drawnBody = shortReminder(manager->lastRand0);  // the second draw
    EXPECT_NE(service.pending[0].title, service.pending[0].text);
    EXPECT_EQ(service.pending[0].text, text(drawnBody));
    EXPECT_EQ(service.pending[1].title, text(TextId::MissYouTitle));
    EXPECT_EQ(service.pending[1].text, text(TextId::ThreeDayReminder));
    EXPECT_EQ(service.pending[2].title, text(TextId::MissYouTitle));
    EXPECT_EQ(service.pending[2].text, text(TextId::WeekReminder));

    scene->broadcastAppPause(false);
    EXPECT_TRUE(service.pending.empty());
}

// Each pause draws twice, title then body. Comparing the title with the previous body and the body
// with its own title covers every neighbouring pair of the 80 draws.
TEST_F(NotificationManagerTest, TwoDrawsInARowNeverRepeatAndFifteenAfterFifteenIsTheFirstText) {
    start();
    std::string last;
    for (int pause = 0; pause < 40; ++pause) {
        scene->broadcastAppPause(true);
        EXPECT_NE(service.pending[0].title, last);  // against the previous pause's last draw
        EXPECT_NE(service.pending[0].title, service.pending[0].text);
        last = service.pending[0].text;
    }
    // A source whose next draw is 15, right after a 15.
    for (uint64_t seed = 1;; ++seed) {
        // The search uses its own generator, so trying seeds does not advance the shared one.
        Random probe(seed);
        if (probe.range(0, 16) != 15) continue;
        // Puts the shared generator where the probe stood before its draw, so the manager's next
        // draw is 15 too.
        random.seed(seed);
        break;
    }
    // Pretends the previous draw was 15. The repeated 15 then has to move on, and it wraps round
    // to 0, the first text.
    manager->lastRand0 = 15;
    EXPECT_EQ(manager->GetNotificationText("shortTermNotif"), text(TextId::ShortReminder1));
    EXPECT_EQ(manager->lastRand0, 0);
    EXPECT_EQ(manager->GetNotificationText("longTermNotif"), text(TextId::ThreeDayReminder));
    EXPECT_EQ(manager->GetNotificationText("extraLongTermNotif"), text(TextId::WeekReminder));
    EXPECT_EQ(manager->GetNotificationText("other"), "");
}

TEST_F(NotificationManagerTest, NothingIsTouchedUnlessThePlayerCanAndWantsToBeReminded) {
    struct Case {
        const char* what;
        bool accepted, allowed, sharing;
        int completed;
        bool schedules;
    };
    // Every refused row breaks exactly one condition and keeps the others favourable, so a failure
    // points at a single check. The rows 999 and 1000 mark the limit: one level left still
    // schedules, none left does not.
    const Case cases[] = {
        {"999 levels", true, true, false, 999, true},     {"every level", true, true, false, 1000, false},
        {"switched off", true, false, false, 0, false},   {"privacy not accepted", false, true, false, 0, false},
        {"share sheet open", true, true, true, 0, false},
    };
    // Started before the loop so that the cancel made at the start is not counted in the first
    // row.
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeriaDataLight& light = DataHolder::DataLight();
        light.hasAcceptedOneShotPP = c.accepted;
        light.allowNotifications = c.allowed;
        DataHolder::ignoreNotifications = c.sharing;
        complete(c.completed);
        const LocalNotification earlier{"earlier", "", "", DataHolder::now(), "x"};
        // One earlier reminder tells the outcomes apart: it survives a skipped pause, while a
        // scheduling pause leaves three others.
        service.pending = {earlier};
        const int cancels = service.cancels;
        scene->broadcastAppPause(true);
        EXPECT_EQ(service.pending.size(), c.schedules ? 3u : 1u);
        EXPECT_EQ(service.cancels, cancels + (c.schedules ? 1 : 0));  // a skipped pause cancels nothing
        scene->broadcastAppPause(false);
        // The resume obeys the same conditions as the pause, so in the refused rows the earlier
        // reminder is still there.
        EXPECT_EQ(service.pending.empty(), c.schedules);
    }
    DataHolder::ignoreNotifications = false;
}

TEST_F(NotificationManagerTest, TheStartCancelsEvenWhenSwitchedOffButNotWhileSharing) {
    DataHolder::DataLight().allowNotifications = false;
    service.pending = {{"earlier", "", "", DataHolder::now(), "x"}};
    start();
    EXPECT_TRUE(service.pending.empty());

    // The first manager has already started, so the sharing case needs a new one whose first frame
    // is still to come.
    auto other = std::make_unique<Scene>("MainMenu", &ctx);
    other->addRoot("NotificationManager").add<NotificationManager>();
    DataHolder::ignoreNotifications = true;
    service.pending = {{"earlier", "", "", DataHolder::now(), "x"}};
    other->frame(1.f / 60.f);
    EXPECT_EQ(service.pending.size(), 1u);
    DataHolder::ignoreNotifications = false;
}

}  // namespace
}  // namespace qv
