// A preload shim for the save tests: it counts the file system calls a process makes while it is
// armed, and either kills the process at the Nth one or makes chosen calls fail with an errno.
//
//   QV_SHIM_KILL_AT=N            SIGKILL just before the Nth armed call
//   QV_SHIM_FAULT=OP:ERRNO:TEXT  armed calls OP on a path containing TEXT fail with ERRNO
//                                (OP: open read write fsync rename dirfsync; ERRNO a number)
//   QV_SHIM_FAULT_TIMES=K        only the first K matching calls fail (default: all)
//
// The process arms it through qv_shim_arm(1) (found with dlsym), so start-up and exit stay out
// of the count. A dir fsync counts as a call on every file renamed since the last one: the files
// it makes durable.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#define MAX_FDS 4096
#define PATH_LEN 512

static int armed;
static long calls;
static long injected;
static long killAt = -1;
static char faultOp[16];
static int faultErrno;
static char faultText[PATH_LEN];
static long faultTimes = -1;
static char fdPath[MAX_FDS][PATH_LEN];
static unsigned char fdIsDir[MAX_FDS];
static char renamedSince[PATH_LEN * 8];
static int configured;

static void configure(void) {
    if (configured) return;
    configured = 1;
    const char* k = getenv("QV_SHIM_KILL_AT");
    if (k && *k) killAt = atol(k);
    const char* f = getenv("QV_SHIM_FAULT");
    if (f && *f) {
        const char* c1 = strchr(f, ':');
        const char* c2 = c1 ? strchr(c1 + 1, ':') : NULL;
        if (c1 && c2 && (size_t)(c1 - f) < sizeof faultOp) {
            memcpy(faultOp, f, (size_t)(c1 - f));
            faultErrno = atoi(c1 + 1);
            snprintf(faultText, sizeof faultText, "%s", c2 + 1);
        }
    }
    const char* t = getenv("QV_SHIM_FAULT_TIMES");
    if (t && *t) faultTimes = atol(t);
}

void qv_shim_arm(int on) {
    configure();
    armed = on;
}
long qv_shim_calls(void) { return calls; }
long qv_shim_injected(void) { return injected; }

/// Counts an armed call; kills at the chosen one; true when this call is to fail.
static int intercept(const char* op, const char* path) {
    if (!armed) return 0;
    ++calls;
    if (killAt > 0 && calls == killAt) raise(SIGKILL);
    if (!faultOp[0] || strcmp(op, faultOp) != 0 || !path || !strstr(path, faultText)) return 0;
    if (faultTimes >= 0 && injected >= faultTimes) return 0;
    ++injected;
    errno = faultErrno;
    return 1;
}

static const char* pathOf(int fd) { return fd >= 0 && fd < MAX_FDS ? fdPath[fd] : NULL; }

static void remember(int fd, const char* path, int flags) {
    if (fd < 0 || fd >= MAX_FDS) return;
    snprintf(fdPath[fd], PATH_LEN, "%s", path ? path : "");
    fdIsDir[fd] = (flags & O_DIRECTORY) != 0;
}

#define REAL(name)                          \
    static __typeof__(&name) real_##name;   \
    if (!real_##name) real_##name = (__typeof__(&name))dlsym(RTLD_NEXT, #name)

static int openCommon(const char* sym, int dirfd, const char* path, int flags, mode_t mode) {
    typedef int (*openat_t)(int, const char*, int, ...);
    static openat_t realOpenat;
    if (!realOpenat) realOpenat = (openat_t)dlsym(RTLD_NEXT, "openat");
    (void)sym;
    if (intercept((flags & O_DIRECTORY) ? "opendir" : "open", path)) return -1;
    const int fd = realOpenat(dirfd, path, flags, mode);
    remember(fd, path, flags);
    return fd;
}

int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = (mode_t)va_arg(ap, int);
        va_end(ap);
    }
    return openCommon("open", AT_FDCWD, path, flags, mode);
}
int open64(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = (mode_t)va_arg(ap, int);
        va_end(ap);
    }
    return openCommon("open64", AT_FDCWD, path, flags, mode);
}
int openat(int dirfd, const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = (mode_t)va_arg(ap, int);
        va_end(ap);
    }
    return openCommon("openat", dirfd, path, flags, mode);
}

ssize_t read(int fd, void* buf, size_t n) {
    REAL(read);
    if (intercept("read", pathOf(fd))) return -1;
    return real_read(fd, buf, n);
}

ssize_t write(int fd, const void* buf, size_t n) {
    REAL(write);
    if (intercept("write", pathOf(fd))) return -1;
    return real_write(fd, buf, n);
}

int fsync(int fd) {
    REAL(fsync);
    const int isDir = fd >= 0 && fd < MAX_FDS && fdIsDir[fd];
    if (intercept(isDir ? "dirfsync" : "fsync", isDir ? renamedSince : pathOf(fd))) return -1;
    if (isDir) renamedSince[0] = 0;
    return real_fsync(fd);
}

int fdatasync(int fd) {
    REAL(fdatasync);
    if (intercept("fsync", pathOf(fd))) return -1;
    return real_fdatasync(fd);
}

int close(int fd) {
    REAL(close);
    intercept("close", pathOf(fd));
    if (fd >= 0 && fd < MAX_FDS) fdPath[fd][0] = 0;
    return real_close(fd);
}

int rename(const char* from, const char* to) {
    REAL(rename);
    if (intercept("rename", to)) return -1;
    const int rc = real_rename(from, to);
    if (rc == 0) {
        const size_t used = strlen(renamedSince);
        snprintf(renamedSince + used, sizeof renamedSince - used, "%s\n", to);
    }
    return rc;
}

int link(const char* from, const char* to) {
    REAL(link);
    if (intercept("link", to)) return -1;
    return real_link(from, to);
}

int unlink(const char* path) {
    REAL(unlink);
    if (intercept("unlink", path)) return -1;
    return real_unlink(path);
}

int mkdir(const char* path, mode_t mode) {
    REAL(mkdir);
    if (intercept("mkdir", path)) return -1;
    return real_mkdir(path, mode);
}
