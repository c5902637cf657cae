/*
 * Builds the daily missions popup, the prize wheel popup and the two map buttons that open them.
 * The builders make the pictures and hand pointers to them to MissionManager and WheelOfFortune,
 * matched by row or side index; those two components then drive what is shown. Both popups have to
 * be built before buildDailyButtons, which takes the components they create. At run time
 * DailyButtons polls the same two components for the badge and the wheel button, while clicks go
 * through PopupControls.
 */
#include "app/scene/DailyScreens.h"

#include <array>
#include <cmath>
#include <string>

#include "economy/MissionManager.h"
#include "economy/WheelOfFortune.h"
#include "menu/GameManager_MainMenu.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorPresets.h"
#include "platform/anim/Lerpable.h"
#include "platform/audio/AudioOut.h"
#include "platform/audio/Instruments.h"
#include "platform/audio/Synth.h"
#include "platform/core/Context.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/ParticleEmitter.h"
#include "popups/PopupControls.h"

namespace qv {

using namespace popupkit;

namespace {

// Missions A..D: icon colour and glyph (wins, speed, stars, share).
const std::array<Color, 4> kMissionColors{Color::rgb(92, 196, 106), Color::rgb(80, 160, 230), Color::rgb(255, 176, 40),
                                          Color::rgb(220, 96, 180)};
const std::array<const char*, 4> kMissionGlyphs{"\u2714", "\u26A1", "\u2605", "\u2665"};

// A row's progress track, in row units.
constexpr float kTrackLeft = -250;
// With the row's centre at 0 the track runs from -250 to 250. The manager receives its bar origin
// and scale from these same constants, so the painted track and the moving bars stay aligned when
// they change.
constexpr float kTrackWidth = 500;
constexpr float kTrackY = -32;
constexpr float kBarHeight = 46;

// Makes a bar that starts hidden and returns its object, whose width the manager sets. The alpha
// group goes out through the reference parameter, straight into the manager's slot. The start
// width is 120 and the centre lies 60 right of the track's start, so the left edge sits exactly at
// -250. The face is the first child, which missionRow relies on when it makes the highlight
// thinner.
Object& bar(Object& row, const std::string& name, Color top, Color bottom, AlphaGroup*& group) {
    Object& o = kit::node(row, name, {kTrackLeft + 60, kTrackY}, {120, kBarHeight});
    group = &o.add<AlphaGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    Image& face = kit::gradientPanel(o, "Face", top, bottom, {0, 0}, {120, kBarHeight}, kBarHeight / 2);
    (void)face;
    return o;
}

/// Keeps a bar's picture as wide as the bar (the manager sets the bar object's width).
class BarFit final : public Component {
public:
    // Copies the width alone, so a child keeps its own height; the highlight's thinner face
    // depends on that. The corner radius is not touched either.
    void OnAnimate(float) override {
        for (Object* c : object().children()) c->size.x = object().size.x;
    }
};

// Builds row k and fills slot k of the manager's arrays, so k must stay within the four colours
// and glyphs above. Children are added from back to front: the order of the calls decides what
// covers what.
void missionRow(Markers& items, Object& content, MissionManager& mm, int k, float y) {
    const size_t i = static_cast<size_t>(k);
    Object& row = kit::node(content, "Mission" + std::string(1, static_cast<char>('A' + k)), {0, y}, {820, 210});
    Image& face = kit::panel(row, "Face", kWhite, {0, 0}, {820, 210}, 40);
    face.outlineWidth = 4;
    face.outlineColor = Color::rgb(226, 216, 244);

    Image& icon = kit::panel(row, "Icon", kMissionColors[i], {-335, 0}, {110, 110}, 0, Image::Shape::Circle);
    icon.gradient = true;
    icon.gradientColor = lerp(kMissionColors[i], Color::rgb(0, 0, 0), 0.2f);
    icon.outlineWidth = 6;
    icon.outlineColor = kWhite;
    kit::text(row, "Glyph", kMissionGlyphs[i], 58, kWhite, {-335, 2}, {110, 110});

    // Three lines of 30 fit above the bar (the Greek lines run long).
    Label& line = kit::text(row, "Subj", "", 30, kInk, {-14, 50}, {470, 104}, true);
    mm.subj[i] = &line;

    // The track is 8 larger than the bar in both directions, which leaves a rim of 4 around a full
    // bar.
    kit::panel(row, "Track", Color::rgb(236, 230, 246), {kTrackLeft + kTrackWidth / 2, kTrackY},
               {kTrackWidth + 8, kBarHeight + 8}, (kBarHeight + 8) / 2);
    Object& red = bar(row, "RedRect", Color::rgb(255, 120, 96), Color::rgb(228, 66, 76), mm.redCG[i]);
    red.add<BarFit>();
    mm.redRect[i] = &red;
    Object& shine = bar(row, "HighlightRect", Color{1, 1, 1, 0.55f}, Color{1, 1, 1, 0.05f}, mm.highlightCG[i]);
    // The object and its face are both cut to 32, because BarFit carries over the width but not
    // the height. Raised by 6, the highlight spans -42 to -10 inside a bar that spans -55 to -9,
    // so it reads as light falling on the upper part.
    shine.size.y = kBarHeight - 14;
    shine.children()[0]->size.y = kBarHeight - 14;
    shine.localPosition.y = kTrackY + 6;
    shine.add<BarFit>();
    mm.highlightRect[i] = &shine;
    // The completed look: the bar turns green under the highlight.
    Object& green = kit::node(row, "Completed", {0, 0}, {820, 210});
    // The green look is as wide as the whole track and lies over the red bar, so raising this one
    // alpha shows a full bar whatever width the red one has.
    mm.greenCG[i] = &green.add<AlphaGroup>();
    mm.greenCG[i]->alpha = 0;
    mm.greenCG[i]->blocksRaycasts = false;
    kit::gradientPanel(green, "Bar", Color::rgb(120, 220, 120), Color::rgb(60, 170, 90),
                       {kTrackLeft + kTrackWidth / 2, kTrackY}, {kTrackWidth, kBarHeight}, kBarHeight / 2);
    Image& frame = kit::panel(green, "Frame", Color{0, 0, 0, 0}, {0, 0}, {820, 210}, 40);
    frame.outlineWidth = 6;
    frame.outlineColor = kGreen;
    // Keep the highlight above the green bar.
    shine.setAsLastSibling();

    // Added after the highlight was moved to the end, so the figure stays readable above the red
    // bar, the green bar and the highlight alike.
    Label& percent = kit::text(row, "Percent", "", 30, kWhite, {kTrackLeft + kTrackWidth / 2, kTrackY}, {200, 44});
    percent.outline = true;
    percent.outlineColor = Color::rgb(120, 96, 160);
    percent.outlineWidth = 3;
    mm.percentText[i] = &percent;

    coinIcon(row, "Coin", {310, 40}, 64);
    Label& reward = kit::text(row, "Reward", "", 44, kOrange, {310, -34}, {150, 60});
    reward.outline = true;
    reward.outlineColor = kWhite;
    reward.outlineWidth = 3;
    mm.coins[i] = &reward;

    // The cover over a paid row: a veil with the word "Completed" and a tick.
    Object& cover = kit::node(row, "Hide", {0, 0}, {820, 210});
    // The cover comes last in the row and so lies over the text and the coin. It starts invisible
    // and does not block clicks.
    mm.hide[i] = &cover.add<AlphaGroup>();
    mm.hide[i]->alpha = 0;
    mm.hide[i]->blocksRaycasts = false;
    kit::panel(cover, "Veil", Color{1, 1, 1, 0.35f}, {0, 0}, {820, 210}, 40);
    Object& stamp = kit::node(cover, "Stamp", {312, 40}, {170, 56});
    kit::panel(stamp, "Pill", kGreen, {0, 0}, {176, 72}, 36);
    Label& done = marked(items, stamp,
                         {.name = "Label",
                          .text = TextId::MissionDone,
                          .fontSize = 24,
                          .color = kWhite,
                          .pos = {0, 0},
                          .box = {158, 48}});
    (void)done;
}

// --- the wheel ----------------------------------------------------------------------------------

// Side k's centre, in the disc's own angle (degrees, counter-clockwise from +x): under the
// pointer at the top when the disc stands at the angles that pay side k.
float sideAngle(int k) { return 67.5f - 45.f * static_cast<float>(k); }

// Indexed by side, like WheelOfFortune::kSideCoins; the two tables have to keep the same order and
// length. No two neighbouring sides share a colour, including sides 7 and 0.
const std::array<Color, 8> kSideColors{Color::rgb(124, 92, 220), Color::rgb(255, 196, 60), Color::rgb(64, 176, 230),
                                       Color::rgb(255, 150, 70), Color::rgb(124, 92, 220), Color::rgb(255, 196, 60),
                                       Color::rgb(64, 176, 230), Color::rgb(240, 80, 110)};

Vec2 polar(float radius, float degrees) {
    const float r = degrees * 3.14159265f / 180.f;
    return {radius * std::cos(r), radius * std::sin(r)};
}

/// A glow behind a side's plate that the win animation pulses: scale 1 -> 1.18 and back, alpha
/// 0 -> 1.
Object& highlight(Object& side, const std::string& name, Color c, float d) {
    Object& o = kit::node(side, name, {0, 0}, {d, d});
    auto& cg = o.add<AlphaGroup>();
    cg.alpha = 0;
    cg.blocksRaycasts = false;
    Image& glow = kit::panel(o, "Glow", c, {0, 0}, {d, d}, 0, Image::Shape::Circle);
    glow.outlineWidth = 10;
    glow.outlineColor = kWhite;
    // Sets speeds and end values but switches no movement on, unlike the pulse of the map's wheel
    // button. The glow therefore rests at alpha 0 until the wheel starts it.
    auto& tween = o.add<Lerpable>();
    tween.scaleSpeed = 3;
    tween.scaleA = {1, 1, 1};
    tween.scaleB = {1.18f, 1.18f, 1};
    tween.cgSpeed = 4;
    tween.cgA = 0;
    tween.cgB = 1;
    tween.cgPingPong = false;
    return o;
}

/// An ability's icon for the wheel: a disc with the ability's mark, brought in on its side.
Animator& abilityIcon(Object& parent, int k) {
    // Both tables hold three entries, so k must be 0 to 2.
    static const std::array<Color, 3> colors{Color::rgb(236, 88, 92), Color::rgb(80, 160, 230),
                                             Color::rgb(92, 196, 106)};
    static const std::array<const char*, 3> marks{"\u25CE", "A", "\u2295"};
    // The three icons share one spot in the middle of their parent, so they rely on their entry
    // and exit animation to be seen one at a time.
    Object& o = kit::node(parent, "Ability" + std::string(1, static_cast<char>('A' + k)), {0, 0}, {120, 120});
    Image& disc = o.add<Image>(Image::Shape::Circle, colors[static_cast<size_t>(k)]);
    disc.outlineWidth = 7;
    disc.outlineColor = kWhite;
    disc.raycastTarget = false;
    Label& l = kit::text(o, "Mark", marks[static_cast<size_t>(k)], 64, kWhite, {0, 2}, {120, 120});
    l.outline = true;
    l.outlineColor = Color{0, 0, 0, 0.3f};
    return AnimatorPresets::entryExit(o);
}

/// The turning wheel's ratchet: a wooden click and a soft tick, eight a second, as a loop.
std::unique_ptr<AudioClip> turningSound() {
    Synth s(1.0, true, 44100, 41);
    // The steps are 0.125 s apart, from 0 to 0.875 s. The gap from the last click to the end of
    // the one-second loop is the same as the others, so the rhythm does not stumble when it
    // repeats.
    for (int i = 0; i < 8; ++i) {
        const double at = 0.125 * i;
        s.add(Instruments::Marimba(880.f, 0.35f, 0.05f), at);
        NoiseBurst n = Instruments::Snap(0.25f);
        n.cutoff = 3200;
        s.add(n, at);
    }
    // Levels are set after the mix is complete, since the marimba and the noise overlap at each
    // step and add up.
    s.normalise(0.5f);
    return s.toClip("wheelTurn", false);
}

}  // namespace

// Puts the MissionManager on the popup's root and lets missionRow fill its arrays, one slot a row.
// The caller needs the returned manager for buildDailyButtons.
MissionsScreen buildMissionsScreen(Markers& items, Object& host, PopupControls& pc) {
    MissionsScreen out;
    Card c = card(items, host, "MissionsPopup", {900, 1160}, TextId::DailyMissions, [&pc] { pc.TrigClose(); });
    out.root = c.root;
    auto& mm = c.root->add<MissionManager>();
    mm.barTrackLeft = kTrackLeft;
    // Converts the manager's bar lengths into row units: kCompleteBar.width becomes 500, the full
    // track, and half of it becomes 250.
    mm.barScale = kTrackWidth / MissionManager::kCompleteBar.width;
    out.manager = &mm;
    marked(items, *c.content,
           {.name = "Line",
            .text = TextId::DailyMissionsSubtitle,
            .fontSize = 38,
            .color = kMuted,
            .pos = {0, 400},
            .box = {780, 60},
            .bold = false});
    // Rows are 210 high and 235 apart, which leaves gaps of 25: the first is centred at 250, the
    // second at 15, the third at -220.
    for (int k = 0; k < MissionManager::kMissions; ++k)
        missionRow(items, *c.content, mm, k, 250.f - 235.f * static_cast<float>(k));
    return out;
}

// Builds the popup around one WheelOfFortune on its root. The rim, pointer and hub are siblings of
// the disc, not children, so they stand still while it turns. The context may be null, in which
// case the wheel gets no sound source.
WheelScreen buildWheelScreen(Markers& items, Object& host, PopupControls& pc, Context* context) {
    WheelScreen out;
    // This card is given no close action, unlike the missions card; the NoThanks button below
    // calls TrigClose instead, and the wheel holds a pointer to that button.
    Card c = card(items, host, "WOFPopup", {920, 1340}, TextId::PrizeWheelTitle, nullptr);
    out.root = c.root;
    Object& content = *c.content;
    auto& wheel = c.root->add<WheelOfFortune>();
    out.wheel = &wheel;
    marked(items, content,
           {.name = "Line",
            .text = TextId::PrizeWheelSubtitle,
            .fontSize = 34,
            .color = kMuted,
            .pos = {0, 456},
            .box = {800, 90},
            .bold = false});

    const Vec2 centre{0, -4};
    const float radius = 330;
    Object& rim = kit::node(content, "Rim", centre, {2 * radius + 40, 2 * radius + 40});
    Image& rimFace = rim.add<Image>(Image::Shape::Circle, Color::rgb(255, 196, 40));
    rimFace.gradient = true;
    rimFace.gradientColor = Color::rgb(226, 140, 20);
    rimFace.outlineWidth = 8;
    rimFace.outlineColor = kWhite;
    rimFace.raycastTarget = false;

    Object& disc = kit::node(content, "Disc", centre, {2 * radius, 2 * radius});
    disc.add<Image>(Image::Shape::Circle, Color::rgb(255, 250, 240)).raycastTarget = false;
    wheel.target = &disc;
    // A spoke is as long as the radius and centred halfway out, so it reaches from the centre to
    // the edge. Half a side (22.5 degrees) is added to put it on a border: spoke 0 stands at 90
    // degrees, between side 0 at 67.5 and side 7 at 112.5. With the disc unturned the pointer thus
    // stands on a border, not on a prize.
    for (int k = 0; k < 8; ++k) {
        // Spokes between the sides.
        Image& spoke = kit::panel(disc, "Spoke" + std::to_string(k), Color::rgb(230, 214, 190),
                                  polar(radius / 2, sideAngle(k) + 22.5f), {radius, 8}, 4);
        spoke.object().localEuler.z = sideAngle(k) + 22.5f;
    }
    // The sides hang from the disc through this node and turn with it. They are added in index
    // order, so child k is side k.
    Object& items8 = kit::node(disc, "Items", {0, 0}, {2 * radius, 2 * radius});
    wheel.itemsParent = &items8;
    for (int k = 0; k < 8; ++k) {
        const size_t i = static_cast<size_t>(k);
        Object& side = kit::node(items8, "Side" + std::to_string(k), polar(radius * 0.64f, sideAngle(k)), {150, 150});
        // Side 0 leans by -22.5 degrees at rest. When the disc has turned by 22.5 degrees, that
        // side is at 90 degrees, under the pointer, and its text stands upright.
        side.localEuler.z = sideAngle(k) - 90.f;  // its top faces the rim
        // The glows are made before the plate and so lie behind it. At 170 against 132 they show
        // as a ring 19 wide around it, which grows as the scale pulses.
        Object& coinGlow = highlight(side, "CoinGlow", kGold, 170);
        Object& abilityGlow = highlight(side, "AbilityGlow", Color::rgb(120, 200, 255), 170);
        // The main-menu driver steps the tweens; the wheel switches them on and off.
        if (pc.gMS)
            for (Object* glow : {&coinGlow, &abilityGlow}) pc.gMS->lerpables.push_back(glow->get<Lerpable>());
        Image& plate = kit::panel(side, "Plate", kSideColors[i], {0, 0}, {132, 132}, 0, Image::Shape::Circle);
        plate.gradient = true;
        plate.gradientColor = lerp(kSideColors[i], Color::rgb(0, 0, 0), 0.18f);
        plate.outlineWidth = 6;
        plate.outlineColor = kWhite;
        // The printed prize is read from the wheel's own table, so a changed amount shows here by
        // itself. A side with no coins gets a question mark instead.
        const int coins = WheelOfFortune::kSideCoins[i];
        if (coins > 0) {
            coinIcon(side, "Coin", {0, 26}, 56);
            Label& l = kit::text(side, "Prize", std::to_string(coins), 46, kWhite, {0, -28}, {120, 56});
            l.outline = true;
            l.outlineColor = Color{0, 0, 0, 0.35f};
            l.outlineWidth = 4;
        } else {
            Label& l = kit::text(side, "Prize", "?", 74, kWhite, {0, 0}, {120, 100});
            l.outline = true;
            l.outlineColor = Color{0, 0, 0, 0.35f};
            l.outlineWidth = 4;
        }
    }

    // The pointer at the top, over the rim.
    Object& pointer = kit::node(content, "Pointer", {centre.x, centre.y + radius + 10}, {80, 80});
    Image& tip =
        kit::gradientPanel(pointer, "Tip", Color::rgb(240, 80, 90), Color::rgb(190, 40, 60), {0, 0}, {70, 70}, 10);
    // A square turned by 45 degrees gives the pointer its downward tip. It reaches about 49 below
    // its centre, far enough to overlap the disc's edge.
    tip.object().localEuler.z = 45;
    tip.outlineWidth = 6;
    tip.outlineColor = kWhite;

    // The hub is the spin button.
    Object& hub = kit::node(content, "Spin", centre, {220, 220});
    Image& hubFace = hub.add<Image>(Image::Shape::Circle, kGreen);
    hubFace.gradient = true;
    hubFace.gradientColor = lerp(kGreen, Color::rgb(0, 0, 0), 0.25f);
    hubFace.outlineWidth = 9;
    hubFace.outlineColor = kWhite;
    auto& spin = hub.add<Button>();
    spin.targetGraphic = &hubFace;
    WheelOfFortune* w = &wheel;
    // The handlers capture the pointer w, not the local reference's surroundings, because they run
    // long after this function has returned; the component must live as long as its buttons.
    spin.onClick.add([w] { w->Spin(false); });
    wheel.spinButton = &spin;
    Image& paw = kit::panel(hub, "Paw", kWhite, {0, 44}, {44, 44}, 0, Image::Shape::Circle);
    wheel.spinPaw = &paw;
    // "Collect" runs long in Greek: one line of 34 fits the hub. The wheel names the button by
    // its state (see WheelOfFortune::RefreshTexts), so the language refresh leaves it alone.
    Label& spinLabel = kit::text(hub, "Label", "", 34, kWhite, {0, -18}, {204, 70});
    spinLabel.outline = true;
    spinLabel.outlineColor = Color::rgb(40, 120, 60);
    spinLabel.outlineWidth = 3;
    wheel.spinButtonTMP = &spinLabel;

    Object& no = button(items, content,
                        {.name = "NoThanks",
                         .text = TextId::NoThanks,
                         .pos = {0, -370},
                         .size = {420, 110},
                         .color = kGrey,
                         .fontSize = 40,
                         .action = [&pc] { pc.TrigClose(); }});
    wheel.noThanks = &no;
    Object& ad = button(items, content,
                        {.name = "RequestSpinRewardAd",
                         .text = TextId::OneMoreSpin,
                         .pos = {0, -510},
                         .size = {600, 120},
                         .color = kBlue,
                         .fontSize = 40,
                         .action = [w] { w->RequestSpinRewardAd(); }});
    // The wheel gets this button's animator, whereas for NoThanks it gets the object itself.
    wheel.adButtonAnim = &AnimatorPresets::entryExit(ad);

    Object& icons = kit::node(content, "AbilityIcons", {0, 0});
    for (int k = 0; k < 3; ++k) wheel.abilityBoosterAnims[static_cast<size_t>(k)] = &abilityIcon(icons, k);

    auto& coinsPs = kit::node(content, "CoinBurst", centre).add<ParticleEmitter>();
    coinsPs.look = ParticleEmitter::Look::Star;
    coinsPs.lifetimeMin = 0.6f;
    coinsPs.lifetimeMax = 1.2f;
    coinsPs.speedMin = 220;
    coinsPs.speedMax = 520;
    coinsPs.sizeMin = 26;
    coinsPs.sizeMax = 44;
    coinsPs.endSizeFactor = 0.4f;
    // The pull downwards bends the burst into a fountain: a star thrown straight up at 520 stops
    // rising within 0.75 s (520 / 700), sooner with drag.
    coinsPs.gravity = {0, -700};
    coinsPs.drag = 1.2f;
    coinsPs.startColor = kGold;
    coinsPs.colorJitter = 0.1f;
    // A fixed seed starts the emitter's random sequence from the same point in each run.
    coinsPs.seed(311u);
    wheel.ps_Coins = &coinsPs;

    // Without an audio output the wheel's audioSource is left as it was, so the wheel has to cope
    // with having no source.
    if (context && context->audio) {
        AudioOut& audio = *context->audio;
        const AudioClip* clip = audio.clips().find("wheelTurn");
        // The search comes first, so the loop is synthesised only when no clip is found under that
        // name. A scene built again can then use the clip made earlier.
        if (!clip) clip = audio.clips().add("wheel", turningSound());
        SoundSource& source = audio.source("wheel");
        source.setClip(clip);
        wheel.audioSource = &source;
    }
    wheel.gMMS = pc.gMS;
    return out;
}

namespace {

/// Shows the missions badge and the wheel button by what the missions and the wheel offer.
class DailyButtons final : public Component {
public:
    // Each pointer may stay null: no missions means no badge, no wheel means that nothing is
    // offered, and an absent picture is skipped.
    MissionManager* missions = nullptr;
    WheelOfFortune* wheel = nullptr;
    AlphaGroup* badge = nullptr;
    Object* wheelButton = nullptr;
    void OnUpdate(float) override {
        if (badge) badge->alpha = missions && missions->Badge() ? 1.f : 0.f;
        const bool offered = wheel && wheel->Offered();
        // Compares first, so the button is switched when the offer changes and not on each frame.
        // This component sits on the map screen rather than on the button, so hiding the button
        // does not hide its own switch.
        if (wheelButton && wheelButton->activeSelf() != offered) wheelButton->setActive(offered);
    }
};

// Stacks shadow, rim and face. The face is 18 smaller than the rim, which leaves a white ring 9
// wide. It also adds the Button, and the callers fetch it with get<Button>() to attach their
// action.
Object& roundButton(Object& parent, const std::string& name, Vec2 pos, float d, Color top, Color bottom) {
    Object& o = kit::node(parent, name, pos, {d, d});
    kit::panel(o, "Shadow", Color{0.1f, 0.05f, 0.2f, 0.28f}, {0, -8}, {d, d}, 0, Image::Shape::Circle);
    Image& rim = kit::panel(o, "Rim", kWhite, {0, 0}, {d, d}, 0, Image::Shape::Circle);
    // The helper makes a rectangular panel, so the shape is changed to a circle afterwards.
    kit::gradientPanel(o, "Face", top, bottom, {0, 0}, {d - 18, d - 18}, 0).shape = Image::Shape::Circle;
    o.add<Button>().targetGraphic = &rim;
    return o;
}

}  // namespace

void buildDailyButtons(Markers& items, Object& mapScreen, PopupControls& pc, MissionManager& missions,
                       WheelOfFortune& wheel) {
    (void)items;
    Object& m =
        roundButton(mapScreen, "TriggerMissions", {312, 856}, 124, Color::rgb(92, 196, 106), Color::rgb(48, 150, 80));
    kit::text(m, "Glyph", "\u2714", 62, kWhite, {0, 2}, {100, 100});
    MissionManager* mm = &missions;
    PopupControls* p = &pc;
    m.get<Button>()->onClick.add([mm, p] {
        // Opening the list counts as having seen the payments, so the mark is cleared before the
        // popup is asked for. The badge itself is not touched here; DailyButtons reads the new
        // state on its next update.
        mm->unseenPayments = false;
        p->TriggerMissions();
    });
    Object& badge = kit::node(m, "Badge", {44, 44}, {50, 50});
    auto& badgeCg = badge.add<AlphaGroup>();
    badgeCg.alpha = 0;
    badgeCg.blocksRaycasts = false;
    Image& dot = kit::panel(badge, "Dot", kRed, {0, 0}, {50, 50}, 0, Image::Shape::Circle);
    dot.outlineWidth = 5;
    dot.outlineColor = kWhite;
    kit::text(badge, "Mark", "!", 36, kWhite, {0, 1}, {40, 44});

    Object& w =
        roundButton(mapScreen, "TriggerWOF", {0, -700}, 150, Color::rgb(255, 196, 60), Color::rgb(236, 120, 40));
    kit::text(w, "Glyph", "\u2738", 80, kWhite, {0, 4}, {120, 120});
    auto& pulse = w.add<Lerpable>();
    pulse.scaleLerp = true;
    pulse.scaleLinear = true;
    pulse.scaleSpeed = 1.2f;
    pulse.scaleA = {1, 1, 1};
    pulse.scaleB = {1.08f, 1.08f, 1};
    pulse.decorative = true;
    // A tween moves only while the main-menu driver steps it, so without this entry the button
    // would stand still at its normal size.
    if (pc.gMS) pc.gMS->lerpables.push_back(&pulse);
    w.get<Button>()->onClick.add([p] { p->TriggerWOF(); });
    // Starts hidden, and DailyButtons shows it once the wheel reports an offer.
    w.setActive(false);

    // The spin button's label follows the wheel's state in the language of the day.
    WheelOfFortune* wheelOf = &wheel;
    // The hub's label is built empty and is outside the language refresh, so entering this state
    // is where its text gets renewed. The string must match the animator's state name exactly.
    if (pc.anim)
        pc.anim->onStateEntered([wheelOf](const std::string& state) {
            if (state == "WOF") wheelOf->RefreshTexts();
        });

    auto& daily = mapScreen.add<DailyButtons>();
    daily.missions = &missions;
    daily.wheel = &wheel;
    daily.badge = &badgeCg;
    daily.wheelButton = &w;
}

}  // namespace qv
