#pragma once

#include <string>
#include <vector>

#include "platform/core/DateTime.h"

namespace qv {

/// A channel notifications are sent on, with the settings a phone's notification service knows.
struct NotificationChannel {
    enum class Importance { Low, Default, High };
    std::string id;
    std::string name;
    std::string description;
    Importance importance = Importance::Default;
    bool showBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    bool canBypassDnd = false;
    /// Shown on the lock screen without their text.
    bool lockScreenPrivate = true;
};

/// A notification to show at a local date and time.
struct LocalNotification {
    std::string title;
    std::string text;
    std::string smallIcon;
    DateTime fireTime;
    std::string channelId;
};

/// Local notifications that reach the player while the game is closed.
class NotificationService {
public:
    virtual ~NotificationService() = default;
    /// False where the desktop has no way to deliver them (then every call does nothing).
    virtual bool available() const = 0;
    /// Why they are off, in a few words; "" while available.
    virtual std::string unavailableReason() const = 0;
    virtual void registerChannel(const NotificationChannel& channel) = 0;
    virtual void send(const LocalNotification& notification) = 0;
    virtual void cancelAll() = 0;
    /// What is scheduled and not yet shown, in time order.
    virtual std::vector<LocalNotification> scheduled() const = 0;
};

/// Keeps the schedule in memory (headless runs, tests of the game's rules).
class RecordingNotifications final : public NotificationService {
public:
    bool available() const override { return true; }
    std::string unavailableReason() const override { return ""; }
    void registerChannel(const NotificationChannel& channel) override { channels.push_back(channel); }
    void send(const LocalNotification& n) override { pending.push_back(n); }
    void cancelAll() override {
        pending.clear();
        ++cancels;
    }
    std::vector<LocalNotification> scheduled() const override { return pending; }

    std::vector<NotificationChannel> channels;
    std::vector<LocalNotification> pending;
    int cancels = 0;
};

}  // namespace qv
