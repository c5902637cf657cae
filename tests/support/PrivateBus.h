/*
 * Gives tests a real D-Bus session bus with a notification service on it. PrivateBus starts the
 * daemon and waits for its socket; RecordingNotificationServer then connects to address(), claims
 * the notification name and handles calls on its own thread. Notify stores what it reads under a
 * mutex, and received() hands the test a copy. The bus has to be up before the server is built,
 * and ready() tells whether the name was obtained.
 */
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qv::test {

/// A private D-Bus session bus: its own dbus-daemon on a socket in `dir`, stopped with the object.
class PrivateBus {
public:
    explicit PrivateBus(const std::filesystem::path& dir) {
        const std::string socket = (dir / "bus").string();
        address_ = "unix:path=" + socket;
        // With --nofork the daemon stays our direct child, so pid_ is the process that the
        // destructor stops.
        std::vector<std::string> words{"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address_};
        std::vector<char*> argv;
        // argv points into the strings of words, so words must not change until the spawn is done.
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        // posix_spawnp returns an error number and not -1, so anything but 0 is a failure. A pid_
        // of 0 then stands for no daemon.
        if (posix_spawnp(&pid_, "dbus-daemon", nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
        // The socket file appears when the daemon binds it, a moment before it answers: wait
        // until a connection goes through (a loaded machine can take seconds).
        for (int i = 0; i < 1000 && pid_ && !accepts(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Tries a real connection, since the socket file alone does not prove that the daemon listens.
    static bool accepts(const std::string& socket) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // sun_path is a short fixed array, so dir has to be a short path.
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", socket.c_str());
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        return ok;
    }
    ~PrivateBus() {
        if (!pid_) return;
        ::kill(pid_, SIGTERM);
        // Waiting for the child reaps it and makes sure it is gone when the destructor returns.
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    // Tells that the daemon was spawned, not that it answered within the wait of about 10 s.
    bool running() const { return pid_ != 0; }
    const std::string& address() const { return address_; }

private:
    pid_t pid_ = 0;
    std::string address_;
};

/// A notification server on a bus that records every Notify call it receives.
class RecordingNotificationServer {
public:
    struct Received {
        std::string appName, icon, summary, body;
        // Stays -1 when the call carries no urgency hint.
        int urgency = -1;
        std::string desktopEntry;
    };

    explicit RecordingNotificationServer(const std::string& address) {
        sd_bus_new(&bus_);
        sd_bus_set_address(bus_, address.c_str());
        // Makes the connection say Hello to the daemon, which a bus requires before it passes on
        // other messages.
        sd_bus_set_bus_client(bus_, 1);
        // On this early return ready_ stays false and no thread exists, which is why the
        // destructor tests joinable().
        if (sd_bus_start(bus_) < 0) return;
        sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                 kVtable, this);
        if (sd_bus_request_name(bus_, "org.freedesktop.Notifications", 0) < 0) return;
        ready_ = true;
        // sd-bus connections are not thread-safe, so from here until the join only this thread
        // touches bus_. Notify runs on it too, inside sd_bus_process.
        thread_ = std::thread([this] {
            while (!stop_) {
                int r = sd_bus_process(bus_, nullptr);
                // A positive result means that work was done and more may be queued, so drain it
                // before waiting.
                if (r > 0) continue;
                if (r < 0) break;
                // The timeout is in microseconds: 20 ms, after which stop_ is looked at again.
                sd_bus_wait(bus_, 20000);
            }
        });
    }
    ~RecordingNotificationServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        sd_bus_flush_close_unref(bus_);
    }
    bool ready() const { return ready_; }
    std::vector<Received> received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

private:
    static int Notify(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* s = static_cast<RecordingNotificationServer*>(self);
        Received got;
        const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        std::uint32_t replaces = 0;
        if (sd_bus_message_read(m, "susss", &app, &replaces, &icon, &summary, &body) < 0) return -EINVAL;
        // The strings read belong to the message, so they are copied into got.
        got.appName = app;
        got.icon = icon;
        got.summary = summary;
        got.body = body;
        // Arguments are read in order, so the actions must be skipped to reach the hints.
        sd_bus_message_skip(m, "as");
        sd_bus_message_enter_container(m, 'a', "{sv}");
        while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
            const char* key = nullptr;
            sd_bus_message_read(m, "s", &key);
            const std::string k = key ? key : "";
            if (k == "urgency") {
                std::uint8_t u = 0;
                sd_bus_message_read(m, "v", "y", &u);
                got.urgency = u;
            } else if (k == "desktop-entry") {
                const char* v = nullptr;
                sd_bus_message_read(m, "v", "s", &v);
                got.desktopEntry = v ? v : "";
            } else {
                // An unread value would make leaving the entry fail and stop the walk through the
                // hints.
                sd_bus_message_skip(m, "v");
            }
            sd_bus_message_exit_container(m);
        }
        sd_bus_message_exit_container(m);
        std::uint32_t id = 0;
        {
            std::lock_guard<std::mutex> lock(s->mutex_);
            s->received_.push_back(got);
            // The id is the count after the push, so the first notification gets 1. The replaces
            // id is read but not used.
            id = static_cast<std::uint32_t>(s->received_.size());
        }
        return sd_bus_reply_method_return(m, "u", id);
    }
    static int Capabilities(sd_bus_message* m, void*, sd_bus_error*) {
        // An array is passed as its length followed by its items: one capability, "body".
        return sd_bus_reply_method_return(m, "as", 1, "body");
    }

    // sd-bus keeps a pointer to this table, so it has to outlive the connection; being static
    // ensures that. The signature must match the order in which Notify reads.
    static inline const sd_bus_vtable kVtable[] = {
        SD_BUS_VTABLE_START(0), SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", Notify, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("GetCapabilities", "", "as", Capabilities, SD_BUS_VTABLE_UNPRIVILEGED), SD_BUS_VTABLE_END};

    sd_bus* bus_ = nullptr;
    bool ready_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Received> received_;
};

}  // namespace qv::test
