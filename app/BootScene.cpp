/*
 * Builds the splash scene in code: one canvas holding a gradient background, a logo of letter
 * balls, a tagline and the controller object. The balls hang from a single logo object, so one
 * tween on that object moves the whole name, and the controller is handed a pointer to the same
 * tween. Wiring is checked last, when all the pointers are set.
 */
#include <array>

#include "app/Scenes.h"
#include "boot/GameManager_PrePreMenu.h"
#include "platform/anim/Lerpable.h"
#include "platform/core/Canvas.h"
#include "platform/core/Scene.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace qv {

namespace {
// The splash's letter balls, in the game's ball colours.
const std::array<Color, 7> kBallColors = {
    Color::rgb(255, 112, 97), Color::rgb(255, 176, 59),  Color::rgb(255, 214, 79), Color::rgb(102, 204, 120),
    Color::rgb(77, 182, 232), Color::rgb(126, 121, 234), Color::rgb(214, 110, 214)};
}  // namespace

std::unique_ptr<Scene> buildBootScene(Context& context) {
    auto scene = std::make_unique<Scene>("Boot", &context);
    EventSystem::install(*scene);

    Object& canvas = scene->addRoot("SplashCanvas");
    canvas.size = Canvas::Size;
    Object& bg = canvas.addChild("Background");
    bg.size = Canvas::Size;
    auto& bgImage = bg.add<Image>(Image::Shape::Rect, Color::rgb(38, 50, 110));
    bgImage.gradient = true;
    bgImage.gradientColor = Color::rgb(92, 48, 128);
    bgImage.raycastTarget = false;

    // The logo: the game's name spelled in letter balls; it breathes through the splash tween.
    Object& logo = canvas.addChild("Logo");
    logo.localPosition = {0, 140, 0};
    logo.size = {1000, 200};
    const char* letters[] = {"Q", "U", "O", "R", "V", "E", "L"};
    for (int i = 0; i < 7; ++i) {
        Object& ball = logo.addChild(std::string("Ball") + letters[i]);
        ball.size = {128, 128};
        // Seven balls stand 138 apart, centred on the logo: ball 0 is at x = -414, ball 3 at 0 and
        // ball 6 at 414. Each ball is 128 wide, which leaves a gap of 10. Odd balls sit 18 above
        // the middle line and even ones 18 below, so the name zigzags.
        ball.localPosition = {-3 * 138.f + 138.f * static_cast<float>(i), (i % 2 ? 18.f : -18.f), 0};
        ball.add<Image>(Image::Shape::Circle, kBallColors[static_cast<size_t>(i)]).raycastTarget = false;
        Object& shine = ball.addChild("Shine");
        shine.size = {36, 36};
        shine.localPosition = {-28, 30, 0};
        shine.add<Image>(Image::Shape::Circle, Color{1, 1, 1, 0.45f}).raycastTarget = false;
        Object& letter = ball.addChild("Letter");
        letter.size = {128, 128};
        auto& l = letter.add<Label>(letters[i], 84);
        l.bold = true;
        l.outline = true;
        l.outlineColor = Color{0, 0, 0, 0.35f};
    }
    // This goes on the parent and not on each ball, so the spacing scales together with the balls.
    auto& breathe = logo.add<Lerpable>();
    breathe.scaleLerp = true;
    breathe.scaleSpeed = 1.6f;
    breathe.scaleA = {1, 1, 1};
    breathe.scaleB = {1.07f, 1.07f, 1};
    breathe.scaleLinear = true;

    Object& tagline = canvas.addChild("Tagline");
    tagline.localPosition = {0, -60, 0};
    tagline.size = {900, 80};
    tagline.add<Label>("tap the balls, spell the words", 46, Color{1, 1, 1, 0.85f});

    Object& controller = canvas.addChild("GameManager_PrePreMenu");
    auto& boot = controller.add<GameManager_PrePreMenu>();
    boot.lerpable = &breathe;
    // Must stay after the assignment to boot.lerpable, or the check would meet an unfinished
    // controller.
    scene->requireWiring();
    return scene;
}

}  // namespace qv
