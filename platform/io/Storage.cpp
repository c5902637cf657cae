#include "platform/io/Storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

namespace qv {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kFileMode = 0600;
constexpr mode_t kDirMode = 0700;
/// A read that fails is tried this often before it counts as failed: a passing EIO or a moment
/// without free descriptors must not make a healthy save look damaged.
constexpr int kReadAttempts = 3;
/// Temp names are "<file>.tmp-<pid>-<n>"; anything with this marker is a temp of some run.
constexpr const char* kTempMarker = ".tmp";

int closeKeepingErrno(int fd) {
    const int saved = errno;
    const int rc = ::close(fd);
    errno = saved;
    return rc;
}

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

/// Writes bytes to a file of our own that did not exist (never through a link planted under its
/// name) and makes them durable before anyone renames it into place. On failure errno says why
/// and `step` which step failed.
bool writeDurable(const fs::path& path, std::string_view bytes, const char*& step) {
    step = "open";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    if (fd < 0) return false;
    step = "write";
    if (!writeAll(fd, bytes)) {
        closeKeepingErrno(fd);
        return false;
    }
    step = "fsync";
    if (::fsync(fd) != 0) {
        closeKeepingErrno(fd);
        return false;
    }
    step = "close";
    return ::close(fd) == 0;
}

bool syncDir(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    if (::fsync(fd) != 0) {
        closeKeepingErrno(fd);
        return false;
    }
    return ::close(fd) == 0;
}

fs::path withSuffix(const fs::path& path, const std::string& suffix) {
    fs::path out = path;
    out += suffix;
    return out;
}

/// One attempt at reading the whole file.
Storage::ReadResult readOnce(const fs::path& path) {
    Storage::ReadResult r;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        r.error = errno;
        r.status = errno == ENOENT || errno == ENOTDIR ? Storage::ReadResult::Status::Missing
                                                       : Storage::ReadResult::Status::Failed;
        return r;
    }
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            r.error = errno;
            r.status = Storage::ReadResult::Status::Failed;
            r.bytes.clear();
            ::close(fd);
            return r;
        }
        r.bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    r.status = Storage::ReadResult::Status::Ok;
    return r;
}

bool makeDir(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
    if (dir.has_parent_path() && dir.parent_path() != dir) fs::create_directories(dir.parent_path(), ec);
    if (::mkdir(dir.c_str(), kDirMode) == 0) return true;
    return errno == EEXIST && fs::is_directory(dir, ec);
}

}  // namespace

Storage::Storage(fs::path dataDir, fs::path cacheDir) {
    std::error_code ec;
    dataDir_ = dataDir.is_absolute() || dataDir.empty() ? dataDir : fs::absolute(dataDir, ec);
    cacheDir_ = cacheDir.is_absolute() || cacheDir.empty() ? cacheDir : fs::absolute(cacheDir, ec);
    const bool dataOk = makeDir(dataDir_);
    if (dataOk) {
        // A data dir that an older version made world-readable is tightened once it is plainly ours.
        struct stat st {};
        if (::stat(dataDir_.c_str(), &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0 &&
            (fs::exists(dataDir_ / "prefs.json", ec) || fs::exists(dataDir_ / "GameDataLight.json", ec)))
            ::chmod(dataDir_.c_str(), st.st_mode & 0700);
    }
    // The cache dir is only made beside a data dir that works.
    ready_ = dataOk && makeDir(cacheDir_);
}

fs::path Storage::resolve(const fs::path& path) const { return path.is_absolute() ? path : dataDir_ / path; }

bool Storage::exists(const fs::path& path) const {
    std::error_code ec;
    return fs::exists(resolve(path), ec);
}

fs::path Storage::backupPath(const fs::path& path) { return withSuffix(path, ".bak"); }

Storage::ReadResult Storage::read(const fs::path& path) const {
    const fs::path full = resolve(path);
    ReadResult r;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5 * attempt));
        r = readOnce(full);
        if (r.status != ReadResult::Status::Failed) return r;
    }
    return r;
}

std::optional<std::string> Storage::readWhole(const fs::path& path) const {
    ReadResult r = read(path);
    if (!r.ok()) return std::nullopt;
    return std::move(r.bytes);
}

void Storage::protectFromWrites(const fs::path& path, int error) {
    const fs::path full = resolve(path);
    if (!protected_.insert(full).second) return;
    std::fprintf(stderr, "quorvel: cannot read %s (%s); the game goes on with what it has, without saving over it\n",
                 full.c_str(), std::strerror(error));
}

bool Storage::isProtected(const fs::path& path) const { return protected_.count(resolve(path)) > 0; }

bool Storage::fail(const fs::path& target, const char* step, int error) {
    failedWrites_.insert(target);
    const std::string cause = target.string() + "|" + step + "|" + std::to_string(error);
    if (reported_.insert(cause).second) {
        std::fprintf(stderr, "quorvel: could not save %s (%s: %s); kept in memory, tried again at the next save\n",
                     target.c_str(), step, error ? std::strerror(error) : "refused");
    }
    return false;
}

fs::path Storage::tempName(const fs::path& target) {
    return withSuffix(target,
                      std::string(kTempMarker) + "-" + std::to_string(::getpid()) + "-" + std::to_string(++tempSeq_));
}

