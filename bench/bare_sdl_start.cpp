// The baseline of the start-up figure: a bare SDL program that starts as the game does, up to its
// first frame, and nothing more. It opens a window of the game's size (or, with --headless, a
// software renderer on a surface of that size, as the headless game draws), loads the main menu's
// background through SDL_image, draws it over the whole frame, presents it once and exits.
//
//     bare_sdl_start [--headless] [image] [width height]
//
// The default image is the main menu's first background, content/loading/menu_bg.jpg (run from
// the project's folder, or give the path).
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    bool headless = false;
    int arg = 1;
    if (arg < argc && std::strcmp(argv[arg], "--headless") == 0) {
        headless = true;
        ++arg;
    }
    const char* file = arg < argc ? argv[arg++] : "content/loading/menu_bg.jpg";
    const int width = arg + 1 < argc ? std::atoi(argv[arg]) : 540;
    const int height = arg + 1 < argc ? std::atoi(argv[arg + 1]) : 960;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_sdl_start: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (headless) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    } else {
        window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        renderer = window ? SDL_CreateRenderer(window, -1,
                                               SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
                          : nullptr;
        if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        std::fprintf(stderr, "bare_sdl_start: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* texture = IMG_LoadTexture(renderer, file);
    if (!texture) {
        std::fprintf(stderr, "bare_sdl_start: %s: %s\n", file, IMG_GetError());
        return 1;
    }
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    IMG_Quit();
    SDL_Quit();
    return 0;
}
