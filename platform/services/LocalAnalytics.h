#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/services/Analytics.h"

namespace qv {

/// Our own analytics service for the desktop: it "starts" on a worker thread (there is no
/// network to reach, so the start completes after a short hand-shake delay) and appends custom
/// events as JSON lines to `events.jsonl` in its folder. The opt-out is kept in a marker file,
/// so it holds across runs.
class LocalAnalytics final : public Analytics {
public:
    /// `folder` is created if missing; `startDelayMs` is how long the simulated start takes.
    explicit LocalAnalytics(std::filesystem::path folder, int startDelayMs = 50);
    ~LocalAnalytics() override;

    void start(const std::string& environment, std::function<void()> completion) override;
    State state() const override { return state_.load(); }
    std::vector<std::string> checkForRequiredConsents() override { return {}; }
    void customEvent(const std::string& name, const std::map<std::string, int>& parameters) override;
    void optOut() override;
    bool optedOut() const override;

    std::filesystem::path eventLog() const { return folder_ / "events.jsonl"; }
    /// The log is kept under this size: when a line would pass it, the log becomes
    /// "events.jsonl.1" (replacing an older one) and a new log starts.
    static constexpr long long kMaxLogBytes = 1 << 20;
    /// Replaces kMaxLogBytes (tests).
    void setMaxLogBytes(long long bytes) { maxLogBytes_ = bytes; }
    const std::string& environment() const { return environment_; }
    /// Waits for a running start to finish (tests).
    void join();
    /// Shutdown: a start still under way is abandoned at once (its completion never runs).
    void stop();

private:
    void appendLine(const std::string& text);

    std::filesystem::path folder_;
    int startDelayMs_;
    long long maxLogBytes_ = kMaxLogBytes;
    std::string environment_;
    std::atomic<State> state_{State::Uninitialized};
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

}  // namespace qv
