/*
 * Keeps the synthesised clips in one binary file so a later start can read them back. Install
 * tries Load first and, if that fails, synthesises through SoundBank and hands the result to Save.
 * Save and Load must agree on one layout: the kMagic tag, a clip count, all clip headers, then all
 * samples in the same clip order. With the headers in front, names and lengths can be read without
 * the samples.
 */
#include "platform/audio/SoundBankCache.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/audio/SoundBank.h"

#ifndef QV_SYNTH_HASH
// Used when the build defines no hash; the file name then varies with kMagic alone.
#define QV_SYNTH_HASH "unhashed"
#endif

namespace qv {

namespace {

// Bumped whenever the layout below changes.
constexpr char kMagic[8] = {'Q', 'V', 'B', 'A', 'N', 'K', '0', '2'};

// The fields are written and read one by one, with a 16-bit length before the name, so struct
// padding never reaches the file.
struct ClipHeader {
    uint8_t list = 0;
    std::string name;
    int32_t rate = 0;
    int32_t channels = 0;
    uint64_t values = 0;  // 16-bit samples in the clip
};

template <class T>
void put(std::string& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

template <class T>
bool get(std::ifstream& in, T& v) {
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&v), sizeof v));
}

// The index here is the list byte stored in the file, so reordering would send clips from existing
// files to the wrong list.
const std::string_view kLists[2] = {SoundBank::kSoundList, SoundBank::kMusicList};

}  // namespace

std::string SoundBankCache::FileName() {
    // FNV-1a over the synthesiser's source hash and the format tag.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::string_view s) {
        for (unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ull;
        }
    };
    mix(QV_SYNTH_HASH);
    mix(std::string_view(kMagic, sizeof kMagic));
    char name[48];
    // 7 + 16 + 5 characters and the final zero make 29 bytes, which fits in 48.
    std::snprintf(name, sizeof name, "sounds-%016llx.bank", static_cast<unsigned long long>(h));
    return name;
}

bool SoundBankCache::Save(const std::filesystem::path& file, const ClipLibrary& library) {
    std::string head(kMagic, sizeof kMagic);
    uint32_t count = 0;
    for (std::string_view l : kLists) count += static_cast<uint32_t>(library.list(l).size());
    put(head, count);
    for (uint8_t li = 0; li < 2; ++li)
        for (const AudioClip* c : library.list(kLists[li])) {
            put(head, li);
            put(head, static_cast<uint16_t>(c->name.size()));
            head += c->name;
            put(head, static_cast<int32_t>(c->sampleRate));
            put(head, static_cast<int32_t>(c->channels));
            put(head, static_cast<uint64_t>(c->samples.size()));
        }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path tmp = file;
    // The process id keeps two processes that save at once out of each other's temporary file.
    tmp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(head.data(), static_cast<std::streamsize>(head.size()));
        for (std::string_view l : kLists)
            for (const AudioClip* c : library.list(l))
                out.write(reinterpret_cast<const char*>(c->samples.data()),
                          static_cast<std::streamsize>(c->samples.size() * sizeof(int16_t)));
        // Flushed before the check, so a write error still waiting in the buffer shows up here and
        // not in the destructor, which cannot report it.
        out.flush();
        if (!out) {
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) std::filesystem::remove(tmp, ec);
    return !ec;
}

bool SoundBankCache::Load(const std::filesystem::path& file, ClipLibrary& library, bool withSamples) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    char magic[sizeof kMagic];
    uint32_t count = 0;
    if (!in.read(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 || !get(in, count) ||
        count > 4096)
        return false;
    std::vector<ClipHeader> heads(count);
    uint64_t total = 0;
    for (ClipHeader& h : heads) {
        uint16_t len = 0;
        if (!get(in, h.list) || h.list > 1 || !get(in, len)) return false;
        h.name.resize(len);
        if (!in.read(h.name.data(), len) || !get(in, h.rate) || !get(in, h.channels) || !get(in, h.values))
            return false;
        if (h.rate <= 0 || h.channels < 1 || h.channels > 2 || h.values % static_cast<uint64_t>(h.channels) != 0 ||
            h.values > (1ull << 32))
            return false;
        // At most 4096 clips of 2^32 values make 2^44, so neither the sum nor its size in bytes
        // can overflow.
        total += h.values;
    }
    // A file cut short (a crash while it was written elsewhere, a full disk) is not a bank.
    const auto dataStart = static_cast<uint64_t>(in.tellg());
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(file, ec);
    // The size must match exactly, and this is checked before any sample buffer is allocated. One
    // clip named "pop" with 100 samples takes 12 bytes of tag and count, 19 + 3 of header and 200
    // of samples: 234 in all.
    if (ec || size != dataStart + total * sizeof(int16_t)) return false;

    std::vector<std::unique_ptr<AudioClip>> clips;
    for (const ClipHeader& h : heads) {
        auto c = std::make_unique<AudioClip>();
        c->name = h.name;
        c->sampleRate = h.rate;
        c->channels = h.channels;
        if (withSamples) {
            c->samples.resize(h.values);
            if (!in.read(reinterpret_cast<char*>(c->samples.data()),
                         static_cast<std::streamsize>(h.values * sizeof(int16_t))))
                return false;
        } else {
            c->silentFrames = h.values / static_cast<uint64_t>(h.channels);
        }
        clips.push_back(std::move(c));
    }
    // Clips are handed over only after every read has succeeded, which is what leaves the library
    // untouched on failure.
    for (size_t i = 0; i < clips.size(); ++i) library.add(kLists[heads[i].list], std::move(clips[i]));
    return true;
}

void SoundBankCache::Install(ClipLibrary& library, const std::filesystem::path& cacheDir, bool withSamples) {
    const std::filesystem::path file = cacheDir.empty() ? std::filesystem::path{} : cacheDir / FileName();
    if (!file.empty() && Load(file, library, withSamples)) return;
    if (withSamples) {
        SoundBank::Install(library);
        if (!file.empty()) Save(file, library);
        return;
    }
    // The file needs the samples even when the caller does not, so the full bank is made and saved
    // from a local library first. The caller's library then gets new clips holding just name,
    // format and length, and the samples are freed with the local one.
    ClipLibrary made;
    SoundBank::Install(made);
    if (!file.empty()) Save(file, made);
    for (std::string_view l : kLists)
        for (const AudioClip* c : made.list(l)) {
            auto kept = std::make_unique<AudioClip>();
            kept->name = c->name;
            kept->sampleRate = c->sampleRate;
            kept->channels = c->channels;
            kept->silentFrames = c->frames();
            library.add(l, std::move(kept));
        }
}

}  // namespace qv
