/*
 * Chooses the implementation behind each outside service once, in the constructor, from the
 * headless option and one environment variable. install() then lends the results to the context as
 * plain pointers and builds the share sheet, which needs the context's URL opener. The reminder
 * command at the end is a separate way in: it makes its own storage, clock and bus and does not
 * build this class.
 */
#include "app/DesktopServices.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Options.h"
#include "platform/core/Clipboard.h"
#include "platform/core/Clock.h"
#include "platform/core/Context.h"
#include "platform/io/Storage.h"
#include "platform/sdl/SdlClipboard.h"
#include "platform/services/DbusNotifier.h"
#include "platform/services/DesktopNotifications.h"
#include "platform/services/InstalledApps.h"
#include "platform/services/Reachability.h"
#include "platform/services/ShareSheet.h"
#include "platform/services/SystemdUserTimer.h"
#include "platform/services/TestStore.h"

namespace qv {

std::string executablePath() {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "quorvel";
    // readlink() adds no terminating zero, so the string takes its length from the returned count.
    return std::string(buf, static_cast<size_t>(n));
}

DesktopServices::DesktopServices(const Options& options, Storage& storage, Clock& clock)
    : headless_(options.headless), storage_(storage), clock_(clock) {
    purchases_ = std::make_unique<TestStore>(storage, clock);
    // QUORVEL_OFFLINE=1 plays a machine without a network, headless or in the window.
    const char* offline = std::getenv("QUORVEL_OFFLINE");
    // Chosen before the headless branch, so the null checks below keep it in both modes; a value
    // other than exactly 1 is ignored.
    if (offline && std::string(offline) == "1") reachability_ = std::make_unique<FixedReachability>(false);
    if (options.headless) {
        if (!reachability_) reachability_ = std::make_unique<FixedReachability>(true);
        notifications_ = std::make_unique<RecordingNotifications>();
        clipboard_ = std::make_unique<MemoryClipboard>();
        installedApps_ = std::make_unique<FixedInstalledApps>();
        return;
    }
    clipboard_ = std::make_unique<SdlClipboard>();
    installedApps_ = std::make_unique<XdgInstalledApps>();
    if (!reachability_) reachability_ = std::make_unique<DesktopReachability>();
    DbusNotifier bus;
    std::string reason = DesktopNotifications::probeDesktop(bus);
    // Made absolute because the timer's command starts later, where a relative path could mean
    // another directory.
    const std::filesystem::path dataDir = std::filesystem::absolute(storage.dataDir());
    auto timer = std::make_unique<SystemdUserTimer>(
        SystemdUserTimer::defaultUnitDir(), SystemdUserTimer::unitNameFor(dataDir),
        std::vector<std::string>{executablePath(), "--deliver-reminders", "--data-dir", dataDir.string()});
    notifications_ = std::make_unique<DesktopNotifications>(storage, std::move(timer), reason);
}

// Defined here, where the service types are complete, as unique_ptr needs for deleting them. The
// share sheet is declared last of the services and so goes before the clipboard it points to.
DesktopServices::~DesktopServices() = default;

void DesktopServices::install(Context& context) {
    context.purchases = purchases_.get();
    context.reachability = reachability_.get();
    context.notifications = notifications_.get();
    context.clipboard = clipboard_.get();
    context.installedApps = installedApps_.get();
    // Headless runs keep their pictures beside their other files, out of the player's folder.
    auto sheet = std::make_unique<DesktopShareSheet>(
        headless_ ? storage_.cacheDir() / "Pictures" : DesktopShareSheet::defaultPicturesDir(), clipboard_.get(),
        context.urls);
    // The lambda copies this pointer, so the clock must outlive the share sheet.
    Clock* clock = &clock_;
    sheet->stamp = [clock] { return clock->now().format(); };
    shareSheet_ = std::move(sheet);
    context.shareSheet = shareSheet_.get();
}

int deliverRemindersCommand(const Options& options) {
    const std::string dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    Storage storage(dataDir, options.cacheDir.empty() ? defaultCacheDir() : options.cacheDir);
    SystemClock clock;
    DbusNotifier bus;
    std::string message;
    // The outcome is told in the message; the exit code below is 0 whatever it was.
    deliverDueReminders(storage, clock, bus, &message);
    std::printf("quorvel: reminders: %s\n", message.c_str());
    return 0;
}

}  // namespace qv
