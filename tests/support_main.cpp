#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // Tests never need a display or a sound card.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // A video takes ten minutes to load, so none is ever ready unless a test makes one so: the
    // ad tests set their own settings, and the game runs that tests start inherit this.
    setenv("QUORVEL_ADS", R"({"loadSeconds":600})", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
