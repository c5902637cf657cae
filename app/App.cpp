#include "app/App.h"

#include <cstdio>

namespace qv {
int runApp(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::puts("quorvel " QV_VERSION);
    return 0;
}
}  // namespace qv
