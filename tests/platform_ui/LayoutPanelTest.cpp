/*
 * Checks where a panel puts its children. One panel is laid out first by a scene frame and then by
 * direct layout() calls, with its settings changed in between, so each step builds on the one
 * before.
 */
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/ui/LayoutPanel.h"

namespace qv {
namespace {

TEST(LayoutPanelTest, StacksActiveChildrenWithSpacingAndPadding) {
    Scene scene("layout");
    Object& panel = scene.addRoot("Panel");
    panel.size = {500, 1000};
    auto& layout = panel.add<LayoutPanel>();
    layout.spacing = 10;
    layout.paddingTop = 20;
    layout.paddingLeft = 40;
    Object& a = panel.addChild("a");
    a.size = {100, 100};
    Object& hidden = panel.addChild("hidden");
    hidden.size = {100, 300};
    hidden.setActive(false);
    Object& b = panel.addChild("b");
    b.size = {100, 200};

    scene.frame(1 / 60.f);  // lays out in the animation phase
    // Positions count from the panel's centre, y upwards. The left padding leaves x from -210 to
    // 250, whose middle is 20.
    EXPECT_EQ(a.anchoredPosition(), (Vec2{20, 500 - 20 - 50}));
    EXPECT_EQ(b.anchoredPosition(), (Vec2{20, 500 - 20 - 100 - 10 - 100})) << "the inactive child takes no room";

    // (980 - 310) / 2 = 335 stays free above the run.
    layout.childAlignment = LayoutPanel::Align::Center;  // run of 310 in 980 of room
    layout.layout();
    EXPECT_FLOAT_EQ(a.anchoredPosition().y, 500 - 20 - 335 - 50);

    layout.direction = LayoutPanel::Direction::Horizontal;
    layout.childAlignment = LayoutPanel::Align::Start;
    layout.paddingTop = 0;
    layout.fitContent = true;
    layout.layout();
    // The panel shrinks to 250 wide, which moves its left edge to -125.
    EXPECT_FLOAT_EQ(panel.size.x, 40 + 100 + 10 + 100);
    EXPECT_EQ(a.anchoredPosition(), (Vec2{-125 + 40 + 50, 0}));
    EXPECT_EQ(b.anchoredPosition(), (Vec2{-125 + 40 + 100 + 10 + 50, 0}));
}

}  // namespace
}  // namespace qv
