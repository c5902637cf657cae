// The window reference: a bare SDL program with the game's window size and pacing, drawing 21
// filled circles that fall and bounce each frame (one SDL_RenderGeometry call per circle).
//
//   quorvel-bare-sdl [FRAMES]      (default 600; SDL_RENDER_DRIVER picks the renderer as usual)

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::atol(argv[1]) : 600;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return 1;
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) return 1;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    struct Ball {
        float x, y, vy;
    };
    std::vector<Ball> balls;
    for (int i = 0; i < 21; ++i) balls.push_back({60.f + 70.f * (i % 7), 100.f + 90.f * (i / 7), 0});
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    for (long f = 0; f < frames; ++f) {
        const Uint64 start = SDL_GetPerformanceCounter();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) f = frames;
        SDL_SetRenderDrawColor(r, 24, 28, 48, 255);
        SDL_RenderClear(r);
        for (Ball& b : balls) {
            b.vy += 0.5f;
            b.y += b.vy;
            if (b.y > 920) {
                b.y = 920;
                b.vy = -b.vy * 0.9f;
            }
            // A 48-gon, about what the game's tessellation gives a ball of this size.
            v.clear();
            idx.clear();
            const SDL_Color c{240, 160, 40, 255};
            v.push_back({{b.x, b.y}, c, {0, 0}});
            for (int k = 0; k <= 48; ++k) {
                const float a = 6.2831853f * static_cast<float>(k) / 48.f;
                v.push_back({{b.x + 30 * std::cos(a), b.y + 30 * std::sin(a)}, c, {0, 0}});
                if (k > 0) idx.insert(idx.end(), {0, k, k + 1});
            }
            SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                               static_cast<int>(idx.size()));
        }
        SDL_RenderPresent(r);
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
        if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000.0));
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
