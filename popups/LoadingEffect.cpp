/*
 * Runs the waiting overlay through named, delayed calls. Activate leads to StartShowing, at once
 * or after the delay, which holds input and schedules the entry animation and, if asked, the
 * availability poll. When the poll finds a video it calls DeActivate, which starts the fade out,
 * and CompleteDeactivation clears the overlay a second later.
 */
#include "popups/LoadingEffect.h"

#include "platform/anim/Animator.h"
#include "platform/core/Object.h"
#include "platform/core/Wiring.h"
#include "platform/ui/AlphaGroup.h"
#include "state/DataHolder.h"

namespace qv {

void LoadingEffect::OnCreate() {
    bind("ActivateWithICandDelay", [this] { ActivateWithICandDelay(); });
    bind("DelayedActivation", [this] { DelayedActivation(); });
    bind("CompleteDeactivation", [this] { CompleteDeactivation(); });
    // Each poll chain schedules its own next check, so checks are counted rather than named:
    // a second chain must not cancel the first.
    bind("CheckInternet", [this] {
        --pendingChecks_;
        CheckInternet();
    });
}

bool LoadingEffect::AdAvailable() { return DataHolder::rewardAdLoaded || DataHolder::customAdLoaded; }

void LoadingEffect::Activate(bool internetCheck, float delay) {
    if (internetCheck && AdAvailable()) return;
    if (delay > 0) {
        invoke("ActivateWithICandDelay", delay);
        parentCg->blocksRaycasts = true;  // input held now, nothing shown yet
        return;
    }
    StartShowing(internetCheck);
}

void LoadingEffect::ActivateWithICandDelay() {
    // A video became ready during the delay: nothing is shown, and the input held since Activate
    // is released.
    if (AdAvailable()) {
        parentCg->blocksRaycasts = false;
        return;
    }
    StartShowing(true);
}

void LoadingEffect::StartShowing(bool poll) {
    if (poll) {
        interCheckCounter = 1;
        ++pendingChecks_;
        invoke("CheckInternet", 1);
    }
    if (parentCg) {
        parentCg->alpha = 1;
        parentCg->blocksRaycasts = true;
    }
    fadeIn = true;
    // A hide still pending from an earlier DeActivate would blank the overlay just shown.
    cancelInvoke("CompleteDeactivation");
    invoke("DelayedActivation", 0.1f);
}

void LoadingEffect::DelayedActivation() {
    anim->setTrigger("Entry");
    inAction = true;
}

void LoadingEffect::CheckInternet() {
    if (AdAvailable()) {
        DeActivate();
        return;
    }
    // The first check runs after 1 s, the next 2 s later, then 3 s later, so at 1, 3 and 6 s from
    // the start.
    if (interCheckCounter < 9) interCheckCounter += 1;
    ++pendingChecks_;
    invoke("CheckInternet", interCheckCounter);
}

void LoadingEffect::DeActivate() {
    fadeIn = false;
    anim->resetTrigger("Entry");
    // Within the first 0.1 s the entry has not been triggered yet; without this it would still
    // come in after the hide.
    cancelInvoke("DelayedActivation");
    if (inAction && anim && !anim->isTriggerSet("Exit")) anim->setTrigger("Exit");
    invoke("CompleteDeactivation", 1);
}

void LoadingEffect::CompleteDeactivation() {
    inAction = false;
    bg->alpha = 0;
    if (parentCg) {
        parentCg->blocksRaycasts = false;
        parentCg->alpha = 0;
    }
}

void LoadingEffect::CustomUpdate(float dt) {
    if (bg) {
        // A full fade in takes 0.25 s and a full fade out about 0.33 s, well inside the second
        // before CompleteDeactivation.
        if (fadeIn && bg->alpha < 1)
            bg->alpha = std::min(1.f, bg->alpha + 4 * dt);
        else if (!fadeIn && bg->alpha > 0)
            bg->alpha = std::max(0.f, bg->alpha - 3 * dt);
    }
    // Clockwise on screen: y is up, so the angle falls.
    fatHandle->localEuler.z -= speed * dt;
    thinHandle->localEuler.z -= speedThin * dt;
}

void LoadingEffect::checkWiring(Wiring& w) const {
    w.need(fatHandle, "fatHandle");
    w.need(thinHandle, "thinHandle");
    w.need(parentCg, "parentCg");
    w.need(bg, "bg");
    w.need(anim, "anim");
    w.need(aMS, "aMS");
}

}  // namespace qv
