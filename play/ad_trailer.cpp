#include "play/ad_trailer.h"

#include <algorithm>

#include "menu/GameManager_MainMenu.h"
#include "menu/LanguageManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Context.h"
#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "platform/ui/Camera.h"
#include "play/BubbleManager.h"
#include "state/DataHolder.h"

namespace qv {

ad_trailer::ad_trailer() {
    bind("LangChange", [this] { LangChange(); });
}

void ad_trailer::OnUpdate(float dt) {
    const Input* input = scene().hasContext() ? scene().context().input : nullptr;
    if (!input) return;
    if (adHand && cami) {
        const Vec2 world = cami->screenToWorld(input->pointerPosition());
        adHand->setWorldPosition({world.x, world.y, 0});
        if (input->pointerDown()) {
            Tap();
        } else {
            const float t = std::min(1.f, 4 * dt);
            adHand->localEuler = lerp(adHand->localEuler, Vec3{0, 0, 0}, t);
            adHand->localScale = lerp(adHand->localScale, Vec3{1, 1, 1}, t);
        }
    }
    if (input->keyDown(Key::Space)) InitializeGame(targetLevel);
}

void ad_trailer::Tap() {
    adHand->localEuler = tapRotation;
    adHand->localScale = tapScale;
}

void ad_trailer::InitializeGame(int level) {
    level = std::clamp(level, 0, DataHolder::TOTAL_LEVELS - 1);
    // Nothing is saved here: a win in the started level saves this list with the rest.
    DataHolder::DataHeavy().levelsAndStarsCompleted.assign(static_cast<size_t>(level), 2);
    DataHolder::levelSelected = level;
    // Jumping in from the map takes the map away first, or the level would play under it.
    if (gMMS && gMMS->inMM && gMMS->menuAnim) gMMS->menuAnim->setTrigger("Close");
    bMS->CustomStart();
}

void ad_trailer::LangChange() {
    // SetItems reloads only on a change: setting the other language first forces a full reload.
    lMS->language = forceLanguageIndex == 0 ? LanguageManager::Language::GR : LanguageManager::Language::EN;
    lMS->SetItems(langString[static_cast<size_t>(forceLanguageIndex == 1 ? 1 : 0)]);
}

void ad_trailer::checkWiring(Wiring& w) const {
    w.need(gMMS, "gMMS");
    w.need(bMS, "bMS");
    w.need(adHand, "adHand");
    w.need(lMS, "lMS");
    w.need(cami, "cami");
}

}  // namespace qv
