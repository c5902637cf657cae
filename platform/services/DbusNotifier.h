#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct sd_bus;

namespace qv {

/// The desktop's notification server (org.freedesktop.Notifications) over the D-Bus session bus.
class DbusNotifier {
public:
    /// busAddress empty: the user's session bus (DBUS_SESSION_BUS_ADDRESS, else the runtime dir).
    explicit DbusNotifier(std::string busAddress = "");
    ~DbusNotifier();
    DbusNotifier(const DbusNotifier&) = delete;
    DbusNotifier& operator=(const DbusNotifier&) = delete;

    /// Connected to a bus.
    bool connected() const { return bus_ != nullptr; }
    /// A notification server owns its name on the bus, or the bus can start one.
    bool serverPresent();
    /// Shows a notification; its id, or nothing when no server took it. urgency: 0 low,
    /// 1 normal, 2 critical.
    std::optional<std::uint32_t> notify(const std::string& appName, const std::string& icon, const std::string& title,
                                        const std::string& body, int urgency, const std::string& desktopEntry);
    const std::string& lastError() const { return lastError_; }

private:
    sd_bus* bus_ = nullptr;
    std::string lastError_;
};

}  // namespace qv
