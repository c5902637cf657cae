/*
 * Checks that a clip library comes back unchanged from a bank file, that damaged files are
 * refused, and that installing fills a cache once and reads it on later starts. Hand-made
 * libraries go straight through Save and Load, while the last test runs Install on the full set of
 * game clips in a temporary directory. Comparisons between libraries share one helper, whose flag
 * says whether sample data must match or just names, formats and lengths.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/audio/ClipLibrary.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/SoundBankCache.h"
#include "support/StateFixture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Fills the clip with a ramp that repeats every 97 values, from -0.5 to about 0.49, so that most
// shifted or swapped blocks compare unequal. `frames` counts per channel: 5000 frames in stereo
// make 10000 floats.
std::unique_ptr<AudioClip> clip(std::string name, int channels, size_t frames) {
    std::vector<float> s(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(i % 97) / 97.f - 0.5f;
    return std::make_unique<AudioClip>(std::move(name), 44100, channels, std::move(s));
}

ClipLibrary smallBank() {
    ClipLibrary l;
    l.add(SoundBank::kSoundList, clip("click", 1, 300));
    l.add(SoundBank::kSoundList, clip("pop", 1, 1200));
    l.add(SoundBank::kMusicList, clip("map", 2, 5000));
    return l;
}

void expectSameClips(const ClipLibrary& a, const ClipLibrary& b, bool samples) {
    for (std::string_view list : {SoundBank::kSoundList, SoundBank::kMusicList}) {
        // A failed ASSERT leaves just this helper, not the calling test. It must come before the
        // loop, which indexes `b` by the size of `a`.
        ASSERT_EQ(a.list(list).size(), b.list(list).size()) << list;
        for (size_t i = 0; i < a.list(list).size(); ++i) {
            const AudioClip& x = *a.list(list)[i];
            const AudioClip& y = *b.list(list)[i];
            EXPECT_EQ(x.name, y.name);
            EXPECT_EQ(x.channels, y.channels);
            EXPECT_EQ(x.sampleRate, y.sampleRate);
            EXPECT_EQ(x.frames(), y.frames()) << x.name;
            if (samples) {
                EXPECT_EQ(x.samples, y.samples) << x.name;
            }
        }
    }
}

TEST(SoundBankCache, SavedBanksLoadWholeOrAsLengthsOnly) {
    test::TempDir dir;
    const fs::path file = dir.path() / SoundBankCache::FileName();
    const ClipLibrary saved = smallBank();
    ASSERT_TRUE(SoundBankCache::Save(file, saved));

    ClipLibrary whole;
    ASSERT_TRUE(SoundBankCache::Load(file, whole, true));
    expectSameClips(saved, whole, true);

    ClipLibrary lengths;
    ASSERT_TRUE(SoundBankCache::Load(file, lengths, false));
    expectSameClips(saved, lengths, false);
    // Without samples the length can't come from the sample data, so the frame count has to be
    // stored in the file. For "map" that is 5000 / 44100, about 0.113 s.
    EXPECT_TRUE(lengths.find("map")->samples.empty());
    EXPECT_DOUBLE_EQ(lengths.find("map")->length(), saved.find("map")->length());
}

TEST(SoundBankCache, DamagedFilesAreNotBanks) {
    test::TempDir dir;
    const fs::path good = dir.path() / "good.bank";
    ASSERT_TRUE(SoundBankCache::Save(good, smallBank()));
    const auto size = fs::file_size(good);
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
    };
    const std::vector<Case> cases = {
        {"cut short", [&](const fs::path& f) { fs::resize_file(f, size - 7); }},
        {"longer", [&](const fs::path& f) { std::ofstream(f, std::ios::app) << "xx"; }},
        {"another format",
         [](const fs::path& f) {
             // Opening for both reading and writing keeps the existing bytes. One byte changes and
             // the size stays right, so a check of the length alone would miss this case.
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(6);
             io.put('9');
         }},
        {"empty", [](const fs::path& f) { fs::resize_file(f, 0); }},
        {"missing", [](const fs::path& f) { fs::remove(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path f = dir.path() / "damaged.bank";
        // Overwriting gives each case an intact copy, whatever the previous case did to the file.
        fs::copy_file(good, f, fs::copy_options::overwrite_existing);
        c.damage(f);
        ClipLibrary l;
        EXPECT_FALSE(SoundBankCache::Load(f, l, true));
        // A refused file must leave no half-read clips behind.
        EXPECT_EQ(l.size(), 0u);
    }
}

TEST(SoundBankCache, AStartMakesTheBankOnceAndLaterStartsReadTheSameClips) {
    test::TempDir dir;
    const fs::path cache = dir.path() / "cache";
    ClipLibrary first;
    // The cache directory does not exist yet, so Install has to create it as well as the file.
    SoundBankCache::Install(first, cache, true);
    ASSERT_TRUE(fs::exists(cache / SoundBankCache::FileName()));
    EXPECT_EQ(first.list(SoundBank::kSoundList).size(), static_cast<size_t>(SoundBank::kEffectCount));
    EXPECT_EQ(first.list(SoundBank::kMusicList).size(), static_cast<size_t>(SoundBank::kMusicCount));

    ClipLibrary second, silent;
    SoundBankCache::Install(second, cache, true);
    SoundBankCache::Install(silent, cache, false);
    expectSameClips(first, second, true);
    expectSameClips(first, silent, false);

    // A damaged bank is made again, not trusted.
    fs::resize_file(cache / SoundBankCache::FileName(), 100);
    ClipLibrary remade;
    SoundBankCache::Install(remade, cache, false);
    expectSameClips(first, remade, false);
    ClipLibrary reread;
    // The remake asked for lengths only, yet the file it wrote must still load with samples.
    EXPECT_TRUE(SoundBankCache::Load(cache / SoundBankCache::FileName(), reread, true));
}

}  // namespace
}  // namespace qv
