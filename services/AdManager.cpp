#include "services/AdManager.h"

#include "platform/core/Object.h"
#include "popups/PopupControls.h"
#include "state/DataHolder.h"
#include "state/Texts.h"

namespace qv {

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
    if (pCS)
        pCS->TriggerGeneric(Text(TextId::AdFailedHeader), Text(TextId::AdFailedBodyOnline1), Sound::Click, false, true,
                            true, "");
    myDelegate.clear();
}

}  // namespace qv
