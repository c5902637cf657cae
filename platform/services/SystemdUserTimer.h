#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/DateTime.h"

namespace qv {

/// A timer of the user's systemd that runs one command at given local times, also while the
/// game is closed and after a reboot (a missed time fires at the next login). Installed as a
/// .timer and .service pair in the user's unit folder and driven with `systemctl --user`.
class SystemdUserTimer {
public:
    /// Runs `systemctl` with these arguments and returns its exit code (-1: could not start).
    using Runner = std::function<int(const std::vector<std::string>& args)>;

    /// unit: the base name of the two unit files; command: the program and its arguments.
    SystemdUserTimer(std::filesystem::path unitDir, std::string unit, std::vector<std::string> command,
                     Runner runner = {});

    /// The user's unit folder: $XDG_CONFIG_HOME/systemd/user, else ~/.config/systemd/user.
    static std::filesystem::path defaultUnitDir();
    /// Whether a user systemd runs for this session (its private socket in XDG_RUNTIME_DIR).
    static bool userManagerRunning();
    /// A unit name for a data dir: the same dir always gives the same name.
    static std::string unitNameFor(const std::filesystem::path& dataDir);
    /// One word of an ExecStart= line, quoted so that systemd reads it back unchanged.
    static std::string quoteForExec(const std::string& word);

    /// Writes the units for these times and (re)starts the timer. False when a step failed.
    bool arm(const std::vector<DateTime>& times);
    /// Stops and removes the timer; nothing to do when it is not installed.
    bool disarm();

    std::filesystem::path timerFile() const { return unitDir_ / (unit_ + ".timer"); }
    std::filesystem::path serviceFile() const { return unitDir_ / (unit_ + ".service"); }
    std::string serviceText() const;
    std::string timerText(const std::vector<DateTime>& times) const;

private:
    std::filesystem::path unitDir_;
    std::string unit_;
    std::vector<std::string> command_;
    Runner runner_;
};

}  // namespace qv
