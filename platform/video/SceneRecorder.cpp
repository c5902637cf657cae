/*
 * Records a run as video by keeping its own clock of summed frame times and feeding an encoder
 * from it. Open sets up the encoder first and then an offscreen target of the encoder's size. Each
 * capture advances the clock, mixes sound up to it, and writes as many pictures as the clock now
 * owes; finish closes the encoder.
 */
#include "platform/video/SceneRecorder.h"

#include <cmath>
#include <cstdio>

#include "platform/audio/AudioOut.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/video/VideoRecorder.h"

namespace qv {

std::unique_ptr<SceneRecorder> SceneRecorder::Open(const Settings& settings, std::string* error) {
    std::unique_ptr<SceneRecorder> r(new SceneRecorder());
    r->settings_ = settings;
    VideoRecorderSettings v;
    v.path = settings.path;
    v.width = static_cast<int>(std::floor(static_cast<float>(settings.canvasWidth) * settings.scale));
    v.height = static_cast<int>(std::floor(static_cast<float>(settings.canvasHeight) * settings.scale));
    v.fps = settings.fps;
    v.audio = settings.audio != nullptr;
    v.audioRate = r->mixdown_.sampleRate();
    r->encoder_ = VideoRecorder::Open(v, error);
    if (!r->encoder_) return nullptr;
    // Sized from the encoder and not from the settings, so the pixels handed over later match what
    // it accepts.
    r->target_ = std::make_unique<OffscreenTarget>(r->encoder_->width(), r->encoder_->height(), settings.fonts);
    if (!r->target_->ok()) {
        if (error) *error = r->target_->error();
        return nullptr;
    }
    return r;
}

SceneRecorder::~SceneRecorder() = default;

long long SceneRecorder::frames() const { return encoder_->framesWritten(); }

bool SceneRecorder::capture(const Scene* scene, double dt) {
    if (dt <= 0) return true;
    elapsed_ += dt;
    bool ok = true;
    if (settings_.audio) {
        // Plays logged during this frame are placed at its start, before the mix that covers the
        // same dt.
        mixdown_.collect(*settings_.audio, elapsed_ - dt);
        samples_.clear();
        mixdown_.mixUntil(*settings_.audio, elapsed_, samples_);
        ok = encoder_->addAudio(samples_.data(), samples_.size() / 2);
    }
    // Picture k shows the run at time k / fps: draw once, then repeat it for every picture owed.
    const long long owed = static_cast<long long>(std::floor(elapsed_ * encoder_->fps() + 1e-6));
    // At 30 fps with steps of 1/60 s, owed runs 0, 1, 1, 2, so every second call writes a picture;
    // a first step of 0.1 s owes 3 at once.
    if (owed > encoder_->framesWritten()) {
        if (scene || !drawn_) {
            if (scene) target_->render(*scene);
            drawn_ = true;
        }
        while (ok && encoder_->framesWritten() < owed) ok = encoder_->addFrame(target_->pixels(), target_->pitch());
    }
    if (progress && elapsed_ >= nextProgress_) {
        char line[256];
        std::snprintf(line, sizeof line, "recording %s: %d s, %lld frames", settings_.path.c_str(), nextProgress_,
                      encoder_->framesWritten());
        progress(line);
        nextProgress_ += 10;
    }
    return ok;
}

bool SceneRecorder::finish(std::string* error) { return encoder_->finish(error); }

}  // namespace qv
