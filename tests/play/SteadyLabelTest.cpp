#include <gtest/gtest.h>

#include <cmath>

#include "play/PlayFixture.h"
#include "state/PlayerSettings.h"

namespace qv::test {
namespace {

class SteadyLabelTest : public PlayFixture {
protected:
    void TearDown() override {
        PlayerSettings::current() = PlayerSettings{};
        PlayFixture::TearDown();
    }
    static float worldDegrees(const Object& o) {
        const Affine m = o.worldMatrix();
        return std::atan2(m.b, m.a) * 180.f / 3.14159265f;
    }
    /// The largest turn, in degrees, of any ball's label and of any ball over the next frames.
    std::pair<float, float> worst(int n) {
        float label = 0, ball = 0;
        for (int i = 0; i < n; ++i) {
            frames(1);
            for (BubbleItem* b : active()) {
                label = std::max(label, std::abs(worldDegrees(b->txt->object())));
                ball = std::max(ball, std::abs(worldDegrees(b->object())));
            }
        }
        return {label, ball};
    }
};

// The balls roll while they drop and settle: with steady labels every label stays within a
// degree of upright all the while; without, the labels turn with their balls.
TEST_F(SteadyLabelTest, LabelsStayUprightWhileTheBallsRoll) {
    useWords(30, {"elephant", "giraffe", "kangaroo", "crocodile", "hippopotamus"});
    PlayerSettings::current().steadyLabels = true;
    start(30);
    const auto [rolling, balls] = worst(120);
    EXPECT_GT(balls, 5.f);  // the field really turned its balls
    EXPECT_LT(rolling, 1.f);
    const auto [settled, _] = worst(240);
    EXPECT_LT(settled, 1.f);

    PlayerSettings::current().steadyLabels = false;
    frames(1);
    float turned = 0;
    for (BubbleItem* b : active())
        turned = std::max(turned, std::abs(worldDegrees(b->txt->object()) - worldDegrees(b->object())));
    EXPECT_LT(turned, 0.01f);  // off: each label turns with its ball again
}

}  // namespace
}  // namespace qv::test
