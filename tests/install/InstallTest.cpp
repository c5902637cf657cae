#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace fs = std::filesystem;

namespace {

int run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

nlohmann::json readJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in, nullptr, false);
}

// Installs the build into a scratch prefix and plays the installed game headless: the desktop
// files, the icons of every size and the recorded clips are in place, the desktop entry and the
// metainfo validate, and the game reads its content from the prefix (a damaged word page there,
// and not the source tree's, decides whether level 1 starts).
TEST(InstallTest, TheInstalledGameRunsFromItsPrefix) {
    const fs::path prefix = fs::temp_directory_path() / ("quorvel-install-" + std::to_string(::getpid()));
    fs::remove_all(prefix);
    ASSERT_EQ(run("cmake --install \"" QV_BINARY_DIR "\" --prefix \"" + prefix.string() + "\""), 0);
    const fs::path share = prefix / "share";
    for (const fs::path& p :
         {prefix / "bin" / "quorvel", share / "quorvel/content/Translations/GR.json",
          share / "quorvel/content/J_EN/49.json", share / "applications/io.github.quorvel.Quorvel.desktop",
          share / "icons/hicolor/scalable/apps/io.github.quorvel.Quorvel.svg",
          share / "metainfo/io.github.quorvel.Quorvel.metainfo.xml"})
        EXPECT_TRUE(fs::exists(p)) << p;
    // The icons drawn at build time: PNG files of the size their folder names.
    for (int size : {48, 64, 128, 256}) {
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        const fs::path png = share / "icons/hicolor" / dim / "apps/io.github.quorvel.Quorvel.png";
        std::ifstream in(png, std::ios::binary);
        unsigned char header[24] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        ASSERT_TRUE(in) << png;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(header) + 1, 3), "PNG") << png;
        const auto be32 = [&](int at) {
            return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
        };
        EXPECT_EQ(be32(16), size) << png;  // IHDR width
        EXPECT_EQ(be32(20), size) << png;  // IHDR height
    }
    // Every clip the build recorded, for each language.
    for (const char* lang : {"EN", "GR"}) {
        int built = 0, installed = 0;
        for (const auto& e : fs::directory_iterator(fs::path(QV_BINARY_DIR) / "clips" / lang)) {
            ++built;
            const fs::path copy = share / "quorvel/clips" / lang / e.path().filename();
            installed += fs::exists(copy) && fs::file_size(copy) == fs::file_size(e.path());
        }
        EXPECT_GT(built, 0) << lang;
        EXPECT_EQ(installed, built) << lang;
    }
    // scripts/setup.sh installs both validators (desktop-file-utils, appstream).
    EXPECT_EQ(
        run("desktop-file-validate \"" + (share / "applications/io.github.quorvel.Quorvel.desktop").string() + "\""),
        0);
    EXPECT_EQ(run("appstreamcli validate --no-net \"" +
                  (share / "metainfo/io.github.quorvel.Quorvel.metainfo.xml").string() + "\""),
              0);

    const std::string game = "\"" + (prefix / "bin" / "quorvel").string() + "\" --headless --data-dir \"" +
                             (prefix / "data").string() + "\" --level 1 --frames 200 --report ";
    ASSERT_EQ(run(game + "\"" + (prefix / "r1.json").string() + "\""), 0);
    EXPECT_EQ(readJson(prefix / "r1.json").value("screen", ""), "play");

    std::ofstream(share / "quorvel/content/J_EN/0.json") << "{";
    run(game + "\"" + (prefix / "r2.json").string() + "\"");
    EXPECT_EQ(readJson(prefix / "r2.json").value("screen", ""), "map") << "the installed content was not the one read";
    fs::remove_all(prefix);
}

}  // namespace
