#pragma once

#include <memory>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipLibrary.h"

namespace qv {

/// Every clip the game plays, made by our synthesiser at start-up (the repository carries no
/// sound files): the sound effects by index and the two music loops.
///
/// Effects: 0 click, 1 pop (popup close, word pop), 2 purchase, 3 coin prize, 4 ability A
/// whoosh, 5/6/7 the victory stars (rising), 8 word sparkle, 9 ability A twinkle, 10 ability B
/// push, 11 ability C merge, 12 selection tick, 13 coin-pack credit, 14 ball knock, 15 a soft
/// two-note chime, 16 level-won fanfare. Music: 0 the level map, 1 in a level.
class SoundBank final {
public:
    SoundBank() = delete;

    static constexpr int kEffectCount = 17;
    static constexpr int kMusicCount = 2;
    /// Names of the lists Install fills.
    static constexpr std::string_view kSoundList = "sounds";
    static constexpr std::string_view kMusicList = "music";

    /// Mono, 44.1 kHz, peaks below full scale; nullptr for an index out of range.
    static std::unique_ptr<AudioClip> MakeEffect(int index);
    /// Stereo, 44.1 kHz seamless loops; nullptr for an index out of range.
    static std::unique_ptr<AudioClip> MakeMusic(int index);
    static std::string_view EffectName(int index);
    static std::string_view MusicName(int index);

    /// Makes every clip into the library: effects 0-16 in list "sounds", music 0-1 in "music".
    static void Install(ClipLibrary& library);
};

}  // namespace qv
