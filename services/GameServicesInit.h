#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <string>

namespace qv {

class Analytics;

/// The online services (analytics) as the game sees them: an asynchronous start that nothing
/// waits for, custom events, and the player's opt-out, kept in the light save record.
class GameServicesInit {
public:
    static constexpr const char* k_Environment = "production";
    /// Set by OnSuccess, possibly from the service's worker thread.
    static std::atomic<bool> isServicesInit;

    /// The service behind these calls (the app's analytics; a test double in tests).
    static void configure(Analytics* service);

    /// Starts the services and returns at once; `onSuccess` runs when the start has ended,
    /// whatever its outcome; `onError` receives the message of anything the start threw.
    static void Initialize(std::function<void()> onSuccess, std::function<void(const std::string&)> onError);
    static void OnSuccess();
    static void OnError(const std::string& message);
    /// True when started; false while starting; otherwise starts again and returns false.
    static bool CheckStatus();
    /// Opts out of analytics once, and saves the light record at once.
    static void OptOut();
    /// A custom analytics event with integer parameters (fire and forget).
    static void CustomEvent(const std::string& name, const std::map<std::string, int>& parameters);

    static void reset();

private:
    static Analytics* service_;
};

}  // namespace qv
