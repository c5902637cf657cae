#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DateTime.h"

namespace qv {

/// The light save record (GameDataLight.json): everything that changes often. Fields are in
/// declaration order, which is also their order in the file.
class SeriaDataLight final {
public:
    int coins = 0;
    int lives = 0;
    std::string livesTimeStamp;
    int abilityA = 0;
    int abilityB = 0;
    int abilityC = 0;
    int restoreLevel = 0;
    float audioMusicVolume = 0;
    float audioSoundsVolume = 0;
    std::string WOFTimeStamp;
    std::string fbTimeStamp;
    std::array<bool, 6> tutorialsSeen{};
    bool hasRatedGame = false;
    bool hasAcceptedOneShotPP = false;
    bool allowNotifications = false;
    std::string missionsTimeStamp;
    int missionACount = 0;
    int missionAGoalIndex = 0;
    bool missionAClaimed = false;
    int missionBCount = 0;
    int missionBGoalIndex = 0;
    bool missionBClaimed = false;
    int missionCCount = 0;
    int missionCGoalIndex = 0;
    bool missionCClaimed = false;
    int missionDCount = 0;
    int missionDGoalIndex = 0;
    bool missionDClaimed = false;
    int languageIndex = 0;
    int androidVersionCheck = 0;
    int iOSVersionCheck = 0;
    std::string zephTimeStamp;
    std::vector<std::string> zephName;
    std::vector<int> zephTodayCount;
    std::vector<int> zephTotalCount;
    std::vector<std::string> zephCompleted;
    bool optedOut = false;

    /// Construction sets only zephTimeStamp (a day before the store's "now", time of day kept);
    /// the lists start empty and everything else at zero / false / "".
    SeriaDataLight();
    explicit SeriaDataLight(const DateTime& now);

    /// Construction plus the defaults of a brand-new record (lives 20, five charges of each
    /// ability, volumes 1, no language chosen, ...), before any migration.
    static SeriaDataLight creationDefaults(const DateTime& now);

    nlohmann::ordered_json toJson() const;
    /// The file's text: one compact JSON object.
    std::string toJsonText() const;

    /// Reads a file's text over `base`, which supplies the values of keys the text lacks. Nothing
    /// if the text is not a JSON object or any known key holds a value of the wrong type.
    static std::optional<SeriaDataLight> fromJsonText(std::string_view text, const SeriaDataLight& base);
    static std::optional<SeriaDataLight> fromJson(const nlohmann::json& j, const SeriaDataLight& base);

    /// Brings every value into its range (SaveRanges): levels, lives, charges, coins, volumes, the
    /// language and the mission and promotion counters. fromJson applies it to what a file says.
    void clampToRanges();

    /// Calls f(key, field) for every field, in declaration order.
    template <class Self, class F>
    static void forEachField(Self& self, F&& f);

    friend bool operator==(const SeriaDataLight&, const SeriaDataLight&) = default;
};

template <class Self, class F>
void SeriaDataLight::forEachField(Self& s, F&& f) {
    f("coins", s.coins);
    f("lives", s.lives);
    f("livesTimeStamp", s.livesTimeStamp);
    f("abilityA", s.abilityA);
    f("abilityB", s.abilityB);
    f("abilityC", s.abilityC);
    f("restoreLevel", s.restoreLevel);
    f("audioMusicVolume", s.audioMusicVolume);
    f("audioSoundsVolume", s.audioSoundsVolume);
    f("WOFTimeStamp", s.WOFTimeStamp);
    f("fbTimeStamp", s.fbTimeStamp);
    f("tutorialsSeen", s.tutorialsSeen);
    f("hasRatedGame", s.hasRatedGame);
    f("hasAcceptedOneShotPP", s.hasAcceptedOneShotPP);
    f("allowNotifications", s.allowNotifications);
    f("missionsTimeStamp", s.missionsTimeStamp);
    f("missionACount", s.missionACount);
    f("missionAGoalIndex", s.missionAGoalIndex);
    f("missionAClaimed", s.missionAClaimed);
    f("missionBCount", s.missionBCount);
    f("missionBGoalIndex", s.missionBGoalIndex);
    f("missionBClaimed", s.missionBClaimed);
    f("missionCCount", s.missionCCount);
    f("missionCGoalIndex", s.missionCGoalIndex);
    f("missionCClaimed", s.missionCClaimed);
    f("missionDCount", s.missionDCount);
    f("missionDGoalIndex", s.missionDGoalIndex);
    f("missionDClaimed", s.missionDClaimed);
    f("languageIndex", s.languageIndex);
    f("androidVersionCheck", s.androidVersionCheck);
    f("iOSVersionCheck", s.iOSVersionCheck);
    f("zephTimeStamp", s.zephTimeStamp);
    f("zephName", s.zephName);
    f("zephTodayCount", s.zephTodayCount);
    f("zephTotalCount", s.zephTotalCount);
    f("zephCompleted", s.zephCompleted);
    f("optedOut", s.optedOut);
}

}  // namespace qv
