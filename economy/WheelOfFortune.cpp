/*
 * Runs a wheel spin from button press to payout, and an extra one for a watched video. Spin draws
 * a random travel, StartSpin turns it into a target angle, CustomUpdate moves the wheel until just
 * short of it, and SpinEnded pays the prize, stamps the day and saves. timesSpinned steers the
 * button: at 0 Spin starts the wheel, above 0 it closes the popup. SpinRewardAd lowers that count,
 * clears the old highlight through Reset and spins again. Angles fall while the wheel turns, so
 * targets lie below zero.
 */
#include "economy/WheelOfFortune.h"

#include <algorithm>
#include <cmath>

#include "economy/TransactionDisplay.h"
#include "menu/GameManager_MainMenu.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Lerpable.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Context.h"
#include "platform/core/DateTime.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ParticleEmitter.h"
#include "popups/PopupControls.h"
#include "services/AdManager.h"
#include "services/AudioManagerPersistant.h"
#include "services/GameSounds.h"
#include "state/DataHolder.h"
#include "state/Texts.h"

namespace qv {

namespace {

// Pitch of the turning sound = the share of the remaining travel × 2.7, at most 1: full pitch
// until 1 / 2.7 of the travel is left, then falling linearly to 0.
constexpr float kPitchSlope = 2.7f;
// The turning sound stays off at or below this sounds volume.
constexpr float kLeastSoundsVolume = 0.01f;

// Even sides pay an ability charge, odd ones coins. StartSpin relies on this alternation when it
// moves the target by one side.
bool isAbilitySide(int side) { return side % 2 == 0; }

int completedLevels() { return static_cast<int>(DataHolder::DataHeavy().levelsAndStarsCompleted.size()); }

}  // namespace

WheelOfFortune::WheelOfFortune() {
    bind("Spin", [this] { Spin(false); });
    bind("RequestSpinRewardAd", [this] { RequestSpinRewardAd(); });
    bind("SpinRewardAd", [this] { SpinRewardAd(); });
}

float WheelOfFortune::FrameTime() const { return scene().deltaTime(); }

int WheelOfFortune::SideFor(float total) const {
    // fmod keeps the minus sign of a target, so a full turn is added before dividing; preStop is
    // added because the wheel halts that far before the target. With 8 sides and a preStop of 0,
    // -1000 gives -280, then 80, and 80 / 45 is side 1. The max keeps a side count of 0 from
    // dividing by zero.
    const float w = static_cast<float>(360 / std::max(totalSides, 1));
    return static_cast<int>(std::floor((std::fmod(total, 360.f) + preStop + 360.f) / w));
}

bool WheelOfFortune::Offered() const {
    // A run that started before the first win has no wheel (its object is off) until the next start.
    if (timesSpinned > 0 || completedLevels() <= 0 || !object().activeSelf()) return false;
    // A stamp that cannot be parsed counts as no spin yet. Otherwise the wheel returns with the
    // next calendar day, not after 24 hours: a spin at 15:00 blocks the rest of that day only.
    const std::optional<DateTime> stamp = DateTime::parse(DataHolder::DataLight().WOFTimeStamp);
    return !stamp || DataHolder::now().date() > *stamp;
}

void WheelOfFortune::RefreshTexts() { spinButtonTMP->text = Text(timesSpinned > 0 ? kCollectText : kSpinText); }

// --- a spin ---------------------------------------------------------------------------------------------

void WheelOfFortune::Spin(bool ignoreSound) {
    // StartSpin raises the count at once, so this branch also keeps a second spin from starting
    // while one is running.
    if (timesSpinned > 0) {
        // The button now reads "Collect": it only closes the wheel.
        if (gMMS && gMMS->pCS) gMMS->pCS->TrigClose();
        return;
    }
    Random fallback;
    Random& random = scene().hasContext() && scene().context().random ? *scene().context().random : fallback;
    // The range spans a full turn, so the start angle favours no side. If estimatedDegrees were
    // 1800, the travel would lie between 1620 and 1980.
    StartSpin(random.range(estimatedDegrees - 180.f, estimatedDegrees + 180.f), ignoreSound);
}

void WheelOfFortune::StartSpin(float r, bool ignoreSound) {
    const float angle = target ? target->localEuler.z : yRotation;
    yRotation = std::fmod(angle, 360.f);
    // Brings a negative angle into the first turn: -90 becomes 270.
    if (yRotation < 0) yRotation += 360.f;
    // The travel r must exceed the start angle, because the speed formula divides by totalDegrees
    // and needs it negative. From 270 with r = 1000 the target is -730.
    totalDegrees = yRotation - r;
    isSpinning = true;
    sideToSpinTo = SideFor(totalDegrees);
    // A player with at most one won level wins coins: an ability side stops one side short.
    if (completedLevels() <= DataHolder::abunlockLvls[0] && sideToSpinTo < 8 && isAbilitySide(sideToSpinTo)) {
        // Raising a negative target shortens the travel and moves the result to the next, odd
        // side. With 8 sides and a preStop of 0, -700 is side 0; adding 45 gives -655, which is
        // side 1.
        totalDegrees += 360.f / static_cast<float>(std::max(totalSides, 1));
        sideToSpinTo = SideFor(totalDegrees);
    }

    spinButton->interactable = false;
    spinButtonTMP->color = fadeColor;
    spinPaw->color = fadeColor;
    noThanks->setActive(false);
    timesSpinned += 1;
    // Must be set before the turning sound starts, which takes its first pitch from it, and before
    // CustomUpdate, which moves by it and only then works it out anew.
    currentSpeed = speed * FrameTime() * (1.f - yRotation / totalDegrees);
    if (!ignoreSound) GameSounds::PlaySoundOneShotVol(Sound::Click, 1);
    if (DataHolder::DataLight().audioSoundsVolume > kLeastSoundsVolume) StartTurningSound();
}

void WheelOfFortune::CustomUpdate() {
    if (!isSpinning) return;
    // The steps shrink with the distance left, so the target itself is never quite reached;
    // preStop ends the spin shortly before it. isSpinning is cleared first, so a spin is paid
    // once.
    if (yRotation <= totalDegrees + preStop) {
        isSpinning = false;
        SpinEnded();
        return;
    }
    // With a target of -730 the speed factor is 1.37 at angle 270, 1 at 0 and 0.5 at -365.
    yRotation -= currentSpeed;
    target->localEuler.z = yRotation;
    // The factor is the remaining share of the travel: the wheel closes in exponentially.
    currentSpeed = speed * FrameTime() * (1.f - yRotation / totalDegrees);
    if (audioSource) audioSource->setPitch(TurningPitch());
}

float WheelOfFortune::TurningPitch() const {
    const float base = speed * FrameTime();
    // A frame time of 0 would divide by zero below. Otherwise the frame time cancels out: a speed
    // factor of 0.2 gives pitch 0.54, and 0.5 gives 1.35, cut to 1.
    if (base <= 0) return 0;
    return std::clamp(currentSpeed * kPitchSlope / base, 0.f, 1.f);
}

void WheelOfFortune::StartTurningSound() {
    if (!audioSource) return;
    audioSource->setVolume(DataHolder::DataLight().audioSoundsVolume);
    audioSource->setLoop(true);
    audioSource->setPitch(TurningPitch());
    audioSource->play();
}

void WheelOfFortune::StopTurningSound() {
    if (audioSource) audioSource->stop();
}

// --- paying out ----------------------------------------------------------------------------------------

void WheelOfFortune::Tweens(Object& side, std::vector<Lerpable*>& out) {
    // Parent before children, in child order. SpinEnded and Reset pick tweens by position in this
    // list, so the order must stay.
    if (Lerpable* l = side.get<Lerpable>()) out.push_back(l);
    for (Object* c : side.children()) Tweens(*c, out);
}

void WheelOfFortune::SpinEnded() {
    const int side = PrizeSide();
    lastSide_ = side;
    // Without a matching child just the visuals are skipped; the prize is still paid.
    Object* sideObject = itemsParent && static_cast<size_t>(side) < itemsParent->children().size()
                             ? itemsParent->children()[static_cast<size_t>(side)]
                             : nullptr;
    std::vector<Lerpable*> tweens;
    if (sideObject) Tweens(*sideObject, tweens);
    for (Lerpable* l : tweens) l->scaleLerp = true;

    Sound sound = kCoinSound;
    if (isAbilitySide(side)) {
        const int g = GiftBox();
        if (gMMS && gMMS->tDS) gMMS->tDS->UpdateEffects();  // the shop shows the new charge
        // The fading tween is the second on an ability side and the first on a coin side; Reset
        // uses the same positions.
        if (tweens.size() > 1) tweens[1]->cgLerp = true;
        if (Animator* icon = abilityBoosterAnims[static_cast<size_t>(g)]; icon && sideObject) {
            // The icon is moved onto the winning side, as the coin particles are below, so one
            // object serves whichever side wins.
            icon->object().setParent(*sideObject);
            icon->object().localPosition = {0, 0, 0};
            icon->setTrigger("Entry");
        }
        lastGiftID = g;
        sound = kAbilitySound;
    } else {
        const int won = kSideCoins[static_cast<size_t>(side)];
        DataHolder::DataLight().coins += won;
        if (!tweens.empty()) tweens[0]->cgLerp = true;
        if (ps_Coins && sideObject) {
            ps_Coins->object().setParent(*sideObject);
            ps_Coins->object().localPosition = {0, 0, 0};
            ps_Coins->burstCount = won;
            ps_Coins->Play();
        }
    }
    GameSounds::PlaySoundOneShotVol(sound, 1);

    // The button works again, but with timesSpinned above 0 its next press closes the wheel.
    spinButton->interactable = true;
    if (spinButtonTMP) {
        spinButtonTMP->text = Text(kCollectText);
        spinButtonTMP->color = {1, 1, 1, 1};
    }
    spinPaw->color = {1, 1, 1, 1};
    // SpinRewardAd sets viewedAd, so the end of the extra spin does not offer another video.
    if (!viewedAd && adButtonAnim) adButtonAnim->setTrigger("Entry");
    // The prize and the stamp reach the file together.
    DataHolder::DataLight().WOFTimeStamp = DataHolder::now().format();
    // Nothing of the spin is saved earlier: a game stopped while the wheel turns has neither prize
    // nor stamp on file.
    DataHolder::SaveLightData(false);
    StopTurningSound();
}

int WheelOfFortune::GiftBox() {
    const int n = completedLevels();
    const auto& unlock = DataHolder::abunlockLvls;
    // A is always among the choices; B and C join once the won levels exceed their unlock level.
    // The charge is added in memory only, and SpinEnded saves it.
    const int choices = n > unlock[2] ? 3 : n > unlock[1] ? 2 : 1;
    Random fallback;
    Random& random = scene().hasContext() && scene().context().random ? *scene().context().random : fallback;
    const int g = random.range(0, choices);
    SeriaDataLight& l = DataHolder::DataLight();
    (g == 0 ? l.abilityA : g == 1 ? l.abilityB : l.abilityC) += 1;
    return g;
}

// --- the extra spin ----------------------------------------------------------------------------------------

void WheelOfFortune::RequestSpinRewardAd() {
    // The click sounds here, which is why SpinRewardAd later spins with ignoreSound set.
    GameSounds::PlaySoundOneShotVol(Sound::Click, 1);
    if (AdManager* ads = DataHolder::adMS) {
        // The advertising component runs SpinRewardAd once a video has been watched; when none
        // is shown it tells the player and drops it, and the wheel stays paid with this button
        // offered.
        ads->myDelegate.push_back([this] { SpinRewardAd(); });
        ads->ShowRewardedAd();
        return;
    }
    // A scene without an advertising component has no video to offer.
    ShowNoAdvertisementMessage();
}

void WheelOfFortune::ShowNoAdvertisementMessage() {
    if (gMMS && gMMS->pCS)
        gMMS->pCS->TriggerGeneric(Text(TextId::AdFailedHeader), Text(TextId::AdFailedBodyOnline1), Sound::Click, false,
                                  true, true, "");
}

void WheelOfFortune::SpinRewardAd() {
    // Has to come before Spin, which would otherwise take the collect branch and close the wheel.
    // Reset also runs before it, while lastSide_ and lastGiftID still describe the finished spin.
    timesSpinned -= 1;
    if (adButtonAnim) {
        if (auto* b = adButtonAnim->object().get<Button>()) b->interactable = false;
        adButtonAnim->setTrigger("Exit");
    }
    viewedAd = true;
    Reset();
    Spin(true);
}

void WheelOfFortune::Reset() {
    if (lastSide_ >= 0 && itemsParent && static_cast<size_t>(lastSide_) < itemsParent->children().size()) {
        Object& side = *itemsParent->children()[static_cast<size_t>(lastSide_)];
        // Undoes what SpinEnded switched on: scale, fade and tweens of the last winning side, so
        // the extra spin starts without a highlight.
        const size_t highlight = isAbilitySide(lastSide_) ? 1 : 0;
        for (size_t i = 0; i < 2 && i < side.children().size(); ++i) side.children()[i]->localScale = {1, 1, 1};
        if (highlight < side.children().size())
            if (auto* cg = side.children()[highlight]->get<AlphaGroup>()) cg->alpha = 0;
        std::vector<Lerpable*> tweens;
        Tweens(side, tweens);
        for (Lerpable* l : tweens) l->scaleLerp = false;
        if (highlight < tweens.size()) tweens[highlight]->cgLerp = false;
    }
    if (lastGiftID >= 0)
        if (Animator* icon = abilityBoosterAnims[static_cast<size_t>(lastGiftID)]) icon->setTrigger("Exit");
}

// audioSource is not required here: without it the wheel turns without its turning sound.
void WheelOfFortune::checkWiring(Wiring& w) const {
    w.need(target, "target");
    w.need(itemsParent, "itemsParent");
    w.need(spinButton, "spinButton");
    w.need(spinButtonTMP, "spinButtonTMP");
    w.need(spinPaw, "spinPaw");
    w.need(noThanks, "noThanks");
    w.need(adButtonAnim, "adButtonAnim");
    w.need(abilityBoosterAnims, "abilityBoosterAnims");
    w.need(ps_Coins, "ps_Coins");
    w.need(gMMS, "gMMS");
}

}  // namespace qv
