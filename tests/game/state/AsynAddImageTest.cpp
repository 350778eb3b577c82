// The image preloading queue against the real texture cache: strictly one request at a time, in
// the order added, and a missing file does not stop the ones after it.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/image/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "state/AsynAddImage.h"
#include "support/BackgroundWork.h"
#include "support/EngineReset.h"

namespace {

class ImageQueue : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "brisel-images-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        drain();  // the launch's own preloading may still run in this process
        // Loads other tests left running (animation images) would share the cache's queue.
        testing_support::resetEngine(
            {eng::EngineService::FileUtils, eng::EngineService::KeyValueStore});
    }

    void TearDown() override {
        drain();
        queue().clearLoadqueue();
        eng::TextureCache::instance().removeAllTextures();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    static AsynAddImage& queue() { return *AsynAddImage::getInstance(); }

    std::string makeImage(const std::string& name) const {
        std::string path = dir_ + "/" + name;
        EXPECT_TRUE(eng::saveImagePng(eng::Image(3, 2, eng::Color4B(200, 40, 40, 255)), path));
        return path;
    }
    std::string missing(const std::string& name) const { return dir_ + "/" + name; }

    // Delivers finished loads until the queue is idle, noting each index the queue moves to and
    // the most requests of the cache that were outstanding at once.
    struct Progress {
        std::vector<int> indices;
        int mostOutstanding = 0;
    };
    static Progress drain() {
        Progress progress;
        auto& cache = eng::TextureCache::instance();
        // The first answer may come within the first frame (a warm worker): note where it starts.
        if (queue().isLoading()) progress.indices.push_back(queue().currentIndex());
        testing_support::stepUntil(
            [] { return !queue().isLoading(); },
            [&] {
                progress.mostOutstanding =
                    std::max(progress.mostOutstanding, cache.pendingAsyncCount());
                eng::Director::instance().step(1.0f / 60.0f);  // a frame: deliveries, then the pool
                if (queue().isLoading() && (progress.indices.empty() ||
                                            progress.indices.back() != queue().currentIndex())) {
                    progress.indices.push_back(queue().currentIndex());
                }
            });
        EXPECT_FALSE(queue().isLoading()) << "the queue never finished";
        return progress;
    }

private:
    std::string dir_;
};

TEST_F(ImageQueue, StartingAnEmptyQueueRequestsNothing) {
    queue().startLoad();
    EXPECT_FALSE(queue().isLoading());
    EXPECT_EQ(eng::TextureCache::instance().pendingAsyncCount(), 0);
}

TEST_F(ImageQueue, LoadsEachImageInTurnAndEmptiesItself) {
    std::vector<std::string> paths = {makeImage("fk_2.png"), makeImage("fk_3.png"),
                                      makeImage("fk_4.png"), makeImage("fk_5.png")};
    for (const auto& p : paths) queue().addImage(p.c_str(), AsynAddImage::PixelFormat::Automatic);

    queue().startLoad();
    EXPECT_TRUE(queue().isLoading());
    EXPECT_EQ(queue().currentIndex(), 0);
    EXPECT_EQ(eng::TextureCache::instance().pendingAsyncCount(), 1);

    Progress progress = drain();

    EXPECT_EQ(progress.indices, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(progress.mostOutstanding, 1);
    EXPECT_TRUE(queue().queuedPaths().empty());
    EXPECT_EQ(queue().currentIndex(), 0);
    for (const auto& p : paths) {
        EXPECT_NE(eng::TextureCache::instance().getTextureForKey(p), nullptr) << p;
    }
}

TEST_F(ImageQueue, AMissingFileDoesNotStopTheRest) {
    std::string first = makeImage("a.png");
    std::string last = makeImage("c.png");
    for (const auto& p : {first, missing("b.png"), last}) {
        queue().addImage(p.c_str(), AsynAddImage::PixelFormat::RGBA8888);
    }
    queue().startLoad();
    drain();

    EXPECT_NE(eng::TextureCache::instance().getTextureForKey(first), nullptr);
    EXPECT_NE(eng::TextureCache::instance().getTextureForKey(last), nullptr);
    EXPECT_TRUE(queue().queuedPaths().empty());
}

TEST_F(ImageQueue, ImagesAddedWhileLoadingAreDroppedAndTheQueueCanRunAgain) {
    std::vector<std::string> first = {makeImage("one.png"), makeImage("two.png")};
    std::string late = makeImage("late.png");
    for (const auto& p : first) queue().addImage(p.c_str(), AsynAddImage::PixelFormat::Automatic);
    queue().startLoad();

    queue().addImage(late.c_str(), AsynAddImage::PixelFormat::Automatic);
    EXPECT_EQ(queue().queuedPaths(), first);
    drain();
    EXPECT_EQ(eng::TextureCache::instance().getTextureForKey(late), nullptr);

    // Idle again: a new round loads what it is given.
    queue().addImage(late.c_str(), AsynAddImage::PixelFormat::Automatic);
    queue().startLoad();
    drain();
    EXPECT_NE(eng::TextureCache::instance().getTextureForKey(late), nullptr);
}

// A scene change releases the images nothing but the cache holds; the warmed ones are held by
// the queue, so a board still finds them without decoding them in the middle of play.
TEST_F(ImageQueue, WarmedImagesOutliveASceneChange) {
    std::string warmed = makeImage("fk_2.png");
    std::string shown = makeImage("shown.png");
    queue().addImage(warmed.c_str(), AsynAddImage::PixelFormat::Automatic);
    queue().startLoad();
    drain();

    auto& director = eng::Director::instance();
    eng::Scene* first = eng::Scene::create();
    first->addChild(eng::Sprite::create(shown));
    director.runWithScene(first);
    director.step(1.0f / 60.0f);
    ASSERT_NE(eng::TextureCache::instance().getTextureForKey(shown), nullptr);

    director.replaceScene(eng::Scene::create());
    director.step(1.0f / 60.0f);
    EXPECT_EQ(eng::TextureCache::instance().getTextureForKey(shown), nullptr)
        << "the old scene's image is still held";
    EXPECT_NE(eng::TextureCache::instance().getTextureForKey(warmed), nullptr);
    director.reset();
}

}  // namespace
