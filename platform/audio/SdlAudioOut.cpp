/*
 * Mixes the voices into SDL's 16-bit stereo stream on the audio thread, while the source hooks
 * change those same voices from the caller's thread under the device lock. A hook first gets the
 * clip's samples in the device's format, then locks, then fills in a voice. Voices 0 to 7 belong
 * to the sources with the same index, and 8 to 31 are shared by the one-shots. Voices hold plain
 * pointers into a clip or into the conversion cache, so they must let go of the samples before
 * either is freed.
 */
#include "platform/audio/SdlAudioOut.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv {

namespace {

/// Holds the audio thread off while the main thread changes the voices.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID d) : d_(d) { SDL_LockAudioDevice(d_); }
    ~DeviceLock() { SDL_UnlockAudioDevice(d_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID d_;
};

}  // namespace

std::unique_ptr<SdlAudioOut> SdlAudioOut::TryOpen(int bufferFrames) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    std::unique_ptr<SdlAudioOut> out(new SdlAudioOut());
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(bufferFrames);
    want.callback = &SdlAudioOut::Callback;
    want.userdata = out.get();
    // No changes allowed: SDL converts to whatever the card takes, the mix stays in one format.
    out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    // The subsystem is given back here, and the destructor skips both calls when the device is 0,
    // so it is not released twice.
    if (out->device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    out->sum_.resize(static_cast<size_t>(bufferFrames) * 2);
    out->read_.resize(static_cast<size_t>(bufferFrames) * 2);
    // SDL opens the device paused, so the callback first runs after this call, when both mix
    // buffers have their size.
    SDL_PauseAudioDevice(out->device_, 0);
    return out;
}

SdlAudioOut::~SdlAudioOut() {
    if (device_ == 0) return;
    // Closing comes first, because the callback must have ended before the voices and buffers it
    // reads are destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOut::Callback(void* self, uint8_t* stream, int len) {
    // A stereo frame of 16-bit samples takes 4 bytes, so a len of 4096 asks for 1024 frames.
    static_cast<SdlAudioOut*>(self)->mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / 4);
}

void SdlAudioOut::mix(int16_t* out, size_t frames) {
    // The callback runs with the device locked: nothing below changes meanwhile.
    if (sum_.size() < frames * 2) {
        // A device that asks for more than was opened for (it may): silence rather than allocate here.
        std::memset(out, 0, frames * 4);
        // The voices are not advanced, so they go on from the same place at the next call.
        return;
    }
    // The sum is 32 bits wide so that loud voices can overlap without wrapping; clipping to 16
    // bits happens once, after the last voice.
    std::fill_n(sum_.begin(), frames * 2, 0);
    for (Voice& v : voices_) {
        if (!v.active) continue;
        // Rendered even at gain 0, so that a muted clip keeps its place in time and ends when it
        // should.
        v.reader.render(v.pcm.data, v.pcm.frames, 2, v.loop, v.pitch, read_.data(), frames);
        if (v.gain > 0)
            for (size_t i = 0; i < frames * 2; ++i)
                sum_[i] += static_cast<int32_t>(std::lround(static_cast<float>(read_[i]) * v.gain));
        // The same limit at which PitchReader falls silent: a single pass of 100 frames is over
        // once the position reaches 99.
        if (!v.loop && v.reader.position() >= static_cast<double>(v.pcm.frames) - 1) v.active = false;
    }
    for (size_t i = 0; i < frames * 2; ++i) out[i] = static_cast<int16_t>(std::clamp(sum_[i], -32768, 32767));
}

// Returns a view, not a copy. Converted samples are cached under the clip's address, and the
// cached vectors keep their data in place as the map grows, so playing voices stay valid. A clip
// that is empty, has an unsupported channel count or cannot be converted gives an empty view. The
// audio thread never touches the cache itself, so this needs no lock.
SdlAudioOut::Pcm SdlAudioOut::pcmFor(const AudioClip& clip) {
    if (clip.samples.empty() || clip.channels < 1 || clip.channels > 2 || clip.sampleRate <= 0) return {};
    if (clip.channels == 2 && clip.sampleRate == kRate) return {clip.samples.data(), clip.frames()};
    auto it = converted_.find(&clip);
    if (it == converted_.end()) {
        std::vector<int16_t> pcm;
        if (clip.sampleRate == kRate) {
            pcm.resize(clip.samples.size() * 2);
            for (size_t i = 0; i < clip.samples.size(); ++i) pcm[2 * i] = pcm[2 * i + 1] = clip.samples[i];
        } else {
            SDL_AudioCVT cvt;
            if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels), clip.sampleRate, AUDIO_S16SYS,
                                  2, kRate) < 0)
                return {};
            const size_t inBytes = clip.samples.size() * sizeof(int16_t);
            // SDL converts in place and may need room for len_mult times the input, so the buffer
            // is sized for that and not for the result.
            std::vector<uint8_t> buf(inBytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
            std::memcpy(buf.data(), clip.samples.data(), inBytes);
            cvt.buf = buf.data();
            cvt.len = static_cast<int>(inBytes);
            // A failure is not cached; the next request for this clip tries again.
            if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return {};
            const size_t outBytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : inBytes;
            pcm.resize(outBytes / sizeof(int16_t));
            std::memcpy(pcm.data(), buf.data(), pcm.size() * sizeof(int16_t));
        }
        it = converted_.emplace(&clip, std::move(pcm)).first;
    }
    return {it->second.data(), it->second.size() / 2};
}

