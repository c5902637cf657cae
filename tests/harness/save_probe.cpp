// One run of the save path for the fault tests, under the syscall shim:
//   quorvel-save-probe DIR seed    two generations of a known state (coins 100, stars 3 3 2)
//   quorvel-save-probe DIR save    load, then (armed) one win's saves: coins +10, one more level
//   quorvel-save-probe DIR load    (armed) load, then one win's saves
//   quorvel-save-probe DIR show    load and print the state
// It prints what it loaded and what each save reported, one "key value" a line.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/Context.h"
#include "platform/core/Random.h"
#include "platform/io/Prefs.h"
#include "platform/io/Storage.h"
#include "state/DataHolder.h"

namespace {

void arm(int on) {
    using Arm = void (*)(int);
    if (auto f = reinterpret_cast<Arm>(dlsym(RTLD_DEFAULT, "qv_shim_arm"))) f(on);
}

long shimValue(const char* name) {
    using Get = long (*)();
    auto f = reinterpret_cast<Get>(dlsym(RTLD_DEFAULT, name));
    return f ? f() : -1;
}

void printState() {
    using qv::DataHolder;
    std::printf("coins %d\n", DataHolder::DataLight().coins);
    std::string stars;
    for (const int s : DataHolder::DataHeavy().levelsAndStarsCompleted) stars += std::to_string(s);
    std::printf("stars %s\n", stars.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    using namespace qv;
    if (argc != 3) {
        std::fprintf(stderr, "usage: quorvel-save-probe DIR seed|save|load|show\n");
        return 2;
    }
    const std::string mode = argv[2];
    const bool armLoad = mode == "load";
    if (armLoad) arm(1);
    Storage storage(argv[1], std::string(argv[1]) + "-cache");
    Prefs prefs(storage);
    ManualClock clock(*DateTime::parse("2024-06-01T12:00:00"));
    Random random(3);
    Context ctx;
    ctx.storage = &storage;
    ctx.prefs = &prefs;
    ctx.clock = &clock;
    ctx.random = &random;
    DataHolder::configure(ctx);
    DataHolder::DataLight();
    DataHolder::DataHeavy();
    if (armLoad) arm(0);
    std::printf("loaded\n");
    printState();

    if (mode == "seed") {
        for (int generation = 0; generation < 2; ++generation) {
            DataHolder::DataLight().coins = 100;
            DataHolder::DataHeavy().levelsAndStarsCompleted = {3, 3, 2};
            DataHolder::SaveLightData(false);
            DataHolder::SaveHeavyData(false);
        }
    } else if (mode == "save" || mode == "load") {
        arm(1);
        DataHolder::DataLight().coins += 10;
        DataHolder::DataHeavy().levelsAndStarsCompleted.push_back(1);
        DataHolder::SaveProgress();
        arm(0);
    }
    const auto& failed = storage.failedWrites();
    for (const char* f : {"GameDataLight.json", "GameDataHeavy.json", "prefs.json"})
        std::printf("%s %s\n", f, failed.count(storage.resolve(f)) ? "failed" : "ok");
    std::printf("calls %ld\ninjected %ld\n", shimValue("qv_shim_calls"), shimValue("qv_shim_injected"));
    DataHolder::reset();
    return 0;
}
