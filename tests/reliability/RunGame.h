#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/StateFixture.h"

namespace qv::test {

inline const std::filesystem::path kGameBinary = std::filesystem::path(QV_BINARY_DIR) / "bin" / "quorvel";

struct RunResult {
    int code = -1;    // exit code; -1 when the game died of a signal
    int signal = 0;   // the signal that ended it, if any
    std::string out;  // stdout and stderr together
};

/// Runs the game binary with these arguments (already quoted as needed) in a shell, under an
/// optional environment prefix ("A=1 B=2"), from `cwd`.
inline RunResult runGame(const std::filesystem::path& cwd, const std::string& args, const std::string& env = "",
                         int timeoutSeconds = 60) {
    const std::filesystem::path log = cwd / ".run-output.txt";
    const std::string cmd = "cd '" + cwd.string() + "' && " + env + " timeout -s KILL " +
                            std::to_string(timeoutSeconds) + " '" + kGameBinary.string() + "' " + args + " > '" +
                            log.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    RunResult r;
    r.out = readFile(log);
    std::filesystem::remove(log);
    if (WIFEXITED(status)) {
        r.code = WEXITSTATUS(status);
        // The shell reports a signal death of its child as 128 + signal.
        if (r.code > 128) {
            r.signal = r.code - 128;
            r.code = -1;
        }
    }
    return r;
}

}  // namespace qv::test
