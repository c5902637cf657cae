#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

/// The app's persistent data dir and temporary cache dir, with whole-file reads and crash-safe
/// whole-file writes. Relative paths are taken inside the data dir. Ordinary I/O failures are
/// reported as false / nullopt, never thrown.
class Storage {
public:
    /// Both directories are created if missing (a failure shows in ready()).
    Storage(std::filesystem::path dataDir, std::filesystem::path cacheDir);

    const std::filesystem::path& dataDir() const { return dataDir_; }
    const std::filesystem::path& cacheDir() const { return cacheDir_; }
    /// Both directories exist.
    bool ready() const { return ready_; }

    /// A relative path resolved inside the data dir; an absolute one unchanged.
    std::filesystem::path resolve(const std::filesystem::path& path) const;
    bool exists(const std::filesystem::path& path) const;

    /// The whole file as bytes; nothing if it is missing or cannot be read.
    std::optional<std::string> readWhole(const std::filesystem::path& path) const;

    /// Replaces the file so that at every moment (a crash or kill included) it holds either the
    /// old or the new bytes: temp file in the same dir, write, fsync, rename over, fsync the dir.
    /// The previous generation, if any, is kept as "<file>.bak" before it is replaced.
    bool writeAtomic(const std::filesystem::path& path, std::string_view bytes);

    /// Moves an unreadable file out of the way as "<file>.unreadable-<n>" with the first n that is
    /// free, so it is never overwritten. Returns the new name; nothing if there was no file or the
    /// rename failed.
    std::optional<std::filesystem::path> keepAside(const std::filesystem::path& path);

    /// "<file>.bak", where writeAtomic keeps the previous generation.
    static std::filesystem::path backupPath(const std::filesystem::path& path);

private:
    std::filesystem::path dataDir_;
    std::filesystem::path cacheDir_;
    bool ready_ = false;
};

}  // namespace qv
