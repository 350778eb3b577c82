// Texture sharing, and asynchronous loads answered on the main thread in request order.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/DirectorFixture.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Sprite.h"
#include "engine/render/TempImages.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

using namespace eng;

namespace {

class TextureCacheTest : public enginetest::DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        previousSink = setLogSink([this](const std::string& line) { logs.push_back(line); });
    }
    void TearDown() override {
        TextureCache::instance().reset();
        setLogSink(previousSink);
        DirectorTest::TearDown();
    }
    bool logged(const std::string& fragment) const {
        for (const auto& l : logs) {
            if (l.find(fragment) != std::string::npos) return true;
        }
        return false;
    }
    // Frames until every async request is answered (bounded so a bug cannot hang the suite).
    void waitForAsync() {
        for (int i = 0; i < 20000 && TextureCache::instance().pendingAsyncCount() > 0; ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    enginetest::TempImages images;
    std::vector<std::string> logs;
    LogSink previousSink;
};

TEST_F(TextureCacheTest, SamePathSameTextureAndSpritesTakeTheImageSize) {
    std::string file = images.png("a.png", Image(30, 12, Color4B::WHITE));
    Texture* first = TextureCache::instance().addImage(file);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TextureCache::instance().addImage(file), first);
    EXPECT_EQ(first->getWidth(), 30);
    EXPECT_EQ(first->getHeight(), 12);

    Sprite* sprite = Sprite::create(file);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), first);
    EXPECT_EQ(sprite->getContentSize(), Size(30, 12));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(TextureCacheTest, UnreadableImagesGiveNullAndSayWhich) {
    std::string broken = images.path("broken.png");
    std::ofstream(broken) << "not an image at all";
    EXPECT_EQ(TextureCache::instance().addImage(broken), nullptr);
    EXPECT_TRUE(logged("broken.png"));
    EXPECT_EQ(Sprite::create(images.path("missing.png")), nullptr);
    EXPECT_TRUE(logged("missing.png"));

    // A sprite asked to change to a missing image keeps the one it has.
    std::string good = images.png("good.png", Image(4, 4, Color4B::WHITE));
    Sprite* sprite = Sprite::create(good);
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->setTexture(std::string("nowhere.png")));
    EXPECT_EQ(sprite->getTexture(), TextureCache::instance().addImage(good));
}

TEST_F(TextureCacheTest, AsyncAnswersComeOnTheMainThreadInRequestOrder) {
    std::string a = images.png("a.png", Image(8, 8, Color4B::WHITE));
    std::string b = images.png("b.png", Image(16, 4, Color4B::BLACK));
    std::string broken = images.path("broken.png");
    std::ofstream(broken) << "garbage";
    const std::thread::id mainThread = std::this_thread::get_id();

    struct Answer {
        std::string name;
        Texture* texture;
        bool onMain;
    };
    std::vector<Answer> answers;
    auto ask = [&](const std::string& file, const std::string& name) {
        TextureCache::instance().addImageAsync(file, [&, name](Texture* t) {
            answers.push_back({name, t, std::this_thread::get_id() == mainThread});
        });
    };
    ask(a, "a");
    ask(images.path("missing.png"), "missing");
    ask(b, "b");
    ask(broken, "broken");
    ask(a, "a again");
    EXPECT_TRUE(answers.empty());  // never answered inside the request
    waitForAsync();

    ASSERT_EQ(answers.size(), 5u);
    std::vector<std::string> order;
    for (const auto& ans : answers) {
        order.push_back(ans.name);
        EXPECT_TRUE(ans.onMain) << ans.name;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"a", "missing", "b", "broken", "a again"}));
    ASSERT_NE(answers[0].texture, nullptr);
    EXPECT_EQ(answers[1].texture, nullptr);
    ASSERT_NE(answers[2].texture, nullptr);
    EXPECT_EQ(answers[2].texture->getWidth(), 16);
    EXPECT_EQ(answers[3].texture, nullptr);
    EXPECT_EQ(answers[4].texture, answers[0].texture);
    EXPECT_EQ(TextureCache::instance().addImage(b), answers[2].texture);
    EXPECT_TRUE(logged("missing.png"));
    EXPECT_TRUE(logged("broken.png"));

    // An image already loaded is still answered later, after earlier requests.
    answers.clear();
    ask(images.path("missing.png"), "missing");
    ask(a, "cached");
    waitForAsync();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].name, "cached");
    EXPECT_EQ(answers[1].texture, TextureCache::instance().addImage(a));
}

TEST_F(TextureCacheTest, ResetDropsTheTexturesAndTheRequestsNotYetAnswered) {
    std::string a = images.png("a.png", Image(8, 8, Color4B::WHITE));
    std::string b = images.png("b.png", Image(16, 4, Color4B::BLACK));
    ASSERT_NE(TextureCache::instance().addImage(b), nullptr);
    int answered = 0;
    TextureCache::instance().addImageAsync(a, [&](Texture*) { ++answered; });
    // The first answer is handed to the main thread before the reset, the others may not be.
    for (int i = 0; i < 20000 && eng::pendingMainThreadTasks() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    ASSERT_GT(eng::pendingMainThreadTasks(), 0);
    for (int i = 0; i < 20; ++i)
        TextureCache::instance().addImageAsync(i % 2 ? a : b, [&](Texture*) { ++answered; });

    TextureCache::instance().reset();
    EXPECT_EQ(TextureCache::instance().pendingAsyncCount(), 0);
    EXPECT_EQ(TextureCache::instance().textureCount(), 0u);
    frames(3);
    EXPECT_EQ(answered, 0);
    EXPECT_EQ(TextureCache::instance().textureCount(), 0u) << "a dropped request loaded its image";

    // Later requests are answered as before.
    Texture* later = nullptr;
    TextureCache::instance().addImageAsync(a, [&](Texture* t) { later = t; });
    waitForAsync();
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->getWidth(), 8);
    EXPECT_EQ(answered, 0);
}

}  // namespace
