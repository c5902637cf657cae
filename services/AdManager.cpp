#include "services/AdManager.h"

#include "platform/core/Object.h"
#include "popups/PopupControls.h"
#include "state/DataHolder.h"

namespace qv {

namespace {
std::string text(int id) {
    if (!DataHolder::translationData || id < 0) return "";
    const auto& t = DataHolder::translationData->translations;
    return static_cast<size_t>(id) < t.size() ? t[static_cast<size_t>(id)] : "";
}
}  // namespace

void AdManager::OnCreate() {
    DataHolder::adMS = this;
    if (!pCS) pCS = object().get<PopupControls>();
    if (pCS) pCS->adMS = this;
}

AdManager::~AdManager() {
    if (DataHolder::adMS == this) DataHolder::adMS = nullptr;
}

void AdManager::ShowRewardedAd() {
    // No rewarded video and no house video is ever ready on this build: the request ends in
    // the "no video available" message at once.
    Failed();
}

void AdManager::Completed() {
    DataHolder::onFailTarget = "";
    DataHolder::forceAdCounter = 0;
    // A reward step may register another one; only those registered before this video run.
    std::vector<MyDelegate> rewards;
    rewards.swap(myDelegate);
    for (MyDelegate& reward : rewards)
        if (reward) reward();
}

void AdManager::Failed() {
    // onFailTarget stays set: closing this message reopens the popup the player asked from.
    if (pCS) pCS->TriggerGeneric(text(47), text(48), 0, false, true, true, "");
    myDelegate.clear();
}

}  // namespace qv
