#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace qv {

class Storage;

/// The player's own settings for how the game looks and answers, kept in a file of their own
/// beside the saves (settings.json), so the save records stay as they are. None of them changes
/// a level's rules or its scoring. A file that is missing or does not read gives the defaults.
struct PlayerSettings {
    static constexpr const char* kFileName = "settings.json";

    /// Typed letters select balls.
    bool keyboardPlay = true;
    /// Ball labels stay upright while the balls roll.
    bool steadyLabels = false;
    /// Less bounce and jitter as the balls come in, so they settle fast.
    bool calmBoard = false;
    /// Every label's size, in percent: 100, 125 or 150.
    int textSize = 100;
    /// No screen shakes, softer flashes and bursts, a still map.
    bool reducedMotion = false;
    /// Strong label-to-ball contrast.
    bool highContrast = false;
    /// "2 / 5" words left during a level.
    bool wordsLeft = false;
    /// The time left for each star during a level.
    bool starMeter = false;
    /// A short preview of a level before it starts.
    bool levelPreview = false;

    nlohmann::ordered_json toJson() const;
    /// Only the keys above, each of its own type, and textSize one of the three sizes; unknown
    /// keys are ignored (a newer game's settings), missing ones keep their defaults.
    static std::optional<PlayerSettings> fromJson(const nlohmann::json& j);

    static PlayerSettings load(Storage& storage);
    bool save(Storage& storage) const;

    /// The settings in force for this run (loaded at start-up; changed by the settings screen).
    static PlayerSettings& current();
};

}  // namespace qv
