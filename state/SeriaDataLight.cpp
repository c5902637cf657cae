/*
 * Builds, saves and loads the light record. Saving and loading both walk forEachField, so a field
 * added there takes part in both, while its range has to be added to clampToRanges separately.
 * Loading overlays the file's keys on a base record and clamps the result, including values that
 * came from the base.
 */
#include "state/SeriaDataLight.h"

#include <algorithm>

#include "state/DataHolder.h"
#include "state/JsonFields.h"
#include "state/SaveRanges.h"

namespace qv {

SeriaDataLight::SeriaDataLight() : SeriaDataLight(DataHolder::now()) {}

SeriaDataLight::SeriaDataLight(const DateTime& now) : zephTimeStamp(now.addDays(-1).format()) {}

// Fields not assigned here keep their zero, false or empty initial values, and zephTimeStamp comes
// from the constructor.
SeriaDataLight SeriaDataLight::creationDefaults(const DateTime& now) {
    SeriaDataLight d(now);
    d.audioMusicVolume = 1;
    d.audioSoundsVolume = 1;
    d.coins = 0;
    d.lives = 20;
    d.abilityA = 5;
    d.abilityB = 5;
    d.abilityC = 5;
    d.restoreLevel = 0;
    d.livesTimeStamp = now.format();
    d.WOFTimeStamp = now.date().addDays(-1).format();
    // One hour ahead, unlike the stamps set a day back: 10:00 gives 11:00.
    d.fbTimeStamp = now.addSeconds(3600).format();
    d.tutorialsSeen = {};
    d.hasRatedGame = false;
    d.hasAcceptedOneShotPP = false;
    d.allowNotifications = true;
    d.missionsTimeStamp = now.date().addDays(-1).format();
    d.languageIndex = -1;
    return d;
}

void SeriaDataLight::clampToRanges() {
    using R = SaveRanges;
    coins = R::coins(coins);
    lives = R::lives(lives);
    abilityA = R::charges(abilityA);
    abilityB = R::charges(abilityB);
    abilityC = R::charges(abilityC);
    restoreLevel = R::level(restoreLevel);
    audioMusicVolume = std::clamp(audioMusicVolume, 0.f, 1.f);
    audioSoundsVolume = std::clamp(audioSoundsVolume, 0.f, 1.f);
    // The list holds pointers so that the loop changes the members themselves, not copies.
    for (int* count : {&missionACount, &missionBCount, &missionCCount, &missionDCount})
        *count = R::clampInt(*count, 0, R::kMaxMissionCount);
    for (int* goal : {&missionAGoalIndex, &missionBGoalIndex, &missionCGoalIndex, &missionDGoalIndex})
        *goal = R::clampInt(*goal, 0, R::kMaxGoalIndex);
    // An unknown language falls back to -1, not to the nearest bound: 5 becomes -1, not 1.
    if (languageIndex < -1 || languageIndex > 1) languageIndex = -1;
    // The promotion counters are read by the position of their video's name.
    zephTodayCount.resize(zephName.size(), 0);
    // Shorter lists are padded with zeros and longer ones cut: three names with counts {4} give
    // {4, 0, 0}.
    zephTotalCount.resize(zephName.size(), 0);
    for (int& c : zephTodayCount) c = R::clampInt(c, 0, R::kMaxPromoCount);
    for (int& c : zephTotalCount) c = R::clampInt(c, 0, R::kMaxPromoCount);
}

nlohmann::ordered_json SeriaDataLight::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    forEachField(*this, [&j](const char* key, const auto& field) { j[key] = json_fields::write(field); });
    return j;
}

std::string SeriaDataLight::toJsonText() const { return json_fields::dumpCompact(toJson()); }

std::optional<SeriaDataLight> SeriaDataLight::fromJson(const nlohmann::json& j, const SeriaDataLight& base) {
    if (!j.is_object()) return std::nullopt;
    // Works on a copy, so a failed read leaves base unchanged.
    SeriaDataLight d = base;
    bool ok = true;
    // readKey stands before ok, so it runs for every field even after a failure, and one failure
    // keeps ok false.
    forEachField(d, [&](const char* key, auto& field) { ok = json_fields::readKey(j, key, field) && ok; });
    if (!ok) return std::nullopt;
    d.clampToRanges();
    return d;
}

std::optional<SeriaDataLight> SeriaDataLight::fromJsonText(std::string_view text, const SeriaDataLight& base) {
    return fromJson(json_fields::parseObject(text), base);
}

}  // namespace qv
