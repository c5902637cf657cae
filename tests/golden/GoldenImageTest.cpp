#include <gtest/gtest.h>

#include "golden/GoldenImage.h"
#include "support/StateFixture.h"

namespace qv::test {
namespace {

RgbImage filled(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    RgbImage im{w, h, {}};
    for (int i = 0; i < w * h; ++i) im.rgb.insert(im.rgb.end(), {r, g, b});
    return im;
}

void paint(RgbImage& im, int x0, int y0, int size, uint8_t v) {
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x)
            for (int c = 0; c < 3; ++c) im.rgb[static_cast<size_t>((y * im.width + x) * 3 + c)] = v;
}

// Small shifts of shade pass, a changed patch does not; the share counts pixels, not channels.
TEST(GoldenImageTest, ComparesWithADeltaAndAShareOfPixels) {
    const Tolerance t{24, 0.001};
    const RgbImage base = filled(100, 100, 100, 150, 200);
    RgbImage noisy = base;
    for (size_t i = 0; i < noisy.rgb.size(); i += 7) noisy.rgb[i] = static_cast<uint8_t>(noisy.rgb[i] + 20);
    Comparison c = compare(base, noisy, t.pixelDelta);
    EXPECT_EQ(c.differing, 0);
    EXPECT_EQ(c.maxDelta, 20);
    EXPECT_TRUE(c.matches(t));

    RgbImage speck = base;
    paint(speck, 10, 10, 3, 0);  // 9 pixels of 10,000: within 0.1 %
    EXPECT_TRUE(compare(base, speck, t.pixelDelta).matches(t));

    RgbImage patch = base;
    paint(patch, 40, 40, 4, 0);  // 16 pixels
    c = compare(base, patch, t.pixelDelta);
    EXPECT_EQ(c.differing, 16);
    EXPECT_DOUBLE_EQ(c.share, 0.0016);
    EXPECT_EQ(c.maxDelta, 200);
    EXPECT_FALSE(c.matches(t));

    EXPECT_FALSE(compare(base, filled(100, 99, 100, 150, 200), t.pixelDelta).matches(t));
    EXPECT_FALSE(compare(RgbImage{}, RgbImage{}, t.pixelDelta).matches(t));  // nothing stored
}

TEST(GoldenImageTest, DownscaleAveragesBlocksAndDiffMarksWhatMoved) {
    RgbImage im = filled(9, 5, 0, 0, 0);
    paint(im, 0, 0, 2, 255);        // the top-left 2 x 2 block white
    im.rgb[(1 * 9 + 2) * 3] = 255;  // one red-channel pixel in the next block
    const RgbImage small = downscale(im, 2);
    ASSERT_EQ(small.width, 4);  // the partial column and row are left out
    ASSERT_EQ(small.height, 2);
    EXPECT_EQ(small.rgb[0], 255);
    EXPECT_EQ(small.rgb[3], 64);  // 255 / 4, rounded
    EXPECT_EQ(small.rgb[4], 0);

    const RgbImage base = filled(4, 1, 50, 50, 50);
    RgbImage moved = base;
    moved.rgb[3 * 2 + 1] = 250;
    const RgbImage diff = diffImage(base, moved, 24);
    EXPECT_EQ(diff.rgb[3 * 2], 255);  // red, full for a move of 200
    EXPECT_EQ(diff.rgb[3 * 2 + 1], 0);
    EXPECT_EQ(diff.rgb[0], diff.rgb[1]);  // the rest grey
}

TEST(GoldenImageTest, PngsRoundTrip) {
    TempDir dir;
    RgbImage im = filled(5, 3, 10, 20, 30);
    paint(im, 1, 1, 2, 240);
    const std::string path = (dir.path() / "x.png").string();
    std::string error;
    ASSERT_TRUE(savePng(im, path, &error)) << error;
    const RgbImage back = loadPng(path, &error);
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.rgb, im.rgb);
    EXPECT_TRUE(loadPng((dir.path() / "missing.png").string(), &error).empty());
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace qv::test
