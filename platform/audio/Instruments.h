#pragma once

#include "platform/audio/Synth.h"

namespace qv {

/// The synthesiser's voices, shared by the sound effects and the music: each returns a note
/// ready for Synth::add, tuned for a soft, friendly sound (rounded attacks, no hard edges).
class Instruments final {
public:
    Instruments() = delete;

    /// A glass-like bell: bright partials that fade first, a short FM shimmer at the strike.
    static Tone Bell(float hz, float gain, float decay = 0.6f, float pan = 0);
    /// Wooden bar: the fundamental with the marimba's 4th and 10th partials dying fast.
    static Tone Marimba(float hz, float gain, float decay = 0.3f, float pan = 0);
    /// A mellow electric piano, the FM "tine" only at the attack.
    static Tone EPiano(float hz, float gain, float length, float pan = 0);
    /// A plucked string (harp, ukulele).
    static Tone Pluck(float hz, float gain, float decay = 0.35f, float pan = 0);
    /// A breathy, round lead (ocarina, soft whistle) with delayed vibrato.
    static Tone Flute(float hz, float gain, float length, float pan = 0);
    /// A slow, warm pad voice; play two, slightly detuned, for width.
    static Tone Pad(float hz, float gain, float length, float pan = 0);
    /// A round bass.
    static Tone Bass(float hz, float gain, float length);
    /// A soft, low thump.
    static Tone Kick(float gain);
    /// A pure sine blip with a quick fall.
    static Tone Blip(float hz, float gain, float decay, float pan = 0);

    static NoiseBurst Shaker(float gain, float pan = 0);
    static NoiseBurst Snap(float gain, float pan = 0);
};

}  // namespace qv
