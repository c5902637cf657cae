/*
 * Feeds pointer, keyboard and script input to a small scene and checks which control reacts. Tests
 * queue events on Input, then frame() lets the EventSystem find the topmost raycast target and
 * pass the press to the control that owns it. Buttons, sliders, toggles and text fields report
 * through callbacks, which the tests collect in vectors. Points are in canvas units with the
 * origin at the centre, so a 200 by 100 button at the origin covers x from -100 to 100 and y from
 * -50 to 50. The camera test at the end needs no scene and checks only the conversions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Context.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toggle.h"

namespace qv {
namespace {

class UiTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the event system is installed before ctx.input is set;
    // input is in place by the first frame.
    UiTest() { ctx.input = &input; }

    // Input ends its frame last, so the scene still sees everything queued before the call, and
    // the next frame does not see it again.
    void frame() {
        scene.frame(1 / 60.f);
        scene.endOfFrame();
        input.endFrame();
    }
    // Press and release fall into the same frame, as with a very quick tap.
    void click(Vec2 p) {
        input.pointerPressed(p);
        input.pointerReleased(p);
        frame();
    }
    Object& element(Object& parent, const std::string& name, Vec2 at, Vec2 size) {
        Object& o = parent.addChild(name);
        o.setAnchoredPosition(at);
        o.size = size;
        return o;
    }
    // A button with a panel, counting its clicks under `name` in `clicks`.
    Button& button(Object& parent, const std::string& name, Vec2 at, Vec2 size = {200, 100}) {
        Object& o = element(parent, name, at, size);
        o.add<Image>(Image::Shape::RoundedRect, Color{0.2f, 0.6f, 0.2f, 1});
        auto& b = o.add<Button>();
        // The name is captured by copy, because the parameter is gone by the time a click arrives.
        b.onClick.add([this, name] { clicks.push_back(name); });
        return b;
    }

    Input input;
    Context ctx;
    // scene takes the address of ctx, and events and canvas refer into scene, so these members
    // must keep this order.
    Scene scene{"ui", &ctx};
    EventSystem& events = EventSystem::install(scene);
    Object& canvas = scene.addRoot("Canvas");
    std::vector<std::string> clicks;
};

TEST_F(UiTest, ClickWithinOneFrameFiresOnceAndHeldClickFiresOnRelease) {
    button(canvas, "Play", {0, 0});
    click({10, 10});
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
    frame();
    EXPECT_EQ(clicks.size(), 1u) << "no repeat on the following frame";

    // The same click spread over two frames: the button is held after the first and fires on the
    // second.
    input.pointerPressed({-50, 20});
    frame();
    EXPECT_EQ(clicks.size(), 1u) << "down alone is no click";
    EXPECT_TRUE(scene.find("Play")->get<Button>()->pressed());
    input.pointerReleased({-50, 20});
    frame();
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_FALSE(scene.find("Play")->get<Button>()->pressed());
}

TEST_F(UiTest, ReleaseAwayFromThePressedButtonIsNoClick) {
    button(canvas, "A", {-300, 0});
    button(canvas, "B", {300, 0});
    input.pointerPressed({-300, 0});
    frame();
    // The pointer goes down on A, which covers x from -400 to -200, and comes up on B, which
    // covers 200 to 400.
    input.pointerMoved({300, 0});
    input.pointerReleased({300, 0});
    frame();
    EXPECT_TRUE(clicks.empty()) << "neither A (released elsewhere) nor B (not pressed on)";
}

TEST_F(UiTest, TopmostElementTakesThePress) {
    button(canvas, "Below", {0, 0});
    // Below covers x from -100 to 100 and Above from -50 to 150, so 40 lies on both and -80 on
    // Below alone.
    button(canvas, "Above", {50, 0});  // later sibling: drawn on top
    click({40, 0});
    click({-80, 0});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Above", "Below"}));

    // A higher sortingOrder draws (and hits) on top of a later sibling.
    scene.find("Below")->get<Image>()->sortingOrder = 1;
    clicks.clear();
    click({40, 0});
    EXPECT_EQ(clicks, std::vector<std::string>{"Below"});
}

TEST_F(UiTest, OpaquePanelBlocksWhatLiesBeneathUnlessItsGroupLetsRaycastsThrough) {
    button(canvas, "MapButton", {0, 0});
    // A root added after the canvas, so its panel lies over the map button.
    Object& popup = element(scene.addRoot("Popups"), "Panel", {0, 0}, {800, 800});
    popup.add<Image>(Image::Shape::RoundedRect, Color{1, 1, 1, 1});
    button(popup, "Close", {0, 300});

    click({0, 0});
    EXPECT_TRUE(clicks.empty()) << "the panel covers the map button";
    EXPECT_TRUE(events.pointerOverUi());
    click({0, 300});
    EXPECT_EQ(clicks, std::vector<std::string>{"Close"});

    auto& group = popup.add<AlphaGroup>();
    // The click at y 300 now lands on nothing, since MapButton only reaches y 50; the one at the
    // origin goes through the panel to it.
    group.blocksRaycasts = false;
    clicks.clear();
    click({0, 300});
    click({0, 0});
    EXPECT_EQ(clicks, std::vector<std::string>{"MapButton"}) << "the whole popup, its button too, lets presses through";

    // A decorative image does not block when it is not a raycast target.
    group.blocksRaycasts = true;
    popup.get<Image>()->raycastTarget = false;
    clicks.clear();
    click({0, 0});
    EXPECT_EQ(clicks, std::vector<std::string>{"MapButton"});
}

TEST_F(UiTest, NonInteractableGroupAbsorbsPressesWithoutFiring) {
    button(canvas, "Under", {0, 0});
    Object& layer = element(scene.addRoot("Layer"), "Group", {0, 0}, {0, 0});
    auto& group = layer.add<AlphaGroup>();
    button(layer, "Over", {0, 0});

    // Unlike blocksRaycasts, this leaves the group's elements in the way: the press hits Over and
    // ends there.
    group.interactable = false;
    click({0, 0});
    EXPECT_TRUE(clicks.empty()) << "the covered button does not get it either";
    group.interactable = true;
    click({0, 0});
    EXPECT_EQ(clicks, std::vector<std::string>{"Over"});
}

TEST_F(UiTest, DisabledInactiveOrCollapsedButtonsNeverFire) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*apply)(Object&);
    };
    const Case cases[] = {
        {"not interactable", [](Object& o) { o.get<Button>()->interactable = false; }},
        {"component disabled", [](Object& o) { o.get<Button>()->enabled = false; }},
        {"object inactive", [](Object& o) { o.setActive(false); }},
        {"parent inactive", [](Object& o) { o.parent()->setActive(false); }},
        {"scaled to zero",
         [](Object& o) {
             o.localScale = {0, 0, 1};
         }},
        {"parent scaled to zero in x",
         [](Object& o) {
             // One collapsed axis is enough to make the button unreachable, even with y still at
             // 1.
             o.parent()->localScale = {0, 1, 1};
         }},
    };
    for (const Case& c : cases) {
        // Each case has a holder of its own, so the changes made to the parent do not reach the
        // canvas or the other cases.
        Object& holder = element(canvas, std::string("holder-") + c.what, {0, 0}, {0, 0});
        button(holder, c.what, {0, 0});
        c.apply(*holder.find(c.what));
        click({0, 0});
        EXPECT_TRUE(clicks.empty()) << c.what;
        // Hides this case's button, which would otherwise lie in the same spot as the next one.
        holder.setActive(false);
        clicks.clear();
    }
}

TEST_F(UiTest, ButtonDeactivatedWhilePressedDoesNotFire) {
    Button& b = button(canvas, "Go", {0, 0});
    input.pointerPressed({0, 0});
    frame();
    b.object().setActive(false);
    // This frame lets the event system notice the inactive button and drop the press. Reactivating
    // it before the release does not bring the press back.
    frame();
    b.object().setActive(true);
    input.pointerReleased({0, 0});
    frame();
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiTest, PressOnAChildGraphicReachesTheButtonAndPressTintsIt) {
    Button& b = button(canvas, "Shop", {0, 0}, {100, 100});
    // The button ends at x 50 and the icon covers 70 to 170, so the click at 120 hits only the
    // child and must travel up to its parent.
    Object& icon = element(b.object(), "Icon", {120, 0}, {100, 100});  // sticks out of the button
    icon.add<Image>(Image::Shape::Circle, Color{1, 1, 0, 1});
    click({120, 0});
    EXPECT_EQ(clicks, std::vector<std::string>{"Shop"});

    input.pointerPressed({0, 0});
    frame();
    // The tint lasts as long as the press is held and goes back to normalColor on release.
    EXPECT_EQ(b.object().get<Image>()->tint, b.pressedColor);
    input.pointerReleased({0, 0});
    frame();
    EXPECT_EQ(b.object().get<Image>()->tint, b.normalColor);
}

TEST_F(UiTest, AnImageAddedToAButtonLaterIsTheOneTinted) {
    Object& o = element(canvas, "Late", {0, 0}, {100, 100});
    Button& b = o.add<Button>();
    b.pressedColor = Color{0.5f, 0.5f, 0.5f, 1};
    input.pointerPressed({0, 0});
    frame();
    EXPECT_EQ(b.tint, b.pressedColor);  // no other graphic yet: the control tints itself
    // Added while the press is still held: the next frame has to move the tint to the new image.
    Image& image = o.add<Image>(Image::Shape::Rect, Color{1, 0, 0, 1});
    frame();
    EXPECT_EQ(image.tint, b.pressedColor);
    input.pointerReleased({0, 0});
    frame();
    EXPECT_EQ(image.tint, b.normalColor);
}

TEST_F(UiTest, HandlerThatOpensAPopupDoesNotClickItInTheSameFrame) {
    Object& popup = element(scene.addRoot("Popups"), "Popup", {0, 0}, {600, 600});
    popup.add<Image>();
    // Inside lies exactly where Open was clicked, so a click handled again after the popup
    // appeared would show up as a second entry.
    button(popup, "Inside", {0, 0});
    popup.setActive(false);
    Button& open = button(canvas, "Open", {0, 0});
    open.onClick.add([&] { popup.setActive(true); });
    click({0, 0});
    EXPECT_EQ(clicks, std::vector<std::string>{"Open"});
    click({0, 0});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Open", "Inside"}));
}

TEST_F(UiTest, SliderTakesItsValueFromThePressPositionAndDrag) {
    Object& o = element(canvas, "MusicSlider", {100, 0}, {600, 60});
    auto& slider = o.add<Slider>();
    std::vector<float> changes;
    slider.onValueChanged.add([&](float v) { changes.push_back(v); });

    // The handle (radius 30) stays on the track: usable span 540 units from x = 100 - 270.
    const struct { float x, expected; } table[] = {{-170, 0}, {100, 0.5f}, {370, 1}, {-135, 35.f / 540}, {-200, 0}};
    for (const auto& row : table) {
        // Setting 0.25 silently before each row makes each click a real change, as no row expects
        // 0.25. Five rows therefore give five reports.
        slider.setValueWithoutNotify(0.25f);
        click({row.x, 10});
        EXPECT_NEAR(slider.value(), row.expected, 1e-4f) << row.x;
    }
    click({-200, 0});  // already 0 (after the last row's 0): no change reported
    EXPECT_EQ(changes.size(), 5u);

    input.pointerPressed({100, 0});
    frame();
    // The slider keeps following the pointer it was pressed with, though y 200 is far outside its
    // height of 60.
    input.pointerMoved({370 + 100, 200});  // dragged past the end and off the slider
    frame();
    EXPECT_FLOAT_EQ(slider.value(), 1);
    input.pointerReleased({370 + 100, 200});
    frame();

    slider.minValue = -1;
    slider.maxValue = 3;
    slider.setValue(7);
    EXPECT_FLOAT_EQ(slider.value(), 3) << "clamped";
    EXPECT_FLOAT_EQ(changes.back(), 3) << "a value set from code reports too";
    // valueAt() takes a point relative to the slider's centre: 0 is halfway, so -1 + 0.5 * 4 = 1.
    // Read as a canvas position, x = 0 would give about 0.26.
    EXPECT_FLOAT_EQ(slider.valueAt({0, 0}), 1);
}

TEST_F(UiTest, ToggleFlipsOnClickAndReportsChanges) {
    Object& o = element(canvas, "NotifToggle", {0, 0}, {160, 80});
    auto& toggle = o.add<Toggle>();
    std::vector<bool> seen;
    toggle.onValueChanged.add([&](bool on) { seen.push_back(on); });
    click({0, 0});
    click({0, 0});
    toggle.setIsOn(false);  // unchanged: silent
    // Changes the state without a report, so isOn() is true although the last value seen is false.
    toggle.setIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(UiTest, TextFieldsTakeScriptTextByNameAndKeyboardTextWhenFocused) {
    Object& a = element(canvas, "subjectInputField", {0, 200}, {600, 100});
    Object& b = element(canvas, "messageInputField", {0, -200}, {600, 300});
    auto& subject = a.add<TextField>();
    auto& message = b.add<TextField>();
    message.multiLine = true;
    std::vector<std::string> changes;
    subject.onValueChanged.add([&](const std::string& t) { changes.push_back(t); });

    // Script text is addressed by object name and needs no focus.
    input.typeText("subjectInputField", "Γεια σου");
    frame();
    EXPECT_EQ(subject.text(), "Γεια σου");
    EXPECT_EQ(changes, std::vector<std::string>{"Γεια σου"});

    // Keyboard text goes nowhere until a field is focused, then only there.
    input.keyboardText("x");
    frame();
    EXPECT_EQ(subject.text(), "Γεια σου");
    // The click focuses the message field, which is multi-line and so keeps the line break typed
    // next.
    click({0, -200});
    EXPECT_EQ(events.focused(), &message);
    input.keyboardText("Hi\nthere");
    frame();
    EXPECT_EQ(message.text(), "Hi\nthere");

    click({0, 200});
    EXPECT_TRUE(subject.focused());
    EXPECT_FALSE(message.focused());
    // Two backspaces in one frame both count, removing the last two letters.
    input.keyboardBackspace();
    input.keyboardBackspace();
    frame();
    EXPECT_EQ(subject.text(), "Γεια σ") << "a Greek letter is erased whole";
    input.keyboardText("\n!");
    frame();
    EXPECT_EQ(subject.text(), "Γεια σ!") << "a single-line field drops line breaks";

    click({500, 800});  // empty space: focus leaves
    EXPECT_EQ(events.focused(), nullptr);

    // The limit counts letters, not bytes (the three kept take six in UTF-8), and it also holds
    // for text set from code.
    subject.characterLimit = 3;
    subject.setText("αβγδε");
    EXPECT_EQ(subject.text(), "αβγ");
}

TEST_F(UiTest, PressByNameFindsTheCanvasCentreAndClicksThroughTheInputPath) {
    Object& holder = element(canvas, "Holder", {200, -300}, {0, 0});
    // The holder's scale applies to the child's offset: 200 + 2 * 50 = 300 and -300 + 2 * 25 =
    // -250.
    holder.localScale = {2, 2, 1};
    button(holder, "NextLevel", {50, 25});
    const auto at = pressByName(scene, "NextLevel");
    ASSERT_TRUE(at.has_value());
    EXPECT_FLOAT_EQ(at->x, 300);
    EXPECT_FLOAT_EQ(at->y, -250);
    click(*at);
    EXPECT_EQ(clicks, std::vector<std::string>{"NextLevel"});
    EXPECT_FALSE(pressByName(scene, "NoSuchObject").has_value());

    Object& world = scene.addRoot("World");
    auto& cam = world.add<Camera>();
    // Half the canvas height, 960, spread over a size of 4 gives the 240, so the ball at (1, -2)
    // is found at (240, -480).
    cam.orthographicSize = 4;  // 240 canvas units per world unit
    Object& ball = world.addChild("Ball");
    ball.localPosition = {1, -2, 0};
    const auto b = pressByName(scene, "Ball");
    ASSERT_TRUE(b.has_value());
    EXPECT_FLOAT_EQ(b->x, 240);
    EXPECT_FLOAT_EQ(b->y, -480);
}

TEST_F(UiTest, PointerOverUiOnlyOverRaycastTargets) {
    Object& bg = element(canvas, "Background", {0, 0}, {1080, 1920});
    // The background fills the whole canvas but takes no raycasts, so hovering over it does not
    // count as being over the UI.
    bg.add<Image>().raycastTarget = false;
    button(canvas, "Pause", {400, 800});
    input.pointerMoved({0, 0});
    frame();
    EXPECT_FALSE(events.pointerOverUi());
    input.pointerMoved({400, 800});
    frame();
    EXPECT_TRUE(events.pointerOverUi());
    EXPECT_EQ(events.raycast({400, 800}), scene.find("Pause"));
    EXPECT_EQ(EventSystem::find(scene), &events);
}

TEST(CameraTest, ScreenAndWorldRoundTrip) {
    Camera cam;
    const struct {
        Vec2 position;
        float size;
        Vec2 world, canvas;
    } table[] = {
        {{0, 0}, 5, {0, 0}, {0, 0}},
        {{0, 0}, 5, {2.5f, -5}, {480, -960}},
        {{1, -2}, 10, {1, -2}, {0, 0}},
        {{1, -2}, 10, {3, 3}, {192, 480}},
    };
    // The scale is 960 / size. In the last row 960 / 10 = 96, and the point lies (2, 5) from the
    // camera, giving (192, 480). Each row also goes back to world space and through the matrix,
    // which must agree with worldToCanvas().
    for (const auto& row : table) {
        cam.position = row.position;
        cam.orthographicSize = row.size;
        const Vec2 c = cam.worldToCanvas(row.world);
        EXPECT_NEAR(c.x, row.canvas.x, 1e-3f);
        EXPECT_NEAR(c.y, row.canvas.y, 1e-3f);
        const Vec2 w = cam.screenToWorld(c);
        EXPECT_NEAR(w.x, row.world.x, 1e-5f);
        EXPECT_NEAR(w.y, row.world.y, 1e-5f);
        const Vec2 m = cam.worldToCanvasMatrix().apply(row.world);
        EXPECT_NEAR(m.x, c.x, 1e-3f);
        EXPECT_NEAR(m.y, c.y, 1e-3f);
    }
    cam.orthographicSize = 5;
    // The half width follows the canvas shape: 5 * 1080 / 1920 = 2.8125.
    EXPECT_NEAR(cam.halfExtents().x, 2.8125f, 1e-5f);
}

}  // namespace
}  // namespace qv
