#include "services/GameServicesInit.h"

#include <exception>

#include "platform/services/Analytics.h"
#include "state/DataHolder.h"

namespace qv {

std::atomic<bool> GameServicesInit::isServicesInit{false};
Analytics* GameServicesInit::service_ = nullptr;

void GameServicesInit::configure(Analytics* service) { service_ = service; }

void GameServicesInit::reset() {
    isServicesInit = false;
    service_ = nullptr;
}

void GameServicesInit::Initialize(std::function<void()> onSuccess, std::function<void(const std::string&)> onError) {
    if (!service_) return;
    try {
        // The continuation does not look at the outcome: a failed start still reports success,
        // and it may run on the service's worker thread, so it only sets a flag.
        service_->start(k_Environment, [onSuccess] {
            if (onSuccess) onSuccess();
        });
        // The consent check's answer is not used by the game.
        (void)service_->checkForRequiredConsents();
    } catch (const std::exception& e) {
        if (onError) onError(e.what());
    }
}

void GameServicesInit::OnSuccess() { isServicesInit = true; }

void GameServicesInit::OnError(const std::string& message) { (void)message; }

bool GameServicesInit::CheckStatus() {
    if (!service_) return false;
    switch (service_->state()) {
        case Analytics::State::Initialized:
            return true;
        case Analytics::State::Initializing:
            return false;
        case Analytics::State::Uninitialized:
            break;
    }
    Initialize(&GameServicesInit::OnSuccess, &GameServicesInit::OnError);
    return false;
}

void GameServicesInit::OptOut() {
    SeriaDataLight& light = DataHolder::DataLight();
    if (light.optedOut) return;
    if (service_) service_->optOut();
    light.optedOut = true;
    DataHolder::SaveLightData(false);
}

void GameServicesInit::CustomEvent(const std::string& name, const std::map<std::string, int>& parameters) {
    if (service_) service_->customEvent(name, parameters);
}

}  // namespace qv
