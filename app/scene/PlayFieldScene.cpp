// The play field (a world root with the play camera: the framed field, its bounds, the
// background's tap collider, the ball template and pool, the burst effects) and the play
// screen's interface (subject title, word display, backspace, pause, ability slots, and the
// win's rays and result).

#include <string>

#include "app/scene/MainSceneParts.h"
#include "menu/GameManager_MainMenu.h"
#include "menu/LanguageItem.h"
#include "menu/LanguageManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorPresets.h"
#include "platform/core/Canvas.h"
#include "platform/core/Layers.h"
#include "platform/core/Object.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/SpriteRenderer.h"
#include "play/AbilityEffects.h"
#include "play/BubbleManager.h"
#include "play/BubblePrefab.h"
#include "play/LevelInfo.h"
#include "play/SpriteAutoSizer.h"
#include "play/TrigDestroy.h"

namespace qv {

namespace {

// --- the field's layout, in world units (the camera shows 6.8 up and down from the centre) ----
constexpr float kCameraSize = 6.8f;
constexpr float kFieldTop = 4.0f;
constexpr float kFloorY = -4.55f;
// The side bounds' anchors; the screen fit moves the bounds themselves around these.
constexpr float kBoundAnchorX = 2.53f;
// The backdrop and the background collider are drawn and sized in their own units, scaled so
// that the screen fit's widths match the bounds (22.7 x 0.371 = the widest field, 11.5 x 0.371
// the narrowest).
constexpr float kBackdropScale = 0.371f;
constexpr float kBgColliderScale = 0.518f;
constexpr float kFrameWidth = 0.15f;
constexpr Vec2 kSpawnAnchor{0, -1.3f};

// --- colours ------------------------------------------------------------------------------------
const Color kNavy = Color::rgb(34, 42, 92);
const Color kGold = Color::rgb(255, 196, 58);
const Color kPanel{1, 1, 1, 0.95f};

Object& node(Object& parent, const std::string& name, Vec2 pos, Vec2 size = {0, 0}) {
    Object& o = parent.addChild(name);
    o.localPosition = {pos.x, pos.y, 0};
    o.size = size;
    return o;
}

Image& panel(Object& parent, const std::string& name, Image::Shape shape, Color c, Vec2 pos, Vec2 size,
             float radius = 24, bool blocksTaps = false) {
    Image& img = node(parent, name, pos, size).add<Image>(shape, c, radius);
    img.raycastTarget = blocksTaps;
    return img;
}

Label& label(Object& parent, const std::string& name, std::string text, float fontSize, Color c, Vec2 pos, Vec2 box,
             bool bold = true) {
    Label& l = node(parent, name, pos, box).add<Label>(std::move(text), fontSize, c);
    l.bold = bold;
    return l;
}

SpriteRenderer& sprite(Object& parent, const std::string& name, SpriteRenderer::Shape shape, Color c, Vec2 pos,
                       Vec2 size) {
    SpriteRenderer& s = node(parent, name, pos).add<SpriteRenderer>();
    s.shape = shape;
    s.color = c;
    s.size = size;
    return s;
}

/// A round button of the play screen with an Entry/Exit animator; `onClick` may be empty.
Button& roundButton(Object& parent, const std::string& name, Vec2 pos, float diameter, Color face) {
    Object& o = node(parent, name, pos, {diameter, diameter});
    Image& ring = o.add<Image>(Image::Shape::Circle, Color{1, 1, 1, 1});
    ring.raycastTarget = true;
    panel(o, "Face", Image::Shape::Circle, face, {0, 0}, {diameter - 14, diameter - 14});
    panel(o, "Shine", Image::Shape::Circle, Color{1, 1, 1, 0.35f}, {-diameter * 0.17f, diameter * 0.2f},
          {diameter * 0.22f, diameter * 0.22f});
    auto& button = o.add<Button>();
    button.targetGraphic = &ring;
    return button;
}

// --- the field ----------------------------------------------------------------------------------

/// A side bound: a tall, thick box whose inner face is the anchor's x (the box reaches away
/// from the field, so fast balls cannot tunnel through it), reaching well above the field so
/// that balls dropped from high rows stay inside.
Object& sideBound(Object& frame, PhysicsWorld& world, const std::string& name, float side) {
    Object& anchor = node(frame, name + "Anchor", {side * kBoundAnchorX, 0});
    Object& bound = node(anchor, name, {0, 0});
    auto& box = bound.add<BoxCollider2D>(world);
    box.size = {2, 40};
    box.offset = {side * 1, 12};
    box.friction = 0.2f;
    box.restitution = 0.1f;
    return bound;
}

ParticleEmitter& burst(Object& field, int index) {
    Object& holder = node(field, "BasicBurst" + std::to_string(index), {0, 0});
    auto& ps = node(holder, "Particles", {0, 0}).add<ParticleEmitter>();
    ps.look = ParticleEmitter::Look::SoftDot;
    ps.burstCount = 28;
    ps.lifetimeMin = 0.35f;
    ps.lifetimeMax = 0.75f;
    ps.speedMin = 1.5f;
    ps.speedMax = 4.5f;
    ps.sizeMin = 0.14f;
    ps.sizeMax = 0.32f;
    ps.emitBox = {0.7f, 0.7f};
    ps.endSizeFactor = 0.2f;
    ps.gravity = {0, -5};
    ps.drag = 1.8f;
    ps.startColor = Color::rgb(255, 214, 140);
    ps.colorJitter = 0.45f;
    ps.fadeOut = 0.5f;
    ps.seed(97u + static_cast<uint32_t>(index));
    return ps;
}

/// An effect of the helps: an emitter under a holder that takes the ball's place and scale.
ParticleEmitter& helpEffect(Object& field, const std::string& name, ParticleEmitter::Look look, int count, Color c,
                            uint32_t seed) {
    Object& holder = node(field, name, {0, 0});
    auto& ps = node(holder, "Particles", {0, 0}).add<ParticleEmitter>();
    ps.look = look;
    ps.burstCount = count;
    ps.lifetimeMin = 0.3f;
    ps.lifetimeMax = 0.7f;
    ps.sizeMin = 0.12f;
    ps.sizeMax = 0.3f;
    ps.endSizeFactor = 0.3f;
    ps.startColor = c;
    ps.fadeOut = 0.5f;
    ps.seed(seed);
    return ps;
}

void buildHelpEffects(Object& field, PhysicsWorld& world, BubbleManager& bMS, AbilityEffects& aES) {
    // A: crackling sparks around each pinned ball, in its word's colour.
    for (int k = 0; k < 3; ++k) {
        ParticleEmitter& e = helpEffect(field, "ElectricBurst" + std::to_string(k), ParticleEmitter::Look::Spark, 26,
                                        Color{1, 1, 1, 1}, 211u + static_cast<uint32_t>(k));
        e.speedMin = 2;
        e.speedMax = 5.5f;
        e.drag = 3;
        e.emitBox = {0.5f, 0.5f};
        e.colorJitter = 0.15f;
        bMS.psElectricBurst.push_back(&e);
    }
    // B: gold stars around the revealed start.
    ParticleEmitter& stars =
        helpEffect(field, "StarBurst", ParticleEmitter::Look::Star, 22, Color::rgb(255, 214, 64), 307u);
    stars.speedMin = 1.5f;
    stars.speedMax = 4;
    stars.sizeMin = 0.2f;
    stars.sizeMax = 0.42f;
    stars.drag = 1.5f;
    stars.gravity = {0, -2};
    bMS.psStarBurst = &stars;
    // C: the two pieces are drawn in, a soft ring that falls to the centre.
    for (int k = 0; k < 2; ++k) {
        ParticleEmitter& e = helpEffect(field, "Absorb" + std::to_string(k), ParticleEmitter::Look::SoftDot, 30,
                                        Color::rgb(140, 220, 255), 401u + static_cast<uint32_t>(k));
        e.speedMin = -3.5f;
        e.speedMax = -1.5f;
        e.emitBox = {1.1f, 1.1f};
        e.lifetimeMin = 0.25f;
        e.lifetimeMax = 0.45f;
        e.colorJitter = 0.2f;
        bMS.psAbsorb[static_cast<size_t>(k)] = &e;
    }
    // B's push: pushes the field's balls away from the revealed one for 0.1 s per use.
    Object& push = node(field, "ExplosionEffector", {0, 0});
    auto& effector = push.add<PointEffector2D>(world);
    effector.radius = 2.6f;
    effector.forceMagnitude = 90;
    effector.layerMask = Layers::Mask(Layers::Affected);
    push.add<TrigDestroy>();
    push.setActive(false);
    aES.explosionEffector = &push;
}

void buildField(MainSceneParts& parts, BubbleManager& bMS) {
    Object& field = *parts.field;
    PhysicsWorld& world = *parts.physics;
    auto& camera = field.add<Camera>();
    camera.orthographicSize = kCameraSize;
    bMS.cami = &camera;
    bMS.physics = &world;
    // The background takes taps only: nothing collides with its layer.
    for (int layer = 0; layer < 32; ++layer) world.setLayerCollision(Layers::Bg, layer, false);

    auto& fit = field.add<SpriteAutoSizer>();

    // Everything that frames the field is shown only while a level is on screen.
    Object& frame = node(field, "FieldFrame", {0, 0});
    bMS.colliders.push_back(&frame);

    Object& backdrop = node(frame, "FieldBackdrop", {0, (kFieldTop + kFloorY - kFrameWidth) / 2});
    backdrop.localScale = {kBackdropScale, kBackdropScale, 1};
    SpriteRenderer& pane = sprite(backdrop, "Pane", SpriteRenderer::Shape::RoundedBox, Color{0.07f, 0.1f, 0.26f, 0.62f},
                                  {0, 0}, {13.99f, (kFieldTop - kFloorY + kFrameWidth) / kBackdropScale});
    pane.cornerRadius = 0.3f / kBackdropScale;
    pane.outlineWidth = kFrameWidth / kBackdropScale;
    pane.outlineColor = Color{1, 1, 1, 0.85f};
    fit.iconSprite = &pane;

    fit.leftCollider = &sideBound(frame, world, "LeftBound", -1);
    fit.rightCollider = &sideBound(frame, world, "RightBound", +1);
    Object& floor = node(frame, "Floor", {0, kFloorY});
    auto& floorBox = floor.add<BoxCollider2D>(world);
    floorBox.size = {14, 2};
    floorBox.offset = {0, -1};
    floorBox.friction = 0.5f;
    floorBox.restitution = 0.1f;

    // The background: lies on its side, so the screen fit's "height" spans the field's width.
    Object& bg = node(frame, "Background", {0, (kFieldTop + kFloorY) / 2});
    bg.layer = Layers::Bg;
    bg.localEuler.z = 90;
    bg.localScale = {kBgColliderScale, kBgColliderScale, 1};
    auto& bgBox = bg.add<BoxCollider2D>(world);
    bgBox.size = {(kFieldTop - kFloorY) / kBgColliderScale, 9.43f};
    bgBox.isTrigger = true;
    fit.bgCollider = &bgBox;
    frame.setActive(false);

    // The ball template, switched off, outside the anchor: copies of it fill the pool.
    Object& tmpl = node(field, "Bubble", {0, 0});
    tmpl.setActive(false);
    BubblePrefab::Build(tmpl, world);
    tmpl.localScale = {SpriteAutoSizer::wideScale, SpriteAutoSizer::wideScale, 1};
    bMS.bubbleTemplate = &tmpl;
    fit.spawnTemplateScale = &tmpl;

    Object& spawn = node(field, "SpawnPoint", kSpawnAnchor);
    bMS.spawnPoint = &spawn;

    // Drawn above the balls.
    for (int k = 0; k < 3; ++k) bMS.psBasicBurst.push_back(&burst(field, k));
    if (bMS.aES) buildHelpEffects(field, world, bMS, *bMS.aES);
}

// --- the play screen ----------------------------------------------------------------------------

void buildAbilitySlot(Object& screen, BubbleManager& bMS, int index) {
    static const char* names[] = {"AbilA", "AbilB", "AbilC"};
    static const Color faces[] = {Color::rgb(232, 84, 120), Color::rgb(250, 168, 40), Color::rgb(72, 170, 230)};
    const float x = -300.f + 300.f * static_cast<float>(index);
    Button& button = roundButton(screen, names[index], {x, -805}, 150, faces[index]);
    Object& o = button.object();
    o.add<AlphaGroup>();
    AbilityEffects* aES = bMS.aES;
    button.onClick.add([aES, index] { aES->SelecteAbility(index); });
    switch (index) {
        case 0:  // pins a word's pieces alike: three balls of one colour
            for (int i = 0; i < 3; ++i)
                panel(o, "Dot" + std::to_string(i), Image::Shape::Circle, Color{1, 1, 1, 1},
                      {-34.f + 34.f * static_cast<float>(i), (i == 1 ? 14.f : -8.f)}, {34, 34});
            break;
        case 1:  // reveals a word's capital start
            label(o, "Icon", "Ab", 64, Color{1, 1, 1, 1}, {0, 0}, {130, 90});
            panel(o, "Star", Image::Shape::Circle, kGold, {38, 38}, {30, 30});
            break;
        default:  // joins two pieces
            panel(o, "Left", Image::Shape::Circle, Color{1, 1, 1, 1}, {-26, 0}, {44, 44});
            panel(o, "Right", Image::Shape::Circle, Color{1, 1, 1, 0.75f}, {22, 0}, {52, 52});
            break;
    }
    // The charges left, on a small disc at the button's top right; a plus instead at none.
    Object& badge = node(o, "Charges", {52, 52}, {64, 64});
    Image& disc = badge.add<Image>(Image::Shape::Circle, Color{1, 1, 1, 1});
    disc.outlineWidth = 5;
    disc.outlineColor = faces[index];
    disc.raycastTarget = false;
    bMS.abilQuantities[static_cast<size_t>(index)] = &label(badge, "Count", "", 34, kNavy, {0, 0}, {60, 48});
    Object& plus = node(o, "Plus", {52, 52}, {64, 64});
    Image& plusDisc = plus.add<Image>(Image::Shape::Circle, Color::rgb(92, 196, 106));
    plusDisc.outlineWidth = 5;
    plusDisc.outlineColor = Color{1, 1, 1, 1};
    plusDisc.raycastTarget = false;
    for (int i = 0; i < 2; ++i)
        panel(plus, "Bar" + std::to_string(i), Image::Shape::RoundedRect, Color{1, 1, 1, 1}, {0, 0},
              i == 0 ? Vec2{34, 10} : Vec2{10, 34}, 5);
    plus.setActive(false);
    bMS.plusAbilButtons[static_cast<size_t>(index)] = &plus;
    bMS.abilAnim[static_cast<size_t>(index)] = &AnimatorPresets::entryExit(o);
}

/// The optional level facts in a strip under the word panel: the words left at the left, the
/// star meter at the right. Both start hidden; LevelInfo shows each by the player's settings.
void buildLevelInfo(MainSceneParts& parts, Object& screen, BubbleManager& bMS) {
    Object& root = node(screen, "LevelInfo", {0, 0});
    auto& info = root.add<LevelInfo>();
    info.bMS = &bMS;
    const Color frame = Color::rgb(120, 140, 230);
    const Color muted = Color::rgb(96, 104, 150);
    constexpr float y = 590;
    constexpr float h = 52;

    Object& words = node(root, "WordsLeft", {-316, y}, {408, h});
    Image& pill = words.add<Image>(Image::Shape::RoundedRect, kPanel, h / 2);
    pill.raycastTarget = false;
    pill.outlineWidth = 4;
    pill.outlineColor = frame;
    Label& caption = label(words, "Caption", "", 30, muted, {-52, 0}, {270, h - 8});
    caption.alignment = HAlign::Right;
    caption.wrap = false;
    caption.minFontSize = 22;
    LanguageItem& item = caption.object().add<LanguageItem>(TextId::WordsLeft);
    if (parts.gMMS && parts.gMMS->langMS) parts.gMMS->langMS->items.push_back(&item);
    Label& count = label(words, "Count", "", 38, kNavy, {140, 0}, {112, h - 4});
    count.wrap = false;
    info.wordsTMP = &count;
    info.wordsPanel = &words;
    words.setActive(false);

    Object& meter = node(root, "StarMeter", {214, y}, {616, h});
    for (int stars = 3; stars >= 1; --stars) {
        const float x = -208.f + 208.f * static_cast<float>(3 - stars);
        Object& seg = node(meter, "Stars" + std::to_string(stars), {x, 0}, {200, h});
        Image& face = seg.add<Image>(Image::Shape::RoundedRect, kPanel, h / 2);
        face.raycastTarget = false;
        face.outlineWidth = 4;
        face.outlineColor = frame;
        std::string glyphs;
        for (int i = 0; i < stars; ++i) glyphs += "\u2605";
        Label& glyph = label(seg, "Glyph", glyphs, 28, kGold, {-50, 1}, {84, h - 6});
        glyph.wrap = false;
        glyph.outline = true;
        glyph.outlineColor = Color::rgb(200, 130, 20);
        glyph.outlineWidth = 2;
        Label& time = label(seg, "Time", "", 30, kNavy, {44, 0}, {104, h - 6});
        time.wrap = false;
        const size_t k = static_cast<size_t>(stars - 1);
        info.starGlyphTMP[k] = &glyph;
        info.starTimeTMP[k] = &time;
        info.starSegment[k] = &face;
    }
    info.starPanel = &meter;
    meter.setActive(false);
}

void buildPlayScreen(MainSceneParts& parts, BubbleManager& bMS) {
    Object& screen = node(*parts.gameCanvas, "GameScreen", {0, 0}, Canvas::Size);
    Animator& gameAnim = AnimatorPresets::screen(screen);
    if (parts.gMMS && !parts.gMMS->gameAnim) parts.gMMS->gameAnim = &gameAnim;

    // Top bar: pause, the subject on its backdrop.
    panel(screen, "TopBar", Image::Shape::RoundedRect, Color{0.1f, 0.13f, 0.32f, 0.9f}, {0, 868}, {1050, 156}, 40,
          true);
    Object& titleBox = node(screen, "Subject", {48, 868}, {760, 116});
    SpriteRenderer& backdrop =
        sprite(titleBox, "SubjectBackdrop", SpriteRenderer::Shape::RoundedBox, bMS.transparent, {0, 0}, {760, 108});
    backdrop.cornerRadius = 54;
    bMS.iconBgRend = &backdrop;
    bMS.iconBgColor = Color::rgb(255, 170, 60);
    // A long subject shrinks to fit the pill, down to a size still easy to read.
    Label& shadow = label(titleBox, "TitleB", "", 58, Color{0, 0, 0, 0.3f}, {3, -4}, {720, 100});
    shadow.wrap = false;
    shadow.minFontSize = 42;
    bMS.titleBTMP = &shadow;
    Label& title = label(titleBox, "Title", "", 58, Color{1, 1, 1, 1}, {0, 0}, {720, 100});
    title.wrap = false;
    title.minFontSize = 42;
    bMS.titleTMP = &title;

    Button& pause = roundButton(screen, "PauseGame", {-446, 868}, 116, Color::rgb(86, 112, 220));
    for (int i = 0; i < 2; ++i)
        panel(pause.object(), "Bar" + std::to_string(i), Image::Shape::RoundedRect, Color{1, 1, 1, 1},
              {i == 0 ? -13.f : 13.f, 0}, {16, 46}, 8);
    pause.onClick.add([&bMS] { bMS.PauseGame(); });
    bMS.pauseAnim = &AnimatorPresets::entryExit(pause.object());

    // The word being spelled.
    Object& wordBox = node(screen, "WordPanel", {-44, 690}, {820, 136});
    Image& wordPanel = wordBox.add<Image>(Image::Shape::RoundedRect, kPanel, 46);
    wordPanel.raycastTarget = true;
    wordPanel.outlineWidth = 6;
    wordPanel.outlineColor = Color::rgb(120, 140, 230);
    bMS.wordCompletionDefColor = kNavy;
    bMS.wordCompletionColor = Color::rgb(40, 178, 92);
    Label& word = label(wordBox, "WordDisplay", "", 78, kNavy, {0, 0}, {780, 120});
    word.wrap = false;
    bMS.wordDisplay = &word;

    Button& back = roundButton(screen, "Backspace", {436, 690}, 124, Color::rgb(244, 110, 72));
    label(back.object(), "Icon", "\xE2\x86\x90", 70, Color{1, 1, 1, 1}, {-2, 4}, {100, 100});
    back.onClick.add([&bMS] { bMS.Backspace(); });
    auto& backGroup = back.object().add<AlphaGroup>();
    backGroup.alpha = 0;
    bMS.backspaceCG = &backGroup;

    for (int i = 0; i < 3; ++i) buildAbilitySlot(screen, bMS, i);
    buildLevelInfo(parts, screen, bMS);

    // The win: turning rays behind the result, shown by the win until the victory panel does.
    Object& result = node(*parts.gameCanvas, "LevelResult", {0, 120}, Canvas::Size);
    for (int side = 0; side < 2; ++side) {
        Object& rays = node(result, side == 0 ? "RaysLeft" : "RaysRight", {0, 0});
        for (int i = 0; i < 9; ++i) {
            Object& arm = node(rays, "Ray" + std::to_string(i), {0, 0});
            arm.localEuler.z = 40.f * static_cast<float>(i) + (side == 0 ? 0.f : 20.f);
            Image& ray = panel(arm, "Beam", Image::Shape::Rect, Color{1, 0.86f, 0.4f, 0}, {0, 520}, {96, 1040});
            ray.gradient = true;
            ray.gradientColor = Color{1, 0.9f, 0.5f, side == 0 ? 0.42f : 0.3f};
        }
        (side == 0 ? bMS.effectRadialLeft : bMS.effectsRadialRight) = &rays;
    }
    result.setActive(false);
    bMS.resultPanel = &result;
}

}  // namespace

void buildPlayField(MainSceneParts& parts) {
    Object& holder = node(*parts.managers, "BubbleManager", {0, 0});
    AbilityEffects& aES = holder.add<AbilityEffects>();
    BubbleManager& bMS = holder.add<BubbleManager>();
    // Wired now for the builders below; the controller takes it again on creation.
    bMS.aES = &aES;
    bMS.gMMS = parts.gMMS;
    bMS.tmpMatDefault = {true, Color{0, 0, 0, 0.4f}, 0.035f};
    bMS.tmpMatStroke = {true, Color{0, 0, 0, 1}, 0.07f};
    buildField(parts, bMS);
    buildPlayScreen(parts, bMS);
    parts.bMS = &bMS;
    if (parts.gMMS && !parts.gMMS->bMS) parts.gMMS->bMS = &bMS;
}

}  // namespace qv
