#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace qv {

/// Work an ad service hands back to the game later, on the main thread: each entry runs once
/// its time has come, from the service's `update`, in the order it was posted.
class AdTimers {
public:
    void post(double delaySeconds, std::function<void()> fn) {
        pending_.push_back({now_ + delaySeconds, std::move(fn)});
    }
    void advance(double seconds) {
        now_ += seconds;
        // Run what is due; work posted while running waits for the next frame.
        std::vector<Entry> due;
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->at <= now_ + 1e-9) {
                due.push_back(std::move(*it));
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
        for (Entry& e : due) e.fn();
    }
    double now() const { return now_; }
    bool empty() const { return pending_.empty(); }

private:
    struct Entry {
        double at;
        std::function<void()> fn;
    };
    double now_ = 0;
    std::vector<Entry> pending_;
};

}  // namespace qv
