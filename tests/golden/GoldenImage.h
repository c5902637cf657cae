#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::test {

/// An opaque RGB picture, rows top to bottom.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3 bytes
    bool empty() const { return width == 0 || height == 0; }
};

/// Reads a PNG (any pixel format; alpha is dropped). Empty, with a reason in `error`, when it
/// cannot be read.
RgbImage loadPng(const std::string& path, std::string* error = nullptr);
/// Writes an RGB PNG. False, with a reason in `error`, when it cannot be written.
bool savePng(const RgbImage& image, const std::string& path, std::string* error = nullptr);

/// The picture made `factor` times smaller, each pixel the rounded mean of its factor x factor
/// block (the size rounds down; a partial block at the edge is left out).
RgbImage downscale(const RgbImage& image, int factor);

/// How far two pictures are apart: a pixel differs when one of its channels moves by more than
/// `pixelDelta` (0-255); the pictures match when at most `maxShare` of the pixels differ.
struct Tolerance {
    int pixelDelta = 0;
    double maxShare = 0;
};
struct Comparison {
    bool sameSize = false;
    long differing = 0;  // pixels over the delta
    double share = 0;    // differing / all pixels
    int maxDelta = 0;    // the largest channel difference seen
    bool matches(const Tolerance& t) const { return sameSize && share <= t.maxShare; }
};
Comparison compare(const RgbImage& expected, const RgbImage& actual, int pixelDelta);

/// A picture of where two pictures of the same size differ: the expected one faded to grey, and
/// each pixel over the delta in red, brighter the more it moved.
RgbImage diffImage(const RgbImage& expected, const RgbImage& actual, int pixelDelta);

}  // namespace qv::test
