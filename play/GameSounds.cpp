/*
 * Passes a clip index and volume to the shared sound player, if one exists.
 */
#include "play/GameSounds.h"

#include "menu/AudioManagerPersistant.h"
#include "state/DataHolder.h"

namespace qv::GameSounds {

void PlaySoundOneShotVol(int index, float volume) {
    if (DataHolder::aMPS) DataHolder::aMPS->PlaySoundOneShotVol(index, volume);
}

}  // namespace qv::GameSounds
