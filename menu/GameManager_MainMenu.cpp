/*
 * Starts the main scene, drives other components frame by frame, and runs the paged level map
 * through to the launch of a level. Startup picks a page from the saved level, and page changes
 * then run as routines that fade buttons out and fill them in again over many frames. Two
 * transition flags keep page changes from overlapping, while the shared
 * DataHolder::force_ignore_actions blocks the back key and level starts until PageEntry finishes
 * and clears it. A press on a level goes from Play, through an optional preview, to
 * StartSelectedLevel and then DelayedPlay, which returns to the map if the play field did not take
 * over.
 */
#include "menu/GameManager_MainMenu.h"

#include <charconv>

#include "economy/LifeManager.h"
#include "economy/MissionManager.h"
#include "economy/TransactionDisplay.h"
#include "economy/WheelOfFortune.h"
#include "menu/LanguageItem.h"
#include "menu/LanguageManager.h"
#include "menu/LevelBgHandler.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Lerpable.h"
#include "platform/core/Context.h"
#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "play/BubbleManager.h"
#include "play/TutorialManager.h"
#include "popups/LevelPreview.h"
#include "popups/LoadingEffect.h"
#include "popups/PopupControls.h"
#include "services/AudioManagerPersistant.h"
#include "services/GameSounds.h"
#include "state/DataHolder.h"
#include "state/PlayerSettings.h"
#include "state/Texts.h"

