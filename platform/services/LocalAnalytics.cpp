#include "platform/services/LocalAnalytics.h"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

namespace qv {

LocalAnalytics::LocalAnalytics(std::filesystem::path folder, int startDelayMs)
    : folder_(std::move(folder)), startDelayMs_(startDelayMs) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
}

LocalAnalytics::~LocalAnalytics() { join(); }

void LocalAnalytics::join() {
    if (worker_.joinable()) worker_.join();
}

void LocalAnalytics::start(const std::string& environment, std::function<void()> completion) {
    if (state_.load() == State::Initializing) return;
    join();
    environment_ = environment;
    state_ = State::Initializing;
    worker_ = std::thread([this, completion = std::move(completion)] {
        std::this_thread::sleep_for(std::chrono::milliseconds(startDelayMs_));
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
    std::ofstream out(eventLog(), std::ios::app);
    out << line.dump() << '\n';
}

void LocalAnalytics::optOut() { std::ofstream(folder_ / "opted-out") << "1\n"; }

bool LocalAnalytics::optedOut() const {
    std::error_code ec;
    return std::filesystem::exists(folder_ / "opted-out", ec);
}

}  // namespace qv
