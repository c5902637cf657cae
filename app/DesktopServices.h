#pragma once

#include <memory>
#include <string>

namespace qv {

struct Context;
struct Options;
class Storage;
class Clock;
class PurchaseService;
class Reachability;
class NotificationService;

/// The outside services of one run: the test store, the network state and the reminders. In a
/// window they are the desktop's own; headless, everything that would reach outside the game
/// (the network, systemd, the notification server) is replaced by a fixed or recording double,
/// so a scripted run is the same on every machine. The store and its ledger are local files and
/// stay real.
class DesktopServices {
public:
    DesktopServices(const Options& options, Storage& storage, Clock& clock);
    ~DesktopServices();
    /// Puts the services into the context.
    void install(Context& context);

    PurchaseService& purchases() { return *purchases_; }
    NotificationService& notifications() { return *notifications_; }

private:
    std::unique_ptr<PurchaseService> purchases_;
    std::unique_ptr<Reachability> reachability_;
    std::unique_ptr<NotificationService> notifications_;
};

/// `quorvel --deliver-reminders`: shows the reminder that is due, prints one line, returns the
/// exit code.
int deliverRemindersCommand(const Options& options);

/// The running program's own path, for the command the reminders' timer runs.
std::string executablePath();

}  // namespace qv
