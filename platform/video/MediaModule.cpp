/*
 * Finds the media module, checks it and hands out its function table. LoadMediaModule tries the
 * paths of candidates() in order under a mutex and publishes the first table that passes in
 * `loaded`, which MediaModuleLoaded reads without locking. A failed search is remembered by its
 * reason, so later calls report it again without touching the disk.
 */
#include "platform/video/MediaModule.h"

#include <dlfcn.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <vector>

#ifndef QV_MEDIA_MODULE_NAME
#define QV_MEDIA_MODULE_NAME "quorvel-media.so"
#endif

namespace qv {

namespace {

std::atomic<const MediaApi*> loaded{nullptr};

std::vector<std::filesystem::path> candidates() {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path dir = exe.parent_path();
        out.push_back(dir / QV_MEDIA_MODULE_NAME);
        // For /opt/game/bin/app this looks in /opt/game/lib/quorvel, next to the bin directory.
        out.push_back(dir.parent_path() / "lib" / "quorvel" / QV_MEDIA_MODULE_NAME);
    }
#ifdef QV_MEDIA_MODULE_PATH
    out.emplace_back(QV_MEDIA_MODULE_PATH);
#endif
    return out;
}

}  // namespace

bool MediaModuleLoaded() { return loaded.load() != nullptr; }

const MediaApi* LoadMediaModule(std::string* error) {
    if (const MediaApi* api = loaded.load()) return api;
    static std::mutex m;
    static std::string reason;
    std::lock_guard lock(m);
    // Another thread may have loaded the module while this one waited for the lock.
    if (const MediaApi* api = loaded.load()) return api;
    if (reason.empty()) {
        std::string tried;
        for (const std::filesystem::path& p : candidates()) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(p, ec)) continue;
            // Kept for the rest of the run: the decoders and encoders it made live in it.
            void* handle = dlopen(p.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                tried += std::string(tried.empty() ? "" : "; ") + dlerror();
                continue;
            }
            auto entry = reinterpret_cast<const MediaApi* (*)()>(dlsym(handle, "qv_media_api"));
            const MediaApi* api = entry ? entry() : nullptr;
            // The version is compared before the function pointers are looked at, since a table of
            // another version may be laid out differently.
            if (!api || api->version != MediaApi::kVersion || !api->openRecorder || !api->decode) {
                tried += std::string(tried.empty() ? "" : "; ") + p.string() + " is not this game's media module";
                dlclose(handle);
                continue;
            }
            // Stored only after the checks, so a reader that takes no lock sees either null or a
            // table that passed them.
            loaded.store(api);
            return api;
        }
        reason =
            "video is not available: " + (tried.empty() ? std::string("no ") + QV_MEDIA_MODULE_NAME + " found" : tried);
    }
    if (error) *error = reason;
    return nullptr;
}

}  // namespace qv
