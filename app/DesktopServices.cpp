#include "app/DesktopServices.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app/Options.h"
#include "platform/core/Clock.h"
#include "platform/core/Context.h"
#include "platform/io/Storage.h"
#include "platform/services/DbusNotifier.h"
#include "platform/services/DesktopNotifications.h"
#include "platform/services/Reachability.h"
#include "platform/services/SystemdUserTimer.h"
#include "platform/services/TestStore.h"

namespace qv {

std::string executablePath() {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "quorvel";
    return std::string(buf, static_cast<size_t>(n));
}

DesktopServices::DesktopServices(const Options& options, Storage& storage, Clock& clock) {
    purchases_ = std::make_unique<TestStore>(storage, clock);
    if (options.headless) {
        reachability_ = std::make_unique<FixedReachability>(true);
        notifications_ = std::make_unique<RecordingNotifications>();
        return;
    }
    reachability_ = std::make_unique<DesktopReachability>();
    DbusNotifier bus;
    std::string reason = DesktopNotifications::probeDesktop(bus);
    const std::filesystem::path dataDir = std::filesystem::absolute(storage.dataDir());
    auto timer = std::make_unique<SystemdUserTimer>(
        SystemdUserTimer::defaultUnitDir(), SystemdUserTimer::unitNameFor(dataDir),
        std::vector<std::string>{executablePath(), "--deliver-reminders", "--data-dir", dataDir.string()});
    notifications_ = std::make_unique<DesktopNotifications>(storage, std::move(timer), reason);
}

DesktopServices::~DesktopServices() = default;

void DesktopServices::install(Context& context) {
    context.purchases = purchases_.get();
    context.reachability = reachability_.get();
    context.notifications = notifications_.get();
}

int deliverRemindersCommand(const Options& options) {
    const std::string dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    Storage storage(dataDir, options.cacheDir.empty() ? defaultCacheDir() : options.cacheDir);
    SystemClock clock;
    DbusNotifier bus;
    std::string message;
    deliverDueReminders(storage, clock, bus, &message);
    std::printf("quorvel: reminders: %s\n", message.c_str());
    return 0;
}

}  // namespace qv
