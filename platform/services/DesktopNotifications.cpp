/*
 * Keeps reminders in a JSON file and has a systemd timer wake a separate delivery run when they
 * fall due. Calls from the game edit schedule_, save it, and pass only the fire times to a worker
 * thread through wanted_, which mutex_ guards together with busy_ and stop_. The worker alone arms
 * or disarms the timer, so the caller never waits for it. The delivery run shares nothing with the
 * game but the file: it reloads the schedule, shows one reminder and writes back those still to
 * come.
 */
#include "platform/services/DesktopNotifications.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Clock.h"
#include "platform/io/Storage.h"
#include "platform/services/DbusNotifier.h"

namespace qv {

namespace {

const char* importanceName(NotificationChannel::Importance i) {
    switch (i) {
        case NotificationChannel::Importance::Low:
            return "low";
        case NotificationChannel::Importance::High:
            return "high";
        default:
            return "default";
    }
}

// Reads back what importanceName writes; an unknown word becomes Default instead of failing the
// load.
NotificationChannel::Importance importanceOf(const std::string& s) {
    if (s == "low") return NotificationChannel::Importance::Low;
    if (s == "high") return NotificationChannel::Importance::High;
    return NotificationChannel::Importance::Default;
}

}  // namespace

// Gives an empty schedule when the file is absent or is not a JSON object. Otherwise the reminders
// come back sorted by time, which deliverDueReminders relies on.
ReminderSchedule ReminderSchedule::load(const Storage& storage) {
    ReminderSchedule s;
    const auto text = storage.readWhole(std::string(kFileName));
    if (!text) return s;
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) return s;
    try {
        for (const auto& c : j.value("channels", nlohmann::json::array())) {
            NotificationChannel ch;
            ch.id = c.at("id").get<std::string>();
            ch.name = c.value("name", "");
            ch.description = c.value("description", "");
            ch.importance = importanceOf(c.value("importance", "default"));
            s.channels.push_back(ch);
        }
        for (const auto& r : j.value("reminders", nlohmann::json::array())) {
            const auto when = DateTime::parse(r.at("fireTime").get<std::string>());
            // A time that does not parse costs only this reminder, while a missing fireTime or a
            // value of the wrong type throws and empties the whole schedule.
            if (!when) continue;
            LocalNotification n;
            n.fireTime = *when;
            n.title = r.value("title", "");
            n.text = r.value("text", "");
            n.smallIcon = r.value("smallIcon", "");
            n.channelId = r.value("channel", "");
            s.reminders.push_back(n);
        }
    } catch (const nlohmann::json::exception&) {
        // Returns a fresh object rather than s, so a half-read schedule is never used.
        return {};
    }
    // Stable, so reminders with equal times keep their order in the file.
    std::stable_sort(s.reminders.begin(), s.reminders.end(),
                     [](const LocalNotification& a, const LocalNotification& b) { return a.fireTime < b.fireTime; });
    return s;
}

// The texts must be valid UTF-8, because dump throws on anything else.
bool ReminderSchedule::save(Storage& storage) const {
    nlohmann::ordered_json j;
    auto channelList = nlohmann::ordered_json::array();
    for (const NotificationChannel& c : channels)
        channelList.push_back({{"id", c.id},
                               {"name", c.name},
                               {"description", c.description},
                               {"importance", importanceName(c.importance)}});
    auto list = nlohmann::ordered_json::array();
    for (const LocalNotification& n : reminders)
        list.push_back({{"fireTime", n.fireTime.format()},
                        {"title", n.title},
                        {"text", n.text},
                        {"smallIcon", n.smallIcon},
                        {"channel", n.channelId}});
    j["channels"] = std::move(channelList);
    j["reminders"] = std::move(list);
    return storage.writeAtomic(std::string(kFileName), j.dump(1) + "\n");
}

DesktopNotifications::DesktopNotifications(Storage& storage, std::unique_ptr<SystemdUserTimer> timer,
                                           std::string reason)
    : storage_(storage), timer_(std::move(timer)), reason_(std::move(reason)) {
    // available() looks only at reason_, so a missing timer must always leave a reason there;
    // otherwise the worker would start and use a null timer_.
    if (!timer_ && reason_.empty()) reason_ = "no timer";
    schedule_ = ReminderSchedule::load(storage_);
    // Started last, once the members the worker uses have been built.
    if (available()) worker_ = std::thread([this] { work(); });
}

// The worker is joined here, before any member it uses is destroyed. Without a worker there is
// nothing to stop.
DesktopNotifications::~DesktopNotifications() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

