/*
 * Checks two parsers that turn text into results: command-line options and input scripts whose
 * events are tied to frame numbers. Both hand back a value together with an error string that is
 * empty on success. The script tests feed text in directly first, then go through real paths of
 * awkward kinds. The last test ties the help text, the option parser and the README table
 * together, so an option listed in the help but not in the README, or the reverse, makes it fail.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "app/Options.h"
#include "app/Script.h"
#include "support/StateFixture.h"

namespace qv {
namespace {

TEST(OptionsTest, ParsesEveryOption) {
    auto r = parseOptions({"--data-dir",
                           "/tmp/d",
                           "--cache-dir",
                           "/tmp/c",
                           "--headless",
                           "--frames",
                           "120",
                           "--screenshot",
                           "s.png",
                           "--seed",
                           "7",
                           "--now",
                           "2026-12-23T08:00:00",
                           "--script",
                           "in.txt",
                           "--report",
                           "r.json",
                           "--level",
                           "3",
                           "--autoplay",
                           "2"});
    // An error has to stop the test here, because o.now is dereferenced below and may hold nothing
    // after a failed parse.
    ASSERT_EQ(r.error, "");
    const Options& o = r.options;
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.cacheDir, "/tmp/c");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.now->format(), "2026-12-23T08:00:00");
    EXPECT_EQ(o.script, "in.txt");
    EXPECT_EQ(o.report, "r.json");
    EXPECT_EQ(o.level, 3);
    EXPECT_EQ(o.autoplay, 2);
}

TEST(OptionsTest, BadOptionsGiveOneLineNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    // The rows cover values that are malformed, missing or out of range, and options that are
    // unknown or lack a partner. The FR row passes --trailer as well, so the language itself is
    // refused; the GR row leaves --trailer out.
    for (const Case& c : std::vector<Case>{{{"--frames", "ten"}, "--frames"},
                                           {{"--frames"}, "--frames"},
                                           {{"--frames", "-1"}, "--frames"},
                                           {{"--seed", "x"}, "--seed"},
                                           {{"--now", "2026-12-23 08:00"}, "--now"},
                                           {{"--level", "0"}, "--level"},
                                           {{"--level", "1001"}, "--level"},
                                           {{"--bogus"}, "--bogus"},
                                           {{"--record-scale", "0"}, "--record-scale"},
                                           {{"--record-scale", "1x"}, "--record-scale"},
                                           {{"--record-fps", "25"}, "--record-fps"},
                                           {{"--trailer", "0"}, "--trailer"},
                                           {{"--trailer", "3", "--trailer-lang", "FR"}, "--trailer-lang"},
                                           {{"--trailer-lang", "GR"}, "--trailer-lang"},
                                           {{"--data-dir"}, "--data-dir"}}) {
        auto r = parseOptions(c.args);
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(ScriptTest, ParsesEveryEventKind) {
    // Twelve lines give ten events, as the comment and the blank line yield none. The press at
    // frame 5 stands after the tap at frame 10, so file order and frame order differ and the sort
    // shows.
    auto r = parseScript(
        "# a comment\n"
        "10 tap 540 960.5\n"
        "\n"
        "5 press NextLevel\n"
        "20 key back\n"
        "30 pause\n"
        "31 resume\n"
        "40 text FeedbackField hello there  world\n"
        "50 key space\n"
        "51 move 10 20\n"
        "60 type  Όμορφο σπίτι\n"
        "61 key backspace\n",
        "s.txt");
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.events.size(), 10u);
    EXPECT_EQ(r.events[0].kind, ScriptEvent::Kind::Press);  // sorted by frame
    EXPECT_EQ(r.events[0].name, "NextLevel");
    EXPECT_EQ(r.events[1].kind, ScriptEvent::Kind::Tap);
    EXPECT_FLOAT_EQ(r.events[1].position.y, 960.5f);
    EXPECT_EQ(r.events[2].kind, ScriptEvent::Kind::Back);
    // Only the separator before the text is dropped; the double space inside it has to survive.
    EXPECT_EQ(r.events[5].text, "hello there  world");
    EXPECT_EQ(r.events[6].kind, ScriptEvent::Kind::Key);
    EXPECT_EQ(r.events[6].key, Key::Space);
    EXPECT_EQ(r.events[7].kind, ScriptEvent::Kind::Move);
    EXPECT_FLOAT_EQ(r.events[7].position.x, 10.f);
    EXPECT_EQ(r.events[8].kind, ScriptEvent::Kind::Type);
    EXPECT_EQ(r.events[8].text, "Όμορφο σπίτι");
    EXPECT_EQ(r.events[9].kind, ScriptEvent::Kind::Erase);
}

TEST(ScriptTest, MalformedLinesNameTheFileAndLine) {
    // Besides wrong words and argument counts, the rows hold frame numbers that are negative,
    // zero, above the accepted range, at the top of a signed 64-bit integer and one beyond it, so
    // the range check must not overflow. The last row is text that is not valid UTF-8.
    for (const char* bad :
         {"x tap 1 2", "10 tap 1", "10 tap a b", "10 jump", "10 key home", "10 key", "10 move 1", "10", "-3 pause",
          "10 press", "10 pause now", "10 tap 1 2 3", "9223372036854775807 key back", "9223372036854775808 pause",
          "100000000 key back", "0 pause", "10 type", "10 type   ", "10 type \xff\xfe"}) {
        auto r = parseScript(std::string("1 pause\n") + bad + "\n", "in.txt");
        EXPECT_EQ(r.error.rfind("in.txt:2:", 0), 0u) << bad << " -> " << r.error;
        EXPECT_TRUE(r.events.empty());
    }
}

TEST(ScriptTest, OverlongLinesAndFilesThatAreNotScriptsAreRefused) {
    auto r = parseScript("1 pause\n2 text Field " + std::string(kMaxScriptLine, 'a') + "\n", "long.txt");
    EXPECT_EQ(r.error.rfind("long.txt:2: line longer than", 0), 0u) << r.error.substr(0, 80);

    test::TempDir tmp;
    const std::string good = (tmp.path() / "good.txt").string();
    test::writeFile(good, "3 pause\n4 resume\n");
    EXPECT_EQ(readScriptFile(good).events.size(), 2u);
    const std::string big = (tmp.path() / "big.txt").string();
    // One byte over the limit and nothing but blank lines, which a script may contain, so size is
    // the only reason to refuse it.
    test::writeFile(big, std::string(kMaxScriptBytes + 1, '\n'));
    const std::string fifo = (tmp.path() / "fifo").string();
    // A plain open of a FIFO for reading blocks until a writer appears, and none does here. A
    // reader that opened it that way before looking at the file type would hang the test instead
    // of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& [path, why] :
         std::vector<std::pair<std::string, std::string>>{{tmp.path().string(), "not a regular file"},
                                                          {"/dev/zero", "not a regular file"},
                                                          {fifo, "not a regular file"},
                                                          {big, "larger than"},
                                                          {(tmp.path() / "missing").string(), "cannot read"}}) {
        const ScriptResult bad = readScriptFile(path);
        EXPECT_EQ(bad.error.rfind(path + ": " + why, 0), 0u) << bad.error;
        EXPECT_TRUE(bad.events.empty());
    }
}

TEST(OptionsTest, NumbersAreDigitsOnlyAndFramesAreBounded) {
    for (const char* bad : {" 5", "5 ", "+5", "0x10", "", "10000001", "-1"})
        EXPECT_NE(parseOptions({"--frames", bad}).error, "") << "'" << bad << "'";
    EXPECT_EQ(parseOptions({"--frames", "10000000"}).options.frames, 10000000);
    EXPECT_NE(parseOptions({"--level", " 3"}).error, "");
}

}  // namespace
// --help: one line for each option, each accepted by the parser (with a value where the line
// names one), and the same options as the README's table.
TEST(OptionsTest, HelpListsEveryOptionOnceOnOneLineAsTheReadmeDoes) {
    std::set<std::string> inHelp;
    std::istringstream help(usageText());
    std::string line;
    std::getline(help, line);  // usage: ...
    while (std::getline(help, line)) {
        SCOPED_TRACE(line);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, std::regex(R"(  (--[a-z-]+)( [A-Z]+)?(, -h)? +\S.*)")))
            << "not one option a line";
        EXPECT_LE(line.size(), 110u);
        EXPECT_TRUE(inHelp.insert(m[1]).second) << "listed twice";
        std::vector<std::string> args{m[1]};
        // Options that do not take 1 as a value get a valid one here. A new option with a
        // restricted value needs an entry too, or the parser check below fails.
        static const std::map<std::string, std::string> sample{
            {"--now", "2026-12-23T10:00:00"}, {"--record-fps", "30"}, {"--trailer-lang", "EN"}};
        if (m[2].matched) args.push_back(sample.count(m[1]) ? sample.at(m[1]) : "1");
        if (m[1] == "--trailer-lang") args.insert(args.begin(), {"--trailer", "1"});
        EXPECT_EQ(parseOptions(args).error, "") << "the parser refuses it";
    }
    EXPECT_NE(parseOptions({"--no-such-option"}).error, "");

    std::set<std::string> inReadme;
    std::ifstream readme(QV_SOURCE_DIR "/README.md");
    bool table = false;
    while (std::getline(readme, line)) {
        // Rows count from this exact header to the next empty line. Rewording the header leaves
        // inReadme empty, and the final comparison fails.
        if (line == "| option | meaning |") table = true;
        if (!table) continue;
        if (line.empty()) break;
        // Keeps the first cell only, as the meaning column may mention other options. The search
        // starts at 2 to pass the row's opening bar.
        const std::string first = line.substr(0, line.find(" | ", 2));
        static const std::regex option("`(--[a-z-]+)");
        // The iterator refers to both the regex and the string without copying them, so both have
        // to be named objects that outlive the loop.
        for (std::sregex_iterator it(first.begin(), first.end(), option), end; it != end; ++it)
            inReadme.insert((*it)[1]);
    }
    EXPECT_EQ(inReadme, inHelp);
}

}  // namespace qv
