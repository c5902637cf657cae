/*
 * Checks that the settings screen, the saved settings and the sound player stay in step, on an
 * output that makes no sound but logs what is played. Slider and mute button changes reach the
 * light data in DataHolder, the player's sources and the mute images. Most tests call start()
 * first, since the widget pointers and music() need its scene; settings to be picked up at the
 * start go into DataHolder before it. Fades move on with frame(), so their lengths are checked by
 * counting steps of a sixtieth of a second.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/SilentAudioOut.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "services/AudioManager.h"
#include "services/AudioManagerPersistant.h"
#include "support/StateFixture.h"

namespace qv {
namespace {

constexpr float kDt = 1 / 60.f;

// Makes a mono clip of zeros: 0.2 seconds come to 8820 samples. The clips all sound alike, so the
// tests tell them apart by name.
std::unique_ptr<AudioClip> silence(std::string name, double seconds) {
    return std::make_unique<AudioClip>(std::move(name), 44100, 1,
                                       std::vector<float>(static_cast<size_t>(seconds * 44100), 0.f));
}

/// The settings screen and the sound player in one scene, on the silent output, with stand-in
/// clips "s0".."s16" and music "m0", "m1" in the output's library.
class AudioTest : public test::StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        // Clips are added in the order of their numbers, so the place of "s3" in the list matches
        // the Sound value 3.
        for (int i = 0; i < SoundBank::kEffectCount; ++i)
            out.clips().add(SoundBank::kSoundList, silence("s" + std::to_string(i), 0.2));
        out.clips().add(SoundBank::kMusicList, silence("m0", 20));
        out.clips().add(SoundBank::kMusicList, silence("m1", 20));
        ctx.audio = &out;
    }

    /// Builds the scene (settings first, so it has to find the player by its tag) and runs its
    /// creation and first frame.
    void start() {
        scene = std::make_unique<Scene>("MainMenu", &ctx);
        Object& settings = scene->addRoot("Settings");
        musicSlider = &settings.addChild("MusicSlider").add<Slider>();
        soundSlider = &settings.addChild("SoundSlider").add<Slider>();
        toggle = &settings.addChild("Notifications").add<Toggle>();
        musicMuteButton = &settings.addChild("MusicMute").add<Button>();
        musicMuteImage = &settings.addChild("MusicMuteImage");
        soundMuteImage = &settings.addChild("SoundMuteImage");
        am = &settings.add<AudioManager>();
        am->musicSlider = musicSlider;
        am->soundSlider = soundSlider;
        am->notifToggle = toggle;
        am->musicMuteImage = {musicMuteImage};
        am->soundMuteImage = {soundMuteImage};
        // No sound mute button is bound; the test that needs one calls ToggleSoundVolumeButton
        // itself.
        am->BindControls(musicMuteButton, nullptr);

        Object& p = scene->addRoot("AudioManager_P");
        p.tag = AudioManagerPersistant::TAG;
        player = &p.add<AudioManagerPersistant>();
        scene->activate();
        // player has to be set by now, since frame() calls its CustomUpdate.
        frame();
        player->CustomStart();
        player->SetMusicLoop(true);
    }

    /// One frame as the main-menu driver runs it.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            scene->frame(kDt);
            player->CustomUpdate();
            out.advance(kDt);
        }
    }

    SoundSource& music() { return *player->musicAudioSource; }
    PlayRecord lastShot() const { return out.recent(1, PlayRecord::Kind::OneShot).at(0); }

    // Declared before the scene so that it is destroyed after it: members go in reverse order, and
    // the scene's context points to this output.
    SilentAudioOut out;
    std::unique_ptr<Scene> scene;
    AudioManagerPersistant* player = nullptr;
    AudioManager* am = nullptr;
    Slider* musicSlider = nullptr;
    Slider* soundSlider = nullptr;
    Toggle* toggle = nullptr;
    Button* musicMuteButton = nullptr;
    Object* musicMuteImage = nullptr;
    Object* soundMuteImage = nullptr;
};

TEST_F(AudioTest, StartLinksTheScreenToThePlayerAndAppliesTheSavedSettings) {
    SeriaDataLight& data = DataHolder::DataLight();
    data.audioMusicVolume = 0.3f;
    // A volume of 0 counts as muted, which is why only the sound image is shown below.
    data.audioSoundsVolume = 0;
    data.allowNotifications = false;
    start();

    EXPECT_EQ(DataHolder::aMPS, player);
    EXPECT_EQ(player->aMS, am);
    EXPECT_FLOAT_EQ(musicSlider->value(), 0.3f);
    EXPECT_FLOAT_EQ(soundSlider->value(), 0.f);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FLOAT_EQ(music().volume(), 0.3f);
    EXPECT_FLOAT_EQ(player->soundAudioSource->volume(), 0.f);
    EXPECT_FALSE(musicMuteImage->activeSelf());
    EXPECT_TRUE(soundMuteImage->activeSelf());

    // The music started with track 0 and loops.
    EXPECT_TRUE(music().isPlaying());
    EXPECT_TRUE(music().loop());
    EXPECT_EQ(out.recent(1, PlayRecord::Kind::Play, "music").at(0).clip, "m0");

    toggle->setIsOn(true);
    EXPECT_TRUE(data.allowNotifications);
}

TEST_F(AudioTest, OneShotsAreCappedByTheSoundSetting) {
    start();
    soundSlider->setValue(0.5f);
    EXPECT_FLOAT_EQ(DataHolder::DataLight().audioSoundsVolume, 0.5f);
    struct Case {
        Sound clip;
        float requested, scale;
    };
    // The scale is the smaller of the request and the setting of 0.5: a request of 1 comes down to
    // 0.5, while 0.2 stays as it is.
    for (const Case& c :
         {Case{Sound::CoinPrize, 1, 0.5f}, Case{Sound::SelectionTick, 0.2f, 0.2f}, Case{Sound::Fanfare, 0.5f, 0.5f}}) {
        player->PlaySoundOneShotVol(c.clip, c.requested);
        const PlayRecord r = lastShot();
        EXPECT_EQ(r.clip, "s" + std::to_string(static_cast<int>(c.clip)));
        EXPECT_FLOAT_EQ(r.volumeScale, c.scale) << "requested " << c.requested;
        EXPECT_FLOAT_EQ(r.sourceVolume, 0.5f);
    }
    player->PlaySoundOneShot(Sound::Purchase);
    EXPECT_FLOAT_EQ(lastShot().volumeScale, 1.f);
    const size_t logged = out.log().size();
    // The effects are numbered 0 to 16, so 17 is the first value past the end. Neither it nor None
    // may add a log record.
    player->PlaySoundOneShotVol(static_cast<Sound>(17), 1);
    player->PlaySoundOneShotVol(Sound::None, 1);
    EXPECT_EQ(out.log().size(), logged) << "no such effect";
}

TEST_F(AudioTest, MuteButtonsRememberTheVolumeAndShowTheMuteImages) {
    start();
    musicSlider->setValue(0.7f);
    // The first press remembers 0.7 and moves the slider to 0, and that change carries on to the
    // saved setting, the source and the image. The second press puts 0.7 back the same way.
    musicMuteButton->onClick.invoke();
    EXPECT_FLOAT_EQ(musicSlider->value(), 0.f);
    EXPECT_FLOAT_EQ(DataHolder::DataLight().audioMusicVolume, 0.f);
    EXPECT_FLOAT_EQ(music().volume(), 0.f);
    EXPECT_TRUE(musicMuteImage->activeSelf());
    musicMuteButton->onClick.invoke();
    EXPECT_FLOAT_EQ(musicSlider->value(), 0.7f);
    EXPECT_FLOAT_EQ(music().volume(), 0.7f);
    EXPECT_FALSE(musicMuteImage->activeSelf());

    // The sound button, first pressed with the slider already at 0: back to full volume.
    soundSlider->setValue(0);
    EXPECT_TRUE(soundMuteImage->activeSelf());
    am->ToggleSoundVolumeButton();
    EXPECT_FLOAT_EQ(soundSlider->value(), 1.f);
    EXPECT_FLOAT_EQ(player->soundAudioSource->volume(), 1.f);
    EXPECT_FALSE(soundMuteImage->activeSelf());
}

TEST_F(AudioTest, SliderChangesStayInMemoryUntilTheNextSave) {
    start();
    const std::string before = test::readFile(DataHolder::lightFilePath());
    ASSERT_FALSE(before.empty());
    musicSlider->setValue(0.25f);
    toggle->setIsOn(false);
    EXPECT_FLOAT_EQ(DataHolder::DataLight().audioMusicVolume, 0.25f);
    EXPECT_FALSE(DataHolder::DataLight().allowNotifications);
    EXPECT_EQ(test::readFile(DataHolder::lightFilePath()), before);

    // The scene goes before the restart, so no widget or player is left using state that the
    // restart replaces.
    scene.reset();
    restart();  // quit without a save
    // The file still holds the values from before the changes, so 0.25 and false are lost.
    EXPECT_FLOAT_EQ(DataHolder::DataLight().audioMusicVolume, 1.f);
    EXPECT_TRUE(DataHolder::DataLight().allowNotifications);
}

TEST_F(AudioTest, FadeOutThenTheNewTrackAtFullVolume) {
    DataHolder::DataLight().audioMusicVolume = 0.8f;
    start();
    // The arguments are the target track, whether to fade out, whether to fade in, and the length
    // of a fade in seconds.
    player->MusicFadeOutIn(1, true, false, 1);
    frame();
    // The fade starts from full scale, capped by the setting.
    EXPECT_FLOAT_EQ(music().volume(), 0.8f);
    // After 30 frames the fade is at 1 - 30/60 = 0.5. That is below the setting of 0.8, so the cap
    // no longer shows; scaling by the setting would have given 0.4.
    frame(29);
    EXPECT_NEAR(music().volume(), 0.5f, 1e-4f);
    EXPECT_EQ(music().clip()->name, "m0");
    frame(31);  // timer reaches the fade's length
    EXPECT_TRUE(player->fadeOut);
    // One update ends the fade: it clears the flag, moves the index, puts on m1 and, with no
    // fade-in asked for, sets the volume straight to the setting.
    frame();
    EXPECT_FALSE(player->fadeOut);
    EXPECT_EQ(player->currentMusicIndex, 1);
    EXPECT_EQ(music().clip()->name, "m1");
    EXPECT_TRUE(music().isPlaying());
    EXPECT_FLOAT_EQ(music().volume(), 0.8f);
    const auto plays = out.recent(1, PlayRecord::Kind::Play, "music");
    EXPECT_EQ(plays.at(0).clip, "m1");
    // frame() advances the output after the player's update, so a clip started in the frame just
    // run is logged under the number before the current one.
    EXPECT_EQ(plays.at(0).frame, out.frame() - 1) << "started in the frame the fade ended";
}

TEST_F(AudioTest, SecondRequestDuringAFadeOutRestartsItWithTheNewTarget) {
    start();
    player->MusicFadeOutIn(1, true, false, 1);
    frame(30);
    EXPECT_NEAR(music().volume(), 0.5f, 1e-4f);
    // The running fade is kept and started over, so track 1 from the first request is dropped
    // before it is put on.
    player->MusicFadeOutIn(0, false, false, 1);  // asks for no fade, but one is running
    EXPECT_TRUE(player->fadeOut);
    EXPECT_EQ(player->timer, 0.f);
    EXPECT_EQ(player->targetMusicIndex, 0);
    frame();
    EXPECT_NEAR(music().volume(), 1 - kDt, 1e-4f) << "back to full scale";
    frame(61);
    EXPECT_FALSE(player->fadeOut);
    EXPECT_EQ(player->currentMusicIndex, 0);
    EXPECT_EQ(music().clip()->name, "m0");
    EXPECT_FLOAT_EQ(music().volume(), 1.f);
}

TEST_F(AudioTest, MusicStaysSilentThroughEveryFadeAtVolumeZero) {
    start();
    musicSlider->setValue(0);
    player->MusicFadeOutIn(1, true, true, 0.5f);
    // Two half-second fades take about 60 frames plus the changeover, so 70 cover both. The
    // comparison is exact and stops at the first frame that is not silent.
    for (int i = 0; i < 70; ++i) {
        frame();
        ASSERT_EQ(music().volume(), 0.f) << "frame " << i;
    }
    EXPECT_FALSE(player->fadeOut);
    EXPECT_FALSE(player->fadeIn);
    EXPECT_EQ(music().clip()->name, "m1");
}

TEST_F(AudioTest, FadeInRisesAfterTheFadeOut) {
    start();
    player->MusicFadeOutIn(1, true, true, 0.5f);
    frame(32);  // 30 frames of fade-out, its end, then the first fade-in step
    EXPECT_FALSE(player->fadeOut);
    EXPECT_TRUE(player->fadeIn);
    EXPECT_EQ(music().clip()->name, "m1");
    EXPECT_NEAR(music().volume(), kDt / 0.5f, 1e-4f);
    frame(15);
    // One fade-in step was among the 32 frames, so this is the 16th: 16/60 over 0.5 seconds is
    // about 0.53.
    EXPECT_NEAR(music().volume(), 16 * kDt / 0.5f, 1e-4f);
    // 36 steps would give 1.2, so the level has to stop at full volume.
    frame(20);
    EXPECT_FALSE(player->fadeIn);
    EXPECT_FLOAT_EQ(music().volume(), 1.f);
}

TEST_F(AudioTest, WithoutAFadeTheTrackIsPutOnAtOnce) {
    start();
    player->MusicFadeOutIn(1, false, false, 1);
    // No frame() lies between the request and these checks: the change happens inside the call.
    EXPECT_EQ(music().clip()->name, "m1");
    EXPECT_EQ(player->currentMusicIndex, 0) << "only a fade-out's end moves the current index";
    EXPECT_TRUE(music().isPlaying());
}

// Uses an Engine in place of the fixture's scene, because the player has to outlive the scene it
// was built in.
TEST_F(AudioTest, ThePlayerSurvivesASceneLoad) {
    Engine engine(ctx);
    engine.registerScene("MainMenu", [&](Context& c) {
        auto s = std::make_unique<Scene>("MainMenu", &c);
        Object& p = s->addRoot("AudioManager_P");
        p.tag = AudioManagerPersistant::TAG;
        player = &p.add<AudioManagerPersistant>();
        return s;
    });
    engine.registerScene("Other", [](Context& c) { return std::make_unique<Scene>("Other", &c); });
    engine.loadScene("MainMenu");
    AudioManagerPersistant* first = player;
    first->CustomStart();
    engine.loadScene("Other");
    ASSERT_TRUE(engine.scene()->findWithTag(AudioManagerPersistant::TAG));
    // The same address shows that the object was carried over, not built anew for the second
    // scene.
    EXPECT_EQ(engine.scene()->findWithTag(AudioManagerPersistant::TAG)->get<AudioManagerPersistant>(), first);
    EXPECT_EQ(DataHolder::aMPS, first);
    EXPECT_TRUE(first->musicAudioSource->isPlaying());
}

}  // namespace
}  // namespace qv
