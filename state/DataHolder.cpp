#include "state/DataHolder.h"

#include <algorithm>
#include <utility>

#include "platform/core/Clock.h"
#include "platform/core/Context.h"
#include "platform/core/Random.h"
#include "platform/io/Prefs.h"
#include "platform/io/Storage.h"

// Save files and what happens when one cannot be read.
//
// Writes go through Storage::writeAtomic, so a file always holds one whole generation and the
// generation before it is kept as "<file>.bak". Loading tries, in order:
//   1. the file itself;
//   2. its backup. Any unreadable file met on the way (bad JSON, bad UTF-8, a value of the wrong
//      type for a known key, not an object at all) is first moved aside with Storage::keepAside,
//      so nothing is overwritten. A record recovered from the backup is written back as the file
//      at once, and the preference keys are laid over it: every save writes the keys just before
//      the file, so they are at least as new as the backup (coins and charges taken as stored;
//      levels completed beyond the backup's list get a random 0..2 stars, as in the migration);
//   3. a new record through the creation step, which migrates from the preference keys.
// A file that is missing while its backup exists (a kill between keeping a file aside and writing
// the recovered one) is recovered from the backup too.
//
// Keys that a file lacks (an older version wrote it) take the values of a brand-new record before
// migration: zephTimeStamp a day ago and empty lists as constructed, and the creation defaults for
// the rest (20 lives, five charges, volumes 1, no language chosen, notifications allowed, stamps
// relative to now). Plain zeros would mute the game and leave a player with no lives. A missing
// heavy list reads as empty. Unknown keys are ignored.
//
// A write that fails leaves the record in memory; the next save tries again.

