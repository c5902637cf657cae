// The tutorials' scene content: the overlay on the play screen (a darkening of the field for
// the helps' tutorials and the instruction panel), the pointing hand, and the anchors of the two
// hints (beside the map's first level, and beside the victory panel's next button).

#include <string>

#include "app/scene/HandArt.h"
#include "app/scene/MainSceneParts.h"
#include "app/scene/SceneKit.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorPresets.h"
#include "platform/core/Object.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/SpriteRenderer.h"
#include "play/AbilityEffects.h"
#include "play/BubbleManager.h"
#include "play/TutorialManager.h"

namespace qv {

namespace {

/// The overlay fades in and out; its instruction panel pops in and gives a thump on each step.
Animator& overlayAnimator(Object& overlay, AlphaGroup& group, Object& panel) {
    InOutSettings s;
    s.inTrigger = "TutorialEntry";
    s.outTrigger = "TutorialClose";
    s.pulseTrigger = "TutorialThump";
    s.animateScale = false;
    s.inTime = 0.3f;
    s.outTime = 0.25f;
    s.alpha = {[&group] { return group.alpha; }, [&group](float v) { group.alpha = v; }};
    Animator& anim = AnimatorPresets::inOut(overlay, s);
    anim.state("TutorialEntry")->clip.scale(panel, {{0, 0.6f}, {0.2f, 1.06f}, {0.3f, 1}});
    anim.state("TutorialThump")->clip.scale(panel, {AnimKey::current(), {0.12f, 1.1f}, {0.3f, 1}});
    return anim;
}

}  // namespace

void buildTutorials(MainSceneParts& parts) {
    BubbleManager* bMS = parts.bMS;
    Object* screen = parts.gameCanvas ? parts.gameCanvas->find("GameScreen") : nullptr;
    if (!bMS || !screen || !parts.managers) return;
    auto& tm = parts.managers->addChild("TutorialManager").add<TutorialManager>();
    tm.bMS = bMS;
    bMS->tMS = &tm;
    // A help's use ends the tutorial that asked for it.
    bMS->aES->tutorialCompleted = [&tm] { tm.TutorialCompleted(); };

    Object& overlay = kit::node(*screen, "TutorialOverlay", {0, 0}, {1080, 1920});
    auto& group = overlay.add<AlphaGroup>();
    group.blocksRaycasts = false;  // the pause button stays usable
    Image& dim = kit::panel(overlay, "Dim", Color{0.03f, 0.03f, 0.1f, 0.62f}, {0, -40}, {1080, 1480});
    tm.dim = &dim.object();
    dim.object().setActive(false);

    // Over the field's upper part, where the balls have fallen away from.
    Object& panel = kit::node(overlay, "InstructionPanel", {0, 410}, {960, 230});
    Image& face = kit::panel(panel, "Face", Color{1, 1, 1, 0.96f}, {0, 0}, {960, 230}, 40);
    face.outlineWidth = 6;
    face.outlineColor = Color::rgb(255, 170, 60);
    Object& box = kit::node(panel, "TextBox", {0, 0}, {910, 200});
    Label& descr = kit::text(box, "Instruction", "", 44, Color::rgb(34, 42, 92), {0, 0}, {910, 200});
    // The helps' Greek texts run to four lines: they shrink to fit.
    descr.minFontSize = 30;
    tm.descr = &descr;
    tm.gameAnimator = &overlayAnimator(overlay, group, panel);

    // The hand: a holder that is moved about, the animated hand in it, the art in that.
    Object& holder = kit::node(*screen, "TutorialHandHolder", {0, 0});
    Object& hand = kit::node(holder, "TutorialHand", {0, 0});
    buildHandArt(hand);
    tm.handHolder = &holder;
    tm.handSprite = &AnimatorPresets::entryExit(hand);
    holder.setActive(false);

    // The hints' anchors: the hand's fingertip just below and right of the target's centre.
    if (Object* level0 = parts.mapCanvas ? parts.mapCanvas->find("Level0") : nullptr) {
        Object& a = kit::node(*level0->parent(), "PreTutorialAnchor0",
                              {level0->localPosition.x + 30, level0->localPosition.y - 30});
        tm.preTutorialParent[0] = &a;
    }
    if (Object* next = parts.popupCanvas ? parts.popupCanvas->find("NextLevel") : nullptr) {
        Object& a =
            kit::node(*next->parent(), "PreTutorialAnchor1", {next->localPosition.x + 60, next->localPosition.y - 20});
        tm.preTutorialParent[1] = &a;
    }
}

}  // namespace qv
