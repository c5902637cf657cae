#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

/// The app's persistent data dir and temporary cache dir, with whole-file reads and crash-safe
/// whole-file writes. Relative paths are taken inside the data dir. Ordinary I/O failures are
/// reported as false / nullopt, never thrown.
///
/// Files are created 0600 and a data dir made here 0700: saves are the player's own.
class Storage {
public:
    /// Both directories are created if missing (a failure shows in ready()). Relative
    /// directories are made absolute against the working directory at construction.
    Storage(std::filesystem::path dataDir, std::filesystem::path cacheDir);

    const std::filesystem::path& dataDir() const { return dataDir_; }
    const std::filesystem::path& cacheDir() const { return cacheDir_; }
    /// Both directories exist.
    bool ready() const { return ready_; }

    /// A relative path resolved inside the data dir; an absolute one unchanged.
    std::filesystem::path resolve(const std::filesystem::path& path) const;
    bool exists(const std::filesystem::path& path) const;

    /// What a whole-file read found. Only `Ok` means the bytes are the file's whole content;
    /// `Failed` is an I/O error (open refused, read error) that persisted over a few attempts,
    /// which says nothing about the file's content.
    struct ReadResult {
        enum class Status { Ok, Missing, Failed };
        Status status = Status::Missing;
        std::string bytes;
        int error = 0;  // errno of a failure
        bool ok() const { return status == Status::Ok; }
    };
    ReadResult read(const std::filesystem::path& path) const;
    /// The whole file as bytes; nothing if it is missing or cannot be read.
    std::optional<std::string> readWhole(const std::filesystem::path& path) const;

    /// Replaces the file so that at every moment (a crash or kill included) it holds either the
    /// old or the new bytes: a temp file of its own in the same dir, write, fsync, rename over,
    /// fsync the dir. The previous generation, if any, is kept as "<file>.bak" before it is
    /// replaced. False when any step of that failed (a failed dir fsync included: the new file
    /// may not survive a power cut) or the file is protected (protectFromWrites); the failure is
    /// reported on stderr once per file and cause.
    bool writeAtomic(const std::filesystem::path& path, std::string_view bytes);

    /// One file of a grouped write.
    struct FileWrite {
        std::filesystem::path path;
        std::string_view bytes;
    };
    /// Replaces several files, each as writeAtomic does, sharing the directory fsync: every new
    /// file is written and fsynced first, then each is renamed into place in the given order,
    /// then each directory is fsynced once. Every file on its own holds the old or the new bytes
    /// at every moment; a failure is recorded per file (failedWrites) and does not stop the
    /// others. True when all of them were saved.
    bool writeAtomicAll(const std::vector<FileWrite>& files);

    /// A file that could not be read (an I/O error, not bad content) is never written over in
    /// this run: what is on disk may be newer than anything in memory.
    void protectFromWrites(const std::filesystem::path& path, int error);
    bool isProtected(const std::filesystem::path& path) const;
    /// Files whose latest write failed (or was refused), by full path.
    const std::set<std::filesystem::path>& failedWrites() const { return failedWrites_; }

    /// Moves an unreadable file out of the way as "<file>.unreadable-<n>" with the first n that is
    /// free, so it is never overwritten. Returns the new name; nothing if there was no file or the
    /// rename failed.
    std::optional<std::filesystem::path> keepAside(const std::filesystem::path& path);

    /// Removes temp files that killed writes left in the data dir. Call only while holding the
    /// data dir's lock, so no other run's write in flight is touched. Returns how many went.
    int removeLeftovers();

    /// "<file>.bak", where writeAtomic keeps the previous generation.
    static std::filesystem::path backupPath(const std::filesystem::path& path);

    /// Empty when `dir` can serve as the data dir (it is created if missing); otherwise one line
    /// saying why not ("is not a directory", "cannot be created: ...", "is not writable").
    static std::string checkUsableDir(const std::filesystem::path& dir);

private:
    bool fail(const std::filesystem::path& target, const char* step, int error);
    std::filesystem::path tempName(const std::filesystem::path& target);

    std::filesystem::path dataDir_;
    std::filesystem::path cacheDir_;
    bool ready_ = false;
    unsigned tempSeq_ = 0;
    std::set<std::filesystem::path> protected_;
    std::set<std::filesystem::path> failedWrites_;
    /// Causes already said on stderr: "file|step|errno".
    std::set<std::string> reported_;
};

}  // namespace qv
