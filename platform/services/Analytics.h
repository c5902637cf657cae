#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qv {

/// The online services with their analytics: an asynchronous start, custom events and the
/// player's opt-out.
class Analytics {
public:
    enum class State { Uninitialized, Initializing, Initialized };
    virtual ~Analytics() = default;

    /// Starts the services for an environment ("production"). Returns at once; `completion` runs
    /// when the start has ended, whatever its outcome, possibly on a worker thread.
    virtual void start(const std::string& environment, std::function<void()> completion) = 0;
    virtual State state() const = 0;
    /// Asks which consents the analytics needs; the identifiers arrive on the main thread.
    virtual std::vector<std::string> checkForRequiredConsents() = 0;
    /// Records a custom event with integer parameters; nothing once opted out.
    virtual void customEvent(const std::string& name, const std::map<std::string, int>& parameters) = 0;
    virtual void optOut() = 0;
    virtual bool optedOut() const = 0;
};

}  // namespace qv
