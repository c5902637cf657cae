/*
 * Drives the popup controller through its opening, closing and action methods, by direct call, by
 * name or by pressing a button, and checks the result on a scene of popups. A call changes flags,
 * labels, the sound log and pending animator triggers at once, while the popup state and the
 * scales follow as frames run. The tests therefore read the first group straight after a call and
 * the second after letting frames pass. Closing also works through a stack of method names, which
 * decides whether an earlier popup comes back. The pause flag, the lives countdown flag and the
 * fail target live in DataHolder and are shared with the rest of the game.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/anim/Animator.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutPanel.h"
#include "state/DataHolder.h"
#include "support/PopupSceneFixture.h"

namespace qv {
namespace {

using Strings = std::vector<std::string>;

class PopupControlsTest : public test::PopupSceneFixture {
protected:
    // Gives access to triggers still waiting for a frame, which currentPopup() cannot show yet.
    Animator& anim() { return *pc().anim; }
    /// Opens a popup and lets its animation settle, then forgets the sounds so far.
    void openSettled(void (PopupControls::*op)()) {
        (pc().*op)();
        frames(30);
        // Reading the sound log also empties it, so the next played() holds only what sounded
        // after this point.
        played();
    }
    // The coin display is judged by its scale, not by an active flag, so a check straight after an
    // open or a close would still see the old size.
    bool coinDisplayShown() { return pc().inGameCoinDisplay->object().localScale.x > 0.1f; }
    bool shown(Animator* a) { return a->object().localScale.x > 0.5f; }
    // The numeric value of the id is the index into the table, so the translations must be loaded
    // and stand in the order of TextId. There is no range check here.
    std::string text(TextId id) { return DataHolder::translationData->translations[static_cast<size_t>(id)]; }
};

// What a player sees of every opening operation, through the popup animator: each shows a popup
// of its own, from nothing or over another popup (which goes); a popup a button opens clicks at
// most once for a double click in one frame; and a close brings the screen back to no popup.
TEST_F(PopupControlsTest, EveryOpeningShowsItsOwnPopupWithOneClickAtMostAndClosesAgain) {
    // The operations are given as strings because callByName dispatches on them, the same way the
    // names on the reopen stack are run.
    const char* const ops[] = {"TriggerGetLives",  "TriggerCandyShop",  "TriggerCoinShop", "TriggerSettings",
                               "TriggerMissions",  "TriggerPlay",       "TriggerPause",    "TriggerQuit",
                               "TrigFeedback",     "TriggerWOF",        "TriggerVictory",  "TriggerLoss",
                               "TriggerOneShotPP", "TriggerTransition", "TriggerLeave"};
    std::map<std::string, std::string> shownBy;  // popup state -> the operation that showed it
    for (const char* op : ops) {
        SCOPED_TRACE(op);
        ASSERT_EQ(pc().currentPopup(), "Idle");
        // The curtain between screens and the leaving screen are the game's own steps, called once.
        const bool byButton = op != std::string("TriggerTransition") && op != std::string("TriggerLeave");
        ASSERT_TRUE(pc().callByName(op));
        // No frame runs between the two calls, so the first one's trigger is still pending when
        // the second arrives. That is what must keep the second click silent.
        if (byButton) pc().callByName(op);
        const Strings clicks = played();
        EXPECT_LE(clicks.size(), 1u) << testing::PrintToString(clicks);
        for (const std::string& c : clicks) EXPECT_EQ(c, "0@1");
        frames(40);
        const std::string state = pc().currentPopup();
        EXPECT_NE(state, "Idle");
        // When the state is already in the map, emplace leaves the old entry alone, so the message
        // can name both the earlier operation and this one.
        EXPECT_TRUE(shownBy.emplace(state, op).second) << state << " is shown by " << shownBy[state] << " too";

        // Over another popup: the same one, and only it.
        pc().TrigClose();
        frames(40);
        // For TriggerSettings itself this is the popup opened over its own kind, which must still
        // end in the Settings state.
        openSettled(&PopupControls::TriggerSettings);
        ASSERT_EQ(pc().currentPopup(), "Settings");
        pc().callByName(op);
        frames(40);
        EXPECT_EQ(pc().currentPopup(), state);

        // TriggerTransition shows its state without raising isPopupOpen, and TrigClose sets no
        // Close trigger while that flag is down. Raising it by hand puts every operation through
        // the same full close.
        pc().isPopupOpen = true;
        pc().TrigClose();
        frames(40);
        EXPECT_EQ(pc().currentPopup(), "Idle");
        // Drops the sounds of this round's closes, which would otherwise count as clicks of the
        // next operation.
        played();
    }
}

TEST_F(PopupControlsTest, OpeningOverAnotherPopupClosesItFirstInTheSameCall) {
    openSettled(&PopupControls::TriggerMissions);
    pc().TriggerSettings();
    // Both triggers are pending together because no frame has run yet. The flag ends up true since
    // the opening raises it after the close, and the single click shows that the replaced popup
    // makes no closing sound.
    EXPECT_TRUE(anim().isTriggerSet("Close"));
    EXPECT_TRUE(anim().isTriggerSet("Settings"));
    EXPECT_TRUE(pc().isPopupOpen);
    EXPECT_EQ(played(), Strings{"0@1"});
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "Settings");
    // The state name alone would not reveal an old popup left on screen, so the scales of both are
    // checked: the new one nearly full size, the old one nearly zero.
    EXPECT_GT(parts.popupCanvas->find("SettingsPopup")->localScale.x, 0.9f);
    EXPECT_LT(parts.popupCanvas->find("MissionsPopup")->localScale.x, 0.01f);
}

// Example 1 of the reopen stack: buying lives with too few coins detours to the coin shop.
TEST_F(PopupControlsTest, ClosingTheCoinShopReopensGetLivesSilentlyAndRestartsTheCountdown) {
    openSettled(&PopupControls::TriggerGetLives);
    EXPECT_TRUE(DataHolder::updateLifeTimer);
    EXPECT_TRUE(coinDisplayShown());
    pc().TriggerCoinShop();
    // Pushes by hand the name that the detour leaves behind, so the next close has a popup to
    // return to.
    pc().orderedMethods.push("TriggerGetLives");
    frames(30);
    played();

    pc().TrigClose();
    EXPECT_EQ(played(), Strings{"1@0.6"});
    EXPECT_FALSE(DataHolder::updateLifeTimer);
    // The close takes the name off the stack and raises this flag before the reopening runs. The
    // reopening then uses the flag up, so the player hears the closing sound but no click for a
    // popup they did not open.
    EXPECT_TRUE(pc().ignoreNextOrderedSound);
    EXPECT_TRUE(pc().orderedMethods.empty());
    frames(1);  // the reopening runs from the queue of timed calls, after the close returned
    EXPECT_EQ(played(), Strings{});
    EXPECT_FALSE(pc().ignoreNextOrderedSound);
    EXPECT_TRUE(pc().isPopupOpen);
    EXPECT_TRUE(DataHolder::updateLifeTimer);
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "GetLives");
    EXPECT_TRUE(coinDisplayShown());  // a close that reopens leaves the coin display in

    pc().TrigClose();
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "Idle");
    EXPECT_FALSE(coinDisplayShown());
}

TEST_F(PopupControlsTest, ANamePushedTwiceReopensOnceAndDifferentNamesWaitTheirTurn) {
    openSettled(&PopupControls::TriggerCoinShop);
    pc().orderedMethods.push("TriggerGetLives");
    pc().orderedMethods.push("TriggerGetLives");
    pc().TrigClose();
    // One close removes both copies. If it took only one, the close of the reopened popup would
    // bring the same popup up again.
    EXPECT_TRUE(pc().orderedMethods.empty());
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "GetLives");
    pc().TrigClose();
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "Idle");

    // "TriggerCandyShop" under "TriggerGetLives".
    openSettled(&PopupControls::TriggerCoinShop);
    // The last name pushed is the first to reopen. The first close takes TriggerGetLives and
    // leaves one name, the second takes TriggerCandyShop, and the third finds the stack empty,
    // returns to Idle and lets the coin display go.
    pc().orderedMethods.push("TriggerCandyShop");
    pc().orderedMethods.push("TriggerGetLives");
    pc().TrigClose();
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "GetLives");
    EXPECT_EQ(pc().orderedMethods.size(), 1u);
    pc().TrigClose();
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "CandyShop");
    EXPECT_TRUE(coinDisplayShown());
    pc().TrigClose();
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "Idle");
    EXPECT_FALSE(coinDisplayShown());
}

TEST_F(PopupControlsTest, GamePausedIsClearedOnlyByACloseWithAnEmptyStack) {
    DataHolder::gamePaused = true;
    openSettled(&PopupControls::TriggerPause);
    // With a name waiting, the first close keeps the game paused although the pause popup is gone.
    // The second close, of the reopened popup, finds an empty stack and clears the flag.
    pc().orderedMethods.push("TriggerCandyShop");
    pc().TrigClose();
    EXPECT_TRUE(DataHolder::gamePaused);
    frames(30);
    pc().TrigClose();
    EXPECT_FALSE(DataHolder::gamePaused);
}

// A failed ad from the get-lives popup: its error message replaces the popup, and closing the
// message brings the get-lives popup back in the same close.
TEST_F(PopupControlsTest, CloseMovesTheFailTargetOntoTheStackAndReopensIt) {
    openSettled(&PopupControls::TriggerGetLives);
    // Holds the name of the method to reopen after a failure, and an empty string means there is
    // none. The close moves it to the stack and takes it off again in the same call, so one close
    // is enough to get back.
    DataHolder::onFailTarget = "TriggerGetLives";
    pc().TriggerGeneric(text(TextId::AdFailedHeader), text(TextId::AdFailedBodyOnline1), Sound::Click, false, true,
                        true, "");
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "Generic");
    pc().TrigClose();
    EXPECT_EQ(DataHolder::onFailTarget, "");
    // The countdown stops with the close and starts again only when the reopening has run, so it
    // reads false here and true after the frames below.
    EXPECT_FALSE(DataHolder::updateLifeTimer);
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "GetLives");
    EXPECT_TRUE(DataHolder::updateLifeTimer);
}

TEST_F(PopupControlsTest, CloseWithNothingOpenIsSilentButStillRunsTheBackSteps) {
    pc().orderedMethods.push("TriggerGetLives");
    pc().TrigClose();
    // The Close trigger and the closing sound depend on isPopupOpen, but the reopen stack is
    // handled either way.
    EXPECT_FALSE(anim().isTriggerSet("Close"));
    EXPECT_EQ(played(), Strings{});
    frames(30);
    EXPECT_EQ(pc().currentPopup(), "GetLives");
}

TEST_F(PopupControlsTest, TransitionSoundsEvenWhenTheIgnoreFlagIsUpAndLeavesItUp) {
    pc().ignoreNextOrderedSound = true;
    pc().TriggerTransition();
    EXPECT_EQ(played(), Strings{"0@1"});
    // The curtain neither heeds nor uses up the flag, so it stays raised for the next opening that
    // does.
    EXPECT_TRUE(pc().ignoreNextOrderedSound);
    EXPECT_FALSE(pc().isPopupOpen);
    frames(10);
    EXPECT_EQ(pc().currentPopup(), "Transition");
    seconds(1);  // the curtain goes by itself
    EXPECT_EQ(pc().currentPopup(), "Idle");
}

TEST_F(PopupControlsTest, GenericPopupFillsItsLabelsAndHonoursTheSoundRules) {
    // The flags true, false, false give a shown button, a body aligned to the top and an inactive
    // xGenericGO. The calls below with false, true, true align the body to the middle and activate
    // xGenericGO.
    pc().TriggerGeneric("Header", "Body", Sound::None, true, false, false, "Go");
    EXPECT_EQ(played(), Strings{});
    EXPECT_TRUE(pc().isPopupOpen);
    EXPECT_EQ(pc().genericHeaderTMP->text, "Header");
    EXPECT_EQ(pc().genericBodyTMP->text, "Body");
    EXPECT_EQ(pc().genericBodyTMP->verticalAlignment, VAlign::Top);
    EXPECT_FALSE(pc().xGenericGO->activeSelf());
    frames(30);
    EXPECT_TRUE(shown(pc().genericButtonAnim));
    EXPECT_EQ(pc().genericButtonAnim->object().getInChildren<Label>()->text, "Go");

    // The ignore flag silences even a sound passed in explicitly, and one opening uses it up.
    pc().ignoreNextOrderedSound = true;
    pc().TriggerGeneric("H", "B", Sound::CoinPrize, false, true, true, "");
    EXPECT_EQ(played(), Strings{});
    EXPECT_FALSE(pc().ignoreNextOrderedSound);
    EXPECT_EQ(pc().genericBodyTMP->verticalAlignment, VAlign::Middle);
    EXPECT_TRUE(pc().xGenericGO->activeSelf());
    pc().TriggerGeneric("H", "B", Sound::CoinPrize, false, true, true, "");  // "Generic" still pending
    EXPECT_EQ(played(), Strings{});
    frames(30);
    // The frames have consumed the pending trigger and the ignore flag is down, so nothing holds
    // the sound back now, even though the generic popup is already on screen.
    pc().TriggerGeneric("H", "B", Sound::CoinPrize, false, true, true, "");
    EXPECT_EQ(played(), Strings{"3@1"});

    pc().TrigClose();
    frames(30);
    EXPECT_FALSE(shown(pc().genericButtonAnim));
}

TEST_F(PopupControlsTest, ActionButtonsRunTheirOneActionAndNothingWithoutOne) {
    Strings calls;
    pc().TriggerGeneric("", "", Sound::None, true, true, true, "Act");
    // TriggerGeneric brings in only the single action button. The yes and no buttons have
    // animators of their own and are brought in by hand so that they can be pressed.
    pc().genericYesButtonAnim->setTrigger("Entry");
    pc().genericNoButtonAnim->setTrigger("Entry");
    frames(30);
    press("ActionGeneric");
    press("ActionGenericYES");
    EXPECT_TRUE(calls.empty());  // nothing set: nothing happens, the popup stays
    EXPECT_TRUE(pc().isPopupOpen);

    pc().genericButtonDelegate = [&] { calls.push_back("action"); };
    pc().genericYESButtonDelegate = [&] { calls.push_back("yes"); };
    pc().genericNOButtonDelegate = [&] { calls.push_back("no"); };
    press("ActionGeneric");
    press("ActionGenericYES");
    press("ActionGenericNO");
    // The second press counts too: running an action neither clears it nor closes the popup, so
    // closing is left to the action itself.
    press("ActionGenericNO");
    EXPECT_EQ(calls, (Strings{"action", "yes", "no", "no"}));
}

TEST_F(PopupControlsTest, RatingPromptAnsweredYesTwiceOpensTheStorePage) {
    // The yes button runs the same method that opened the prompt. What a call does depends on
    // ratingSteps: it asks the first question, leads on to the second, or opens the store page.
    pc().genericYESButtonDelegate = [this] { pc().ShowRating(); };
    pc().genericNOButtonDelegate = [this] { pc().CancelGenericWithButtons(); };
    pc().ShowRating();
    EXPECT_EQ(pc().genericBodyTMP->text, text(TextId::RateQuestion));
    // The flag records that the player was asked, not that they rated. It is raised and saved as
    // soon as the first question shows, before any answer.
    EXPECT_TRUE(DataHolder::DataLight().hasRatedGame);
    EXPECT_NE(test::readFile(DataHolder::lightFilePath()).find("\"hasRatedGame\":true"), std::string::npos);
    frames(30);
    EXPECT_EQ(pc().genericYesButtonAnim->object().getInChildren<Label>()->text, text(TextId::RateYes));
    EXPECT_EQ(pc().genericNoButtonAnim->object().getInChildren<Label>()->text, text(TextId::RateNo));

    press("ActionGenericYES");
    EXPECT_FALSE(pc().isPopupOpen);
    // The two waits bracket the delay: at 0.3 s the second question must not be up yet, and at 0.5
    // s it must be.
    seconds(0.3f);
    EXPECT_FALSE(pc().isPopupOpen);
    seconds(0.2f);  // the second question 0.4 s after the first answer
    EXPECT_TRUE(pc().isPopupOpen);
    EXPECT_EQ(pc().genericBodyTMP->text, text(TextId::RateInStore));
    frames(30);
    EXPECT_EQ(pc().genericYesButtonAnim->object().getInChildren<Label>()->text, text(TextId::RateUs));
    EXPECT_EQ(pc().genericNoButtonAnim->object().getInChildren<Label>()->text, text(TextId::NotNow));

    press("ActionGenericYES");
    EXPECT_FALSE(pc().isPopupOpen);
    EXPECT_EQ(urls.opened, Strings{pc().store.webLink("market://details?id=" + pc().store.packageId)});
    frames(30);
    EXPECT_FALSE(shown(pc().genericYesButtonAnim));
    pc().ShowRating();  // step 3 and on: nothing
    EXPECT_FALSE(pc().isPopupOpen);
    EXPECT_EQ(pc().ratingSteps, 4);
}

TEST_F(PopupControlsTest, RatingPromptAnsweredNoOnlyCloses) {
    pc().genericNOButtonDelegate = [this] { pc().CancelGenericWithButtons(); };
    pc().ShowRating();
    frames(30);
    played();
    press("ActionGenericNO");
    EXPECT_FALSE(pc().isPopupOpen);
    EXPECT_EQ(played(), Strings{"1@0.6"});
    // Waits well past the 0.4 s after which a yes would have brought the second question.
    seconds(1);
    EXPECT_FALSE(pc().isPopupOpen);
    EXPECT_TRUE(urls.opened.empty());
}

TEST_F(PopupControlsTest, StoreUpdatePromptUsesItsTextsAndNoSound) {
    pc().ShowStoreUpdate();
    EXPECT_EQ(played(), Strings{});
    EXPECT_EQ(pc().genericHeaderTMP->text, text(TextId::UpdateHeader));
    EXPECT_EQ(pc().genericBodyTMP->text, text(TextId::UpdateBody));
    EXPECT_EQ(pc().genericBodyTMP->verticalAlignment, VAlign::Top);
    frames(30);
    EXPECT_EQ(pc().genericYesButtonAnim->object().getInChildren<Label>()->text, text(TextId::Update));
    EXPECT_EQ(pc().genericNoButtonAnim->object().getInChildren<Label>()->text, text(TextId::NotNow));
}

TEST_F(PopupControlsTest, TrophyIsAGenericMessageWithItsTexts) {
    pc().TriggerTrophy();
    EXPECT_EQ(played(), Strings{"0@1"});
    EXPECT_EQ(pc().genericHeaderTMP->text, text(TextId::Congratulations));
    EXPECT_EQ(pc().genericBodyTMP->text, text(TextId::AllLevelsDone));
    EXPECT_TRUE(pc().xGenericGO->activeSelf());
    frames(30);
    // The message has no action button, so xGenericGO, checked above, has to be active.
    EXPECT_FALSE(shown(pc().genericButtonAnim));
}

TEST_F(PopupControlsTest, AcceptingThePrivacyPromptSavesClosesSoundsAndHidesItsControls) {
    // As the start-up shows it.
    pc().TriggerGeneric(text(TextId::PrivacyHeader), "", Sound::None, false, false, false, "");
    // The privacy controls sit under one parent whose active flag switches the whole set, and the
    // generic popup does not switch it on by itself.
    Object& controls = *pc().agreeAnim->object().parent();
    controls.setActive(true);
    pc().agreeAnim->setTrigger("Entry");
    frames(30);
    press("ActionAcceptOneShotPP");
    EXPECT_TRUE(DataHolder::DataLight().hasAcceptedOneShotPP);
    EXPECT_NE(test::readFile(DataHolder::lightFilePath()).find("\"hasAcceptedOneShotPP\":true"), std::string::npos);
    EXPECT_FALSE(pc().isPopupOpen);
    // The order matters here: the popup's closing sound comes first, then the click of accepting.
    EXPECT_EQ(played(), (Strings{"1@0.6", "0@1"}));
    // The controls outlast the close, still active at 0.4 s and gone by 0.6 s, so they do not
    // vanish at once while the popup is closing.
    seconds(0.4f);
    EXPECT_TRUE(controls.activeSelf());
    seconds(0.2f);
    EXPECT_FALSE(controls.activeSelf());
}

TEST_F(PopupControlsTest, LinksOpenTheirAddressesAndLeavingQuits) {
    const std::pair<void (PopupControls::*)(), std::string> links[] = {
        {&PopupControls::ActionVisitSitePP, pc().store.webPage},
        {&PopupControls::ActionVisitSiteTermsOfUse, pc().store.webPage},
        // The desktop opens store links as the store's web pages.
        {&PopupControls::ActionGoToBramblerooGamesStore,
         "https://play.google.com/store/apps/developer?id=Brambleroo+Games"},
        {&PopupControls::RedirectToGameStore, "https://play.google.com/store/apps/details?id=" + pc().store.packageId},
    };
    for (const auto& [op, url] : links) {
        // Emptied for each link, so the comparison demands exactly one opened address per
        // operation.
        urls.opened.clear();
        (pc().*op)();
        EXPECT_EQ(urls.opened, Strings{url});
    }
    EXPECT_FALSE(engine->quitRequested());
    pc().TriggerQuit();
    frames(30);
    // Showing the quit popup only asks; the request to the engine comes from this button.
    press("ActionLeaveGame");
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(PopupControlsTest, StarSoundsOnlyForTheStarsEarned) {
    const struct {
        int earned, index;
        Strings sound;
    } rows[] = {{2, 1, {"5@0.6"}}, {2, 2, {"6@0.6"}}, {2, 3, {}}, {3, 3, {"7@0.6"}}, {0, 1, {}}};
    for (const auto& r : rows) {
        DataHolder::numStarsEarned = r.earned;
        pc().PlayStarSound(r.index);
        EXPECT_EQ(played(), r.sound) << r.earned << " stars, star " << r.index;
    }
    pc().PlayAudioOnceShot(Sound::CoinPackCredit);
    EXPECT_EQ(played(), Strings{"13@1"});
}

TEST_F(PopupControlsTest, ResetReturnsTheScrollPanelsUnlessToldToSkipOnce) {
    Object& list = parts.popupCanvas->addChild("List");
    auto& panel = list.add<LayoutPanel>();
    // Replaces the controller's own panels with this one, so Reset acts on a list whose position
    // the test knows.
    pc().layoutGroups = {&panel};
    list.setAnchoredPosition({0, 420});
    // The flag covers a single Reset: the first call only clears it and leaves the list at 420,
    // and the second moves the list back to 0.
    pc().tempIgnoreReset = true;
    pc().Reset();
    EXPECT_FALSE(pc().tempIgnoreReset);
    EXPECT_EQ(list.anchoredPosition().y, 420);
    pc().Reset();
    EXPECT_EQ(list.anchoredPosition().y, 0);
}

// Every popup's close button is called TrigClose: a script's press finds the one on screen.
TEST_F(PopupControlsTest, PressByNameFindsTheCloseButtonOfThePopupOnScreen) {
    openSettled(&PopupControls::TriggerGetLives);
    press("TrigClose");
    EXPECT_FALSE(pc().isPopupOpen);
    openSettled(&PopupControls::TriggerQuit);
    press("TrigClose");
    EXPECT_FALSE(pc().isPopupOpen);
    EXPECT_FALSE(engine->quitRequested());
}

TEST_F(PopupControlsTest, TheBackdropCatchesClicksOnlyWhileAPopupIsOpen) {
    auto* events = EventSystem::find(scene());
    ASSERT_NE(events, nullptr);
    // A point outside the pause popup's card, so the only thing there to hit is the backdrop
    // behind it.
    const Vec2 corner{-500, -900};
    EXPECT_EQ(events->raycast(corner), nullptr);
    openSettled(&PopupControls::TriggerPause);
    ASSERT_NE(events->raycast(corner), nullptr);
    EXPECT_EQ(events->raycast(corner)->name, "Backdrop");
    pc().TrigClose();
    frames(30);
    // Checked after the closing animation. A backdrop that still caught clicks here would block
    // the screen beneath with no popup up.
    EXPECT_EQ(events->raycast(corner), nullptr);
}

}  // namespace
}  // namespace qv
