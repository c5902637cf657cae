#pragma once

#include <filesystem>
#include <string>

namespace qv {

/// An advisory lock on the data dir ("<dir>/.lock", flock), held for the life of the object, so
/// that two copies of the game never write the same saves. The lock goes with the process: a
/// killed run leaves nothing that blocks the next one.
class DataDirLock {
public:
    explicit DataDirLock(const std::filesystem::path& dir);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    bool held() const { return fd_ >= 0; }
    /// Why the lock is not held: another copy has it, or the lock file cannot be opened.
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

}  // namespace qv