// Reports the first piece found missing. The bus is checked before the server because
// serverPresent also returns false without a connection, which would give the wrong reason.
std::string DesktopNotifications::probeDesktop(DbusNotifier& bus) {
    if (!SystemdUserTimer::userManagerRunning()) return "no user systemd";
    if (!bus.connected()) return "no session bus";
    if (!bus.serverPresent()) return "no notification server";
    return "";
}

// A channel with a known id is replaced, not added twice. Only the file is written, since channels
// do not affect the times the timer is armed with.
void DesktopNotifications::registerChannel(const NotificationChannel& channel) {
    if (!available()) return;
    auto it = std::find_if(schedule_.channels.begin(), schedule_.channels.end(),
                           [&](const NotificationChannel& c) { return c.id == channel.id; });
    if (it != schedule_.channels.end())
        *it = channel;
    else
        schedule_.channels.push_back(channel);
    schedule_.save(storage_);
}

void DesktopNotifications::send(const LocalNotification& notification) {
    if (!available()) return;
    schedule_.reminders.push_back(notification);
    std::stable_sort(schedule_.reminders.begin(), schedule_.reminders.end(),
                     [](const LocalNotification& a, const LocalNotification& b) { return a.fireTime < b.fireTime; });
    changed();
}

void DesktopNotifications::cancelAll() {
    if (!available()) return;
    schedule_.reminders.clear();
    changed();
}

// Saves before waking the worker, so the file is written before the timer is armed for the new
// times.
void DesktopNotifications::changed() {
    schedule_.save(storage_);
    std::vector<DateTime> times;
    for (const LocalNotification& n : schedule_.reminders) times.push_back(n.fireTime);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Overwrites a list the worker has not taken yet. An empty list still counts as a request,
        // to disarm the timer; only an empty optional means there is nothing to do.
        wanted_ = std::move(times);
    }
    wake_.notify_all();
}

// Both conditions are needed: while the timer is being set, wanted_ is already empty but busy_ is
// still true.
void DesktopNotifications::flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !wanted_ && !busy_; });
}

void DesktopNotifications::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || wanted_; });
        if (!wanted_) break;  // stopping with nothing left to apply
        std::vector<DateTime> times = std::move(*wanted_);
        wanted_.reset();
        // Set under the same lock that cleared wanted_, so flush cannot see a moment that looks
        // idle between the two.
        busy_ = true;
        // Released during the timer call so that changed() can post a newer list without waiting.
        lock.unlock();
        // Only the newest schedule matters: one asked for while this runs replaces it next.
        if (times.empty())
            timer_->disarm();
        else
            timer_->arm(times);
        lock.lock();
        busy_ = false;
        idle_.notify_all();
        // A list posted during the timer call is still applied before stopping.
        if (stop_ && !wanted_) break;
    }
    idle_.notify_all();
}

int deliverDueReminders(Storage& storage, const Clock& clock, DbusNotifier& bus, std::string* message) {
    ReminderSchedule s = ReminderSchedule::load(storage);
    const DateTime now = clock.now();
    std::vector<LocalNotification> due, later;
    // With reminders at 9:00, 10:00 and 20:00 and a clock at 12:00, the first two go to due and
    // the third to later. The 10:00 one is shown, the 9:00 one is dropped and the 20:00 one stays
    // in the file.
    for (const LocalNotification& n : s.reminders) (n.fireTime < now || n.fireTime == now ? due : later).push_back(n);
    auto say = [&](const std::string& m) {
        if (message) *message = m;
    };
    if (due.empty()) {
        say("no reminder is due");
        return 0;
    }
    // The last entry is the newest because load sorted the list.
    const LocalNotification& newest = due.back();
    // Only a Low channel changes this, to 0; an unknown channel id keeps 1.
    int urgency = 1;
    for (const NotificationChannel& c : s.channels)
        if (c.id == newest.channelId && c.importance == NotificationChannel::Importance::Low) urgency = 0;
    const auto id = bus.notify("Quorvel", "quorvel", newest.title, newest.text, urgency, "quorvel");
    if (!id) {
        say("the notification server did not take the reminder: " + bus.lastError());
        return 0;
    }
    // Written only after the server took the reminder, so the early return above leaves the file
    // as it was and the next run tries again.
    s.reminders = later;
    s.save(storage);
    say("showed \"" + newest.title + "\"" +
        (due.size() > 1 ? " and dropped " + std::to_string(due.size() - 1) + " older reminder(s)" : std::string()));
    return 1;
}

}  // namespace qv
