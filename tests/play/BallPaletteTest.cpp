#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/ui/SpriteRenderer.h"
#include "play/BallPalette.h"
#include "play/PlayFixture.h"
#include "state/PlayerSettings.h"

namespace qv::test {
namespace {

// The WCAG 2 formula against its well-known values.
TEST(ContrastTest, RatiosMatchTheWcagFormula) {
    const Color white{1, 1, 1, 1}, black{0, 0, 0, 1};
    EXPECT_NEAR(contrastRatio(white, black), 21.f, 1e-3f);
    EXPECT_NEAR(contrastRatio(black, white), 21.f, 1e-3f);
    EXPECT_NEAR(contrastRatio(Color::rgb(120, 40, 200), Color::rgb(120, 40, 200)), 1.f, 1e-6f);
    // #767676 is the lightest grey that reaches AA on white; #777777 just misses it.
    EXPECT_NEAR(contrastRatio(Color::rgb(0x76, 0x76, 0x76), white), 4.54f, 0.01f);
    EXPECT_LT(contrastRatio(Color::rgb(0x77, 0x77, 0x77), white), 4.5f);
    EXPECT_NEAR(relativeLuminance(Color::rgb(255, 0, 0)), 0.2126f, 1e-4f);
}

struct Pair {
    std::string what;
    Color text, ground;
};

/// Every colour written on a ball against every colour it can stand on: a plain piece and each
/// pinned word's piece on each body (its body, glow and shine), each badge's number on its
/// disc, the start marker's star on its disc.
std::vector<Pair> pairs(const BallPalette& p) {
    std::vector<Pair> out;
    for (size_t b = 0; b < p.bodies.size(); ++b) {
        const auto grounds = p.labelGrounds(b);
        for (size_t g = 0; g < grounds.size(); ++g) {
            const std::string on = " on ball " + std::to_string(b) + (g == 0 ? " body" : g == 1 ? " glow" : " shine");
            out.push_back({"piece" + on, p.label, grounds[g]});
            for (size_t w = 0; w < p.words.size(); ++w)
                out.push_back({"word " + std::to_string(w + 1) + on, p.words[w], grounds[g]});
        }
    }
    for (size_t w = 0; w < p.words.size(); ++w)
        out.push_back({"badge " + std::to_string(w + 1), p.badgeNumber, p.words[w]});
    out.push_back({"start star", p.startStar, p.startDisc});
    return out;
}

// The contrast of every pair of both palettes, the lowest of each printed; in the high-contrast
// palette every one reaches AA (4.5 : 1).
TEST(ContrastTest, EveryLabelOfTheHighContrastPaletteReachesAa) {
    for (const auto& [name, palette] :
         {std::pair{"standard", &BallPalette::standard()}, std::pair{"high contrast", &BallPalette::highContrast()}}) {
        const auto all = pairs(*palette);
        ASSERT_EQ(all.size(), 8u * 3u * 8u + 7u + 1u);
        const Pair* lowest = &all.front();
        int belowAa = 0;
        for (const Pair& p : all) {
            const float r = contrastRatio(p.text, p.ground);
            if (r < contrastRatio(lowest->text, lowest->ground)) lowest = &p;
            belowAa += r < 4.5f;
            if (palette == &BallPalette::highContrast()) {
                EXPECT_GE(r, 4.5f) << p.what;
            }
        }
        std::printf("%s palette: %zu pairs, %d below AA, lowest %.2f (%s)\n", name, all.size(), belowAa,
                    static_cast<double>(contrastRatio(lowest->text, lowest->ground)), lowest->what.c_str());
    }
}

class HighContrastFieldTest : public PlayFixture {
protected:
    void TearDown() override {
        PlayerSettings::current() = PlayerSettings{};
        PlayFixture::TearDown();
    }
};

// The field draws from the palette of the setting at the level's entry: every ball's body is one
// of its bodies, and a word pinned by A takes its word colour on label and badge.
TEST_F(HighContrastFieldTest, BallsAndPinnedWordsTakeThePaletteOfTheSetting) {
    wonLevels(30);
    DataHolder::DataLight().abilityA = 3;
    for (const bool high : {true, false}) {
        SCOPED_TRACE(high);
        PlayerSettings::current().highContrast = high;
        const BallPalette& p = high ? BallPalette::highContrast() : BallPalette::standard();
        useWords(30, {"elephant", "giraffe"});
        start(30);
        for (BubbleItem* b : active()) {
            const Color body = b->object().find("Body")->get<SpriteRenderer>()->color;
            EXPECT_NE(std::find(p.bodies.begin(), p.bodies.end(), body), p.bodies.end());
        }
        bMS->aES->SelecteAbility(0);
        frames(2);
        int pinned = 0;
        for (BubbleItem* b : active())
            if (b->magnetizedA >= 0) {
                ++pinned;
                EXPECT_EQ(b->txt->color, p.words[static_cast<size_t>(b->magnetizedA)]);
                EXPECT_EQ(b->wordBadge->get<SpriteRenderer>()->color, p.words[static_cast<size_t>(b->magnetizedA)]);
            }
        EXPECT_GT(pinned, 0);
    }
}

}  // namespace
}  // namespace qv::test
