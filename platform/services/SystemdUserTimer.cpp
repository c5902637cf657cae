/*
 * Writes a systemd .service and .timer pair into the user's unit folder and then makes the user
 * manager act on them. The unit texts are built from the command and times, put on disk through a
 * temporary file and a rename, and only then announced with a chain of systemctl calls through the
 * runner. Arming with no times is the same as disarming, so one call covers both cases. The state
 * between runs lies in the unit files themselves, whose presence decides whether there is anything
 * to remove.
 */
#include "platform/services/SystemdUserTimer.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

extern char** environ;

namespace qv {

namespace fs = std::filesystem;

namespace {

// Blocks until systemctl exits. A failed spawn, a failed wait and a child ended by a signal all
// give -1, so callers need only compare with 0.
int runSystemctl(const std::vector<std::string>& args) {
    std::vector<std::string> words{"systemctl"};
    words.insert(words.end(), args.begin(), args.end());
    // argv holds pointers into the strings of words, so words must be complete before this loop
    // and unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "systemctl", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool writeText(const fs::path& path, const std::string& text) {
    // The temporary file sits beside the target, so the rename stays within one file system and
    // can replace the old unit in a single step.
    const fs::path tmp = fs::path(path.string() + ".tmp");
    {
        // The inner block closes the stream, flushing its buffer, before the file is renamed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

}  // namespace

SystemdUserTimer::SystemdUserTimer(fs::path unitDir, std::string unit, std::vector<std::string> command, Runner runner)
    : unitDir_(std::move(unitDir)),
      unit_(std::move(unit)),
      command_(std::move(command)),
      runner_(runner ? std::move(runner) : Runner(runSystemctl)) {}

fs::path SystemdUserTimer::defaultUnitDir() {
    // A variable that is set but empty counts as unset, here and for HOME below.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return fs::path(config) / "systemd" / "user";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".config" / "systemd" / "user";
}

bool SystemdUserTimer::userManagerRunning() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    std::error_code ec;
    return fs::exists(fs::path(runtime) / "systemd" / "private", ec);
}

std::string SystemdUserTimer::unitNameFor(const fs::path& dataDir) {
    // FNV-1a of the path: stable across runs, unlike std::hash.
    fs::path p = fs::absolute(dataDir).lexically_normal();
    // A trailing slash leaves an empty filename; dropping it makes "/data/game/" and "/data/game"
    // give the same unit name.
    if (p.filename().empty()) p = p.parent_path();
    unsigned long long h = 1469598103934665603ULL;
    for (unsigned char c : p.string()) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%08llx", h & 0xffffffffULL);
    return std::string("quorvel-reminders-") + hex;
}

// For example, the word 50% "off" becomes "50%% \"off\"", outer quotes included.
std::string SystemdUserTimer::quoteForExec(const std::string& word) {
    // Inside double quotes systemd takes C-style escapes; '%' starts a specifier and '$' a
    // variable, so both are doubled.
    std::string out = "\"";
    for (char c : word) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '%') {
            out += "%%";
        } else if (c == '$') {
            out += "$$";
        } else if (c == '\n') {
            // Written as a backslash and an n, since a real line break would end the ExecStart
            // line.
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string SystemdUserTimer::serviceText() const {
    std::string exec;
    for (const std::string& w : command_) exec += (exec.empty() ? "" : " ") + quoteForExec(w);
    return "[Unit]\nDescription=Quorvel reminders\n\n[Service]\nType=oneshot\nExecStart=" + exec + "\n";
}

std::string SystemdUserTimer::timerText(const std::vector<DateTime>& times) const {
    std::string t = "[Unit]\nDescription=Quorvel reminders\n\n[Timer]\n";
    for (const DateTime& d : times) {
        std::string when = d.format();  // yyyy-MM-ddTHH:mm:ss, local time
        // Calendar times take a space where the format has its T: 2030-01-02T09:30:00 becomes
        // 2030-01-02 09:30:00. Index 10 is right only while the date part keeps its ten
        // characters.
        when[10] = ' ';
        t += "OnCalendar=" + when + "\n";
    }
    // The [Install] section is what enable reads to hook the timer into timers.target; AccuracySec
    // allows a start up to a minute late.
    t += "Persistent=true\nAccuracySec=1min\n\n[Install]\nWantedBy=timers.target\n";
    return t;
}

bool SystemdUserTimer::arm(const std::vector<DateTime>& times) {
    if (times.empty()) return disarm();
    std::error_code ec;
    fs::create_directories(unitDir_, ec);
    // Both files must be in place before daemon-reload, which makes the manager read them; enable
    // and restart then work on the new texts.
    if (!writeText(serviceFile(), serviceText()) || !writeText(timerFile(), timerText(times))) return false;
    const std::string timer = unit_ + ".timer";
    if (runner_({"--user", "daemon-reload"}) != 0) return false;
    if (runner_({"--user", "enable", timer}) != 0) return false;
    // restart: a running timer picks up its new times.
    return runner_({"--user", "restart", timer}) == 0;
}

bool SystemdUserTimer::disarm() {
    std::error_code ec;
    if (!fs::exists(timerFile(), ec) && !fs::exists(serviceFile(), ec)) return true;
    // disable runs while the timer file still exists, as it reads the [Install] section there. The
    // files are removed even if it fails, and the failure still shows in the result.
    const int stopped = runner_({"--user", "disable", "--now", unit_ + ".timer"});
    fs::remove(timerFile(), ec);
    fs::remove(serviceFile(), ec);
    const int reloaded = runner_({"--user", "daemon-reload"});
    return stopped == 0 && reloaded == 0;
}

}  // namespace qv
