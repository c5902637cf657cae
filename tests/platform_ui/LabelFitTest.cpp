// A label with a smallest size shrinks a text too wide for its box, and only as far as needed.

#include <gtest/gtest.h>

#include "platform/core/Object.h"
#include "platform/render/FontSource.h"
#include "platform/ui/Label.h"

namespace qv {
namespace {

TEST(LabelFitTest, ShrinksToTheLargestSizeThatFitsButNotBelowTheSmallest) {
    FontSource fonts;
    ASSERT_TRUE(fonts.ok()) << fonts.error();
    Object o("Title");
    o.size = {720, 100};
    Label& l = o.add<Label>("", 58.f);
    l.bold = true;
    l.wrap = false;
    l.minFontSize = 42;

    l.text = "Pets";
    EXPECT_EQ(l.fittedFontSize(fonts), 58.f);

    l.text = "Πράγματα που φουσκώνουν";  // about 910 wide at 58
    const float shrunk = l.fittedFontSize(fonts);
    EXPECT_LT(shrunk, 58.f);
    EXPECT_GE(shrunk, 42.f);
    EXPECT_TRUE(l.fitsAt(fonts, shrunk));
    EXPECT_FALSE(l.fitsAt(fonts, shrunk + 1));  // the largest size that fits

    l.text = "Πράγματα που φουσκώνουν και ξεφουσκώνουν στη θάλασσα";
    EXPECT_EQ(l.fittedFontSize(fonts), 42.f);  // drawn at the smallest size, still too wide
    EXPECT_FALSE(l.fitsAt(fonts, 42.f));

    l.minFontSize = 0;  // without a smallest size the label keeps its size
    EXPECT_EQ(l.fittedFontSize(fonts), 58.f);
}

TEST(LabelFitTest, AWrappedTextMustFitTheHeightAndKeepItsWordsWhole) {
    FontSource fonts;
    ASSERT_TRUE(fonts.ok()) << fonts.error();
    Object o("Body");
    o.size = {300, 120};
    Label& l = o.add<Label>("Two short lines of text", 40.f);
    EXPECT_TRUE(l.fitsAt(fonts, 40.f));
    l.text = "Far too many words for a box that holds only two lines of text";
    EXPECT_FALSE(l.fitsAt(fonts, 40.f));
    l.text = "Ευχαριστούμεεεεεεεε";  // one word wider than the box is broken: it does not fit
    EXPECT_FALSE(l.fitsAt(fonts, 40.f));
}

}  // namespace
}  // namespace qv
