/*
 * Builds the JSON summary of a running game by reading its live objects. buildReport makes one
 * ordered object and hands it by reference to a row of section writers, which find their
 * controllers by name in the scene or through DataHolder. A writer whose controller is absent
 * returns early, so its keys are missing or keep the defaults set before it. The order of the
 * calls matters: "screen" and "popup" get defaults first, the play field and popup writers may
 * replace them, and the shop writer needs the final "popup". Much of what is "shown" is judged
 * from scale, alpha or tint, as the player would see it.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Game.h"
#include "app/ServicesReport.h"
#include "economy/LifeManager.h"
#include "economy/MissionManager.h"
#include "economy/TransactionDisplay.h"
#include "economy/TransactionManager.h"
#include "economy/WheelOfFortune.h"
#include "menu/GameManager_MainMenu.h"
#include "menu/LanguageManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioOut.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/render/Graphic.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Selectable.h"
#include "platform/video/VideoPlayer.h"
#include "play/AbilityEffects.h"
#include "play/BubbleItem.h"
#include "play/BubbleManager.h"
#include "play/LevelInfo.h"
#include "popups/LoadingEffect.h"
#include "popups/PopupControls.h"
#include "popups/VictoryPanel.h"
#include "services/AdManager.h"
#include "services/AdScreen.h"
#include "services/AudioManagerPersistant.h"
#include "services/CustomAdManager.h"
#include "state/DataHolder.h"

namespace qv {

namespace {

// Gives "#rrggbb" and drops alpha. Each channel is clamped to 0..1 first, because a value above 1
// would print as more than two digits; 0.5 becomes 127.5, rounds to 128 and prints as 80.
std::string hexColor(Color c) {
    char buf[10];
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

/// The coins as the counters show them, and the shops' slots: locked, affordable, price shown.
void addShops(nlohmann::ordered_json& r, Scene* scene, const std::string& popup) {
    Object* holder = scene ? scene->find("TransactionManager") : nullptr;
    const TransactionDisplay* tDS = holder ? holder->get<TransactionDisplay>() : nullptr;
    if (!tDS) return;
    nlohmann::ordered_json coins;
    // The stored balance and the figure the display reports stand side by side, so a reader of the
    // report can compare the two.
    coins["balance"] = DataHolder::DataLight().coins;
    coins["shown"] = tDS->shownCoins();
    r["coins"] = coins;
    // The coins are reported whatever is on screen, the slots only while one of the two shops is
    // the current popup.
    if (popup != "CandyShop" && popup != "CoinShop") return;
    nlohmann::ordered_json shop;
    shop["name"] = popup;
    auto slots = nlohmann::ordered_json::array();
    if (popup == "CandyShop") {
        static const char* names[] = {"BuyAbilities0", "BuyAbilities1", "BuyAbilities2", "BuyAbilities3",
                                      "BuyAbilitySampler"};
        // The five slots do not share all their parts: locks are read for the first four and
        // charges for the first three. The k tests keep the index inside those shorter ranges, so
        // the sampler slot always reads as not locked and has no "charges" key.
        for (size_t k = 0; k < 5; ++k) {
            // "enabled" is inferred from the slot's picture: only a full white, opaque tint
            // counts, and a slot without a picture reads false.
            const Image* face = tDS->buttons[k];
            nlohmann::ordered_json slot{
                {"name", names[k]},
                {"locked", k < 4 && tDS->shopLocks[k] && tDS->shopLocks[k]->activeSelf()},
                {"enabled", face && face->tint == Color{1, 1, 1, 1}},
                {"price", tDS->texts[k] && tDS->texts[k]->object().activeSelf() ? tDS->texts[k]->text : ""}};
            if (k < 3) slot["charges"] = tDS->shopQuantities[k] ? tDS->shopQuantities[k]->text : "";
            slots.push_back(slot);
        }
        const TransactionManager* tMS = holder->get<TransactionManager>();
        shop["gift"] = tMS ? tMS->lastGiftID : -1;
    } else {
        for (size_t k = 0; k < 4; ++k)
            slots.push_back({{"name", "BuyConsumable" + std::to_string(k)},
                             {"price", tDS->coinShopPricesTMP[k] ? tDS->coinShopPricesTMP[k]->text : ""}});
        // The ad slot has no "price" key, unlike the four before it, so a reader must not expect
        // one on every slot.
        slots.push_back({{"name", "AdForCoins"}});
    }
    shop["slots"] = slots;
    r["shop"] = shop;
}

/// The level on the play field: its words ("" once spelled), and every active ball's piece and
/// canvas position in script coordinates (origin top-left, y down), so a script can tap it.
void addPlayField(nlohmann::ordered_json& r) {
    BubbleManager* bMS = DataHolder::bMS;
    if (!bMS) return;
    // A level counts as on the field while it is in play, and also while words are left although
    // play has stopped. Otherwise "level" is null and "subject" is empty.
    const bool onField = bMS->isPlaying || !bMS->words.empty();
    // Replaces the "map" that buildReport put there. The map's own inMM flag has the last word, so
    // a level still held in memory behind the map does not turn the screen into "play".
    if (onField && bMS->gMMS && !bMS->gMMS->inMM) r["screen"] = "play";
    r["level"] = onField ? nlohmann::ordered_json(DataHolder::levelSelected + 1) : nlohmann::ordered_json();
    std::string subject;
    if (onField && DataHolder::gameData &&
        bMS->menuBubbleSelected < static_cast<int>(DataHolder::gameData->data.size()))
        subject = DataHolder::gameData->data[static_cast<size_t>(bMS->menuBubbleSelected)].subject;
    r["subject"] = subject;
    r["words"] = bMS->words;
    // The level facts the player chose to see, as the play screen shows them (null when off).
    nlohmann::ordered_json facts = {{"wordsLeft", nullptr}, {"starMeter", nullptr}};
    if (Object* o = bMS->scene().find("LevelInfo"))
        if (const LevelInfo* info = o->get<LevelInfo>()) {
            if (info->wordsPanel && info->wordsPanel->activeSelf() && info->wordsTMP)
                facts["wordsLeft"] = info->wordsTMP->text;
            if (info->starPanel && info->starPanel->activeSelf()) {
                // A missing label is written as "" and not skipped, so each time keeps its
                // position in the list.
                nlohmann::ordered_json times = nlohmann::ordered_json::array();
                for (const Label* t : info->starTimeTMP) times.push_back(t ? t->text : "");
                facts["starMeter"] = times;
            }
        }
    r["levelInfo"] = facts;
    auto balls = nlohmann::ordered_json::array();
    for (BubbleItem* ball : bMS->bIS) {
        // An object can still be active while selfFade or ignoreMe is set; such balls are left
        // out, so the list can be shorter than bIS and its positions are not indexes into it.
        if (!ball || !ball->object().activeInHierarchy() || ball->selfFade || ball->ignoreMe) continue;
        const Vec3 w = ball->object().worldPosition();
        // Canvas coordinates have their origin in the middle with y up, hence the shift below: (0,
        // 0) is reported as (540, 960), and (-540, 960) as (0, 0). With no camera the world
        // position is taken as canvas units.
        const Vec2 c = bMS->cami ? bMS->cami->worldToCanvas({w.x, w.y}) : Vec2{w.x, w.y};
        balls.push_back(
            {{"label", ball->txt ? ball->txt->text : ""},
             {"x", std::lround(c.x + 540)},
             {"y", std::lround(960 - c.y)},
             {"selected",
              std::find(bMS->selectedBubbles.begin(), bMS->selectedBubbles.end(), ball) != bMS->selectedBubbles.end()},
             {"pinnedTo", ball->magnetizedA},
             {"slot", ball->magnetizedB},
             {"start", ball->startBall && ball->startBall->activeSelf()},
             {"labelColor", ball->txt ? hexColor(ball->txt->color) : ""},
             {"badge",
              ball->wordBadge && ball->wordBadge->activeSelf() ? AbilityEffects::badgeFor(ball->magnetizedA) : ""}});
    }
    r["balls"] = balls;
    // The helps: charges, and per button whether it came in and whether it is greyed out.
    if (const AbilityEffects* aES = bMS->aES) {
        const SeriaDataLight& light = DataHolder::DataLight();
        const int charges[] = {light.abilityA, light.abilityB, light.abilityC};
        auto helps = nlohmann::ordered_json::array();
        // k stands for the same help in the charges, the button animators and greyedOut, and 0, 1,
        // 2 become "AbilA", "AbilB", "AbilC". A button counts as shown once its scale passes 0.1,
        // so one still shrunk to nothing is reported as not shown.
        for (int k = 0; k < 3; ++k) {
            const Animator* button = bMS->abilAnim[static_cast<size_t>(k)];
            helps.push_back({{"name", std::string("Abil") + static_cast<char>('A' + k)},
                             {"charges", charges[k]},
                             {"shown", button && button->object().localScale.x > 0.1f},
                             {"greyed", aES->greyedOut(k)}});
        }
        r["abilities"] = helps;
        auto pieces = nlohmann::ordered_json::array();
        for (const auto& word : aES->splitWordsMultiArr) pieces.push_back(word);
        r["pieces"] = pieces;
    }
    r["playing"] = bMS->isPlaying;
    // Rounds to hundredths: 12.346 becomes 1234.6, then 1235, then 12.35.
    r["timer"] = std::round(bMS->timer * 100) / 100;
    const auto& last = bMS->lastResult;
    // A negative level marks that no result is held, which gives null. Level 0 is a real result
    // and is reported as 1.
    r["result"] = last.level < 0 ? nlohmann::ordered_json()
                                 : nlohmann::ordered_json{{"level", last.level + 1},
                                                          {"stars", last.stars},
                                                          {"coins", last.coins},
                                                          {"seconds", last.seconds},
                                                          {"first", last.first}};
}

/// The level map as shown: world and page (1-based, as on screen), each button's "State" and
/// label, the arrows and the padlock; the language.
void addMap(nlohmann::ordered_json& r, Scene* scene) {
    Object* holder = scene ? scene->find("GameManager_MainMenu") : nullptr;
    GameManager_MainMenu* gm = holder ? holder->get<GameManager_MainMenu>() : nullptr;
    if (!gm) return;
    nlohmann::ordered_json map;
    map["inMM"] = gm->inMM;
    map["world"] = gm->themeID + 1;
    map["page"] = gm->pageID + 1;
    // Unlike "world" and "page" this one counts from 0 and runs on across the worlds. With 4 pages
    // per theme, themeID 2 and pageID 1 give 1 + 2 * 4 = 9, beside world 3 and page 2.
    map["globalPage"] = gm->pageID + gm->themeID * gm->maxPagesPerTheme;
    // As a size_t a negative themeID becomes a huge number, so the single bound test below covers
    // both ends and the header falls back to "".
    const size_t world = static_cast<size_t>(gm->themeID);
    const Label* header =
        world < gm->headersTMP.size() && gm->headersTMP[world] ? gm->headersTMP[world]->get<Label>() : nullptr;
    map["header"] = header ? header->text : "";
    auto buttons = nlohmann::ordered_json::array();
    for (size_t b = 0; b < gm->levelMapButtons.size(); ++b) {
        const Animator* anim = gm->levelMapButtons[b];
        const Label* label = b < gm->levelTMP.size() ? gm->levelTMP[b] : nullptr;
        // The state is the integer the button's animator holds under gm->hash; -1 here means the
        // button has no animator.
        const int state = anim ? anim->getInteger(gm->hash) : -1;
        int stars = 0;
        // levelStars is one flat list with three entries per button: button 2 owns entries 6, 7
        // and 8. The state test sits in the loop condition, so a button in any state but 0 reports
        // 0 stars, whatever its star pictures show.
        for (size_t s = 0; s < 3 && state == 0; ++s)
            if (3 * b + s < gm->levelStars.size() && gm->levelStars[3 * b + s]->alpha > 0.5f) ++stars;
        buttons.push_back({{"name", "Level" + std::to_string(b)},
                           {"state", state},
                           {"label", label ? label->text : ""},
                           {"stars", stars}});
    }
    map["buttons"] = buttons;
    // Judged by scale and not by the active flag, so an arrow that was shrunk away but is still
    // active reads as hidden. A null animator also gives false.
    auto shown = [](const Animator* a) { return a && a->object().localScale.x > 0.01f; };
    map["arrowLeft"] = shown(gm->arrowLeft);
    map["arrowRight"] = shown(gm->arrowRight);
    map["padLock"] = gm->padLock && gm->padLock->alpha > 0.5f;
    r["map"] = map;
    // Written to the top level of the report, not into "map", and left out when there is no
    // language manager.
    if (gm->langMS) r["language"] = std::string(LanguageManager::Name(gm->langMS->language));
}

/// The popup on screen (the popup animator's state, null when none) and what it shows: the
/// generic message's texts and buttons, the victory panel's labels, the lives and their countdown.
void addPopups(nlohmann::ordered_json& r, Scene* scene) {
    Object* host = scene ? scene->find("Popups") : nullptr;
    PopupControls* pc = host ? host->get<PopupControls>() : nullptr;
    if (!pc) return;
    const std::string state = pc->currentPopup();
    // No popup is either an empty state or "Idle"; both become null, so a reader has one case to
    // test. The key already exists from buildReport, so it keeps its early place in the output.
    r["popup"] = state.empty() || state == "Idle" ? nlohmann::ordered_json() : nlohmann::ordered_json(state);
    nlohmann::ordered_json p;
    p["isPopupOpen"] = pc->isPopupOpen;
    p["orderedMethods"] = pc->orderedMethods.size();
    auto shown = [](const Animator* a) { return a && a->object().localScale.x > 0.01f; };
    auto labelOf = [](const Animator* a) {
        const Label* l = a ? a->object().getInChildren<Label>() : nullptr;
        return l ? l->text : std::string();
    };
    // The generic texts are reported only in the two states that use them; in another state the
    // labels could still hold an earlier message.
    if (state == "Generic" || state == "OneShotPP") {
        p["header"] = pc->genericHeaderTMP ? pc->genericHeaderTMP->text : "";
        p["body"] = pc->genericBodyTMP ? pc->genericBodyTMP->text : "";
        auto buttons = nlohmann::ordered_json::array();
        const std::pair<const char*, Animator*> named[] = {{"ActionGeneric", pc->genericButtonAnim},
                                                           {"ActionGenericNO", pc->genericNoButtonAnim},
                                                           {"ActionGenericYES", pc->genericYesButtonAnim}};
        // Hidden buttons are left out altogether, so a button must be looked up by its name and
        // not by its position.
        for (const auto& [name, anim] : named)
            if (shown(anim)) buttons.push_back({{"name", name}, {"label", labelOf(anim)}});
        p["buttons"] = buttons;
        p["closeButton"] = pc->xGenericGO && pc->xGenericGO->activeSelf();
        // Looks at the parent of the agree button, so the answer is about the whole group and
        // stays true even if the button itself is scaled down.
        p["privacyControls"] =
            pc->agreeAnim && pc->agreeAnim->object().parent() && pc->agreeAnim->object().parent()->activeSelf();
    }
    if (const BubbleManager* bMS = DataHolder::bMS; bMS && bMS->vPS && state == "Victory") {
        const VictoryPanel& v = *bMS->vPS;
        nlohmann::ordered_json victory;
        victory["level"] = v.levelTMP ? v.levelTMP->text : "";
        int stars = 0;
        // Counts the star pictures that are more than half opaque: alphas of 1, 1 and 0 give 2.
        for (const Graphic* g : v.starImages) stars += g && g->tint.a > 0.5f ? 1 : 0;
        victory["stars"] = stars;
        victory["time"] = v.secondsTMP ? v.secondsTMP->text : "";
        victory["coins"] = v.coinsTMP ? v.coinsTMP->text : "";
        p["victory"] = victory;
    }
    // scene needs no test here: pc can only have been found through a scene that exists. The lives
    // are reported whichever popup is up, or none.
    if (Object* o = scene->find("LifeManager"))
        if (const LifeManager* lives = o->get<LifeManager>()) {
            p["lives"] = lives->topLivesTotalTMP ? lives->topLivesTotalTMP->text : "";
            p["nextLifeIn"] = lives->topLivesTimerTMP ? lives->topLivesTimerTMP->text : "";
            p["moreLivesButton"] = shown(lives->topLivesMoreButton);
        }
    r["popups"] = p;
}

/// The day's missions (goal, count, claimed, and the row's texts) and the prize wheel (offered,
/// spinning, what the last spin paid).
void addDaily(nlohmann::ordered_json& r, Scene* scene) {
    Object* holder = scene ? scene->find("GameManager_MainMenu") : nullptr;
    GameManager_MainMenu* gm = holder ? holder->get<GameManager_MainMenu>() : nullptr;
    if (!gm) return;
    if (const MissionManager* mm = gm->mmS) {
        auto missions = nlohmann::ordered_json::array();
        for (int k = 0; k < MissionManager::kMissions; ++k) {
            const size_t i = static_cast<size_t>(k);
            missions.push_back({{"mission", std::string(1, static_cast<char>('A' + k))},
                                {"goal", mm->Goal(k)},
                                {"reward", mm->Earning(k)},
                                {"count", mm->Count(k)},
                                {"complete", mm->Complete(k)},
                                {"claimed", mm->Claimed(k)},
                                {"line", mm->subj[i] ? mm->subj[i]->text : ""},
                                {"percent", mm->percentText[i] ? mm->percentText[i]->text : ""}});
        }
        r["missions"] = missions;
        r["missionsBadge"] = mm->Badge();
    }
    if (const WheelOfFortune* w = gm->wOFS) {
        nlohmann::ordered_json wheel;
        wheel["due"] = w->Offered();
        wheel["spinning"] = w->isSpinning;
        wheel["timesSpinned"] = w->timesSpinned;
        // Side 0 is a real side of the wheel, so a negative number stands for no paid spin, and
        // both "lastSide" and "lastPrize" are then null.
        const int side = w->LastPaidSide();
        wheel["lastSide"] = side < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(side);
        // A side with a coin amount above 0 is a coin prize, say "50 coins" for 50. Any other side
        // paid an ability, named from lastGiftID: 2 gives "ability C". The negative case must come
        // first, since side is used as an array index.
        if (side < 0)
            wheel["lastPrize"] = nullptr;
        else if (WheelOfFortune::kSideCoins[static_cast<size_t>(side)] > 0)
            wheel["lastPrize"] = std::to_string(WheelOfFortune::kSideCoins[static_cast<size_t>(side)]) + " coins";
        else
            wheel["lastPrize"] = std::string("ability ") + static_cast<char>('A' + w->lastGiftID);
        r["wheel"] = wheel;
    }
}

/// What the sound output played last: one-shot effects (clip and the scale asked for) and music starts.
void addAudio(nlohmann::ordered_json& r, Engine& engine) {
    AudioOut* out = engine.context().audio;
    if (!out) return;
    nlohmann::ordered_json audio;
    audio["backend"] = std::string(out->backendName());
    auto list = [](const std::vector<PlayRecord>& records) {
        auto a = nlohmann::ordered_json::array();
        // The volume is made a double before rounding to thousandths; rounding a float would leave
        // a number that prints with a tail of extra digits.
        for (const PlayRecord& p : records)
            a.push_back({{"clip", p.clip},
                         {"source", p.source},
                         {"volume", std::round(static_cast<double>(p.effectiveVolume()) * 1000) / 1000},
                         {"frame", p.frame}});
        return a;
    };
    audio["lastSounds"] = list(out->recent(10, PlayRecord::Kind::OneShot));
    audio["lastMusic"] = list(out->recent(5, PlayRecord::Kind::Play, AudioManagerPersistant::MUSIC_SOURCE));
    // "musicVolume" is missing when the music source does not exist, which a reader can tell from
    // music that is turned down to 0.
    if (const SoundSource* music = out->findSource(AudioManagerPersistant::MUSIC_SOURCE))
        audio["musicVolume"] = std::round(static_cast<double>(music->effectiveVolume()) * 1000) / 1000;
    r["audio"] = audio;
}
/// The video on screen (placement, provider, seconds left), the ready flags and the overlays.
void addAds(nlohmann::ordered_json& r, Scene* scene) {
    nlohmann::ordered_json ads;
    ads["rewardReady"] = DataHolder::rewardAdLoaded;
    ads["forcedReady"] = DataHolder::forcedAdLoaded;
    ads["crossPromotionReady"] = DataHolder::customAdLoaded;
    ads["forceAdCounter"] = DataHolder::forceAdCounter;
    nlohmann::ordered_json showing;
    // These three keys exist only when there is an ad manager, while the ready flags above are
    // always written.
    if (AdManager* m = DataHolder::adMS) {
        ads["provider"] = m->service ? m->service->providerName() : "";
        ads["banner"] = m->pleaseShowBanner && m->isBannerLoaded;
        ads["pendingRewards"] = m->myDelegate.size();
    }
    Object* screenObject = scene ? scene->find("AdScreen") : nullptr;
    AdScreen* screen = screenObject ? screenObject->get<AdScreen>() : nullptr;
    // At most one video is reported: the ad screen is asked first, and the cross promotion only if
    // that shows nothing. "clip" and "canClose" exist only for the latter, and "showing" stays
    // null when neither plays.
    if (const AdCreative* c = screen ? screen->showing() : nullptr) {
        showing = {{"placement", c->placement},
                   {"provider", c->provider},
                   {"secondsLeft", std::round(screen->secondsLeft() * 10) / 10}};
    } else if (CustomAdManager* cad = DataHolder::cadMS; cad && cad->playing()) {
        showing = {{"placement", "crossPromotion"},
                   {"provider", "house"},
                   {"clip", cad->zephDisplay().name()},
                   {"secondsLeft", std::round(cad->secondsLeft() * 10) / 10},
                   {"canClose", cad->canCloseCustomAd}};
    }
    ads["showing"] = showing;
    // The overlays are reached through the ad manager's popup controls, so without that manager
    // both read false.
    PopupControls* pc = DataHolder::adMS ? DataHolder::adMS->pCS : nullptr;
    ads["loadingOverlay"] = pc && pc->lDS && pc->lDS->inAction;
    ads["smallLoadingOverlay"] = pc && pc->miniLDS && pc->miniLDS->inAction;
    r["ads"] = ads;
}

}  // namespace

std::string buildReport(Engine& engine) {
    nlohmann::ordered_json r;
    r["version"] = QV_VERSION;
    r["frames"] = engine.frameCount();
    Scene* scene = engine.scene();
    const std::string sceneName = scene ? scene->name() : "";
    r["scene"] = sceneName;
    // These two are defaults that addPlayField and addPopups may replace, so they have to be set
    // before those calls.
    r["screen"] = sceneName == "Boot" ? "boot" : "map";
    r["popup"] = nullptr;
    // The records as held in memory; null when nothing has touched them yet.
    r["light"] = DataHolder::hasDataLight() ? DataHolder::DataLight().toJson() : nlohmann::ordered_json();
    r["heavy"] = DataHolder::hasDataHeavy() ? DataHolder::DataHeavy().toJson() : nlohmann::ordered_json();
    addPlayField(r);
    addMap(r, scene);
    addPopups(r, scene);
    // The control the keyboard focus rings, by name (null while no ring is shown).
    const EventSystem* events = scene ? EventSystem::find(*scene) : nullptr;
    const Selectable* focus = events ? events->shownKeyFocus() : nullptr;
    r["keyFocus"] = focus ? nlohmann::ordered_json(focus->object().name) : nlohmann::ordered_json();
    // Must follow addPopups, which settles "popup". The is_string test is needed because
    // get<std::string> throws on the null that stands for no popup.
    addShops(r, scene, r["popup"].is_string() ? r["popup"].get<std::string>() : "");
    addDaily(r, scene);
    addAds(r, scene);
    addAudio(r, engine);
    addServicesReport(r, engine.context());
    // Indents by two spaces. dump throws a type_error if a string in the report is not valid
    // UTF-8, so label texts must be.
    return r.dump(2);
}

}  // namespace qv
