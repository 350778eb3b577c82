// One headless 720 x 1280 frame of N moving sprites: the engine (scheduler, actions, visit,
// drawing through SdlRenderer) against the same pixels drawn by hand with SDL_RenderGeometry
// into the same kind of software renderer. The ratio of the two is the engine's overhead.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/actions/Actions.h"
#include "engine/sdl/SdlRenderer.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int kSpriteSize = 48;
constexpr float kFrame = 1.0f / 60.0f;

// A soft round block with transparent corners, so blending does real work.
eng::Image blockImage() {
    eng::Image image(kSpriteSize, kSpriteSize);
    float r = kSpriteSize / 2.0f;
    for (int y = 0; y < kSpriteSize; ++y) {
        for (int x = 0; x < kSpriteSize; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            uint8_t a = d >= 1 ? 0 : uint8_t(255 * (1 - d * d * d));
            image.setPixel(x, y, eng::Color4B(uint8_t(120 + x * 2), 180, uint8_t(255 - y * 2), a));
        }
    }
    return image;
}

// Where sprite i starts and how it moves: back and forth along x over one second.
eng::Vec2 startOf(int i) {
    return eng::Vec2(float(40 + (i * 37) % (kWidth - 80)), float(40 + (i * 53) % (kHeight - 80)));
}
float swingOf(int i) {
    return float(20 + i % 40);
}

// The scene of the engine runs: a background layer and `count` sprites swinging for ever.
std::unique_ptr<eng::SdlRenderer> setUpEngine(int count, bool draw) {
    eng::Director& director = eng::Director::instance();
    director.reset();
    eng::View* view = eng::View::create("bench", eng::Size(kWidth, kHeight));
    view->setDesignResolutionSize(kWidth, kHeight, eng::ResolutionPolicy::FixedWidth);
    director.setOpenGLView(view);
    std::unique_ptr<eng::SdlRenderer> renderer;
    if (draw) {
        renderer = eng::SdlRenderer::createHeadless(kWidth, kHeight);
        director.setRenderer(renderer.get());
    }
    eng::RefPtr<eng::Texture> texture = eng::Texture::create(blockImage());
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::LayerColor::create(eng::Color4B(30, 34, 48, 255)));
    for (int i = 0; i < count; ++i) {
        eng::Sprite* sprite = eng::Sprite::createWithTexture(texture.get());
        sprite->setPosition(startOf(i));
        scene->addChild(sprite);
        float swing = swingOf(i);
        sprite->runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::MoveBy::create(0.5f, eng::Vec2(swing, 0)),
                                   eng::MoveBy::create(0.5f, eng::Vec2(-swing, 0))})));
    }
    director.runWithScene(scene);
    director.step(kFrame);
    return renderer;
}

void BM_EngineFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    auto renderer = setUpEngine(count, true);
    for (auto _ : state) eng::Director::instance().step(kFrame);
    state.SetItemsProcessed(state.iterations() * count);
    eng::Director::instance().reset();
}

// The engine's own work without the pixels: scheduler, actions and building the draw list.
void BM_EngineFrameWithoutPixels(benchmark::State& state) {
    const int count = int(state.range(0));
    setUpEngine(count, false);
    eng::DrawList list;
    for (auto _ : state) {
        eng::Director::instance().step(kFrame);
        list.clear();
        eng::Director::instance().buildDrawList(list);
        benchmark::DoNotOptimize(list.quads().data());
    }
    state.SetItemsProcessed(state.iterations() * count);
    eng::Director::instance().reset();
}

// The same sprites by hand, as triangles (`copies` false) or as rectangle copies at whole
// pixels (true), the two ways SDL's software renderer can draw them.
void handWrittenSdlFrame(benchmark::State& state, bool copies) {
    const int count = int(state.range(0));
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    eng::Image image = blockImage();
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, kSpriteSize, kSpriteSize);
    SDL_UpdateTexture(texture, nullptr, image.pixels.data(), kSpriteSize * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);

    std::vector<float> x(count), y(count);
    for (int i = 0; i < count; ++i) {
        x[i] = startOf(i).x;
        y[i] = startOf(i).y;
    }
    double time = 0;
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (auto _ : state) {
        time += kFrame;
        double phase = std::fmod(time, 1.0);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 30, 34, 48, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < count; ++i) {
            float offset = float(swingOf(i) * (phase < 0.5 ? phase * 2 : 2 - phase * 2));
            float left = x[i] + offset - kSpriteSize / 2.0f;
            float top = float(kHeight) - (y[i] + kSpriteSize / 2.0f);
            float right = left + kSpriteSize, bottom = top + kSpriteSize;
            if (copies) {
                int x0 = int(std::ceil(left - 0.5f)), y0 = int(std::ceil(top - 0.5f));
                SDL_Rect rect{x0, y0, int(std::ceil(right - 0.5f)) - x0,
                              int(std::ceil(bottom - 0.5f)) - y0};
                SDL_RenderCopy(renderer, texture, nullptr, &rect);
                continue;
            }
            SDL_Color c{255, 255, 255, 255};
            SDL_Vertex v[4] = {{{left, bottom}, c, {0, 1}},
                               {{right, bottom}, c, {1, 1}},
                               {{right, top}, c, {1, 0}},
                               {{left, top}, c, {0, 0}}};
            SDL_RenderGeometry(renderer, texture, v, 4, indices, 6);
        }
        SDL_RenderPresent(renderer);
        // Make sure the software renderer really ran the queued commands.
        uint8_t pixel[4];
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, pixel, 4);
        benchmark::DoNotOptimize(pixel);
    }
    state.SetItemsProcessed(state.iterations() * count);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

void BM_HandWrittenSdlFrame(benchmark::State& state) {
    handWrittenSdlFrame(state, false);
}

void BM_HandWrittenSdlCopyFrame(benchmark::State& state) {
    handWrittenSdlFrame(state, true);
}

}  // namespace

BENCHMARK(BM_EngineFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineFrameWithoutPixels)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandWrittenSdlFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandWrittenSdlCopyFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
