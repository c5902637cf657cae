/*
 * Passes a one-shot effect and its volume on to whatever player DataHolder::aMPS holds at that
 * moment.
 */
#include "services/GameSounds.h"

#include "services/AudioManagerPersistant.h"
#include "state/DataHolder.h"

namespace qv::GameSounds {

void PlaySoundOneShotVol(Sound sound, float volume) {
    if (DataHolder::aMPS) DataHolder::aMPS->PlaySoundOneShotVol(sound, volume);
}

}  // namespace qv::GameSounds
