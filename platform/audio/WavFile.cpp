/*
 * Builds the whole WAV image in memory, a 44-byte header and then the samples, using little-endian
 * append helpers, and writes it to disk in one call.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace qv {

namespace {
// Low byte first, as RIFF requires, whatever the host's byte order: 0x1234 becomes 34 12.
void put16(std::vector<char>& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
void put32(std::vector<char>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// `tag` must have at least four characters; its terminator is not copied.
void putTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }
}  // namespace

bool WavFile::Write(const AudioClip& clip, const std::filesystem::path& path) {
    // A count below 1 is written as mono, so the frame size below is never zero for it.
    const auto channels = static_cast<uint16_t>(std::max(clip.channels, 1));
    const auto dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    std::vector<char> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, channels);
    put32(out, static_cast<uint32_t>(clip.sampleRate));
    // Bytes per second: 44100 Hz stereo gives 176400.
    put32(out, static_cast<uint32_t>(clip.sampleRate) * channels * 2);
    put16(out, static_cast<uint16_t>(channels * 2));
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (int16_t s : clip.samples) put16(out, static_cast<uint16_t>(s));
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(f);
}

}  // namespace qv