bool Storage::writeAtomic(const fs::path& path, std::string_view bytes) { return writeAtomicAll({{path, bytes}}); }

bool Storage::writeAtomicAll(const std::vector<FileWrite>& files) {
    struct Pending {
        fs::path target;
        fs::path tmp;
        bool ok = false;
    };
    std::vector<Pending> pending(files.size());
    bool all = true;

    // The new bytes of every file, durable under temp names of their own.
    for (size_t i = 0; i < files.size(); ++i) {
        Pending& p = pending[i];
        p.target = resolve(files[i].path);
        if (protected_.count(p.target)) {
            all = fail(p.target, "write refused, the file could not be read", 0);
            continue;
        }
        const fs::path dir = p.target.parent_path();
        if (!dir.empty()) makeDir(dir);
        const char* step = "open";
        bool written = false;
        // A name of ours that is somehow taken (a run with our pid long ago) just moves on to the next.
        for (int tries = 0; tries < 8; ++tries) {
            p.tmp = tempName(p.target);
            written = writeDurable(p.tmp, files[i].bytes, step);
            if (written || !(errno == EEXIST && std::strcmp(step, "open") == 0)) break;
        }
        if (!written) {
            const int error = errno;
            if (std::strcmp(step, "open") != 0) ::unlink(p.tmp.c_str());
            all = fail(p.target, step, error);
            continue;
        }
        p.ok = true;
    }

    // Into place, one after another.
    std::vector<fs::path> dirs;
    for (Pending& p : pending) {
        if (!p.ok) continue;
        std::error_code ec;
        if (fs::is_regular_file(p.target, ec)) {
            // The backup is swapped in whole as well: a second name for the current file (or a copy
            // where hard links are not allowed), renamed over the old backup. The current file
            // itself is never moved away, so there is always a readable generation under its name.
            const fs::path bak = backupPath(p.target);
            const fs::path bakTmp = tempName(bak);
            bool haveBakTmp = ::link(p.target.c_str(), bakTmp.c_str()) == 0;
            if (!haveBakTmp) {
                const char* ignored = nullptr;
                if (auto old = readWhole(p.target)) haveBakTmp = writeDurable(bakTmp, *old, ignored);
                if (!haveBakTmp) ::unlink(bakTmp.c_str());
            }
            // A backup that cannot be made must not stop the save itself.
            if (haveBakTmp && ::rename(bakTmp.c_str(), bak.c_str()) != 0) ::unlink(bakTmp.c_str());
        }
        if (::rename(p.tmp.c_str(), p.target.c_str()) != 0) {
            const int error = errno;
            ::unlink(p.tmp.c_str());
            p.ok = false;
            all = fail(p.target, "rename", error);
            continue;
        }
        const fs::path dir = p.target.parent_path();
        if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
    }

    // The renames made durable: one fsync per directory covers every file renamed into it.
    for (const fs::path& dir : dirs) {
        if (syncDir(dir)) continue;
        const int error = errno;
        for (Pending& p : pending)
            if (p.ok && p.target.parent_path() == dir) {
                p.ok = false;
                all = fail(p.target, "directory fsync", error);
            }
    }

    for (const Pending& p : pending) {
        if (!p.ok || !failedWrites_.erase(p.target)) continue;
        // Saving works again: a later failure of the same kind is worth saying again.
        const std::string prefix = p.target.string() + "|";
        for (auto it = reported_.lower_bound(prefix); it != reported_.end() && it->rfind(prefix, 0) == 0;)
            it = reported_.erase(it);
        std::fprintf(stderr, "quorvel: %s saved again\n", p.target.c_str());
    }
    return all;
}

std::optional<fs::path> Storage::keepAside(const fs::path& path) {
    const fs::path from = resolve(path);
    std::error_code ec;
    if (!fs::exists(from, ec)) return std::nullopt;
    for (int n = 1; n < 100000; ++n) {
        const fs::path to = withSuffix(from, ".unreadable-" + std::to_string(n));
        if (fs::exists(to, ec)) continue;
        // link() refuses to replace an existing name, so nothing kept earlier is ever overwritten.
        if (::link(from.c_str(), to.c_str()) == 0) {
            if (::unlink(from.c_str()) != 0) return std::nullopt;
        } else if (errno == EEXIST) {
            continue;
        } else if (::rename(from.c_str(), to.c_str()) != 0) {
            return std::nullopt;
        }
        syncDir(from.parent_path());
        return to;
    }
    return std::nullopt;
}

int Storage::removeLeftovers() {
    int removed = 0;
    DIR* d = ::opendir(dataDir_.c_str());
    if (!d) return 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        const size_t at = name.rfind(kTempMarker);
        if (at == std::string::npos || at == 0) continue;
        const std::string rest = name.substr(at + std::strlen(kTempMarker));
        // "<file>.tmp" (older versions) and "<file>.tmp-<pid>-<n>"; unlink takes a planted link
        // itself away, never what it points at.
        if (!rest.empty() && rest.rfind('-', 0) != 0) continue;
        if (::unlinkat(::dirfd(d), e->d_name, 0) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}

std::string Storage::checkUsableDir(const fs::path& dir) {
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) return "is not a directory";
    if (!makeDir(dir)) return std::string("cannot be created: ") + std::strerror(errno);
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return std::string("is not writable: ") + std::strerror(errno);
    return {};
}

}  // namespace qv
