#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/scene/MainSceneParts.h"
#include "platform/audio/AudioOut.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/io/Resources.h"
#include "platform/services/Reachability.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/EventSystem.h"
#include "popups/PopupControls.h"
#include "services/AudioManagerPersistant.h"
#include "support/StateFixture.h"

namespace qv::test {

/// The popups as the main scene builds them (buildPopups on a map canvas, a popup canvas and a
/// managers root), with the sound player on a silent output whose one-shots are logged, the
/// English text table, scripted input and a recording URL opener. No map or play field.
class PopupSceneFixture : public StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        audio = AudioOut::Open(AudioOut::Kind::Silent);
        // Short silent clips named after their index: the log then reads "sound5" for effect 5.
        for (int i = 0; i < 17; ++i)
            audio->clips().add("sounds", std::make_unique<AudioClip>("sound" + std::to_string(i), 44100, 1,
                                                                     std::vector<float>(64, 0.f)));
        ctx.audio = audio.get();
        ctx.input = &input;
        ctx.urls = &urls;
        ctx.resources = &resources;
        if (!ctx.reachability) ctx.reachability = &network;
        DataHolder::translationData = Translation::fromJsonText(*resources.loadText("Translations/EN"));
        engine = std::make_unique<Engine>(ctx);
        engine->registerScene("MainMenu", [this](Context& c) { return build(c); });
        engine->loadScene("MainMenu");
        frames(1);
        audio->clearLog();
    }
    void TearDown() override {
        engine.reset();
        StateFixture::TearDown();
    }

    std::unique_ptr<Scene> build(Context& c) {
        auto s = std::make_unique<Scene>("MainMenu", &c);
        EventSystem::install(*s);
        parts = {};
        parts.scene = s.get();
        parts.context = &c;
        parts.mapCanvas = &s->addRoot("MapCanvas");
        parts.popupCanvas = &s->addRoot("PopupCanvas");
        parts.managers = &s->addRoot("Managers");
        parts.mapCanvas->size = parts.popupCanvas->size = {1080, 1920};
        s->addRoot("AudioManager").add<AudioManagerPersistant>();
        buildPopups(parts);
        return s;
    }

    /// n frames of 1/60 s (the wall clock moves with them).
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(1.f / 60.f);
    }
    void seconds(float s) { frames(static_cast<int>(s * 60.f + 0.5f)); }
    Scene& scene() { return *engine->scene(); }
    PopupControls& pc() { return *parts.pCS; }

    /// The one-shots played since the last call, as "index@volume" ("0@1", "5@0.6").
    std::vector<std::string> played() {
        std::vector<std::string> out;
        for (const PlayRecord& r : audio->log()) {
            if (r.kind != PlayRecord::Kind::OneShot) continue;
            char vol[16];
            std::snprintf(vol, sizeof vol, "%g", r.volumeScale);
            out.push_back(r.clip.substr(5) + "@" + vol);
        }
        audio->clearLog();
        return out;
    }

    /// A click on the control of that name that is on screen, through the input path; one frame.
    void press(const std::string& name) {
        auto at = pressByName(scene(), name);
        ASSERT_TRUE(at.has_value()) << name;
        input.pointerPressed(*at);
        input.pointerReleased(*at);
        frames(1);
    }

    std::unique_ptr<AudioOut> audio;
    Input input;
    RecordingUrlOpener urls;
    FixedReachability network{true};
    Resources resources;
    std::unique_ptr<Engine> engine;
    MainSceneParts parts;
};

}  // namespace qv::test
