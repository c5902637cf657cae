// Larger text: every label is drawn at the player's text size where it fits, smaller where its
// box needs it, never below its own size, and a one-line label stays on one line.

#include <gtest/gtest.h>

#include "platform/core/Object.h"
#include "platform/core/Presentation.h"
#include "platform/render/FontSource.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Label.h"

namespace qv {
namespace {

class LabelScaleTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fonts.ok()) << fonts.error(); }
    void TearDown() override { setPresentationSource(nullptr); }
    static void textSize(int percent) {
        static float scale = 1;
        scale = static_cast<float>(percent) / 100.f;
        setPresentationSource(+[] { return Presentation{scale, false}; });
    }
    size_t lines(const Label& l, float size) {
        return TextLayout::breakLines(fonts, l.text, size, l.bold, l.object().size.x, l.wrap).size();
    }
    FontSource fonts;
};

TEST_F(LabelScaleTest, LabelsGrowAsFarAsTheirBoxAllows) {
    struct Case {
        const char* name;
        Vec2 box;
        float size, min;
        bool wrap;
        const char* text;
        int percent;
        float lo, hi;  // the size drawn
    };
    for (const Case& c : {
             Case{"short title, 100 %", {720, 140}, 58, 42, false, "Pets", 100, 58, 58},
             Case{"short title, 150 %", {720, 140}, 58, 42, false, "Pets", 150, 87, 87},
             Case{"short title, 125 %", {720, 140}, 58, 42, false, "Pets", 125, 72.5f, 72.5f},
             // About 910 wide at 58: shrunk at 100 %, and no larger at 150 % than its box allows.
             Case{"long title", {720, 100}, 58, 42, false, "Πράγματα που φουσκώνουν", 150, 42, 58},
             Case{"plain label, room", {400, 80}, 40, 0, true, "Play", 150, 60, 60},
             Case{"plain label, no room", {210, 60}, 40, 0, true, "Settings", 150, 40, 59},
             Case{"too long anyway", {100, 50}, 40, 0, true, "Far too long for its box", 150, 40, 40},
             Case{"ball piece", {0.94f, 0.8f}, 0.433f, 0, false, "tur", 150, 0.5f, 0.65f},
         }) {
        SCOPED_TRACE(c.name);
        textSize(c.percent);
        Object o("L");
        o.size = c.box;
        Label& l = o.add<Label>(c.text, c.size);
        l.bold = true;
        l.wrap = c.wrap;
        l.minFontSize = c.min;
        const float drawn = l.fittedFontSize(fonts);
        EXPECT_GE(drawn, c.lo - 1e-3f);
        EXPECT_LE(drawn, c.hi + 1e-3f);
        const float own = c.min > 0 ? c.min : c.size;
        if (drawn > own + 1e-3f) {
            EXPECT_TRUE(l.fitsAt(fonts, drawn));
        }
        if (drawn < c.size * static_cast<float>(c.percent) / 100.f - 1e-3f && drawn > own + 1e-3f) {
            EXPECT_FALSE(l.fitsAt(fonts, drawn + (c.size >= 8 ? 1.f : c.size / 32)));  // the largest that fits
        }
    }
}

// A label that takes one line at its own size keeps one line when larger (a wrapped button
// would read as two); a text that wraps already may wrap to more lines.
TEST_F(LabelScaleTest, OneLineLabelsStayOnOneLine) {
    Object o("Button");
    o.size = {400, 150};
    Label& l = o.add<Label>("Continue playing", 40.f);
    l.wrap = true;
    textSize(100);
    ASSERT_EQ(lines(l, l.fittedFontSize(fonts)), 1u);
    textSize(150);
    const float drawn = l.fittedFontSize(fonts);
    EXPECT_GT(drawn, 40.f);
    EXPECT_LT(drawn, 60.f);  // 60 would fit the box in two lines
    EXPECT_EQ(lines(l, drawn), 1u);

    l.text = "Two short lines of text to read";
    o.size = {400, 260};
    textSize(100);
    ASSERT_EQ(lines(l, l.fittedFontSize(fonts)), 2u);
    textSize(150);
    EXPECT_EQ(l.fittedFontSize(fonts), 60.f);
    EXPECT_GT(lines(l, 60.f), 2u);
}

}  // namespace
}  // namespace qv
