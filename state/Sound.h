#pragma once

namespace qv {

/// The sound effects of the game by clip index of the sound player's list (the clips are made
/// by platform/audio's SoundBank in this order).
enum class Sound : int {
    /// No sound.
    None = -1,
    /// The general click: popups opening, page arrows, starting a level, most buttons.
    Click = 0,
    /// A popup closing; the first ball of a finished word.
    Pop = 1,
    /// Lives or ability charges bought.
    Purchase = 2,
    /// A coin prize of the prize wheel.
    CoinPrize = 3,
    /// Ability A used (with AbilityATwinkle).
    AbilityAWhoosh = 4,
    /// The victory stars 1, 2, 3, rising.
    Star1 = 5,
    Star2 = 6,
    Star3 = 7,
    /// The first ball of a finished word (with Pop).
    WordSparkle = 8,
    AbilityATwinkle = 9,
    /// Ability B used.
    AbilityBPush = 10,
    /// Ability C used.
    AbilityCMerge = 11,
    /// A ball added to or taken from the selection.
    SelectionTick = 12,
    /// The coin-pack credit message.
    CoinPackCredit = 13,
    /// A ball knocking into something.
    BallKnock = 14,
    /// A soft two-note chime.
    Chime = 15,
    /// A level won.
    Fanfare = 16,
};

/// Effects in the sound player's list.
inline constexpr int kSoundCount = 17;

/// The victory star sound for star 1 to 3.
constexpr Sound starSound(int star) { return static_cast<Sound>(static_cast<int>(Sound::Star1) + star - 1); }

}  // namespace qv
