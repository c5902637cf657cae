/*
 * Follows reminders from scheduling to display. Scheduling goes through DesktopNotifications,
 * which saves a ReminderSchedule in Storage and has SystemdUserTimer write unit files; delivery
 * goes through deliverDueReminders, which reads that schedule back and hands what is due to a
 * DbusNotifier. The bus tests start a private daemon, and where something should answer, a
 * recording server on it that must be ready before the notifier connects. The timer tests swap the
 * command runner for one that notes each command line, so no systemd is needed.
 */
#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/io/Storage.h"
#include "platform/services/DbusNotifier.h"
#include "platform/services/DesktopNotifications.h"
#include "platform/services/SystemdUserTimer.h"
#include "support/PrivateBus.h"
#include "support/StateFixture.h"

namespace qv {
namespace {

// The OnCalendar strings expected further down are this instant plus 1, 3 and 7 days, so changing
// it means changing them too.
const DateTime kNow = *DateTime::parse("2024-03-05T18:07:45");

// The title doubles as the reminder's identity: the tests compare titles to see what was shown and
// what is left.
LocalNotification reminder(const std::string& title, long long hours) {
    return {title, title + " text", "icon_logo_small", kNow.addSeconds(hours * 3600), "channel_id_generic"};
}

TEST(DbusNotifierTest, ReachesTheNotificationServerOnAPrivateBus) {
    test::TempDir dir;
    test::PrivateBus bus(dir.path());
    ASSERT_TRUE(bus.running()) << "dbus-daemon did not start";
    {
        // The scope drops this notifier before a server exists, so the later checks use a
        // connection made after the name was taken.
        DbusNotifier alone(bus.address());
        ASSERT_TRUE(alone.connected()) << alone.lastError();
        EXPECT_FALSE(alone.serverPresent());  // nobody owns the name yet
        // Being connected to the bus is not enough: without an owner of the notification name,
        // notify() gives back no id.
        EXPECT_FALSE(alone.notify("Quorvel", "quorvel", "t", "b", 1, "quorvel"));
    }
    test::RecordingNotificationServer server(bus.address());
    ASSERT_TRUE(server.ready());
    DbusNotifier notifier(bus.address());
    EXPECT_TRUE(notifier.serverPresent());
    // Greek text and a bare ampersand must arrive unchanged, which the comparisons with the
    // recorded call check.
    const auto id = notifier.notify("Quorvel", "quorvel", "Μας έλειψες!", "Your next level & more", 1, "quorvel");
    ASSERT_TRUE(id);
    const auto got = server.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].appName, "Quorvel");
    EXPECT_EQ(got[0].summary, "Μας έλειψες!");
    EXPECT_EQ(got[0].body, "Your next level & more");
    EXPECT_EQ(got[0].urgency, 1);
    EXPECT_EQ(got[0].desktopEntry, "quorvel");
}

TEST(DeliverRemindersTest, ShowsTheNewestDueReminderAndKeepsTheLaterOnes) {
    test::TempDir dir;
    test::PrivateBus bus(dir.path());
    ASSERT_TRUE(bus.running());
    test::RecordingNotificationServer server(bus.address());
    ASSERT_TRUE(server.ready());
    DbusNotifier notifier(bus.address());
    Storage storage(dir.path() / "data", dir.path() / "cache");
    ReminderSchedule s;
    s.reminders = {reminder("day", 24), reminder("three days", 72), reminder("week", 168)};
    ASSERT_TRUE(s.save(storage));

    struct Case {
        long long hoursLater;
        int shown;
        std::vector<std::string> left;
    };
    // Before the first, at the first, then a week off: the week's reminder only, the older dropped.
    const Case cases[] = {
        {23, 0, {"day", "three days", "week"}}, {24, 1, {"three days", "week"}}, {24 * 8, 1, {}}, {24 * 9, 0, {}}};
    std::vector<std::string> titles;
    // The cases share one stored schedule, so each starts from what the one before left and their
    // order matters. At 192 hours both the 72 and the 168 hour reminders are due, yet the count is
    // 1 and nothing remains.
    for (const Case& c : cases) {
        ManualClock clock(kNow.addSeconds(c.hoursLater * 3600));
        std::string message;
        EXPECT_EQ(deliverDueReminders(storage, clock, notifier, &message), c.shown) << message;
        std::vector<std::string> left;
        // Loaded again from storage, so the check covers what was saved and not just what was in
        // memory.
        for (const auto& n : ReminderSchedule::load(storage).reminders) left.push_back(n.title);
        EXPECT_EQ(left, c.left) << c.hoursLater;
    }
    // Collected over the whole run: "three days" was dropped without ever reaching the server.
    for (const auto& r : server.received()) titles.push_back(r.summary);
    EXPECT_EQ(titles, (std::vector<std::string>{"day", "week"}));
}

