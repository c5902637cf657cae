#include "platform/io/Storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace qv {

namespace fs = std::filesystem;

namespace {

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

/// Writes bytes to a new file and makes them durable before anyone renames it into place.
bool writeDurable(const fs::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes);
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ok;
}

void syncDir(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

fs::path withSuffix(const fs::path& path, const std::string& suffix) {
    fs::path out = path;
    out += suffix;
    return out;
}

}  // namespace

Storage::Storage(fs::path dataDir, fs::path cacheDir) : dataDir_(std::move(dataDir)), cacheDir_(std::move(cacheDir)) {
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    const bool dataOk = fs::is_directory(dataDir_, ec);
    fs::create_directories(cacheDir_, ec);
    ready_ = dataOk && fs::is_directory(cacheDir_, ec);
}

fs::path Storage::resolve(const fs::path& path) const { return path.is_absolute() ? path : dataDir_ / path; }

bool Storage::exists(const fs::path& path) const {
    std::error_code ec;
    return fs::exists(resolve(path), ec);
}

fs::path Storage::backupPath(const fs::path& path) { return withSuffix(path, ".bak"); }

std::optional<std::string> Storage::readWhole(const fs::path& path) const {
    const fs::path full = resolve(path);
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) return std::nullopt;
    std::FILE* f = std::fopen(full.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string out;
    char buf[16384];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return out;
}

bool Storage::writeAtomic(const fs::path& path, std::string_view bytes) {
    const fs::path target = resolve(path);
    const fs::path dir = target.parent_path();
    std::error_code ec;
    if (!dir.empty()) fs::create_directories(dir, ec);

    // A temp left by a killed write is simply truncated and reused.
    const fs::path tmp = withSuffix(target, ".tmp");
    if (!writeDurable(tmp, bytes)) {
        ::unlink(tmp.c_str());
        return false;
    }

    if (fs::is_regular_file(target, ec)) {
        // The backup is swapped in whole as well: a second name for the current file (or a copy
        // where hard links are not allowed), renamed over the old backup. The current file itself
        // is never moved away, so there is always a readable generation under its own name.
        const fs::path bak = backupPath(target);
        const fs::path bakTmp = withSuffix(bak, ".tmp");
        ::unlink(bakTmp.c_str());
        bool haveBakTmp = ::link(target.c_str(), bakTmp.c_str()) == 0;
        if (!haveBakTmp) {
            if (auto old = readWhole(target)) haveBakTmp = writeDurable(bakTmp, *old);
        }
        // A backup that cannot be made must not stop the save itself.
        if (haveBakTmp && ::rename(bakTmp.c_str(), bak.c_str()) != 0) ::unlink(bakTmp.c_str());
    }

    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    syncDir(dir);
    return true;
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

}  // namespace qv
