#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "economy/Purchaser.h"
#include "economy/TransactionDisplay.h"
#include "economy/TransactionManager.h"
#include "platform/core/Scene.h"
#include "platform/services/TestStore.h"
#include "support/StateFixture.h"

// Every file of the game reaches the disk through rename() (the atomic writes). This test
// program's own rename() counts the calls and, when armed, kills the process with SIGKILL right
// before or right after the chosen one: a kill at each moment a file changes.
namespace {
std::atomic<int> g_renames{0};
std::atomic<int> g_killAt{-1};
std::atomic<bool> g_killAfter{false};
}  // namespace

extern "C" int rename(const char* from, const char* to) {
    const int n = g_renames.fetch_add(1);
    if (n == g_killAt && !g_killAfter) ::kill(::getpid(), SIGKILL);
    const int r = static_cast<int>(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
    if (n == g_killAt && g_killAfter) ::kill(::getpid(), SIGKILL);
    return r;
}

namespace qv {
namespace {

constexpr int kStartCoins = 100;
constexpr int kPack = 1;  // 4600 coins
constexpr const char* kProduct = "qv_pack_2.99";

/// One run of the game's purchase side on the data dir: the store, the coin economy and the
/// purchaser in a scene, started as the main scene starts them.
struct GameRun {
    explicit GameRun(const std::filesystem::path& dir)
        : storage(dir / "data", dir / "cache"), prefs(storage), store(storage, clock) {
        DataHolder::reset();
        Purchaser::ResetStatics();
        ctx.storage = &storage;
        ctx.prefs = &prefs;
        ctx.clock = &clock;
        ctx.random = &random;
        ctx.purchases = &store;
        DataHolder::configure(ctx);
        scene = std::make_unique<Scene>("MainMenu", &ctx);
        Object& shop = scene->addRoot("TransactionManager");
        shop.add<TransactionManager>();
        shop.add<TransactionDisplay>();
        purchaser = &shop.add<Purchaser>();
        scene->frame(1.f / 60.f);  // creation, then the first frame: the store starts and redelivers
    }
    ~GameRun() {
        scene.reset();
        DataHolder::reset();
        Purchaser::ResetStatics();
    }
    int coins() { return DataHolder::DataLight().coins; }
    void buy() {
        purchaser->BuyConsumable(kProduct);
        store.ConfirmPurchase();
    }

    ManualClock clock{*DateTime::parse("2024-03-05T18:07:45")};
    Random random{3};
    Storage storage;
    Prefs prefs;
    TestStore store;
    Context ctx;
    std::unique_ptr<Scene> scene;
    Purchaser* purchaser = nullptr;
};

/// A data dir whose save holds the starting coins.
void seed(const std::filesystem::path& dir) {
    GameRun run(dir);
    DataHolder::DataLight().coins = kStartCoins;
    DataHolder::SaveLightData(false);
}

/// Runs `body` in a child process and returns how it ended: its exit code, or -signal.
template <class F>
int inChild(F&& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

TEST(PurchaseKillTest, AKillAtAnyMomentOfAPurchaseCreditsThePackExactlyOnce) {
    const int pack = TransactionManager::packCoins[kPack];
    // How many file changes a whole purchase makes.
    int renames = 0;
    {
        test::TempDir dir;
        seed(dir.path());
        const int before = g_renames.load();
        GameRun run(dir.path());
        run.buy();
        renames = g_renames.load() - before;
        EXPECT_EQ(run.coins(), kStartCoins + pack);
    }
    ASSERT_GE(renames, 4);

    int credited = 0;
    for (int at = 0; at < renames; ++at)
        for (bool after : {false, true}) {
            SCOPED_TRACE(testing::Message() << "kill " << (after ? "after" : "before") << " file change " << at);
            test::TempDir dir;
            seed(dir.path());
            const int end = inChild([&] {
                GameRun run(dir.path());
                g_killAt = g_renames.load() + at;
                g_killAfter = after;
                run.buy();
            });
            EXPECT_EQ(end, -SIGKILL);
            // The next start finishes whatever the kill left, and the one after changes nothing.
            for (int start = 0; start < 2; ++start) {
                GameRun next(dir.path());
                const auto& entries = next.store.ledger().entries();
                const bool recorded = !entries.empty();
                EXPECT_TRUE(next.store.ledger().pending().empty());
                EXPECT_EQ(next.coins(), kStartCoins + (recorded ? pack : 0)) << "start " << start;
                if (start == 0 && recorded) ++credited;
            }
        }
    // Once the store has recorded the payment, every later kill still pays.
    EXPECT_GE(credited, 2 * renames - 3);
}

}  // namespace
}  // namespace qv
