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
class Clipboard;
class InstalledApps;
class ShareSheet;

/// The outside services of one run: the test store, the network state, the reminders, the
/// clipboard, the share sheet and the installed apps. In a window they are the desktop's own; headless, everything that
/// would reach outside the game (the network, systemd, the notification server, the desktop's clipboard and apps, the
/// player's pictures folder) is replaced by a fixed or recording double,
/// so a scripted run is the same on every machine. The store and its ledger are local files and
/// stay real.
class DesktopServices {
public:
    DesktopServices(const Options& options, Storage& storage, Clock& clock);
    ~DesktopServices();
    /// Puts the services into the context (after its URL opener is set: sharing opens links).
    void install(Context& context);

    PurchaseService& purchases() { return *purchases_; }
    NotificationService& notifications() { return *notifications_; }

private:
    std::unique_ptr<PurchaseService> purchases_;
    std::unique_ptr<Reachability> reachability_;
    std::unique_ptr<NotificationService> notifications_;
    std::unique_ptr<Clipboard> clipboard_;
    std::unique_ptr<InstalledApps> installedApps_;
    std::unique_ptr<ShareSheet> shareSheet_;
    bool headless_ = false;
    Storage& storage_;
    Clock& clock_;
};

/// `quorvel --deliver-reminders`: shows the reminder that is due, prints one line, returns the
/// exit code.
int deliverRemindersCommand(const Options& options);

/// The running program's own path, for the command the reminders' timer runs.
std::string executablePath();

}  // namespace qv
