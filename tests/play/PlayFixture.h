#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/AutoPlayer.h"
#include "menu/GameManager_MainMenu.h"
#include "platform/anim/Animator.h"
#include "platform/audio/SilentAudioOut.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Object.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Label.h"
#include "play/AbilityEffects.h"
#include "play/BubbleItem.h"
#include "play/BubbleManager.h"
#include "support/GameFixture.h"

namespace qv::test {

/// The real main scene with its physics, on the silent sound output with stand-in clips
/// ("s0".."s16"), the privacy prompt answered and the tutorials seen, and helpers to start a level and tap its balls
/// where they are.
class PlayFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The text table of the stored language, as the language manager loads it at start-up.
        const bool greek = DataHolder::DataLight().languageIndex == 1;
        if (auto raw = resources->loadText(greek ? "Translations/GR" : "Translations/EN"))
            DataHolder::translationData = Translation::fromJsonText(*raw);
        for (int i = 0; i < SoundBank::kEffectCount; ++i)
            out.clips().add(SoundBank::kSoundList, silence("s" + std::to_string(i)));
        for (int i = 0; i < SoundBank::kMusicCount; ++i)
            out.clips().add(SoundBank::kMusicList, silence("m" + std::to_string(i)));
        ctx.audio = &out;
        DataHolder::DataLight().hasAcceptedOneShotPP = true;
        // A player past the tutorials; the tutorials' own tests start from a new player.
        DataHolder::DataLight().tutorialsSeen = {true, true, true, true, false, false};
        engine->loadScene("MainMenu");
        frames(1);
        bMS = DataHolder::bMS;
        ASSERT_NE(bMS, nullptr);
    }

    static std::unique_ptr<AudioClip> silence(std::string name) {
        return std::make_unique<AudioClip>(std::move(name), 44100, 1, std::vector<float>(4410, 0.f));
    }

    /// Every level of the current page gets this subject, as if its word file said so.
    void useWords(int level, const std::vector<std::string>& words) {
        G_Data page;
        page.data.assign(20, G_SubjectData{"Test", words});
        DataHolder::gameData = page;
        DataHolder::lastPagePlayed = level / 20;
    }
    /// `won` levels already won with `stars` each.
    void wonLevels(int won, int stars = 3) {
        DataHolder::DataHeavy().levelsAndStarsCompleted.assign(static_cast<size_t>(won), stars);
    }

    /// Starts a 0-based level as the app's shortcut does and runs its 1.5 s entrance.
    void start(int level) {
        AutoPlayer::StartLevel(level);
        frames(90);
        ASSERT_TRUE(bMS->isPlaying) << "level " << level;
    }
    /// Lets the balls fall and come to rest.
    void settle(int n = 150) { frames(n); }

    /// The first ball in play with this label.
    BubbleItem* ball(const std::string& label) const {
        for (BubbleItem* b : bMS->bIS)
            if (b->object().activeInHierarchy() && !b->selfFade && b->txt->text == label) return b;
        return nullptr;
    }
    BubbleItem& must(const std::string& label) const {
        BubbleItem* b = ball(label);
        if (!b) throw std::runtime_error("no ball " + label);
        return *b;
    }
    std::vector<BubbleItem*> active() const {
        std::vector<BubbleItem*> v;
        for (BubbleItem* b : bMS->bIS)
            if (b->object().activeInHierarchy()) v.push_back(b);
        return v;
    }

    Vec2 canvasOf(const BubbleItem& b) const {
        const Vec3 w = b.object().worldPosition();
        return bMS->cami->worldToCanvas({w.x, w.y});
    }
    /// A press and release at a canvas point, then one frame.
    void tapCanvas(Vec2 at) {
        input.pointerPressed(at);
        input.pointerReleased(at);
        frames(1);
    }
    /// A tap on the ball where it is now.
    void tap(const BubbleItem& b) { tapCanvas(canvasOf(b)); }
    void tap(const std::string& label) { tap(must(label)); }
    /// A tap on the field's background, clear of every ball: just above the floor's middle
    /// when free, else below the field's top.
    void tapBackground() {
        for (const float y : {-4.3f, 3.6f, 2.5f, 0.f}) {
            const Vec2 world{0, y};
            bool free = true;
            for (BubbleItem* b : active()) {
                const Vec3 p = b->object().worldPosition();
                if ((Vec2{p.x, p.y} - world).length() < 0.9f) free = false;
            }
            if (free) return tapCanvas(bMS->cami->worldToCanvas(world));
        }
        FAIL() << "no free background to tap";
    }
    /// Taps a word's own pieces, a few frames apart.
    void spell(size_t word) {
        for (const std::string& piece : bMS->aES->splitWordsMultiArr.at(word)) {
            tap(piece);
            frames(3);
        }
    }

    std::string display() const { return bMS->wordDisplay->text; }
    size_t played(int index) const {
        const std::string name = "s" + std::to_string(index);
        return static_cast<size_t>(std::count_if(out.log().begin(), out.log().end(), [&](const PlayRecord& r) {
            return r.kind == PlayRecord::Kind::OneShot && r.clip == name;
        }));
    }
    std::vector<float> volumes(int index) const {
        std::vector<float> v;
        const std::string name = "s" + std::to_string(index);
        for (const PlayRecord& r : out.log())
            if (r.kind == PlayRecord::Kind::OneShot && r.clip == name) v.push_back(r.volumeScale);
        return v;
    }

    SilentAudioOut out;
    BubbleManager* bMS = nullptr;
};

}  // namespace qv::test
