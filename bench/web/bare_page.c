/* The baseline of the page's start-up figure: a bare page that starts as the game's does, up to
 * its first frame, and nothing more. Built with emscripten against the same libraries' prefix as
 * the game's page, it loads the main menu's first background through SDL_image from its own
 * preloaded package, draws it over the whole frame with SDL's software renderer on an RGBA
 * surface (as the page's game draws), puts that on the canvas as the game's page does and
 * resolves window.bare.ready with performance.now().
 *
 *     bare_page.js [width height]   (device pixels; the page passes the canvas's)
 */
#include <SDL.h>
#include <SDL_image.h>
#include <emscripten.h>
#include <stdio.h>
#include <stdlib.h>

EM_JS(void, bare_show_frame, (const unsigned char* pixels, int width, int height, int pitch), {
    var canvas = document.getElementById('frame');
    canvas.width = width;
    canvas.height = height;
    var rgba = new Uint8ClampedArray(width * height * 4);
    for (var y = 0; y < height; ++y) {
        rgba.set(HEAPU8.subarray(pixels + y * pitch, pixels + y * pitch + width * 4),
                 y * width * 4);
    }
    canvas.getContext('2d', {alpha : false}).putImageData(new ImageData(rgba, width, height), 0, 0);
    window.bareShown(performance.now());
});

EM_JS(void, bare_failed, (const char* what), { window.bareFailed(UTF8ToString(what)); });

static int fail(const char* what) {
    char line[512];
    snprintf(line, sizeof line, "%s: %s", what, SDL_GetError());
    fprintf(stderr, "bare_page: %s\n", line);
    bare_failed(line);
    return 1;
}

int main(int argc, char** argv) {
    int width = argc > 2 ? atoi(argv[1]) : 1080;
    int height = argc > 2 ? atoi(argv[2]) : 1920;
    if (width < 1 || height < 1 || width > 8192 || height > 8192) {
        fprintf(stderr, "bare_page: a frame of %d x %d is no size; 1080 x 1920 instead\n", width,
                height);
        width = 1080;
        height = 1920;
    }
    SDL_Surface* frame =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!frame) return fail("no surface");
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame);
    if (!renderer) return fail("no software renderer");
    SDL_Surface* image = IMG_Load("/content/loading/menu_bg.jpg");
    if (!image) return fail("menu_bg.jpg");
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, image);
    SDL_FreeSurface(image);
    if (!texture) return fail("no texture");
    SDL_RenderCopy(renderer, texture, NULL, NULL);
    SDL_RenderPresent(renderer);
    bare_show_frame((const unsigned char*)frame->pixels, frame->w, frame->h, frame->pitch);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frame);
    return 0;
}