namespace qv {

namespace fs = std::filesystem;

namespace {

/// What loading a save file found.
template <class Record>
struct Recovered {
    std::optional<Record> record;
    bool fromBackup = false;  // the file itself did not serve; its backup did
    bool fileUnread = false;  // the file exists but could not be read (an I/O error, not damage)
};

/// The file, then its backup. Only a file read in full that does not parse is damaged and kept
/// aside; one that could not be read is left alone and protected from being written over.
template <class Record, class Parse>
Recovered<Record> readRecovering(Storage& storage, const fs::path& file, Parse parse) {
    Recovered<Record> out;
    const Storage::ReadResult r = storage.read(file);
    if (r.ok()) {
        if (auto record = parse(r.bytes)) {
            out.record = std::move(record);
            return out;
        }
        storage.keepAside(file);
    } else if (r.status == Storage::ReadResult::Status::Failed) {
        out.fileUnread = true;
        storage.protectFromWrites(file, r.error);
    }
    const fs::path bak = Storage::backupPath(file);
    const Storage::ReadResult b = storage.read(bak);
    if (b.ok()) {
        if (auto record = parse(b.bytes)) {
            out.record = std::move(record);
            out.fromBackup = true;
            return out;
        }
        storage.keepAside(bak);
    }
    return out;
}

}  // namespace

void DataHolder::configure(Context& ctx) {
    storage_ = ctx.storage;
    prefs_ = ctx.prefs;
    clock_ = ctx.clock;
    random_ = ctx.random;
}

void DataHolder::reset() {
    levelSelected = 0;
    lastPagePlayed = 0;
    gameData.reset();
    translationData.reset();
    numStarsEarned = 0;
    gamePaused = false;
    force_ignore_actions = false;
    tutorial_action = false;
    tutorial_ability_action = false;
    openedWOFThisGame = false;
    updateLifeTimer = false;
    ignoreNotifications = false;
    abunlockLvls = {1, 10, 20};
    abilPrices = {390, 330, 370};
    forceAdLimit = 1;
    forceAdCounter = 0;
    rewardAdLoaded = false;
    forcedAdLoaded = false;
    customAdLoaded = false;
    onFailTarget.clear();
    aMPS = nullptr;
    bMS = nullptr;
    adMS = nullptr;
    cadMS = nullptr;
    transparent = {1, 1, 1, 0};
    vecZero = {0, 0, 0};
    m_dataLight.reset();
    m_DataHeavy.reset();
    storage_ = nullptr;
    prefs_ = nullptr;
    clock_ = nullptr;
    random_ = nullptr;
}

DateTime DataHolder::now() { return clock_ ? clock_->now() : DateTime{}; }

int DataHolder::drawStars() {
    static Random fallback;
    return (random_ ? *random_ : fallback).range(0, 3);
}

fs::path DataHolder::lightFilePath() {
    if (!storage_) return {};
    return fs::path(storage_->dataDir().string() + std::string(gameLightDataProjectFilePath));
}

fs::path DataHolder::heavyFilePath() {
    if (!storage_) return {};
    return fs::path(storage_->dataDir().string() + std::string(gameHeavyDataProjectFilePath));
}

SeriaDataLight& DataHolder::DataLight() {
    if (!m_dataLight) LoadLightData("");
    return *m_dataLight;
}

void DataHolder::SetDataLight(SeriaDataLight data) { m_dataLight = std::move(data); }

SeriaDataHeavy& DataHolder::DataHeavy() {
    if (!m_DataHeavy) LoadHeavyData("");
    return *m_DataHeavy;
}

void DataHolder::SetDataHeavy(SeriaDataHeavy data) { m_DataHeavy = std::move(data); }

void DataHolder::LoadLightData(std::string_view jsonData) {
    const SeriaDataLight base = SeriaDataLight::creationDefaults(now());
    const auto parse = [&base](std::string_view text) { return SeriaDataLight::fromJsonText(text, base); };
    // Text handed in that cannot be read falls through to the file rather than leaving no record.
    if (!jsonData.empty()) {
        if (auto record = parse(jsonData)) {
            m_dataLight = std::move(*record);
            return;
        }
    }
    if (!storage_) {
        SaveLightData(true);
        return;
    }
    auto found = readRecovering<SeriaDataLight>(*storage_, lightFilePath(), parse);
    auto& record = found.record;
    const bool fromBackup = found.fromBackup;
    if (!record) {
        SaveLightData(true);
        return;
    }
    if (fromBackup && prefs_) {
        record->coins = prefs_->getInt(nameCoins, record->coins);
        record->abilityA = prefs_->getInt(nameAbilA, record->abilityA);
        record->abilityB = prefs_->getInt(nameAbilB, record->abilityB);
        record->abilityC = prefs_->getInt(nameAbilC, record->abilityC);
    }
    record->clampToRanges();
    m_dataLight = std::move(*record);
    // The recovered record replaces a damaged file at once; a file that could not be read is
    // protected, so nothing is written over it.
    if (fromBackup && !found.fileUnread) writeLight();
}

void DataHolder::LoadHeavyData(std::string_view jsonData) {
    const auto parse = [](std::string_view text) { return SeriaDataHeavy::fromJsonText(text); };
    if (!jsonData.empty()) {
        if (auto record = parse(jsonData)) {
            m_DataHeavy = std::move(*record);
            return;
        }
    }
    if (!storage_) {
        SaveHeavyData(true);
        return;
    }
    auto found = readRecovering<SeriaDataHeavy>(*storage_, heavyFilePath(), parse);
    auto& record = found.record;
    const bool fromBackup = found.fromBackup;
    if (!record) {
        SaveHeavyData(true);
        return;
    }
    if (fromBackup && prefs_ && prefs_->hasKey(nameLevelsUnlocked)) {
        const int n = std::min(prefs_->getInt(nameLevelsUnlocked), TOTAL_LEVELS);
        auto& list = record->levelsAndStarsCompleted;
        while (static_cast<int>(list.size()) < n) list.push_back(drawStars());
    }
    m_DataHeavy = std::move(*record);
    if (fromBackup && !found.fileUnread) writeHeavy();
}

void DataHolder::SaveLightData(bool newData) {
    if (newData) {
        m_dataLight = SeriaDataLight::creationDefaults(now());
        SeriaDataLight& d = *m_dataLight;
        if (prefs_) {
            d.coins = prefs_->getInt(nameCoins, d.coins);
            d.abilityA = prefs_->getInt(nameAbilA, d.abilityA);
            d.abilityB = prefs_->getInt(nameAbilB, d.abilityB);
            d.abilityC = prefs_->getInt(nameAbilC, d.abilityC);
            if (prefs_->hasKey(nameLevelsUnlocked)) {
                const int n = prefs_->getInt(nameLevelsUnlocked);
                d.restoreLevel = std::clamp(n, 0, TOTAL_LEVELS - 1);
                if (n >= 1) {
                    d.tutorialsSeen[0] = true;
                    d.hasAcceptedOneShotPP = true;
                    if (n >= 6) d.hasRatedGame = true;
                }
                const std::array<int, 3> charges{d.abilityA, d.abilityB, d.abilityC};
                for (size_t k = 0; k < 3; ++k)
                    if (n > abunlockLvls[k] || charges[k] > 0) d.tutorialsSeen[k + 1] = true;
            }
            // Keys are as untrusted as files: a damaged "Coins" must not start an overflow.
            d.clampToRanges();
        }
        writeLight();
    } else {
        DataLight();
        writeRecords(mirrorLightKeys(), true, false);
    }
}

void DataHolder::SaveHeavyData(bool newData) {
    if (newData) {
        m_DataHeavy = SeriaDataHeavy{};
        if (prefs_ && prefs_->hasKey(nameLevelsUnlocked)) {
            // There are only TOTAL_LEVELS levels to have completed; a damaged key must not make
            // the list (and the start-up) run away.
            const int n = std::min(prefs_->getInt(nameLevelsUnlocked), TOTAL_LEVELS);
            for (int i = 0; i < n; ++i) m_DataHeavy->levelsAndStarsCompleted.push_back(drawStars());
        }
        writeHeavy();
    } else {
        DataHeavy();
        writeRecords(mirrorHeavyKeys(), false, true);
    }
}

void DataHolder::SaveProgress() {
    DataLight();
    DataHeavy();
    const bool light = mirrorLightKeys();
    const bool heavy = mirrorHeavyKeys();
    writeRecords(light || heavy, true, true);
}

bool DataHolder::mirrorLightKeys() {
    if (!prefs_) return false;
    const SeriaDataLight& d = *m_dataLight;
    bool changed = prefs_->assign(nameCoins, d.coins);
    changed = prefs_->assign(nameAbilA, d.abilityA) || changed;
    changed = prefs_->assign(nameAbilB, d.abilityB) || changed;
    changed = prefs_->assign(nameAbilC, d.abilityC) || changed;
    return changed;
}

bool DataHolder::mirrorHeavyKeys() {
    return prefs_ && prefs_->assign(nameLevelsUnlocked, static_cast<int>(m_DataHeavy->levelsAndStarsCompleted.size()));
}

void DataHolder::writeRecords(bool keys, bool light, bool heavy) {
    if (!storage_) {
        if (keys && prefs_) prefs_->save();
        return;
    }
    // The keys go first: a record recovered from its backup can trust them to be at least as new.
    const std::string keyBytes = keys && prefs_ ? prefs_->serialized() : std::string();
    const std::string lightBytes = light && m_dataLight ? m_dataLight->toJsonText() : std::string();
    const std::string heavyBytes = heavy && m_DataHeavy ? m_DataHeavy->toJsonText() : std::string();
    std::vector<Storage::FileWrite> files;
    if (keys && prefs_) files.push_back({Prefs::file(), keyBytes});
    if (light && m_dataLight) files.push_back({lightFilePath(), lightBytes});
    if (heavy && m_DataHeavy) files.push_back({heavyFilePath(), heavyBytes});
    if (!files.empty()) storage_->writeAtomicAll(files);
}

bool DataHolder::writeLight() {
    return !storage_ || !m_dataLight || storage_->writeAtomic(lightFilePath(), m_dataLight->toJsonText());
}

bool DataHolder::writeHeavy() {
    return !storage_ || !m_DataHeavy || storage_->writeAtomic(heavyFilePath(), m_DataHeavy->toJsonText());
}

bool DataHolder::RetryFailedSaves() {
    if (!storage_) return true;
    const auto failed = storage_->failedWrites();
    bool ok = true;
    if (failed.count(lightFilePath())) ok = writeLight() && ok;
    if (failed.count(heavyFilePath())) ok = writeHeavy() && ok;
    if (prefs_ && failed.count(storage_->resolve(std::string(Prefs::kFileName)))) ok = prefs_->save() && ok;
    return ok && storage_->failedWrites().empty();
}

}  // namespace qv
