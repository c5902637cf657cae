#include "app/scene/PopupScreens.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorPresets.h"
#include "platform/ui/AlphaGroup.h"
#include "popups/PopupControls.h"
#include "popups/VictoryPanel.h"
#include "state/DataHolder.h"
#include "state/Texts.h"

namespace qv {

using namespace popupkit;

namespace {

/// A star: a pale socket that is always there, and the gold star the panel tints in or out.
Label& star(Object& parent, const std::string& name, Vec2 pos, float size, std::vector<Object*>& objects) {
    Object& o = kit::node(parent, name, pos, {size, size});
    Label& socket = kit::text(o, "Socket", kStarGlyph, size, Color::rgb(226, 218, 238), {0, 0}, {size, size});
    socket.outline = true;
    socket.outlineColor = Color::rgb(200, 190, 220);
    Label& gold = kit::text(o, "Gold", kStarGlyph, size * 0.98f, kGold, {0, 0}, {size, size});
    gold.outline = true;
    gold.outlineColor = Color::rgb(214, 132, 10);
    gold.outlineWidth = 5;
    objects.push_back(&o);
    return gold;
}

/// A row with a caption on the left and a value in a pill on the right.
Label& valueRow(Markers& items, Object& parent, const std::string& name, TextId captionId, Vec2 pos) {
    Object& row = kit::node(parent, name, pos, {700, 110});
    kit::panel(row, "Pill", Color::rgb(243, 236, 252), {0, 0}, {700, 110}, 55);
    Label& caption = marked(
        items, row,
        {.name = "Caption", .text = captionId, .fontSize = 46, .color = kMuted, .pos = {-170, 0}, .box = {320, 90}});
    caption.alignment = HAlign::Left;
    Label& value = kit::text(row, "Value", "", 60, kInk, {170, 0}, {300, 100});
    value.alignment = HAlign::Right;
    return value;
}

Animator& hiddenButton(Markers& items, Object& parent, const std::string& name, TextId textId, Vec2 pos, Color c) {
    Object& b = button(items, parent,
                       {.name = name, .text = textId, .pos = pos, .size = {660, 110}, .color = c, .fontSize = 38});
    Animator& a = AnimatorPresets::entryExit(b);
    b.get<Button>()->interactable = false;
    return a;
}

}  // namespace

VictoryScreen buildVictoryScreen(Markers& items, Object& host, PopupControls& pc) {
    VictoryScreen v;
    Card c = card(items, host, "VictoryPopup", {900, 1360}, TextId::LevelComplete, nullptr);
    v.root = c.root;
    c.title->fontSize = 46;  // "Level complete!" runs long in Greek
    // The plain share button sits in the band's right corner: the title keeps clear of it on
    // both sides, so it stays centred, and shrinks a little more to fit there.
    c.title->object().size.x = 900 - 2 * 150;
    c.title->minFontSize = 34;
    Object& content = *c.content;
    auto& panel = c.root->add<VictoryPanel>();
    panel.pCS = &pc;
    v.panel = &panel;

    panel.levelTMP = &kit::text(content, "LevelTMP", "", 56, kInk, {0, 470}, {700, 80});

    panel.starImages[0] = &star(content, "Star1", {-215, 300}, 180, v.stars);
    panel.starImages[1] = &star(content, "Star2", {0, 340}, 220, v.stars);
    panel.starImages[2] = &star(content, "Star3", {215, 300}, 180, v.stars);

    // A word of praise by the stars, written when the popup comes in.
    Label& praise = kit::text(content, "Praise", "", 50, kOrange, {0, 150}, {700, 80});
    praise.outline = true;
    praise.outlineColor = kWhite;
    praise.outlineWidth = 4;
    v.praise = &praise;

    panel.secondsTMP = &valueRow(items, content, "TimeRow", TextId::Time, {0, 30});
    Label& coins = valueRow(items, content, "CoinsRow", TextId::Coins, {0, -90});
    coins.object().localPosition.x = 130;
    coins.object().size.x = 220;
    coinIcon(*coins.object().parent(), "Coin", {290, 0}, 70);
    panel.coinsTMP = &coins;

    // The completed-mission banner, hidden until a mission is shown.
    Object& banner = kit::node(content, "MissionBanner", {0, -225}, {760, 130});
    auto& bannerCg = banner.add<AlphaGroup>();
    bannerCg.alpha = 0;
    bannerCg.blocksRaycasts = false;
    Image& bannerFace = kit::panel(banner, "Face", Color::rgb(255, 244, 214), {0, 0}, {760, 130}, 40);
    bannerFace.outlineWidth = 4;
    bannerFace.outlineColor = kOrange;
    Image& icon = kit::panel(banner, "Icon", kGreen, {-310, 0}, {96, 96}, 0, Image::Shape::Circle);
    icon.outlineWidth = 5;
    icon.outlineColor = kWhite;
    kit::text(banner, "Tick", "\u2714", 54, kWhite, {-310, 2}, {96, 96});
    marked(items, banner,
           {.name = "Headline",
            .text = TextId::MissionComplete,
            .fontSize = 30,
            .color = kOrange,
            .pos = {40, 36},
            .box = {620, 44}});
    Label& missionText = kit::text(banner, "Text", "", 32, kInk, {40, -18}, {620, 70});
    panel.missionsCG = &bannerCg;
    panel.missionImage = &icon;
    panel.missionTMP = &missionText;
    panel.missionSprites = {Color::rgb(92, 196, 106), Color::rgb(80, 160, 230), Color::rgb(255, 176, 40),
                            Color::rgb(220, 96, 180)};

    // Reward buttons, brought in by the panel: the video button here (it comes in only when a
    // video is ready), the share buttons with the sharing screens.
    Animator& ad = hiddenButton(items, content, "RequestRewardAd", TextId::VideoForCoins, {0, -355}, kBlue);
    ad.object().get<Button>()->onClick.add([&panel] { panel.RequestRewardAd(); });
    panel.adButtonAnim = &ad;

    // The ways on: map, replay, next (the play field's exits, wired once it exists).
    auto addExit = [&](const std::string& name, TextId textId, Vec2 pos, Vec2 size, Color color) {
        return button(items, content,
                      {.name = name, .text = textId, .pos = pos, .size = size, .color = color, .fontSize = 44})
            .get<Button>();
    };
    v.map = addExit("MainMenu", TextId::Map, {-290, -540}, {250, 120}, kGrey);
    v.replay = addExit("ReplayLevel", TextId::Replay, {-20, -540}, {250, 120}, kBlue);
    v.next = addExit("NextLevel", TextId::Next, {275, -540}, {300, 130}, kGreen);
    return v;
}

void animateVictory(Animator& popups, const VictoryScreen& v, PopupControls& pc) {
    AnimatorState* state = popups.state("Victory");
    if (!state) return;
    AnimationClip& clip = state->clip;
    // The stars pop in one after the other, each with its sound if it was earned.
    const float starAt[3] = {0.45f, 0.75f, 1.05f};
    for (size_t i = 0; i < v.stars.size() && i < 3; ++i) {
        const float t = starAt[i];
        clip.scale(*v.stars[i], {{0, 0}, {t, 0}, {t + 0.12f, 1.25f}, {t + 0.24f, 1}});
        clip.event(t, [&pc, i] { pc.PlayStarSound(static_cast<int>(i) + 1); });
    }
    // Then the completed missions, one every 1.5 s; a call with none left hides the banner.
    for (int k = 0; k < 5; ++k)
        clip.event(1.5f + 1.5f * static_cast<float>(k), [&pc] { pc.DisplayMissionCompletedOrdered(); });
    clip.setLength(1.3f);
    Label* praise = v.praise;
    popups.onStateEntered([praise](const std::string& name) {
        if (name != "Victory" || !praise || !DataHolder::translationData) return;
        const int stars = DataHolder::numStarsEarned;
        praise->text = stars >= 1 && stars <= 3 ? Text(victoryPraise(stars)) : "";
    });
    for (Object* s : v.stars) s->localScale = {0, 0, 0};
}

}  // namespace qv
