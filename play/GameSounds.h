#pragma once

namespace qv {

/// The play field's sound effects, by clip index of the sound player. Plays nothing while the
/// sound player is not in the scene (tests without audio).
namespace GameSounds {
void PlaySoundOneShotVol(int index, float volume);
}  // namespace GameSounds

}  // namespace qv
