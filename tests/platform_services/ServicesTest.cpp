/*
 * Checks that local analytics starts in the background, writes one JSON object per line and
 * remembers an opt-out, and that the URL opener accepts a link by its scheme and form. The
 * analytics test opens the same folder twice, one instance after the other, to show what lasts
 * between runs.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/services/LocalAnalytics.h"
#include "platform/services/UrlOpener.h"

namespace qv {
namespace {

// Clears leftovers but does not create the folder. The process id keeps test processes running at
// the same time apart.
std::filesystem::path tempFolder(const std::string& name) {
    auto p = std::filesystem::temp_directory_path() / ("qv-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    return p;
}

TEST(LocalAnalyticsTest, StartsAsynchronouslyRecordsEventsAndStopsAfterOptOut) {
    auto dir = tempFolder("analytics");
    {
        LocalAnalytics a(dir, 20);
        std::atomic<bool> done{false};
        a.start("production", [&] { done = true; });
        EXPECT_EQ(a.state(), Analytics::State::Initializing);  // returned at once
        a.join();
        EXPECT_TRUE(done);
        EXPECT_EQ(a.state(), Analytics::State::Initialized);
        a.customEvent("Lvl_Ended", {{"level", -1}, {"language", 0}});
        a.optOut();
        a.customEvent("Lvl_Ended", {{"level", 3}, {"language", 0}});
    }
    LocalAnalytics again(dir, 0);
    EXPECT_TRUE(again.optedOut());  // kept across runs
    // Of the three events sent, with levels -1, 3 and 4, only the one before the opt-out may be in
    // the file.
    again.customEvent("Lvl_Ended", {{"level", 4}, {"language", 0}});
    std::ifstream in(dir / "events.jsonl");
    std::string line;
    std::vector<nlohmann::json> lines;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "Lvl_Ended");
    EXPECT_EQ(lines[0]["parameters"]["level"], -1);
    EXPECT_EQ(lines[0]["environment"], "production");
    std::filesystem::remove_all(dir);
}

TEST(UrlOpenerTest, OnlyAllowListedSchemesPass) {
    RecordingUrlOpener r;
    EXPECT_TRUE(r.open("market://details?id=com.example.game"));
    EXPECT_TRUE(r.open("https://example.com/privacy"));
    EXPECT_TRUE(r.open("mailto:support@example.com?subject=Hi&body=x"));
    EXPECT_FALSE(r.open("file:///etc/passwd"));
    EXPECT_FALSE(r.open("javascript:alert(1)"));
    // An allowed scheme alone is not enough: an empty address and one with a line break are
    // refused too.
    EXPECT_FALSE(r.open("https://"));
    EXPECT_FALSE(r.open("https://example.com/\nrm -rf"));
    EXPECT_EQ(r.opened.size(), 3u);
}

}  // namespace
}  // namespace qv
