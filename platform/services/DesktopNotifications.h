#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/services/Notifications.h"
#include "platform/services/SystemdUserTimer.h"

namespace qv {

class Storage;
class Clock;
class DbusNotifier;

/// The reminders' schedule, a file in the data dir: the channels and the notifications still to
/// show, with their texts, so the delivery command needs nothing else.
struct ReminderSchedule {
    static constexpr std::string_view kFileName = "reminders.json";
    std::vector<NotificationChannel> channels;
    std::vector<LocalNotification> reminders;

    static ReminderSchedule load(const Storage& storage);
    bool save(Storage& storage) const;
};

/// Local notifications on a Linux desktop: the schedule file, a user systemd timer that runs the
/// delivery command at each time, and the freedesktop notification server that shows them. The
/// timer is driven from a worker thread, so pausing or resuming never waits on systemctl; only
/// the newest schedule is applied. Off where no user systemd or no notification server exists.
class DesktopNotifications final : public NotificationService {
public:
    /// reason: why they are off ("" when the desktop has both pieces).
    DesktopNotifications(Storage& storage, std::unique_ptr<SystemdUserTimer> timer, std::string reason);
    /// Applies the last schedule asked for, then stops the worker.
    ~DesktopNotifications() override;

    /// Looks for both pieces on this desktop: a running user systemd and a notification server on
    /// the session bus. "" when both are there.
    static std::string probeDesktop(DbusNotifier& bus);

    bool available() const override { return reason_.empty(); }
    std::string unavailableReason() const override { return reason_; }
    void registerChannel(const NotificationChannel& channel) override;
    void send(const LocalNotification& notification) override;
    void cancelAll() override;
    std::vector<LocalNotification> scheduled() const override { return schedule_.reminders; }

    /// Waits until the worker has applied everything asked so far (tests, quitting).
    void flush();

private:
    void changed();
    void work();

    Storage& storage_;
    std::unique_ptr<SystemdUserTimer> timer_;
    std::string reason_;
    ReminderSchedule schedule_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<std::vector<DateTime>> wanted_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread worker_;
};

/// The delivery command (`quorvel --deliver-reminders`): shows the newest reminder that is due
/// and drops older due ones (a player back after a week gets one reminder, not three); the rest
/// stay scheduled. A reminder the server did not take stays for the next run. Returns how many
/// were shown; `message` says what happened in one line.
int deliverDueReminders(Storage& storage, const Clock& clock, DbusNotifier& bus, std::string* message);

}  // namespace qv
