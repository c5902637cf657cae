#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/Context.h"
#include "platform/core/Random.h"
#include "platform/io/Prefs.h"
#include "platform/io/Storage.h"
#include "state/DataHolder.h"
#include "state/PlayerSettings.h"

namespace qv::test {

/// A fresh temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

/// The game-state store on a temporary data dir, with a manual clock and a seeded random source.
/// restart() is a new run of the app on the same files: fresh Storage and Prefs, and the static
/// store back to its process-start values.
class StateFixture : public ::testing::Test {
protected:
    void SetUp() override { restart(); }
    void TearDown() override {
        DataHolder::reset();
        PlayerSettings::current() = {};
    }

    void restart() {
        DataHolder::reset();
        prefs.reset();
        storage = std::make_unique<Storage>(dir.path() / "data", dir.path() / "cache");
        prefs = std::make_unique<Prefs>(*storage);
        ctx.clock = &clock;
        ctx.random = &random;
        ctx.storage = storage.get();
        ctx.prefs = prefs.get();
        DataHolder::configure(ctx);
        PlayerSettings::current() = PlayerSettings::load(*storage);
    }

    std::filesystem::path dataPath(const std::string& name) const { return dir.path() / "data" / name; }

    TempDir dir;
    ManualClock clock{*DateTime::parse("2024-03-05T18:07:45")};
    Random random{7};
    std::unique_ptr<Storage> storage;
    std::unique_ptr<Prefs> prefs;
    Context ctx;
};

}  // namespace qv::test
