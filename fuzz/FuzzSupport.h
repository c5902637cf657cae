#pragma once

// Shared by the fuzz targets: a property that does not hold stops the run with a message, so
// libFuzzer keeps the input that broke it.

#include <cstdio>
#include <cstdlib>

#define QV_FUZZ_CHECK(cond)                                                                   \
    do {                                                                                      \
        if (!(cond)) {                                                                        \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)