namespace qv {

namespace {

// Arrows and similar elements count as shown above this horizontal scale.
constexpr float kShownScale = 0.01f;
constexpr float kLevelFontSize = 69;
constexpr float kLevelFontSizeSmall = 55;

// A null animator counts as not shown, so callers that go on to use the pointer must test it
// themselves.
bool isShown(const Animator* a) { return a && a->object().localScale.x > kShownScale; }

// The count doubles as the zero-based index of the next level: with 37 entries, levels 0 to 36 are
// completed and level 37 is the one open to play.
int completedLevels() { return static_cast<int>(DataHolder::DataHeavy().levelsAndStarsCompleted.size()); }

}  // namespace

GameManager_MainMenu::GameManager_MainMenu()
    : hash(Animator::stringToHash("State")), hashRefresh(Animator::stringToHash("Refresh")) {
    // StartSelectedLevel invokes this by name, so the two strings must stay identical.
    bind("DelayedPlay", [this] { DelayedPlay(); });
}

// --- start-up and main loop ---------------------------------------------------------------------

void GameManager_MainMenu::OnStart() {
    DataHolder::force_ignore_actions = true;  // until the first page has been drawn
    if (AudioManagerPersistant* a = DataHolder::aMPS) {
        a->CustomStart();
        a->SetMusicLoop(true);
    }
    mmS->SetMissions();
    langMS->CustomStart();
    // Until the acceptance flag is set, OnUpdate also ignores the back key, so this popup cannot
    // be dismissed that way.
    if (!DataHolder::DataLight().hasAcceptedOneShotPP) {
        pCS->TriggerGeneric(Text(TextId::PrivacyHeader), "", Sound::None, false, false, false, "");
        pCS->langIntroTMP->text = Text(TextId::PrivacyIntro);
        if (Object* controls = pCS->agreeAnim->object().parent()) controls->setActive(true);
        pCS->agreeAnim->setTrigger("Entry");
    }
    if (AudioManagerPersistant* a = DataHolder::aMPS) a->SetMusicLoop(true);
    if (completedLevels() <= 0) {
        // No prize wheel before the first win.
        wOFS->object().setActive(false);
    } else {
        CheckWOF();
    }
    CustomStart();
}

// Components updated here get their frame from this method, in the order written. The wheel
// advances before the back key is looked at, so the isSpinning test below sees this frame's value.
void GameManager_MainMenu::OnUpdate(float dt) {
    const bool still = PlayerSettings::current().reducedMotion;
    for (Lerpable* l : lerpables)
        if (l && l->object().activeInHierarchy()) {
            // Reduced motion stills decorative tweens alone; the others keep running because they
            // are not marked as mere ornament.
            if (still && l->decorative)
                l->HoldAtRest();
            else
                l->CustomUpdate();
        }
    lMS->CustomUpdate();
    tDS->CustomUpdate();
    wOFS->CustomUpdate();
    lBHS->CustomUpdate();
    if (DataHolder::aMPS) DataHolder::aMPS->CustomUpdate();

    const Context& ctx = scene().context();
    const bool back = ctx.input && ctx.input->backDown();
    // The key is dropped, not queued, while any of these locks holds, for example during a page
    // fill at startup or between choosing a level and its start.
    if (back && DataHolder::DataLight().hasAcceptedOneShotPP && !DataHolder::force_ignore_actions &&
        !DataHolder::tutorial_action && !DataHolder::tutorial_ability_action) {
        const bool popupOpen = pCS && pCS->isPopupOpen;
        if (!inMM) {
            // In a level, an open popup is closed first and the game is paused only if there was
            // none; during victoryUpdate the key does nothing.
            if (!(bMS && bMS->victoryUpdate)) {
                if (popupOpen)
                    pCS->TrigClose();
                else if (bMS)
                    bMS->PauseGame();
            }
        } else {
            // While the prize wheel spins the back key does nothing.
            if (!(wOFS && wOFS->isSpinning)) {
                if (popupOpen)
                    pCS->TrigClose();
                else if (pCS)
                    pCS->TriggerQuit();
            }
        }
    }
    if (pCS && pCS->lDS && pCS->lDS->inAction) pCS->lDS->CustomUpdate(dt);
    if (pCS && pCS->miniLDS && pCS->miniLDS->inAction) pCS->miniLDS->CustomUpdate(dt);
}

// --- the map ------------------------------------------------------------------------------------

void GameManager_MainMenu::CustomStart() {
    scene().context().screen.neverSleep = false;
    // Despite its name this is the number of levels in one theme: 20 * 10 = 200.
    totalPages = maxDisplay * maxPagesPerTheme;
    const int r = DataHolder::DataLight().restoreLevel;
    // Example: restoreLevel 437 gives theme 437 / 200 = 2, remainder 37, and page 37 / 20 = 1.
    // Both must be set before the arrows, headers and buttons, which read them.
    themeID = r / totalPages;
    pageID = (r % totalPages) / maxDisplay;
    SetArrows();
    SetHeaders();
    startRoutine(PageEntry(0, +1));
    lBHS->ChangeIndex(-1);
    inMM = true;
}

// Resets the buttons' animation state only; labels and stars stay as they are, and PageEntry is
// what assigns real states again.
void GameManager_MainMenu::RefreshPage() {
    for (Animator* a : levelMapButtons) {
        if (!a) continue;
        a->setTrigger(hashRefresh);
        a->setInteger(hash, -1);
    }
}

void GameManager_MainMenu::SetArrows() {
    const int c = completedLevels();
    if (arrowLeft) {
        // The triggers are sent only when the arrow's scale disagrees with the wanted state, so
        // repeated calls do not replay an animation that has already finished.
        if (pageID == 0 && themeID == 0) {
            if (isShown(arrowLeft)) arrowLeft->setTrigger("Exit");
        } else if (!isShown(arrowLeft)) {
            arrowLeft->setTrigger("Entry");
        }
    }
    if (arrowRight && !isShown(arrowRight) && c > 0) arrowRight->setTrigger("Entry");
    if (padLock) {
        bool show;
        // True on the last page of a theme while that theme still has unfinished levels: in theme
        // 0, page 9 shows the lock until 200 levels are completed. ChangePage refuses the step
        // forward by the same test.
        if (pageID + 1 > maxPagesPerTheme - 1 && c < maxPagesPerTheme * (themeID + 1) * maxDisplay)
            show = true;
        else
            show = maxDisplay * (themeID + 1) * (pageID + 1) >= DataHolder::TOTAL_LEVELS;
        padLock->alpha = show ? 1.f : 0.f;
    }
}

void GameManager_MainMenu::SetHeaders() {
    for (size_t i = 0; i < headersTMP.size(); ++i) {
        Object* header = headersTMP[i];
        if (!header) continue;
        // The index in headersTMP is the theme number, so the order of the headers matters. The
        // page is shown from one: pageID 2 reads "3/10".
        const bool current = static_cast<int>(i) == themeID;
        header->setActive(current);
        if (!current) continue;
        const LanguageItem* item = header->get<LanguageItem>();
        const std::string title = item ? Text(item->ID) : "";
        if (Label* label = header->get<Label>())
            label->text = title + std::to_string(pageID + 1) + "/" + std::to_string(maxPagesPerTheme);
    }
}

// Fills the buttons one at a time, at least a frame apart, from first to last when direction is 1
// and otherwise from last to first. The flag goes up before the delay, so the waiting time also
// refuses page changes and themeID and pageID stay put while the loop reads them.
Routine GameManager_MainMenu::PageEntry(float delay, int direction) {
    isTransitioningIn = true;
    co_await Wait::seconds(delay);
    const int count = maxDisplay;
    for (int k = 0; k < count; ++k) {
        const int b = direction == 1 ? k : count - 1 - k;
        const size_t bi = static_cast<size_t>(b);
        const int c = completedLevels();
        // Zero-based level: theme 2, page 1, button 17 is 400 + 20 + 17 = 437, labelled "438".
        const int level = totalPages * themeID + maxDisplay * pageID + b;
        Animator* anim = levelMapButtons[bi];
        Label* label = levelTMP[bi];
        // State 0 is a completed level, 1 the next one to play, 2 a level further on. State 2
        // keeps the empty text, and Play relies on that to refuse the button.
        int state = 2;
        std::string text;
        if (level < c) {
            state = 0;
            text = std::to_string(level + 1);
            const int stars = DataHolder::DataHeavy().levelsAndStarsCompleted[static_cast<size_t>(level)];
            for (int s = 0; s < 3; ++s) {
                // Stars lie three to a button in one flat list: button 4 owns entries 12, 13 and
                // 14.
                const size_t si = bi * 3 + static_cast<size_t>(s);
                levelStars[si]->alpha = s < stars ? 1.f : 0.f;
            }
            // Four digits need a smaller font; only the forward visit adjusts it.
            if (direction == 1) label->fontSize = level + 1 >= 1000 ? kLevelFontSizeSmall : kLevelFontSize;
        } else if (level == c) {
            state = 1;
            text = std::to_string(level + 1);
        }
        anim->setInteger(hash, state);
        if (auto* button = anim->object().get<Button>()) button->focusFirst = state == 1;
        label->text = text;
        co_await Wait::seconds(0.002);
        co_await Wait::nextFrame();
    }
    isTransitioningIn = false;
    // Releases the lock taken by OnStart or StartSelectedLevel; without this the map would stay
    // deaf to level presses and the back key.
    DataHolder::force_ignore_actions = false;
}

// Sends each button to state -1 in the same direction that PageEntry will later fill them.
Routine GameManager_MainMenu::PageExit(int direction) {
    isTransitioningOut = true;
    const int count = maxDisplay;
    for (int k = 0; k < count; ++k) {
        const size_t b = static_cast<size_t>(direction == 1 ? k : count - 1 - k);
        if (b < levelMapButtons.size() && levelMapButtons[b]) levelMapButtons[b]->setInteger(hash, -1);
        co_await Wait::seconds(0.002);
        co_await Wait::nextFrame();
    }
    isTransitioningOut = false;
}

void GameManager_MainMenu::ChangePage(int pageTurn) {
    if (isTransitioningIn || isTransitioningOut) return;  // not even a click
    const int c = completedLevels();
    const int a = pageID + pageTurn;
    // Stepping back from the very first page changes nothing and only clicks.
    if (!(a < 0 && themeID == 0)) {
        if (a > maxPagesPerTheme - 1 && c < maxPagesPerTheme * (themeID + 1) * maxDisplay) {
            // The next world stays locked until every level of this one is completed.
            GameSounds::PlaySoundOneShotVol(Sound::Click, 1);
            return;
        }
        // With a = 10 in theme 1 the product is 10 * 2 * 20 = 400, the number of levels up to the
        // end of that theme. A step back below page 0 gives a negative product and passes.
        if (a * (themeID + 1) * maxDisplay < DataHolder::TOTAL_LEVELS) {
            pageID = a;
            if (a < 0) {
                themeID -= 1;
                pageID = maxPagesPerTheme - 1;
            }
            // Tests a rather than pageID, which the block above may just have rewritten; stepping
            // past page 9 lands on page 0 of the next theme.
            if (a > maxPagesPerTheme - 1) {
                themeID += 1;
                pageID = 0;
            }
            SetArrows();
            SetHeaders();
            startRoutine(PageExit(pageTurn));
            // Exit and entry run side by side. The quarter-second delay keeps the entry behind the
            // exit, which would otherwise overwrite fresh states with -1.
            startRoutine(PageEntry(0.25f, pageTurn));
            lBHS->ChangeIndex(pageID + themeID * maxPagesPerTheme);
        } else {
            // Every level is completed and the player asks for more.
            if (pCS) {
                if (langMS && langMS->language == LanguageManager::Language::GR) {
                    pCS->TriggerGeneric(Text(TextId::Congratulations), Text(TextId::EndOfLevelsBodyGreek), Sound::Click,
                                        true, false, true, Text(TextId::MoreGames));
                    PopupControls* pc = pCS;
                    pCS->genericButtonDelegate = [pc] { pc->ActionGoToBramblerooGamesStore(); };
                } else {
                    pCS->TriggerGeneric(Text(TextId::EndOfLevelsHeaderEnglish), Text(TextId::AllLevelsDone),
                                        Sound::Click, false, true, true, "");
                }
            }
        }
    }
    GameSounds::PlaySoundOneShotVol(Sound::Click, 1);
}

// Takes a button's position on the page, not a level. The level is read back from the label, so
// the label text is data here: "38" selects level 37.
void GameManager_MainMenu::Play(int id) {
    if (DataHolder::force_ignore_actions) return;
    const Label* label =
        id >= 0 && static_cast<size_t>(id) < levelTMP.size() ? levelTMP[static_cast<size_t>(id)] : nullptr;
    const int lives = DataHolder::DataLight().lives;
    if (label && !label->text.empty()) {
        int n = 0;
        const std::string& t = label->text;
        // Text that is not a number leaves n at 0, which counts as no level.
        std::from_chars(t.data(), t.data() + t.size(), n);
        if (n != 0 && lives > 0) {
            // With no level won yet, the hint hand that pointed here is done.
            if (DataHolder::DataHeavy().levelsAndStarsCompleted.empty() && bMS && bMS->tMS)
                bMS->tMS->PreTutorialCompleted();
            DataHolder::levelSelected = n - 1;
            // When Show returns true the preview has taken over and starts the level through the
            // callback; when it returns false the level starts at once.
            if (preview && PlayerSettings::current().levelPreview &&
                preview->Show(n - 1, [this] { StartSelectedLevel(); }))
                return;
            StartSelectedLevel();
            return;
        }
    }
    // Also reached from a locked button, so with no lives any press offers more.
    if (lives == 0 && pCS) pCS->TriggerGetLives();
}

void GameManager_MainMenu::StartSelectedLevel() {
    // Checked again because the preview's callback can arrive well after Play made its own check.
    // Taking the lock below stops a second press from scheduling DelayedPlay twice.
    if (DataHolder::force_ignore_actions) return;
    menuAnim->setTrigger("Close");
    DataHolder::force_ignore_actions = true;
    invoke("DelayedPlay", 0.25f);
    if (DataHolder::aMPS) DataHolder::aMPS->MusicFadeOutIn(1, true, false, 1);
    GameSounds::PlaySoundOneShotVol(Sound::Click, 1);
}

void GameManager_MainMenu::DelayedPlay() {
    bMS->CustomStart();
    // A level whose word data cannot be read does not start (the play field leaves inMM set):
    // bring the map back rather than leaving a locked, empty screen.
    if (inMM) {
        menuAnim->setTrigger("Entry");
        if (DataHolder::aMPS) DataHolder::aMPS->MusicFadeOutIn(0, true, false, 0.5f);
        // Besides redrawing the page, this starts PageEntry, which releases the lock set by
        // StartSelectedLevel.
        CustomStart();
    }
}

void GameManager_MainMenu::CheckWOF() {
    const DateTime today = DataHolder::now().date();
    const std::optional<DateTime> stamp = DateTime::parse(DataHolder::DataLight().WOFTimeStamp);
    // A stamp that cannot be read counts as a wheel never spun.
    const bool due = !stamp || today > *stamp;
    if (due && !DataHolder::openedWOFThisGame && !(pCS && pCS->isPopupOpen)) {
        // Set only when the wheel really opens, so an attempt held back by another popup does not
        // use up the one automatic opening.
        DataHolder::openedWOFThisGame = true;
        pCS->TriggerWOF();
    }
}

void GameManager_MainMenu::CloseWOF() { pCS->TrigClose(); }

void GameManager_MainMenu::checkWiring(Wiring& w) const {
    w.need(pCS, "pCS");
    w.need(bMS, "bMS");
    w.need(lMS, "lMS");
    w.need(tDS, "tDS");
    w.need(wOFS, "wOFS");
    w.need(lBHS, "lBHS");
    w.need(mmS, "mmS");
    w.need(langMS, "langMS");
    w.need(menuAnim, "menuAnim");
    w.need(gameAnim, "gameAnim");
    // PageEntry indexes these lists without bounds checks. The counts match maxDisplay = 20, so a
    // larger page needs more entries here and in the scene.
    w.need(levelMapButtons, "levelMapButtons", 20);
    w.need(levelTMP, "levelTMP", 20);
    w.need(levelStars, "levelStars", 60);  // three a button
    w.need(arrowLeft, "arrowLeft");
    w.need(arrowRight, "arrowRight");
    w.need(padLock, "padLock");
    w.need(lerpables, "lerpables", 0);
}

}  // namespace qv
