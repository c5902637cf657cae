#include "platform/audio/SdlAudioOut.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv {

namespace {
constexpr int kOneShotGroup = 1;

int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<SdlAudioOut> SdlAudioOut::TryOpen(int sampleRate, int bufferFrames) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    if (Mix_OpenAudio(sampleRate, AUDIO_S16SYS, 2, bufferFrames) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioOut> out(new SdlAudioOut());
    out->open_ = true;
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    out->rate_ = freq;
    out->format_ = format;
    out->channels_ = channels;
    Mix_AllocateChannels(kSourceChannels + kOneShotChannels);
    // Source channels are never taken by a one-shot; the rest form the one-shot group.
    Mix_ReserveChannels(kSourceChannels);
    Mix_GroupChannels(kSourceChannels, kSourceChannels + kOneShotChannels - 1, kOneShotGroup);
    return out;
}

SdlAudioOut::~SdlAudioOut() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : converted_) Mix_FreeChunk(c.chunk);
    converted_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOut::preload() {
    for (const std::string& list : clips().listNames())
        for (const AudioClip* clip : clips().list(list)) chunkFor(*clip);
}

Mix_Chunk* SdlAudioOut::chunkFor(const AudioClip& clip) {
    if (auto it = converted_.find(&clip); it != converted_.end()) return it->second.chunk;
    if (clip.samples.empty() || clip.channels < 1 || clip.sampleRate <= 0) return nullptr;
    SDL_AudioCVT cvt;
    const int needed = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels), clip.sampleRate,
                                         format_, static_cast<Uint8>(channels_), rate_);
    if (needed < 0) return nullptr;
    const size_t inBytes = clip.samples.size() * sizeof(int16_t);
    Converted& c = converted_[&clip];
    c.bytes.resize(inBytes * static_cast<size_t>(needed ? std::max(cvt.len_mult, 1) : 1));
    std::memcpy(c.bytes.data(), clip.samples.data(), inBytes);
    size_t outBytes = inBytes;
    if (needed) {
        cvt.buf = c.bytes.data();
        cvt.len = static_cast<int>(inBytes);
        if (SDL_ConvertAudio(&cvt) != 0) {
            converted_.erase(&clip);
            return nullptr;
        }
        outBytes = static_cast<size_t>(cvt.len_cvt);
    }
    c.bytes.resize(outBytes);
    c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(outBytes));
    Mix_Chunk* chunk = c.chunk;
    if (!chunk) converted_.erase(&clip);
    return chunk;
}

void SdlAudioOut::PitchEffect(int, void* stream, int len, void* state) {
    PitchState& p = *static_cast<PitchState*>(state);
    const bool is16 = p.format == AUDIO_S16SYS;
    if ((!is16 && p.format != AUDIO_F32SYS) || !p.data || p.frames == 0) return;
    const size_t frameBytes = (is16 ? sizeof(int16_t) : sizeof(float)) * static_cast<size_t>(p.channels);
    const size_t n = static_cast<size_t>(len) / frameBytes;
    const float pitch = p.pitch.load(std::memory_order_relaxed);
    const bool loop = p.loop.load(std::memory_order_relaxed);
    if (!p.resampling) {
        if (pitch == 1.f) {
            // At its own speed the mixer's data is the clip: leave it as it is.
            p.mixerFrames += static_cast<double>(n);
            return;
        }
        p.resampling = true;
        p.reader.restart(std::fmod(p.mixerFrames, static_cast<double>(p.frames)));
    }
    if (is16)
        p.reader.render(reinterpret_cast<const int16_t*>(p.data), p.frames, p.channels, loop, pitch,
                        static_cast<int16_t*>(stream), n);
    else
        p.reader.render(reinterpret_cast<const float*>(p.data), p.frames, p.channels, loop, pitch,
                        static_cast<float*>(stream), n);
}

void SdlAudioOut::startChannel(SoundSource& s, int channel) {
    Voice& v = voices_[static_cast<size_t>(channel)];
    v.restartWhenDone = false;
    Mix_Chunk* chunk = s.clip() ? chunkFor(*s.clip()) : nullptr;
    if (!chunk) {
        Mix_HaltChannel(channel);
        return;
    }
    // Halting removes the channel's effects, so the audio thread no longer reads the state.
    Mix_HaltChannel(channel);
    PitchState& p = v.pitch;
    p.data = chunk->abuf;
    p.format = format_;
    p.channels = channels_;
    const size_t frameBytes =
        (format_ == AUDIO_S16SYS ? sizeof(int16_t) : sizeof(float)) * static_cast<size_t>(channels_);
    p.frames = chunk->alen / frameBytes;
    p.loop = s.loop();
    p.pitch = s.pitch();
    p.mixerFrames = 0;
    p.resampling = false;
    p.reader.restart();
    Mix_RegisterEffect(channel, &SdlAudioOut::PitchEffect, nullptr, &p);
    Mix_Volume(channel, mixVolume(s.effectiveVolume()));
    Mix_PlayChannel(channel, chunk, s.loop() ? -1 : 0);
    v.startTicks = SDL_GetTicks();
}

