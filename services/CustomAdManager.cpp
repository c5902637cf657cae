/*
 * Chooses a promotion clip, plays it and keeps its counts in the light save record. OnStart
 * registers the first instance, rolls the daily counts over and calls LoadCustomAd, which picks a
 * clip and prepares the player; Prepared then raises DataHolder::customAdLoaded. ShowCustomAd
 * plays the prepared clip, and CloseCustomAd or RedirectCustomAd ends it, loads the next one and
 * runs the rewards. Loading and showing are tied together by randCustomAdDisplay, an index into
 * the clip lists, and storeDataIndex, an index into the stored count lists, so both must stay
 * unchanged between the two.
 */
#include "services/CustomAdManager.h"

#include <algorithm>
#include <filesystem>

#include "platform/audio/SoundSource.h"
#include "platform/core/Context.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "platform/services/InstalledApps.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/Image.h"
#include "platform/video/VideoPlayer.h"
#include "popups/LoadingEffect.h"
#include "popups/PopupControls.h"
#include "services/AdManager.h"
#include "services/AdScreen.h"
#include "services/AudioManagerPersistant.h"
#include "state/DataHolder.h"

namespace qv {

CustomAdManager::CustomAdManager() : player_(std::make_unique<VideoPlayer>()) {}

// Only the registered instance clears the pointer, so an idle later one can be destroyed without
// unhooking the one that serves.
CustomAdManager::~CustomAdManager() {
    if (DataHolder::cadMS == this) DataHolder::cadMS = nullptr;
}

// ShowCustomAd and Leave pass "AllowCloseCustomAd" to invoke and cancelInvoke as a string, so the
// name bound here has to match theirs.
void CustomAdManager::OnCreate() {
    bind("AllowCloseCustomAd", [this] { AllowCloseCustomAd(); });
    bind("CloseCustomAd", [this] { CloseCustomAd(); });
    bind("RedirectCustomAd", [this] { RedirectCustomAd(); });
}

// Works on the file name without folder and extension: "clips/EN/zp01_mt.ogv" gives "zp01". A
// shorter name is returned whole.
std::string CustomAdManager::KeyOf(const std::string& clipPath) {
    const std::string name = std::filesystem::path(clipPath).stem().string();
    return name.substr(0, 4);
}

// Skips four key characters and the separator, so "zp01_mt" gives "mt". A name under seven
// characters has no full code and gives "".
std::string CustomAdManager::CodeOf(const std::string& clipPath) {
    const std::string name = std::filesystem::path(clipPath).stem().string();
    return name.size() >= 7 ? name.substr(5, 2) : std::string();
}

bool CustomAdManager::ShouldIgnoreCustomAdType(const std::string& type) const {
    const auto& done = DataHolder::DataLight().zephCompleted;
    return std::find(done.begin(), done.end(), type) != done.end();
}

void CustomAdManager::OnStart() {
    // The first instance serves the whole run; a later one (a scene loaded again) stays idle.
    if (DataHolder::cadMS && DataHolder::cadMS != this) return;
    DataHolder::cadMS = this;
    registered_ = true;
    // A fixed-step run shows the same pictures every time; a window keeps its own pace.
    player_->setWaitForPictures(!(scene().hasContext() && scene().context().realTime));
    player_->setPicturesShown(!scene().hasContext() || scene().context().picturesShown);
    if (scene().hasContext() && scene().context().audio)
        player_->setSoundOutput(scene().context().audio, AdScreen::kSoundSource);
    if (scene().hasContext() && scene().context().engine) scene().context().engine->dontDestroyOnLoad(object());
    screen->setActive(false);

    SeriaDataLight& d = DataHolder::DataLight();
    const DateTime now = DataHolder::now();
    // A stamp that is missing or does not parse counts as an old day. Dates are compared, not
    // elapsed hours: a stamp from 23:50 is out of date at 00:10. A stamp later than today, after
    // the clock was set back, resets nothing.
    const auto stamp = DateTime::parse(d.zephTimeStamp);
    if (!stamp || stamp->date() < now.date()) {
        d.zephTimeStamp = now.format();
        std::fill(d.zephTodayCount.begin(), d.zephTodayCount.end(), 0);
    }
    // The three stored lists are parallel, so a new key is appended to all of them at once with
    // zero counts. Known keys keep their counts, and clips of completed games get no new entry.
    for (const std::string& clip : zephVideoClipsEN) {
        if (ShouldIgnoreCustomAdType(CodeOf(clip))) continue;
        const std::string key = KeyOf(clip);
        if (std::find(d.zephName.begin(), d.zephName.end(), key) == d.zephName.end()) {
            d.zephName.push_back(key);
            d.zephTodayCount.push_back(0);
            d.zephTotalCount.push_back(0);
        }
    }
    // The app lookup must come after the entries exist, since availability is judged by them, and
    // before LoadCustomAd, so that installed games are already left out of the choice.
    if (CheckIfCustomAdIsAvailable()) CheckPackageAppIsPresent();
    if (d.hasAcceptedOneShotPP) LoadCustomAd();
}

void CustomAdManager::OnUpdate(float dt) { player_->update(dt); }

// Maps a clip index to its index in the stored lists, or -1 when the game is completed, the key is
// unknown or a limit is reached. The index must be valid for zephVideoClipsEN.
int CustomAdManager::FindStoreEntry(int clip) const {
    const SeriaDataLight& d = DataHolder::DataLight();
    const std::string& path = zephVideoClipsEN[static_cast<size_t>(clip)];
    if (ShouldIgnoreCustomAdType(CodeOf(path))) return -1;
    const std::string key = KeyOf(path);
    // The shortest list sets the bound, so a record with lists of unequal length is never read
    // past an end.
    const size_t n = std::min({d.zephName.size(), d.zephTodayCount.size(), d.zephTotalCount.size()});
    for (size_t j = 0; j < n; ++j) {
        // Counts are of showings already made: 1 today and 11 in all still passes, while 2 today
        // or 12 in all does not.
        if (d.zephName[j] == key && d.zephTodayCount[j] < MAX_TIMES_DISPLAY_AD_PER_DAY &&
            d.zephTotalCount[j] < MAX_TIMES_DISPLAY_AD_FOREVER)
            return static_cast<int>(j);
    }
    return -1;
}

bool CustomAdManager::CheckIfCustomAdIsAvailable() const {
    for (size_t i = 0; i < zephVideoClipsEN.size(); ++i)
        if (FindStoreEntry(static_cast<int>(i)) >= 0) return true;
    return false;
}

void CustomAdManager::CheckPackageAppIsPresent() {
    XdgInstalledApps desktop;
    for (const PromoGame& g : games) desktop.desktopIds[g.packageId] = {g.desktopId + ".desktop"};
    // A reference to whichever lookup applies; the local one lives until the function returns,
    // which covers the loop below.
    const InstalledApps& apps = installedApps ? *installedApps : desktop;
    auto& done = DataHolder::DataLight().zephCompleted;
    for (const PromoGame& g : games) {
        // This game is running, so it is installed whether or not the desktop lists it.
        if (g.code == "qv" || apps.isInstalled(g.packageId)) done.push_back(g.code);
    }
}

void CustomAdManager::LoadCustomAd() {
    if (!registered_ || zephVideoClipsEN.empty()) return;
    // At least six completed levels are needed. The availability check also guarantees that the
    // search below meets a usable clip within one round.
    if (DataHolder::DataHeavy().levelsAndStarsCompleted.size() <= 5 || !CheckIfCustomAdIsAvailable()) return;
    const int n = static_cast<int>(zephVideoClipsEN.size());
    Random& rng = *scene().context().random;
    randCustomAdDisplay = rng.range(0, n);
    // Walks on from the drawn clip and wraps at the end: with three clips and a draw of 2, it
    // tries 2, 0, 1. On success both indexes describe the same clip.
    for (int tries = 0; tries < n; ++tries) {
        storeDataIndex = FindStoreEntry(randCustomAdDisplay);
        if (storeDataIndex >= 0) break;
        randCustomAdDisplay = (randCustomAdDisplay + 1) % n;
    }
    if (storeDataIndex < 0) return;
    // The choice is made on the English list; the Greek clip at the same index replaces it only if
    // that list is long enough.
    const bool greek = DataHolder::DataLight().languageIndex == 1 &&
                       static_cast<size_t>(randCustomAdDisplay) < zephVideoClipsGR.size();
    player_->setClip(greek ? zephVideoClipsGR[static_cast<size_t>(randCustomAdDisplay)]
                           : zephVideoClipsEN[static_cast<size_t>(randCustomAdDisplay)]);
    player_->prepare([this](bool ok) { Prepared(ok); });
}

// A failed preparation leaves the flag as it was, which is false after a close or redirect.
void CustomAdManager::Prepared(bool ok) {
    if (ok) DataHolder::customAdLoaded = true;
}

void CustomAdManager::ShowCustomAd(bool) {
    AdManager* ads = DataHolder::adMS;
    if (ads && ads->pCS && ads->pCS->lDS) ads->pCS->lDS->Activate(false, -1);
    if (ads) ads->CheckSetAudio(true);
    canCloseCustomAd = false;
    // The controls unlock 2.5 seconds before the end: a 30-second clip unlocks after 27.5. A clip
    // of 2.5 seconds or less, or of length 0, unlocks at once.
    const double wait = player_->length() - 2.5;
    if (wait > 0)
        invoke("AllowCloseCustomAd", static_cast<float>(wait));
    else
        AllowCloseCustomAd();
    // The volume is set before play, so the clip does not start at a different loudness.
    if (SoundSource* sound = player_->soundSource()) AudioManagerPersistant::FollowSoundSetting(*sound);
    player_->play();
    playing_ = true;
    screen->setActive(true);
    if (ads && ads->customAdBg) {
        if (Image* bg = ads->customAdBg->get<Image>()) {
            if (static_cast<size_t>(randCustomAdDisplay) < zephBgColours.size())
                bg->color = zephBgColours[static_cast<size_t>(randCustomAdDisplay)];
        }
        ads->customAdBg->setActive(true);
    }
    SeriaDataLight& d = DataHolder::DataLight();
    // An index of -1 becomes a huge size_t, so the bounds checks below skip it along with any
    // other index out of range.
    const auto i = static_cast<size_t>(storeDataIndex);
    if (i < d.zephTodayCount.size()) ++d.zephTodayCount[i];
    if (i < d.zephTotalCount.size()) ++d.zephTotalCount[i];
    if (ads) ads->HideBanner();
}

void CustomAdManager::AllowCloseCustomAd() { canCloseCustomAd = true; }

double CustomAdManager::secondsLeft() const {
    if (!playing_) return -1;
    return std::max(0.0, player_->length() - player_->time());
}

// Common end of both exits. The pending unlock is cancelled so that it can't fire during a later
// video and open its controls early.
void CustomAdManager::Leave() {
    AdManager* ads = DataHolder::adMS;
    if (ads && ads->pCS && ads->pCS->lDS) ads->pCS->lDS->DeActivate();
    if (ads) ads->CheckSetAudio(false);
    if (ads && ads->customAdBg) ads->customAdBg->setActive(false);
    screen->setActive(false);
    cancelInvoke("AllowCloseCustomAd");
    player_->stop();
    playing_ = false;
}

void CustomAdManager::CloseCustomAd() {
    if (!canCloseCustomAd) return;
    Leave();
    DataHolder::forceAdCounter = 0;
    // Lowered before LoadCustomAd, because a preparation that finishes raises it again; clearing
    // it afterwards could wipe out the next clip's readiness.
    DataHolder::customAdLoaded = false;
    DataHolder::onFailTarget.clear();
    LoadCustomAd();
    AdManager* ads = DataHolder::adMS;
    if (ads) ads->RunRewards();
    if (ads && ads->pCS && ads->pCS->miniLDS) ads->pCS->miniLDS->Activate(true, 0.5f);
}

void CustomAdManager::RedirectCustomAd() {
    if (!canCloseCustomAd) return;
    Leave();
    // Read before LoadCustomAd below draws another index. Codes come from the English names,
    // whichever language was played.
    const std::string code = CodeOf(zephVideoClipsEN[static_cast<size_t>(randCustomAdDisplay)]);
    // Recorded before the next clip is chosen, so this game's videos are already ruled out. It
    // counts as completed even when no link can be opened.
    DataHolder::DataLight().zephCompleted.push_back(code);
    for (const PromoGame& g : games) {
        if (g.code != code) continue;
        AdManager* ads = DataHolder::adMS;
        UrlOpener* urls = scene().hasContext() ? scene().context().urls : nullptr;
        if (urls && ads && ads->pCS) urls->open(ads->pCS->store.webLink(StoreSettings::kDetailsLink + g.packageId));
    }
    DataHolder::onFailTarget.clear();
    DataHolder::forceAdCounter = 0;
    DataHolder::customAdLoaded = false;
    LoadCustomAd();
    AdManager* ads = DataHolder::adMS;
    if (ads) ads->RunRewards();
    if (ads && ads->pCS && ads->pCS->miniLDS) ads->pCS->miniLDS->Activate(true, 0.5f);
}

void CustomAdManager::checkWiring(Wiring& w) const { w.need(screen, "screen"); }

}  // namespace qv
