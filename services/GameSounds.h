#pragma once

#include "state/Sound.h"

namespace qv {

/// A sound effect through the sound player (DataHolder::aMPS). Plays nothing while the sound
/// player is not in the scene (tests without audio).
namespace GameSounds {
void PlaySoundOneShotVol(Sound sound, float volume);
}  // namespace GameSounds

}  // namespace qv
