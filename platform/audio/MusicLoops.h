#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"

namespace qv {

/// The two music loops, composed in code: a calm, warm one for the level map and a lighter,
/// livelier one for play. Stereo, 44.1 kHz; each loops without a seam.
class MusicLoops final {
public:
    MusicLoops() = delete;

    /// 8 bars at 80 bpm in F major (24 s): pad, round bass, electric-piano arpeggio, soft lead.
    static std::unique_ptr<AudioClip> MapLoop();
    /// 16 bars at 120 bpm in C major (32 s): marimba, plucked off-beats, bouncy bass, light
    /// percussion, whistled lead.
    static std::unique_ptr<AudioClip> LevelLoop();
};

}  // namespace qv
