// quorvel-content-check [content-dir] [--report] [--strict-strandable] [--dict-dir DIR]
//
// Exit status: 0 when every rule holds, 1 when any breaks (or, with --strict-strandable, when
// a level can strand the player), 2 for a bad command line or an unreadable content folder.

#include <filesystem>
#include <iostream>
#include <string>

#include "tools/content_check/ContentChecker.h"

#ifndef QV_CONTENT_DIR_DEFAULT
// The build can define another folder, but it must be a string literal, because usage() joins it
// to the literals around it.
#define QV_CONTENT_DIR_DEFAULT "content"
#endif

namespace {

void usage(std::ostream& out) {
    out << "usage: quorvel-content-check [content-dir] [--report] [--strict-strandable] [--dict-dir DIR]\n"
           "  content-dir          the content folder (default " QV_CONTENT_DIR_DEFAULT
           ")\n"
           "  --report             print the full report even when every rule holds\n"
           "  --strict-strandable  fail when a level can strand the player\n"
           "  --dict-dir DIR       where the hunspell dictionaries are (default /usr/share/hunspell)\n";
}

}  // namespace

// Runs in three steps: read the arguments, run the checker, then turn its results into output and
// an exit status.
int main(int argc, char** argv) {
    qv::content::ContentChecker::Options options;
    options.contentDir = QV_CONTENT_DIR_DEFAULT;
    bool report = false;
    bool strictStrandable = false;
    bool dirGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--report") {
            report = true;
        } else if (arg == "--strict-strandable") {
            strictStrandable = true;
        } else if (arg == "--dict-dir" && i + 1 < argc) {
            options.dictionaryDir = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        } else if (!arg.empty() && arg[0] != '-' && !dirGiven) {
            options.contentDir = arg;
            dirGiven = true;
        } else {
            std::cerr << "quorvel-content-check: unknown argument " << arg << "\n";
            usage(std::cerr);
            return 2;
        }
    }
    // With an error_code the test returns false instead of throwing, so a path that cannot be
    // examined also ends in status 2.
    std::error_code ec;
    if (!std::filesystem::is_directory(options.contentDir, ec)) {
        std::cerr << "quorvel-content-check: " << options.contentDir.string() << " is not a folder\n";
        return 2;
    }

    qv::content::ContentChecker checker(options);
    checker.run();

    // Strandable levels alone do not fail the run unless --strict-strandable is given; their count
    // is still printed on success.
    const bool failed = !checker.errors().empty() || (strictStrandable && checker.strandableCount() > 0);
    if (report || failed) {
        std::cout << "Quorvel content check of " << options.contentDir.string()
                  << " (levels 0-based: level 0 is shown as 1)\n";
        checker.printSummary(std::cout);
        checker.printFindings(std::cout);
    }
    // Broken rules come first, so the strandable message appears only when strandable levels are
    // the sole reason for failing.
    if (!checker.errors().empty()) {
        std::cout << "FAILED: " << checker.errors().size() << " broken rule(s)\n";
    } else if (failed) {
        std::cout << "FAILED: " << checker.strandableCount() << " strandable level(s) with --strict-strandable\n";
    } else {
        // The parts join into one line, for example "content check passed; EN 40 subjects; GR 38
        // subjects; 2 strandable level(s) (--report for details)".
        std::cout << "content check passed";
        for (const auto& s : checker.summaries()) std::cout << "; " << s.code << " " << s.subjects << " subjects";
        std::cout << "; " << checker.strandableCount() << " strandable level(s)"
                  << (report ? "" : " (--report for details)") << "\n";
    }
    return failed ? 1 : 0;
}
