// The baseline of the idle figure: a bare SDL program that opens a window of the game's size and,
// frame after frame, clears it and presents at vsync, as a game loop that always draws does.
// Runs for the seconds given (default 10) and prints the CPU time it used.
//
//     bare_sdl_loop [seconds] [width height]
#include <SDL.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int width = argc > 3 ? std::atoi(argv[2]) : 540;
    const int height = argc > 3 ? std::atoi(argv[3]) : 960;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_sdl_loop: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Renderer* renderer =
        window
            ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
            : nullptr;
    bool vsync = true;
    if (window && !renderer) {
        // As the game does without an accelerated vsync renderer: software, paced by a delay.
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        vsync = false;
    }
    if (!renderer) {
        std::fprintf(stderr, "bare_sdl_loop: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    const Uint64 start = SDL_GetPerformanceCounter();
    const double frequency = double(SDL_GetPerformanceFrequency());
    const double cpuStart = cpuSeconds();
    long frames = 0;
    for (;;) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        if (double(frameStart - start) / frequency >= seconds) break;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        ++frames;
        if (!vsync || !(info.flags & SDL_RENDERER_PRESENTVSYNC)) {
            const double spent = double(SDL_GetPerformanceCounter() - frameStart) / frequency;
            const double wait = 1.0 / 60.0 - spent;
            if (wait > 0.001) SDL_Delay(Uint32(wait * 1000.0));
        }
    }
    const double wall = double(SDL_GetPerformanceCounter() - start) / frequency;
    std::printf("renderer %s, %ld frames in %.2f s, cpu %.3f s\n", info.name, frames, wall,
                cpuSeconds() - cpuStart);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