// The bus runs but nobody serves notifications. One hour past its time the reminder counts as not
// shown, and it stays in the schedule for a later attempt.
TEST(DeliverRemindersTest, AReminderNoServerTookStaysScheduled) {
    test::TempDir dir;
    test::PrivateBus bus(dir.path());
    ASSERT_TRUE(bus.running());
    DbusNotifier notifier(bus.address());
    Storage storage(dir.path() / "data", dir.path() / "cache");
    ReminderSchedule s;
    s.reminders = {reminder("day", 24)};
    ASSERT_TRUE(s.save(storage));
    ManualClock clock(kNow.addSeconds(25 * 3600));
    std::string message;
    EXPECT_EQ(deliverDueReminders(storage, clock, notifier, &message), 0);
    EXPECT_EQ(ReminderSchedule::load(storage).reminders.size(), 1u);
}

// unitDir and storage are built from dir, so dir has to stay declared before them.
class DesktopNotificationsTest : public ::testing::Test {
protected:
    // A non-empty reason makes the result unavailable. The runner captures the fixture, so the
    // returned object must not outlive it.
    std::unique_ptr<DesktopNotifications> open(const std::string& reason = "") {
        // The program path contains a space on purpose: the service file must quote it as one
        // word.
        auto timer = std::make_unique<SystemdUserTimer>(
            unitDir, "quorvel-reminders-test", std::vector<std::string>{"/opt/my games/quorvel", "--deliver-reminders"},
            [this](const std::vector<std::string>& args) {
                std::string line;
                for (const auto& a : args) line += (line.empty() ? "" : " ") + a;
                commands.push_back(line);
                // Zero reports success to the timer, as an exit status would.
                return 0;
            });
        return std::make_unique<DesktopNotifications>(storage, std::move(timer), reason);
    }
    test::TempDir dir;
    std::filesystem::path unitDir = dir.path() / "units";
    Storage storage{dir.path() / "data", dir.path() / "cache"};
    std::vector<std::string> commands;
};

TEST_F(DesktopNotificationsTest, SchedulingInstallsOneTimerWithEveryTimeAndCancellingRemovesIt) {
    auto n = open();
    ASSERT_TRUE(n->available());
    n->registerChannel(
        {"channel_id_generic", "Default Channel", "Generic notifications", NotificationChannel::Importance::High});
    // Sent out of order (168, 24, 72 hours) to show that the timer file and scheduled() are both
    // sorted by time.
    n->send(reminder("week", 168));
    n->send(reminder("day", 24));
    n->send(reminder("three days", 72));
    // The unit files and commands are checked only after flush().
    n->flush();
    const std::string timer = test::readFile(unitDir / "quorvel-reminders-test.timer");
    EXPECT_NE(timer.find("OnCalendar=2024-03-06 18:07:45\nOnCalendar=2024-03-08 18:07:45\n"
                         "OnCalendar=2024-03-12 18:07:45\n"),
              std::string::npos)
        << timer;
    EXPECT_NE(timer.find("Persistent=true"), std::string::npos);
    const std::string service = test::readFile(unitDir / "quorvel-reminders-test.service");
    EXPECT_NE(service.find("ExecStart=\"/opt/my games/quorvel\" \"--deliver-reminders\""), std::string::npos)
        << service;
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), "--user restart quorvel-reminders-test.timer");
    EXPECT_EQ(ReminderSchedule::load(storage).reminders.size(), 3u);
    EXPECT_EQ(n->scheduled().front().title, "day");

    // Cleared so that the exact comparison below sees the commands of the cancellation alone.
    commands.clear();
    n->cancelAll();
    n->flush();
    EXPECT_FALSE(std::filesystem::exists(unitDir / "quorvel-reminders-test.timer"));
    EXPECT_EQ(commands,
              (std::vector<std::string>{"--user disable --now quorvel-reminders-test.timer", "--user daemon-reload"}));
    EXPECT_TRUE(ReminderSchedule::load(storage).reminders.empty());
    // Cancelling removes reminders but keeps the registered channel.
    EXPECT_EQ(ReminderSchedule::load(storage).channels.size(), 1u);
}

// With a reason given, sending and cancelling have no effect: no command runs and no schedule file
// appears.
TEST_F(DesktopNotificationsTest, OffWhereTheDesktopLacksAPieceAndSaysWhy) {
    auto n = open("no notification server");
    EXPECT_FALSE(n->available());
    EXPECT_EQ(n->unavailableReason(), "no notification server");
    n->send(reminder("day", 24));
    n->cancelAll();
    EXPECT_TRUE(n->scheduled().empty());
    EXPECT_TRUE(commands.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "data" / "reminders.json"));
}

// systemd expands % and $ in ExecStart, so both are doubled, while quotes and backslashes get a
// backslash: 100% becomes "100%%".
TEST(SystemdUserTimerTest, ExecWordsSurviveSystemdsQuoting) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/quorvel", "\"/usr/bin/quorvel\""},
        {"/home/me/my games", "\"/home/me/my games\""},
        {"100%", "\"100%%\""},
        {"$HOME", "\"$$HOME\""},
        {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(SystemdUserTimer::quoteForExec(in), out) << in;
    // A trailing slash does not change the unit name, but a different folder does, so two folders
    // do not share a timer.
    EXPECT_EQ(SystemdUserTimer::unitNameFor("/a/b"), SystemdUserTimer::unitNameFor("/a/b/"));
    EXPECT_NE(SystemdUserTimer::unitNameFor("/a/b"), SystemdUserTimer::unitNameFor("/a/c"));
}

}  // namespace
}  // namespace qv
