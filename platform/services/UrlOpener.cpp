#include "platform/services/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace qv {

bool UrlOpener::schemeAllowed(const std::string& url) {
    static const char* const allowed[] = {"https://", "http://", "market://", "mailto:"};
    for (const char* s : allowed)
        if (url.rfind(s, 0) == 0 && url.size() > std::strlen(s)) {
            // Control characters never belong in a link we hand to the desktop.
            for (unsigned char ch : url)
                if (ch < 0x20 || ch == 0x7f) return false;
            return true;
        }
    return false;
}

DesktopUrlOpener::~DesktopUrlOpener() { reapFinished(); }

void DesktopUrlOpener::reapFinished() {
    std::erase_if(children_, [](int pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

bool DesktopUrlOpener::open(const std::string& url) {
    reapFinished();
    if (!schemeAllowed(url)) return false;
    std::string program = "xdg-open";
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // The frame loop never waits for the desktop: a slow opener is reaped once it is done.
    children_.push_back(pid);
    return true;
}

}  // namespace qv
