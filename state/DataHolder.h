#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/DateTime.h"
#include "platform/core/Math.h"
#include "state/G_Data.h"
#include "state/SeriaDataHeavy.h"
#include "state/SeriaDataLight.h"
#include "state/Translation.h"

namespace qv {

struct Context;
class Storage;
class Prefs;
class Clock;
class Random;
class AudioManagerPersistant;
class BubbleManager;
class AdManager;
class CustomAdManager;

/// The game's one static store: constants, run-time flags shared between components, component
/// references, the two save records and the cached word data and text table. Never instantiated.
/// Everything runs on the main thread; saves and loads are synchronous.
class DataHolder final {
public:
    DataHolder() = delete;

    // --- constants ---------------------------------------------------------------------------
    static constexpr int TOTAL_LEVELS = 1000;
    static constexpr int RATING_LEVEL = 5;
    static constexpr int BANNER_DISPLAY_LEVEL = 1;
    static constexpr std::string_view androidStoreV = "1.300";
    static constexpr std::string_view iOSStoreV = "1.300";
    static constexpr int ANDROID_RELEASE_VERSION = 3;
    static constexpr int IOS_RELEASE_VERSION = 3;

    // --- run-time state (process-start values; reset() restores them) --------------------------
    static inline int levelSelected = 0;
    static inline int lastPagePlayed = 0;
    static inline std::optional<G_Data> gameData;
    static inline std::optional<Translation> translationData;
    static inline int numStarsEarned = 0;
    static inline bool gamePaused = false;
    static inline bool force_ignore_actions = false;
    static inline bool tutorial_action = false;
    static inline bool tutorial_ability_action = false;
    static inline bool openedWOFThisGame = false;
    static inline bool updateLifeTimer = false;
    static inline bool ignoreNotifications = false;
    static inline std::array<int, 3> abunlockLvls{1, 10, 20};
    static inline std::array<int, 3> abilPrices{390, 330, 370};
    static inline int forceAdLimit = 1;
    static inline int forceAdCounter = 0;
    static inline bool rewardAdLoaded = false;
    static inline bool forcedAdLoaded = false;
    static inline bool customAdLoaded = false;
    static inline std::string onFailTarget;
    /// Components that register themselves; not owned.
    static inline AudioManagerPersistant* aMPS = nullptr;
    static inline BubbleManager* bMS = nullptr;
    static inline AdManager* adMS = nullptr;
    static inline CustomAdManager* cadMS = nullptr;
    static inline Color transparent{1, 1, 1, 0};
    static inline Vec3 vecZero{0, 0, 0};

    // --- preference keys that mirror the saved state --------------------------------------------
    static constexpr std::string_view nameLevelsUnlocked = "LevelsUnlocked";
    static constexpr std::string_view nameCoins = "Coins";
    static constexpr std::string_view nameAbilA = "AbilityA";
    static constexpr std::string_view nameAbilB = "AbilityB";
    static constexpr std::string_view nameAbilC = "AbilityC";

    // --- the save records ----------------------------------------------------------------------
    /// The light record, loaded (or created and written) on first access.
    static SeriaDataLight& DataLight();
    /// Replaces the held light record without saving.
    static void SetDataLight(SeriaDataLight data);
    /// The heavy record, loaded (or created and written) on first access.
    static SeriaDataHeavy& DataHeavy();
    static void SetDataHeavy(SeriaDataHeavy data);

    /// Holds the record parsed from jsonData, or with an empty string the one read from the light
    /// file; a missing file creates a new record (SaveLightData(true)). See the .cpp for how
    /// unreadable files are recovered.
    static void LoadLightData(std::string_view jsonData);
    static void LoadHeavyData(std::string_view jsonData);
    /// newData: create a new record (migrating the preference keys) and hold it; otherwise mirror
    /// coins and ability charges into the keys. Then write the held record to its file.
    static void SaveLightData(bool newData);
    /// newData: create a new record (one random 0..2 star count per migrated level); otherwise
    /// write the number of completed levels into "LevelsUnlocked". Then write the file.
    static void SaveHeavyData(bool newData);
    /// A won level's save: both records and their keys, as SaveLightData(false) and
    /// SaveHeavyData(false) in that order, with the files made durable together.
    static void SaveProgress();

    /// Writes again every save file (both records and the preference store) whose latest write
    /// failed; true when nothing is left unsaved. The app calls it before it exits.
    static bool RetryFailedSaves();

    // --- wiring ----------------------------------------------------------------------------------
    /// Takes the storage, preference store, clock and random source from the context (call once
    /// it is filled in). Without storage the records live in memory only; without preferences
    /// nothing is migrated or mirrored.
    static void configure(Context& ctx);
    /// Back to process-start values: statics as in their declarations, no records, no wiring.
    static void reset();

    /// "Now" from the configured clock (the epoch if none is configured).
    static DateTime now();
    static bool hasDataLight() { return m_dataLight.has_value(); }
    static bool hasDataHeavy() { return m_DataHeavy.has_value(); }
    /// The two save files; empty paths when no storage is configured.
    static std::filesystem::path lightFilePath();
    static std::filesystem::path heavyFilePath();

private:
    static constexpr std::string_view gameLightDataProjectFilePath = "/GameDataLight.json";
    static constexpr std::string_view gameHeavyDataProjectFilePath = "/GameDataHeavy.json";

    static bool writeLight();
    static bool writeHeavy();
    /// Mirror the held records into the preference keys (in memory); true when a key changed.
    static bool mirrorLightKeys();
    static bool mirrorHeavyKeys();
    /// Writes the preference store (keys), then the light and the heavy record, in one group.
    static void writeRecords(bool keys, bool light, bool heavy);
    static int drawStars();

    static inline std::optional<SeriaDataLight> m_dataLight;
    static inline std::optional<SeriaDataHeavy> m_DataHeavy;
    static inline Storage* storage_ = nullptr;
    static inline Prefs* prefs_ = nullptr;
    static inline Clock* clock_ = nullptr;
    static inline Random* random_ = nullptr;
};

}  // namespace qv
