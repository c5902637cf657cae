// A preload library for the start-up benchmark: at the first SDL_RenderPresent of the process it
// lets the picture go out, writes the CLOCK_MONOTONIC moment (nanoseconds) to the file named by
// QV_FIRST_PRESENT_FILE and ends the process at once, so the measured run is exec to first frame.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Renderer SDL_Renderer;

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*real)(SDL_Renderer*);
    if (!real) real = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    if (real) real(renderer);
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* path = getenv("QV_FIRST_PRESENT_FILE");
    if (path && *path) {
        FILE* f = fopen(path, "w");
        if (f) {
            fprintf(f, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
            fclose(f);
        }
    }
    _exit(0);
}
