/*
 * Reaches the desktop's notification server through blocking sd-bus calls. The constructor tries
 * the connection once; a failure leaves bus_ null for good, and serverPresent and notify test that
 * before anything else. Both copy what they need out of a reply before releasing it. The reason
 * for a failed connection or a failed Notify call stays in lastError_.
 */
#include "platform/services/DbusNotifier.h"

#include <systemd/sd-bus.h>

#include <cstring>

namespace qv {

namespace {
constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
}  // namespace

DbusNotifier::DbusNotifier(std::string busAddress) {
    int r = 0;
    if (busAddress.empty()) {
        r = sd_bus_open_user(&bus_);
    } else {
        r = sd_bus_new(&bus_);
        if (r >= 0) r = sd_bus_set_address(bus_, busAddress.c_str());
        // Marks the other end as a bus daemon rather than a direct peer, so that sd-bus sends the
        // Hello call a bus expects first.
        if (r >= 0) r = sd_bus_set_bus_client(bus_, 1);
        if (r >= 0) r = sd_bus_start(bus_);
    }
    if (r < 0) {
        lastError_ = std::string("no session bus: ") + std::strerror(-r);
        // sd_bus_unref returns null, which is what makes connected() report false.
        bus_ = sd_bus_unref(bus_);
    }
}

DbusNotifier::~DbusNotifier() {
    if (bus_) sd_bus_flush_close_unref(bus_);
}

bool DbusNotifier::serverPresent() {
    if (!bus_) return false;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int has = 0;
    int r = sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "NameHasOwner", &error, &reply, "s", kName);
    if (r >= 0) r = sd_bus_message_read(reply, "b", &has);
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    if (r >= 0 && has) return true;

    // A server the bus starts on demand counts as present too.
    reply = nullptr;
    error = SD_BUS_ERROR_NULL;
    bool activatable = false;
    r = sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "ListActivatableNames", &error, &reply, "");
    char** names = nullptr;
    if (r >= 0 && sd_bus_message_read_strv(reply, &names) >= 0 && names) {
        // The array and its strings belong to the caller, so the loop goes on after a match to
        // free every one.
        for (char** n = names; *n; ++n) {
            activatable = activatable || std::strcmp(*n, kName) == 0;
            free(*n);
        }
        free(names);
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return activatable;
}

// In the call, the 0 after the body is the length of the empty actions array and the 2 counts the
// hint pairs. A replaces_id of 0 asks for a new notification, and -1 leaves the expiry to the
// server.
std::optional<std::uint32_t> DbusNotifier::notify(const std::string& appName, const std::string& icon,
                                                  const std::string& title, const std::string& body, int urgency,
                                                  const std::string& desktopEntry) {
    if (!bus_) return std::nullopt;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    // The hint travels as one byte from 0 to 2: -1 is sent as 0, and 7 as 2.
    const std::uint8_t level = static_cast<std::uint8_t>(urgency < 0 ? 0 : urgency > 2 ? 2 : urgency);
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
    int r = sd_bus_call_method(bus_, kName, kPath, kName, "Notify", &error, &reply, "susssasa{sv}i", appName.c_str(),
                               std::uint32_t{0}, icon.c_str(), title.c_str(), body.c_str(), 0, 2, "urgency", "y", level,
                               "desktop-entry", "s", desktopEntry.c_str(), std::int32_t{-1});
    std::uint32_t id = 0;
    if (r >= 0) r = sd_bus_message_read(reply, "u", &id);
    if (r < 0) lastError_ = error.message ? error.message : std::strerror(-r);
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    if (r < 0) return std::nullopt;
    return id;
}

}  // namespace qv
