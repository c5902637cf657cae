#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <thread>

#include "state/DataHolder.h"
#include "support/StateFixture.h"

namespace qv {
namespace {

using test::TempDir;

struct Progress {
    int coins = 0;
    int levels = 0;
};

/// One run of the app on `dir`: the state it loads, through the full recovery path.
Progress loadFresh(const std::filesystem::path& dir, ManualClock& clock, Random& random) {
    DataHolder::reset();
    Storage storage(dir, dir / "cache");
    Prefs prefs(storage);
    Context ctx;
    ctx.storage = &storage;
    ctx.prefs = &prefs;
    ctx.clock = &clock;
    ctx.random = &random;
    DataHolder::configure(ctx);
    Progress p{DataHolder::DataLight().coins, static_cast<int>(DataHolder::DataHeavy().levelsAndStarsCompleted.size())};
    EXPECT_EQ(DataHolder::DataLight().lives, 20);
    DataHolder::reset();
    return p;
}

/// The child: load, then win a level and save both records over and over, reporting each
/// completed pair of saves through the pipe. It never returns.
[[noreturn]] void saveForever(const std::filesystem::path& dir, int reportFd) {
    try {
        DataHolder::reset();
        Storage storage(dir, dir / "cache");
        Prefs prefs(storage);
        ManualClock clock(*DateTime::parse("2024-06-01T12:00:00"));
        Random random(3);
        Context ctx;
        ctx.storage = &storage;
        ctx.prefs = &prefs;
        ctx.clock = &clock;
        ctx.random = &random;
        DataHolder::configure(ctx);
        SeriaDataLight& d = DataHolder::DataLight();
        SeriaDataHeavy& h = DataHolder::DataHeavy();
        const Progress ready{-1, -1};
        if (::write(reportFd, &ready, sizeof ready) != static_cast<ssize_t>(sizeof ready)) _exit(4);
        for (;;) {
            d.coins += 1;
            d.zephName.assign(static_cast<size_t>(d.coins % 50), "ab12");  // the file's size varies too
            h.levelsAndStarsCompleted.push_back(1 + d.coins % 3);
            DataHolder::SaveLightData(false);
            DataHolder::SaveHeavyData(false);
            const Progress p{d.coins, static_cast<int>(h.levelsAndStarsCompleted.size())};
            if (::write(reportFd, &p, sizeof p) != static_cast<ssize_t>(sizeof p)) _exit(4);
        }
    } catch (...) {
        _exit(3);
    }
}

// A save killed at any moment leaves each file holding either the generation before or the one
// being written: never garbage, never a fresh record in place of real progress.
TEST(CrashSafetyTest, SavesKilledAtRandomMomentsLoseNothing) {
    TempDir tmp;
    const std::filesystem::path dir = tmp.path() / "data";
    ManualClock clock(*DateTime::parse("2024-06-01T12:00:00"));
    Random random(11);
    std::mt19937 rng(12345);
    // How long a child may run before its kill. It adapts to the machine: a slow disk (or many
    // tests syncing at once) gets longer runs, so the kills keep landing between and inside the
    // saves rather than mostly before the first one.
    double maxDelayUs = 6000;

    Progress known;  // what is durably on disk, as the last check saw it
    int killsAfterASave = 0;
    int kill = 0;
    for (; kill < 220 || (killsAfterASave < 100 && kill < 1000); ++kill) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            saveForever(dir, fds[1]);
        }
        ::close(fds[1]);
        // The kill is timed from the end of the child's start-up, so a slow machine still gets
        // its kills spread over the saves rather than over process start.
        Progress p;
        ASSERT_EQ(::read(fds[0], &p, sizeof p), static_cast<ssize_t>(sizeof p));
        ASSERT_EQ(p.coins, -1);
        const int delayUs = std::uniform_int_distribution<int>(0, static_cast<int>(maxDelayUs))(rng);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself, status " << status;

        Progress reported = known;
        int reports = 0;
        while (::read(fds[0], &p, sizeof p) == static_cast<ssize_t>(sizeof p)) {
            reported = p;
            ++reports;
        }
        ::close(fds[0]);
        if (reports > 0) ++killsAfterASave;
        maxDelayUs = reports == 0 ? std::min(maxDelayUs * 1.2, 100000.0) : std::max(maxDelayUs * 0.95, 2000.0);

        // Whatever was reported is on disk; at most the one save in flight may also have landed.
        const Progress loaded = loadFresh(dir, clock, random);
        ASSERT_TRUE(loaded.coins == reported.coins || loaded.coins == reported.coins + 1)
            << "kill " << kill << ": coins " << loaded.coins << ", reported " << reported.coins;
        ASSERT_TRUE(loaded.levels == reported.levels || loaded.levels == reported.levels + 1)
            << "kill " << kill << ": levels " << loaded.levels << ", reported " << reported.levels;
        known = loaded;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().string().find("unreadable"), std::string::npos) << entry.path();
    // The kills did land while saves were running, not only before the first one.
    RecordProperty("kills", kill);
    RecordProperty("killsAfterASave", killsAfterASave);
    EXPECT_GE(killsAfterASave, 100);
}

}  // namespace
}  // namespace qv
