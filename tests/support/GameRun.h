#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/StateFixture.h"

namespace qv::test {

/// The game binary of this build.
inline const std::filesystem::path& gameBinary() {
    static const std::filesystem::path p = std::filesystem::path(QV_BINARY_DIR) / "bin" / "quorvel";
    return p;
}

/// Runs the game headless on `dataDir` with `args`; its output (stdout and stderr) goes to `out`
/// and the exit code is returned (-1 when it did not exit normally).
inline int runHeadless(const std::filesystem::path& dataDir, const std::string& args, std::string& out) {
    const std::filesystem::path log = dataDir.parent_path() / "stdout.txt";
    const std::string cmd = "'" + gameBinary().string() + "' --headless --data-dir '" + dataDir.string() + "' " + args +
                            " > '" + log.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    out = readFile(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace qv::test
