#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>

#include "support/StateFixture.h"

// The save path under a preload shim (tests/harness): a kill at every file system call of one
// win's saves, and the fault matrix (errors on open, read, write, fsync, rename and the dir
// fsync, for each of the three files). After each run a clean load must find the last good
// state, nothing healthy set aside, and no failed save reported as saved.

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;

/// What one probe run printed, and how it ended.
struct Probe {
    int code = -1;
    int signal = 0;
    std::map<std::string, std::string> said;  // "coins" -> "110", "GameDataLight.json" -> "ok", ...
    std::string get(const std::string& key) const {
        const auto it = said.find(key);
        return it == said.end() ? "" : it->second;
    }
    std::string out;
};

Probe runProbe(const fs::path& dir, const std::string& mode, const std::string& env = "") {
    const fs::path log = dir.parent_path() / (dir.filename().string() + ".probe.txt");
    const std::string cmd =
        env + " '" + std::string(QV_PROBE_PATH) + "' '" + dir.string() + "' " + mode + " > '" + log.string() + "' 2>&1";
    // No shell in between: `exec` keeps a kill of the probe visible as its own signal.
    const int status = std::system(("exec " + cmd).c_str());
    Probe p;
    p.out = readFile(log);
    if (WIFEXITED(status)) p.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) p.signal = WTERMSIG(status);
    if (p.code > 128) p.signal = p.code - 128;
    std::istringstream lines(p.out);
    std::string key, value;
    while (lines >> key && std::getline(lines, value)) p.said[key] = value.empty() ? "" : value.substr(1);
    return p;
}

std::string shimEnv(const std::string& extra) {
    // A probe built with AddressSanitizer accepts a library loaded ahead of it.
    return "env ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 LD_PRELOAD='" + std::string(QV_SHIM_PATH) + "' " +
           extra;
}

std::vector<std::string> setAside(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find("unreadable") != std::string::npos)
            out.push_back(e.path().filename().string());
    return out;
}

const char* const kFiles[] = {"GameDataLight.json", "GameDataHeavy.json", "prefs.json"};

class FaultMatrixTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(QV_SHIM_PATH));
        const Probe seed = runProbe(pristine(), "seed");
        ASSERT_EQ(seed.code, 0) << seed.out;
        for (const char* f : kFiles) seeded_[f] = readFile(pristine() / f);
    }
    fs::path pristine() const { return tmp.path() / "pristine"; }
    /// A fresh copy of the seeded saves.
    fs::path fresh() {
        const fs::path dir = tmp.path() / "run";
        fs::remove_all(dir);
        fs::copy(pristine(), dir, fs::copy_options::recursive);
        return dir;
    }
    /// A clean load (no shim) finds a whole generation of each record, nothing set aside.
    /// Returns "" or what is wrong.
    std::string check(const fs::path& dir, const Probe& run) const {
        const Probe shown = runProbe(dir, "show");
        std::string bad;
        if (shown.code != 0) return "the clean load failed: " + shown.out;
        const std::string coins = shown.get("coins"), stars = shown.get("stars");
        if (coins != "100" && coins != "110") bad += "coins " + coins + "; ";
        if (stars != "332" && stars != "3321") bad += "stars " + stars + "; ";
        // What a run reported as saved is what the next run finds.
        if (run.get("GameDataLight.json") == "ok" && coins != "110") bad += "light said saved, coins " + coins + "; ";
        if (run.get("GameDataHeavy.json") == "ok" && stars != "3321") bad += "heavy said saved, stars " + stars + "; ";
        for (const auto& name : setAside(dir)) bad += "set aside: " + name + "; ";
        return bad;
    }

    TempDir tmp;
    std::map<std::string, std::string> seeded_;
};

TEST_F(FaultMatrixTest, AKillAtEverySystemCallOfASaveLosesNothing) {
    const Probe counted = runProbe(fresh(), "save", shimEnv(""));
    ASSERT_EQ(counted.code, 0) << counted.out;
    const int calls = std::atoi(counted.get("calls").c_str());
    ASSERT_GT(calls, 10) << counted.out;  // the shim saw the save's calls
    int bad = 0;
    for (int k = 1; k <= calls; ++k) {
        const fs::path dir = fresh();
        const Probe run = runProbe(dir, "save", shimEnv("QV_SHIM_KILL_AT=" + std::to_string(k)));
        EXPECT_EQ(run.signal, SIGKILL) << "call " << k << ": " << run.out;
        const std::string wrong = check(dir, Probe{});
        EXPECT_EQ(wrong, "") << "killed at call " << k << " of " << calls;
        bad += !wrong.empty();
    }
    std::printf("kills: %d, bad outcomes: %d\n", calls, bad);
    RecordProperty("kills", calls);
}

