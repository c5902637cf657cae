// prefs.json as found on disk: the store loads it or sets it aside and starts from its backup or
// empty, and whatever it holds survives its own save and a fresh load.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "platform/io/Prefs.h"
#include "platform/io/Storage.h"

namespace {
/// Memory-backed where there is such a place: every save syncs, and tmpfs makes that free.
std::filesystem::path scratchBase() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

std::filesystem::path scratchDir() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (scratchBase() / "quorvel-fuzz-prefs-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return std::filesystem::path(pattern);
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qv;
    const auto dir = scratchDir() / "data";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "prefs.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Storage storage(dir, scratchDir() / "cache");
    Prefs prefs(storage);
    const auto held = prefs.values();
    QV_FUZZ_CHECK(prefs.save());
    Prefs again(storage);
    QV_FUZZ_CHECK(again.values() == held);
    return 0;
}
