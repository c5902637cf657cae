/*
 * Assembles the level map under the roots of MainSceneParts: the controllers first, because later
 * steps take them as arguments, then the page pictures, the map screen and the settings popup. The
 * helpers build objects under a given parent and push pointers to the changeable parts into
 * GameManager_MainMenu. Its lists are read by position, so the order in which they are filled
 * matters. Clicks return to that controller through lambdas holding a bare pointer, so it must
 * outlive the buttons.
 */
#include <array>
#include <string>

#include "app/scene/MainSceneParts.h"
#include "app/scene/MapBackgrounds.h"
#include "app/scene/SceneKit.h"
#include "app/scene/SettingsScreen.h"
#include "menu/GameManager_MainMenu.h"
#include "menu/LanguageItem.h"
#include "menu/LanguageManager.h"
#include "menu/LevelBgHandler.h"
#include "platform/anim/AnimatorPresets.h"
#include "platform/anim/Lerpable.h"
#include "platform/core/Canvas.h"
#include "platform/core/Object.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "popups/PopupControls.h"
#include "services/AudioManager.h"

namespace qv {

namespace {

const Color kWhite{1, 1, 1, 1};
const Color kInkShadow{0.16f, 0.1f, 0.3f, 0.55f};

// The map's grid: four columns of five rows.
constexpr int kColumns = 4;
// With 200-unit buttons the steps leave gaps of 50 between columns and 32 between rows. The rows
// sit at y 492, 260, 28, -204 and -436, so the lowest ends at -536, clear of the arrows, whose
// upper edge is at -625.
constexpr float kButtonSize = 200;
constexpr float kColumnStep = 250;
constexpr float kRowStep = 232;
constexpr float kTopRowY = 492;
constexpr float kArrowY = -700;

// Each world's header ribbon colours (top, bottom).
const std::array<std::pair<Color, Color>, 5> kWorldRibbons{{
    {Color::rgb(118, 198, 92), Color::rgb(70, 158, 70)},
    {Color::rgb(118, 136, 206), Color::rgb(82, 96, 170)},
    {Color::rgb(70, 160, 110), Color::rgb(40, 118, 82)},
    {Color::rgb(255, 170, 70), Color::rgb(236, 120, 60)},
    {Color::rgb(128, 92, 210), Color::rgb(86, 58, 170)},
}};

// Getter and setter both keep the bare pointer, so the group must live at least as long as
// whatever holds the property.
FloatProperty alphaOf(AlphaGroup* g) {
    return {[g] { return g->alpha; }, [g](float v) { g->alpha = v; }};
}

Label& outlined(Label& l, float width = 4, Color c = kInkShadow) {
    l.outline = true;
    l.outlineWidth = width;
    l.outlineColor = c;
    return l;
}

/// A padlock drawn from shapes: the shackle ring, half hidden by the body, and a keyhole.
void padlockIcon(Object& parent, const std::string& name, Vec2 pos, float s, Color body, Color dark) {
    // The ring reaches from y -11 to 55 and the body from -47 to 19, so the body has to be added
    // after the ring to hide the shackle's lower part. Only the ring's outline is visible.
    Object& o = kit::node(parent, name, pos);
    o.localScale = {s, s, 1};
    Image& ring = kit::panel(o, "Shackle", Color{0, 0, 0, 0}, {0, 22}, {60, 66}, 0, Image::Shape::Circle);
    ring.outlineWidth = 13;
    ring.outlineColor = dark;
    Image& b = kit::gradientPanel(o, "Body", body, lerp(body, dark, 0.35f), {0, -14}, {84, 66}, 14);
    b.outlineWidth = 4;
    b.outlineColor = dark;
    kit::panel(o, "Keyhole", dark, {0, -8}, {18, 18}, 0, Image::Shape::Circle);
    kit::panel(o, "KeySlot", dark, {0, -22}, {8, 20}, 3);
}

/// One level button: a white rim with a shadow, a face per state (completed with its three
/// star slots, next playable with a pulsing halo, locked with a padlock), the number on top.
void levelButton(Object& screen, GameManager_MainMenu& gm, int b) {
    // Slots run left to right, then down. Slot 6 is column 2 of row 1: x is -375 + 2 * 250 = 125
    // and y is 492 - 232 = 260.
    const float x = -kColumnStep * 1.5f + kColumnStep * static_cast<float>(b % kColumns);
    const float y = kTopRowY - kRowStep * static_cast<float>(b / kColumns);
    Object& btn = kit::node(screen, "Level" + std::to_string(b), {x, y}, {kButtonSize, kButtonSize});
    kit::panel(btn, "Shadow", Color{0.1f, 0.05f, 0.2f, 0.28f}, {0, -12}, {kButtonSize, kButtonSize}, 48);
    Image& rim = kit::panel(btn, "Rim", kWhite, {0, 0}, {kButtonSize, kButtonSize}, 48);
    const Vec2 face{kButtonSize - 22, kButtonSize - 22};

    // Completed: green, with three star slots and the stars earned.
    Object& done = kit::node(btn, "Completed", {0, 0}, face);
    // The three faces lie on top of each other and only their alphas tell the states apart. Until
    // a state is applied the button reads as locked: this group and the next start at 0, the
    // locked one at 1.
    auto& doneCg = done.add<AlphaGroup>();
    doneCg.alpha = 0;
    kit::gradientPanel(done, "Face", Color::rgb(96, 210, 132), Color::rgb(40, 158, 100), {0, 0}, face, 38);
    kit::panel(done, "Gloss", Color{1, 1, 1, 0.18f}, {0, 46}, {face.x - 28, 52}, 26);
    for (int s = 0; s < 3; ++s) {
        const Vec2 at{-50.f + 50.f * static_cast<float>(s), s == 1 ? -50.f : -58.f};
        const float size = s == 1 ? 54.f : 46.f;
        kit::text(done, "Slot" + std::to_string(s), "\u2605", size, Color{0.05f, 0.2f, 0.12f, 0.35f}, at, {60, 60});
        Object& star = kit::node(done, "Star" + std::to_string(s), at, {60, 60});
        auto& cg = star.add<AlphaGroup>();
        cg.alpha = 0;
        outlined(kit::text(star, "Glyph", "\u2605", size, Color::rgb(255, 216, 64), {0, 0}, {60, 60}), 3,
                 Color::rgb(196, 110, 20));
        // Three groups are pushed per button, so star s of slot b is at index 3 * b + s; star 1 of
        // slot 6 is entry 19.
        gm.levelStars.push_back(&cg);
    }

    // Next playable: warm orange with a halo that breathes.
    Object& next = kit::node(btn, "Next", {0, 0}, face);
    auto& nextCg = next.add<AlphaGroup>();
    nextCg.alpha = 0;
    kit::gradientPanel(next, "Face", Color::rgb(255, 190, 70), Color::rgb(255, 118, 56), {0, 0}, face, 38);
    kit::panel(next, "Gloss", Color{1, 1, 1, 0.22f}, {0, 46}, {face.x - 28, 52}, 26);
    Image& halo = kit::panel(next, "Halo", Color{0, 0, 0, 0}, {0, 0}, {kButtonSize + 26, kButtonSize + 26}, 60);
    halo.outlineWidth = 9;
    halo.outlineColor = Color{1, 0.93f, 0.55f, 0.95f};
    // The pulse scales the halo alone, so face and number keep their size. At 1.07 its 226-unit
    // box grows to about 242, reaching 121 from the centre, short of the next row's button edge at
    // 132.
    auto& pulse = halo.object().add<Lerpable>();
    pulse.scaleLerp = true;
    pulse.scaleLinear = true;
    pulse.scaleSpeed = 1.4f;
    pulse.scaleA = {1, 1, 1};
    pulse.scaleB = {1.07f, 1.07f, 1};
    pulse.decorative = true;
    gm.lerpables.push_back(&pulse);
    outlined(kit::text(next, "Play", "\u25B6", 30, Color{1, 1, 1, 0.9f}, {0, -58}, {60, 40}), 2);

    // Locked: cool grey with a small padlock.
    Object& locked = kit::node(btn, "Locked", {0, 0}, face);
    auto& lockedCg = locked.add<AlphaGroup>();
    lockedCg.alpha = 1;
    kit::gradientPanel(locked, "Face", Color::rgb(176, 182, 204), Color::rgb(128, 134, 164), {0, 0}, face, 38);
    padlockIcon(locked, "Padlock", {0, 4}, 0.85f, Color::rgb(226, 230, 240), Color::rgb(100, 106, 136));

    // The number belongs to the button and not to one face, so it shows in all three states. It is
    // added after the faces to lie over them, and its text stays empty until it is set through
    // levelTMP.
    Label& number = kit::text(btn, "Number", "", 69, kWhite, {0, 14}, {190, 110});
    outlined(number, 5);
    gm.levelTMP.push_back(&number);

    StateButtonSettings settings = AnimatorPresets::levelButtonSettings();
    for (StateLook& look : settings.looks) {
        if (look.value < 0) continue;  // hiding keeps the face it had while it shrinks
        // Each look shows one face and hides the other two: value 0 is completed, 1 next playable,
        // 2 locked. A look with value 1 gets the targets 0, 1, 0. This must be done before
        // stateButton receives the settings.
        look.extras = {{alphaOf(&doneCg), look.value == 0 ? 1.f : 0.f},
                       {alphaOf(&nextCg), look.value == 1 ? 1.f : 0.f},
                       {alphaOf(&lockedCg), look.value == 2 ? 1.f : 0.f}};
    }
    gm.levelMapButtons.push_back(&AnimatorPresets::stateButton(btn, settings));

    auto& button = btn.add<Button>();
    button.targetGraphic = &rim;
    GameManager_MainMenu* g = &gm;
    // The click passes the slot within the grid, counted from 0; no page is added here.
    button.onClick.add([g, b] { g->Play(b); });
}

/// A round arrow button with a chevron, named after the operation and its argument.
Animator& arrow(Object& screen, GameManager_MainMenu& gm, int turn) {
    // The turn doubles as a mirror factor for position and chevron, so it has to be -1 or +1; a
    // turn of 2 would put the button at x 780.
    const float dir = static_cast<float>(turn);
    Object& o = kit::node(screen, turn < 0 ? "ChangePage-1" : "ChangePage+1", {390 * dir, kArrowY}, {150, 150});
    kit::panel(o, "Shadow", Color{0.1f, 0.05f, 0.2f, 0.28f}, {0, -10}, {150, 150}, 0, Image::Shape::Circle);
    Image& rim = kit::panel(o, "Rim", kWhite, {0, 0}, {150, 150}, 0, Image::Shape::Circle);
    kit::gradientPanel(o, "Face", Color::rgb(90, 170, 255), Color::rgb(58, 110, 226), {0, 0}, {128, 128}, 0).shape =
        Image::Shape::Circle;
    // The chevron's two bars meet at its tip.
    for (int k = 0; k < 2; ++k) {
        // For the right arrow the upper bar is turned by -45 degrees and the lower by +45, so
        // their right ends come together near x 29. With dir -1 offsets and angles change sign and
        // the tip points left.
        const float up = k == 0 ? 1.f : -1.f;
        Image& bar = kit::panel(o, "Chevron" + std::to_string(k), kWhite, {6 * dir, 18 * up}, {64, 20}, 10);
        bar.object().localEuler.z = -45.f * up * dir;
    }
    auto& b = o.add<Button>();
    b.targetGraphic = &rim;
    GameManager_MainMenu* g = &gm;
    b.onClick.add([g, turn] { g->ChangePage(turn); });
    return AnimatorPresets::entryExit(o, false);
}

// Reads pCS at the click and not while building: buildLevelMap leaves it unset, since the popups
// are built after the map. It must be set before the first click arrives.
void settingsButton(Object& screen, GameManager_MainMenu& gm) {
    Object& o = kit::node(screen, "TriggerSettings", {452, 856}, {124, 124});
    kit::panel(o, "Shadow", Color{0.1f, 0.05f, 0.2f, 0.28f}, {0, -8}, {124, 124}, 0, Image::Shape::Circle);
    Image& rim = kit::panel(o, "Rim", kWhite, {0, 0}, {124, 124}, 0, Image::Shape::Circle);
    kit::gradientPanel(o, "Face", Color::rgb(170, 120, 240), Color::rgb(118, 74, 206), {0, 0}, {106, 106}, 0).shape =
        Image::Shape::Circle;
    // A gear: four crossing teeth bars, the wheel and its hole.
    Object& gear = kit::node(o, "Gear", {0, 0});
    // Four bars at 0, 45, 90 and 135 degrees give eight teeth, as each sticks out 11 units at both
    // ends of the 58-unit wheel.
    for (int k = 0; k < 4; ++k)
        kit::panel(gear, "Teeth" + std::to_string(k), kWhite, {0, 0}, {80, 20}, 5).object().localEuler.z =
            45.f * static_cast<float>(k);
    kit::panel(gear, "Wheel", kWhite, {0, 0}, {58, 58}, 0, Image::Shape::Circle);
    kit::panel(gear, "Hole", Color::rgb(140, 96, 224), {0, 0}, {24, 24}, 0, Image::Shape::Circle);
    auto& b = o.add<Button>();
    b.targetGraphic = &rim;
    GameManager_MainMenu* g = &gm;
    b.onClick.add([g] { g->pCS->TriggerSettings(); });
}

}  // namespace

void buildLevelMap(MainSceneParts& parts) {
    // --- the controllers -------------------------------------------------------------------------
    auto& gm = parts.managers->addChild("GameManager_MainMenu").add<GameManager_MainMenu>();
    auto& lang = parts.managers->addChild("LanguageManager").add<LanguageManager>();
    auto& bgh = parts.managers->addChild("LevelBgHandler").add<LevelBgHandler>();
    gm.langMS = &lang;
    gm.lBHS = &bgh;
    lang.gMS = &gm;
    bgh.gMMS = &gm;
    parts.gMMS = &gm;

    // --- backgrounds -----------------------------------------------------------------------------
    const int pages = 5 * gm.maxPagesPerTheme;
    MapBackgrounds bg = buildMapBackgrounds(*parts.backgroundCanvas, pages, gm.maxPagesPerTheme);
    // Pictures are indexed by the overall page, gradients and shadeAlphas by the sky, so these
    // lists must be handed over in the order they were built.
    bgh.bgs = bg.pictures;
    bgh.cg_gradients = bg.gradients;
    bgh.cg_shade = bg.shade;
    bgh.shadeAlphas = bg.shadeAlphas;
    bgh.revealPosition = bg.revealPosition;
    bgh.hidePosition = bg.hidePosition;
    bgh.ps_birds = bg.birds;
    bgh.ps_fog = bg.fog;
    bgh.ps_fireflies = bg.fireflies;
    bgh.ps_stars = bg.stars;
    bgh.birdColors = bg.birdColors;

    // --- the map screen --------------------------------------------------------------------------
    Object& screen = kit::node(*parts.mapCanvas, "MapScreen", {0, 0}, Canvas::Size);
    auto& screenCg = screen.add<AlphaGroup>();
    gm.menuAnim = &AnimatorPresets::screen(screen, true, alphaOf(&screenCg));

    // World headers: a ribbon per world with its title and the page ("Sunny Meadows 3/10").
    for (int w = 0; w < 5; ++w) {
        Object& header = kit::node(screen, "Header" + std::to_string(w), {0, 716}, {900, 132});
        Image& ribbon = header.add<Image>(Image::Shape::RoundedRect, kWorldRibbons[static_cast<size_t>(w)].first, 66);
        ribbon.gradient = true;
        ribbon.gradientColor = kWorldRibbons[static_cast<size_t>(w)].second;
        ribbon.outlineWidth = 7;
        ribbon.outlineColor = kWhite;
        ribbon.raycastTarget = false;
        auto& title = header.add<Label>("", 56, kWhite);
        title.bold = true;
        outlined(title, 5);
        header.add<LanguageItem>(worldTitle(w));
        // All five headers occupy the same place, so only one should be active at a time. World 0
        // starts, and headersTMP keeps the order of the worlds.
        header.setActive(w == 0);
        gm.headersTMP.push_back(&header);
    }

    // Ascending order keeps the controller's lists aligned with the slots. The grid has room for
    // slots 0 to 19; slot 20 would land at y -668, level with the arrows.
    for (int b = 0; b < gm.maxDisplay; ++b) levelButton(screen, gm, b);

    gm.arrowLeft = &arrow(screen, gm, -1);
    gm.arrowRight = &arrow(screen, gm, +1);
    Object& lock = kit::node(screen, "PadLock", {238, kArrowY + 6}, {120, 150});
    gm.padLock = &lock.add<AlphaGroup>();
    gm.padLock->alpha = 0;
    // The lock is hidden by its alpha while the object stays active, so without this it could
    // catch clicks while invisible.
    gm.padLock->blocksRaycasts = false;
    padlockIcon(lock, "Icon", {0, 12}, 1.05f, Color::rgb(255, 208, 80), Color::rgb(150, 96, 30));
    outlined(kit::marked(lang, lock,
                         {.name = "Label",
                          .text = TextId::Locked,
                          .fontSize = 30,
                          .color = kWhite,
                          .pos = {0, -62},
                          .box = {200, 40}}),
             3);

    settingsButton(screen, gm);

    // --- settings -----------------------------------------------------------------------------------
    SettingsScreen settings = buildSettingsScreen(*parts.popupCanvas, gm, lang);
    // The AudioManager sits on the settings root, next to the widgets it points to, and
    // BindControls runs once those are assigned.
    auto& audio = settings.root->add<AudioManager>();
    audio.musicSlider = settings.musicSlider;
    audio.soundSlider = settings.soundSlider;
    audio.notifToggle = settings.notifToggle;
    audio.musicMuteImage = settings.musicMuteImage;
    audio.soundMuteImage = settings.soundMuteImage;
    audio.BindControls(settings.musicMuteButton, settings.soundMuteButton);
}

}  // namespace qv
