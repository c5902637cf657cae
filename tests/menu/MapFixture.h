#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "menu/GameManager_MainMenu.h"
#include "menu/LanguageManager.h"
#include "menu/LevelBgHandler.h"
#include "platform/anim/Animator.h"
#include "platform/audio/SilentAudioOut.h"
#include "platform/audio/SoundBank.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Label.h"
#include "support/GameFixture.h"

namespace qv::test {

/// The real main scene, opened straight away (the boot scene only delays it), on the silent
/// sound output with stand-in clips: effects "s0".."s16", music "m0" and "m1".
class MapFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (out.clips().list(SoundBank::kSoundList).empty()) {
            for (int i = 0; i < SoundBank::kEffectCount; ++i)
                out.clips().add(SoundBank::kSoundList, silence("s" + std::to_string(i), 0.2));
            out.clips().add(SoundBank::kMusicList, silence("m0", 30));
            out.clips().add(SoundBank::kMusicList, silence("m1", 30));
        }
        ctx.audio = &out;
    }

    /// A new run of the app on a new installation (for tables of cases within one test).
    void fresh() {
        TearDown();
        std::filesystem::remove_all(dir.path() / "data");
        out.clearLog();
        SetUp();
    }

    static std::unique_ptr<AudioClip> silence(std::string name, double seconds) {
        return std::make_unique<AudioClip>(std::move(name), 44100, 1,
                                           std::vector<float>(static_cast<size_t>(seconds * 44100), 0.f));
    }

    /// `completed` won levels (each with `stars`), the map saved at `restore`, then the scene's
    /// creation and first frame.
    void openMap(int completed, int restore, int stars = 3, bool acceptedPrivacy = true) {
        SeriaDataHeavy heavy;
        heavy.levelsAndStarsCompleted.assign(static_cast<size_t>(completed), stars);
        DataHolder::SetDataHeavy(heavy);
        SeriaDataLight& light = DataHolder::DataLight();
        light.restoreLevel = restore;
        light.hasAcceptedOneShotPP = acceptedPrivacy;
        // The day's wheel already spun, so it does not open by itself over the map.
        if (!wheelDue) light.WOFTimeStamp = DataHolder::now().format();
        engine->loadScene("MainMenu");
        frames(1);
    }

    /// openMap leaves the prize wheel due today (it opens by itself on the map).
    bool wheelDue = false;

    GameManager_MainMenu& gm() { return *scene().find("GameManager_MainMenu")->get<GameManager_MainMenu>(); }
    LanguageManager& lang() { return *gm().langMS; }
    LevelBgHandler& bg() { return *gm().lBHS; }

    /// Runs frames until no page is being drawn or cleared, and the animations have settled.
    void settle() {
        for (int i = 0; i < 600 && (gm().isTransitioningIn || gm().isTransitioningOut); ++i) frames(1);
        frames(20);
    }

    int state(int b) { return gm().levelMapButtons.at(static_cast<size_t>(b))->getInteger("State"); }
    const std::string& label(int b) { return gm().levelTMP.at(static_cast<size_t>(b))->text; }
    bool shown(const Animator* a) const { return a->object().localScale.x > 0.01f; }

    /// One-shots of effect `index` played so far.
    size_t played(int index) const {
        const std::string name = "s" + std::to_string(index);
        return static_cast<size_t>(std::count_if(out.log().begin(), out.log().end(), [&](const PlayRecord& r) {
            return r.kind == PlayRecord::Kind::OneShot && r.clip == name;
        }));
    }

    /// A click on the named object through the ordinary input path, then one frame.
    void press(const std::string& name) {
        const std::optional<Vec2> at = pressByName(scene(), name);
        ASSERT_TRUE(at) << name;
        input.pointerPressed(*at);
        input.pointerReleased(*at);
        frames(1);
    }

    SilentAudioOut out;
};

}  // namespace qv::test