TEST_F(FaultMatrixTest, FailingCallsDuringASaveAreReportedAndKeepTheLastGoodState) {
    int injectedRuns = 0, bad = 0;
    for (const int error : {EIO, ENOSPC, EROFS, EMFILE}) {
        for (const char* op : {"open", "read", "write", "fsync", "rename", "dirfsync"}) {
            for (const char* file : kFiles) {
                const std::string what = std::string(op) + " " + file + " errno " + std::to_string(error);
                const fs::path dir = fresh();
                const Probe run =
                    runProbe(dir, "save",
                             shimEnv("QV_SHIM_FAULT=" + std::string(op) + ":" + std::to_string(error) + ":" + file));
                std::string wrong;
                if (run.code != 0)
                    wrong += "exit " + std::to_string(run.code) + " signal " + std::to_string(run.signal);
                if (std::atoi(run.get("injected").c_str()) > 0) {
                    ++injectedRuns;
                    if (run.get(file) != "failed") wrong += "a failed save of " + std::string(file) + " said ok; ";
                }
                wrong += check(dir, run);
                EXPECT_EQ(wrong, "") << what << "\n" << run.out;
                bad += !wrong.empty();
            }
        }
    }
    std::printf("save faults injected: %d runs, bad outcomes: %d\n", injectedRuns, bad);
    EXPECT_GE(injectedRuns, 4 * 5 * 3);  // every op but read reaches every file's save
}

// A healthy file that cannot be read is not damage: a passing error is retried away, and one that
// persists leaves the file untouched (never set aside, never written over) while the run goes on.
TEST_F(FaultMatrixTest, ReadErrorsOnHealthyFilesNeverCostProgress) {
    int runs = 0, bad = 0;
    for (const int error : {EIO, ENOSPC, EROFS, EMFILE}) {
        for (const char* op : {"open", "read"}) {
            for (const char* file : kFiles) {
                for (const bool passing : {true, false}) {
                    const std::string what = std::string(op) + " " + file + " errno " + std::to_string(error) +
                                             (passing ? " once" : " always");
                    const fs::path dir = fresh();
                    const Probe run =
                        runProbe(dir, "load",
                                 shimEnv("QV_SHIM_FAULT=" + std::string(op) + ":" + std::to_string(error) + ":" + file +
                                         (passing ? " QV_SHIM_FAULT_TIMES=1" : "")));
                    ++runs;
                    std::string wrong;
                    if (run.code != 0) wrong += "exit " + std::to_string(run.code) + "; ";
                    if (std::atoi(run.get("injected").c_str()) == 0) wrong += "no fault met; ";
                    for (const auto& name : setAside(dir)) wrong += "set aside: " + name + "; ";
                    if (passing) {
                        // Retried: the run had the real state and saved the win.
                        if (run.get("coins") != "100" || run.get("stars") != "332")
                            wrong += "loaded coins " + run.get("coins") + " stars " + run.get("stars") + "; ";
                        wrong += check(dir, run);
                    } else {
                        if (readFile(dir / file) != seeded_.at(file))
                            wrong += std::string(file) + " was written over; ";
                        if (run.get(file) != "failed") wrong += "a refused save said ok; ";
                        const Probe shown = runProbe(dir, "show");
                        if (shown.get("stars").rfind("332", 0) != 0) wrong += "stars " + shown.get("stars") + "; ";
                        if (std::atoi(shown.get("coins").c_str()) < 100) wrong += "coins " + shown.get("coins") + "; ";
                    }
                    EXPECT_EQ(wrong, "") << what << "\n" << run.out;
                    bad += !wrong.empty();
                }
            }
        }
    }
    std::printf("load faults injected: %d runs, bad outcomes: %d\n", runs, bad);
}

}  // namespace
}  // namespace qv