void SdlAudioOut::onPlay(SoundSource& s) {
    if (const int ch = channelOf(s); ch >= 0) startChannel(s, ch);
}

void SdlAudioOut::onStop(SoundSource& s) {
    const int ch = channelOf(s);
    if (ch < 0) return;
    voices_[static_cast<size_t>(ch)].restartWhenDone = false;
    Mix_HaltChannel(ch);
}

void SdlAudioOut::onVolume(SoundSource& s) {
    const float v = s.effectiveVolume();
    if (const int ch = channelOf(s); ch >= 0) Mix_Volume(ch, mixVolume(v));
    for (int i = 0; i < kOneShotChannels; ++i) {
        const Shot& shot = shots_[static_cast<size_t>(i)];
        const int ch = kSourceChannels + i;
        if (shot.source == s.index() && Mix_Playing(ch)) Mix_Volume(ch, mixVolume(v * shot.scale));
    }
}

void SdlAudioOut::onLoop(SoundSource& s) {
    const int ch = channelOf(s);
    if (ch >= 0) voices_[static_cast<size_t>(ch)].pitch.loop = s.loop();
    if (ch < 0 || !s.clip() || !Mix_Playing(ch)) return;
    Voice& v = voices_[static_cast<size_t>(ch)];
    const Uint32 elapsed = SDL_GetTicks() - v.startTicks;
    if (s.loop()) {
        // The mixer fixes the loop count at start. Right after the start (the usual "play, then
        // loop" of a scene) a restart is not heard; later the pass plays out and starts again.
        if (elapsed < 250)
            startChannel(s, ch);
        else
            v.restartWhenDone = true;
    } else {
        v.restartWhenDone = false;
        const auto lengthMs = static_cast<Uint32>(std::max(1.0, s.clip()->length() * 1000.0));
        Mix_ExpireChannel(ch, static_cast<int>(lengthMs - elapsed % lengthMs));
    }
}

void SdlAudioOut::onPitch(SoundSource& s) {
    if (const int ch = channelOf(s); ch >= 0) voices_[static_cast<size_t>(ch)].pitch.pitch = s.pitch();
}

void SdlAudioOut::onOneShot(SoundSource& s, const AudioClip& clip, float volumeScale) {
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return;
    int ch = Mix_GroupAvailable(kOneShotGroup);
    if (ch < 0) {
        ch = Mix_GroupOldest(kOneShotGroup);
        if (ch < 0) return;
        Mix_HaltChannel(ch);
    }
    shots_[static_cast<size_t>(ch - kSourceChannels)] = {s.index(), volumeScale};
    Mix_Volume(ch, mixVolume(s.effectiveVolume() * volumeScale));
    Mix_PlayChannel(ch, chunk, 0);
}

bool SdlAudioOut::isSourcePlaying(const SoundSource& s) const {
    const int ch = channelOf(s);
    if (ch < 0 || !s.started() || !s.clip()) return false;
    return Mix_Playing(ch) != 0 || voices_[static_cast<size_t>(ch)].restartWhenDone;
}

void SdlAudioOut::onClipRemoved(const AudioClip& clip) {
    auto it = converted_.find(&clip);
    if (it == converted_.end()) return;
    // Sources were stopped already; one-shots of the clip end now.
    for (int ch = 0; ch < kSourceChannels + kOneShotChannels; ++ch)
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == it->second.chunk) Mix_HaltChannel(ch);
    Mix_FreeChunk(it->second.chunk);
    converted_.erase(it);
}

void SdlAudioOut::onAdvance(double) {
    for (const auto& s : sources()) {
        const int ch = channelOf(*s);
        if (ch < 0) continue;
        Voice& v = voices_[static_cast<size_t>(ch)];
        if (v.restartWhenDone && !Mix_Playing(ch)) startChannel(*s, ch);
    }
}

}  // namespace qv