void SdlAudioOut::preload() {
    for (const std::string& list : clips().listNames())
        for (const AudioClip* clip : clips().list(list)) pcmFor(*clip);
}

// The caller must hold the device lock, and sets the voice's source and scale itself. An empty
// view leaves the voice inactive.
void SdlAudioOut::start(Voice& v, const Pcm& pcm, bool loop, float pitch, float gain) {
    v.pcm = pcm;
    v.active = pcm.data && pcm.frames > 0;
    v.loop = loop;
    v.pitch = pitch;
    v.gain = gain;
    v.order = ++started_;
    v.reader.restart();
}

void SdlAudioOut::onPlay(SoundSource& s) {
    const int i = voiceOf(s);
    if (i < 0) return;
    // Fetched before the lock is taken, since a first conversion under it would hold up the audio
    // callback.
    const Pcm pcm = s.clip() ? pcmFor(*s.clip()) : Pcm{};
    DeviceLock lock(device_);
    Voice& v = voices_[static_cast<size_t>(i)];
    start(v, pcm, s.loop(), s.pitch(), s.effectiveVolume());
    v.source = s.index();
    v.scale = 1;
}

void SdlAudioOut::onStop(SoundSource& s) {
    const int i = voiceOf(s);
    if (i < 0) return;
    DeviceLock lock(device_);
    voices_[static_cast<size_t>(i)].active = false;
}

void SdlAudioOut::onVolume(SoundSource& s) {
    const float volume = s.effectiveVolume();
    DeviceLock lock(device_);
    if (const int i = voiceOf(s); i >= 0) voices_[static_cast<size_t>(i)].gain = volume;
    // One-shots keep their own scale: a source volume of 0.5 and a scale of 0.4 give a gain of
    // 0.2. Sources without a clip voice need this loop too, hence no early return above.
    for (size_t k = kSourceChannels; k < voices_.size(); ++k)
        if (voices_[k].source == s.index()) voices_[k].gain = volume * voices_[k].scale;
}

void SdlAudioOut::onLoop(SoundSource& s) {
    const int i = voiceOf(s);
    if (i < 0) return;
    DeviceLock lock(device_);
    Voice& v = voices_[static_cast<size_t>(i)];
    v.loop = s.loop();
    // Looping switched on after a single pass has ended: it goes round again from the start.
    if (s.loop() && !v.active && s.started() && s.clip() && v.pcm.data) {
        v.active = true;
        v.reader.restart();
    }
}

void SdlAudioOut::onPitch(SoundSource& s) {
    const int i = voiceOf(s);
    if (i < 0) return;
    DeviceLock lock(device_);
    voices_[static_cast<size_t>(i)].pitch = s.pitch();
}

void SdlAudioOut::onOneShot(SoundSource& s, const AudioClip& clip, float volumeScale) {
    const Pcm pcm = pcmFor(clip);
    // Leaves before a voice is picked, so a clip that cannot play does not cut off another
    // one-shot.
    if (!pcm.data) return;
    DeviceLock lock(device_);
    Voice* slot = nullptr;
    for (size_t k = kSourceChannels; k < voices_.size(); ++k) {
        Voice& v = voices_[k];
        if (!v.active) {
            slot = &v;
            break;
        }
        // Remembers the voice with the lowest start number in case none is free; a free one found
        // later in the scan still wins.
        if (!slot || v.order < slot->order) slot = &v;
    }
    start(*slot, pcm, false, 1, s.effectiveVolume() * volumeScale);
    slot->source = s.index();
    slot->scale = volumeScale;
}

bool SdlAudioOut::isSourcePlaying(const SoundSource& s) const {
    const int i = voiceOf(s);
    if (i < 0 || !s.started() || !s.clip()) return false;
    // The audio thread clears the flag when a single pass ends, so reading it needs the lock as
    // well.
    DeviceLock lock(device_);
    return voices_[static_cast<size_t>(i)].active;
}

void SdlAudioOut::onClipRemoved(const AudioClip& clip) {
    const int16_t* data = clip.samples.data();
    const auto it = converted_.find(&clip);
    if (it != converted_.end()) data = it->second.data();
    {
        DeviceLock lock(device_);
        // Sources were stopped already; one-shots of the clip end now.
        for (Voice& v : voices_)
            if (data && v.pcm.data == data) {
                v.active = false;
                v.pcm = {};
            }
    }
    // Freed only after the voices have dropped their pointers under the lock; earlier, the
    // callback could read freed memory.
    if (it != converted_.end()) converted_.erase(it);
}

}  // namespace qv
