/*
 * Runs a delayed start on a worker thread and appends events to a size-limited log on the caller's
 * thread. The mutex and condition variable guard only the stop flag, which lets a shutdown cut the
 * delay short, while the state is atomic and can be polled from elsewhere. Events do not wait for
 * the start: only the opt-out marker holds them back.
 */
#include "platform/services/LocalAnalytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

namespace qv {

LocalAnalytics::LocalAnalytics(std::filesystem::path folder, int startDelayMs)
    : folder_(std::move(folder)), startDelayMs_(startDelayMs) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
}

LocalAnalytics::~LocalAnalytics() { stop(); }

void LocalAnalytics::join() {
    if (worker_.joinable()) worker_.join();
}

void LocalAnalytics::stop() {
    {
        // The flag changes under the mutex so the worker cannot miss it between its test and its
        // wait. The lock is released before joining, because the worker needs it to wake up.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    join();
}

void LocalAnalytics::start(const std::string& environment, std::function<void()> completion) {
    if (state_.load() == State::Initializing) return;
    // A finished worker stays joinable, and assigning over a joinable std::thread would terminate
    // the program.
    join();
    environment_ = environment;
    state_ = State::Initializing;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = false;
    }
    worker_ = std::thread([this, completion = std::move(completion)] {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (wake_.wait_for(lock, std::chrono::milliseconds(startDelayMs_), [this] { return stopping_; })) return;
        }
        // Set before the completion runs, on this worker thread, so the callback already sees
        // Initialized.
        state_ = State::Initialized;
        if (completion) completion();
    });
}

void LocalAnalytics::customEvent(const std::string& name, const std::map<std::string, int>& parameters) {
    if (optedOut()) return;
    nlohmann::ordered_json line;
    line["event"] = name;
    line["parameters"] = parameters;
    line["environment"] = environment_;
    // dump() without an indent escapes line breaks inside strings, so each event stays on one
    // line.
    appendLine(line.dump() + '\n');
}

void LocalAnalytics::appendLine(const std::string& text) {
    const std::filesystem::path log = eventLog();
    std::error_code ec;
    const auto size = std::filesystem::file_size(log, ec);
    // With the limit at 1048576, a log of 1048500 bytes and a line of 100 make 1048600, so the log
    // is renamed first. A missing log sets ec and skips this.
    if (!ec && static_cast<long long>(size + text.size()) > maxLogBytes_) {
        std::filesystem::path old = log;
        old += ".1";
        std::filesystem::rename(log, old, ec);
    }
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    // One write of the whole line; a line the disk took only part of is cut off again, so the
    // log never ends in half a line.
    struct stat st {};
    const off_t before = ::fstat(fd, &st) == 0 ? st.st_size : -1;
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n != static_cast<ssize_t>(text.size()) && before >= 0) (void)::ftruncate(fd, before);
    ::close(fd);
}

void LocalAnalytics::optOut() { std::ofstream(folder_ / "opted-out") << "1\n"; }

bool LocalAnalytics::optedOut() const {
    std::error_code ec;
    return std::filesystem::exists(folder_ / "opted-out", ec);
}

}  // namespace qv
