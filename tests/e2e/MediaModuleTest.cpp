#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/StateFixture.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

const fs::path kGame = fs::path(QV_BINARY_DIR) / "bin" / "quorvel";

/// The dynamic loader's list of the libraries a run of the game opened (LD_DEBUG=libs).
std::string librariesOpened(const std::string& args) {
    const std::string cmd = "LD_DEBUG=libs '" + kGame.string() + "' " + args + " 2>&1 >/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        const int status = pclose(p);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd << "\n" << out.substr(0, 2000);
    }
    return out;
}

// FFmpeg's libraries come with the media module, which only a run that plays or records video
// opens: a plain start maps none of them, a recording run does and writes its file.
TEST(MediaModuleTest, OnlyARunWithVideoOpensFfmpeg) {
    TempDir dir;
    const std::string data = "--headless --frames 2 --data-dir '" + (dir.path() / "data").string() + "'";
    const std::string plain = librariesOpened(data);
    EXPECT_NE(plain.find("libSDL2"), std::string::npos) << "the loader's list was read";
    EXPECT_EQ(plain.find("libavcodec"), std::string::npos);
    EXPECT_EQ(plain.find("quorvel-media"), std::string::npos);

    const fs::path clip = dir.path() / "run.webm";
    const std::string recording = librariesOpened(data + " --record '" + clip.string() + "' --record-scale 0.1");
    EXPECT_NE(recording.find("quorvel-media"), std::string::npos);
    EXPECT_NE(recording.find("libavcodec"), std::string::npos);
    EXPECT_GT(fs::file_size(clip), 0u);
}

}  // namespace
}  // namespace qv::test
