// Texture sharing, and asynchronous loads answered on the main thread in request order.

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/core/DirectorFixture.h"
#include "engine/image/ImageHeader.h"
#include "engine/render/ImagesAhead.h"
#include "engine/render/TempImages.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "support/BackgroundWork.h"
#include "support/EngineReset.h"

using namespace eng;

namespace {

class TextureCacheTest : public enginetest::DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        previousSink = setLogSink([this](const std::string& line) { logs.push_back(line); });
    }
    void TearDown() override {
        testing_support::resetEngine({EngineService::FileUtils});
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
        testing_support::stepUntil([] { return TextureCache::instance().pendingAsyncCount() == 0; },
                                   [&] { frames(1); });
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
    // Creating a sprite by path goes through the same cache, so it gets the very pointer addImage
    // returned.
    EXPECT_EQ(sprite->getTexture(), first);
    EXPECT_EQ(sprite->getContentSize(), Size(30, 12));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(TextureCacheTest, UnreadableImagesGiveNullAndSayWhich) {
    std::string broken = images.path("broken.png");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the cache reads it.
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

// A PNG of a few bytes whose header claims w x h pixels.
std::string claimingPng(uint32_t w, uint32_t h) {
    std::string b = "\x89PNG\r\n\x1a\n";
    // The explicit length is needed: built from the bare literal, the string would end at the
    // first zero byte and be empty. The value 0x0d is the 13 bytes of IHDR data: 4 for the width,
    // 4 for the height and the 5 added below.
    b += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (uint32_t v : {w, h}) {
        // PNG stores numbers with the high byte first, so 640 (0x280) becomes 00 00 02 80.
        for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xff);
    }
    // The length 5 keeps the trailing zeros. The 64 filler bytes stand where the checksum and
    // pixel data would be, so the header gives a size but there is no picture to decode.
    b += std::string("\x08\x06\0\0\0", 5) + std::string(64, '\x55');
    return b;
}

TEST_F(TextureCacheTest, HugeClaimedSizesAreRefusedBeforeDecodingAndFailuresAreNotRetried) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* inLog;
    };
    const Case cases[] = {
        {"huge.png", claimingPng(30000, 30000), "30000 x 30000"},
        {"wide.png", claimingPng(100000, 1), "100000 x 1"},
        {"zero.png", claimingPng(0, 10), "0 x 10"},
        {"broken.png", "not an image at all", "not a PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines from the previous case must go, or the count of exactly one below would be wrong.
        logs.clear();
        std::string file = images.path(c.name);
        std::ofstream(file, std::ios::binary) << c.bytes;
        // Asked for every frame, as a sprite on a broken image would: one try, one line.
        for (int frame = 0; frame < 200; ++frame) {
            EXPECT_EQ(TextureCache::instance().addImage(file), nullptr);
        }
        int answered = 0;
        TextureCache::instance().addImageAsync(file, [&](Texture* t) {
            EXPECT_EQ(t, nullptr);
            ++answered;
        });
        waitForAsync();
        EXPECT_EQ(answered, 1);
        // The 200 direct requests and the asynchronous one share a single log line. The assert
        // also guards the logs[0] accesses below.
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find(c.name), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find(c.inLog), std::string::npos) << logs[0];
    }
    // A reset forgets the failures: a file mended since is read.
    std::string mended = images.png("huge.png", Image(3, 2, Color4B::WHITE));
    TextureCache::instance().reset();
    ASSERT_NE(TextureCache::instance().addImage(mended), nullptr);
}

TEST(ImageHeader, SizeIsReadFromTheHeaderOfEachFormat) {
    auto bytes = [](std::initializer_list<int> v) {
        std::vector<uint8_t> b;
        for (int x : v) b.push_back(static_cast<uint8_t>(x));
        return b;
    };
    std::string png = claimingPng(640, 480);
    std::vector<uint8_t> pngBytes(png.begin(), png.end());
    // JPEG: an APP0 segment, then a baseline frame of 1000 x 700 (height first).
    std::vector<uint8_t> jpeg = bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xC0,
                                       0x00, 0x11, 0x08, 0x02, 0xBC, 0x03, 0xE8, 0x03});
    std::vector<uint8_t> gif = bytes({'G', 'I', 'F', '8', '9', 'a', 0x20, 0x03, 0x58, 0x02, 0, 0,
                                      0,   ',', 0,   0,   0,   0,   0x20, 0x03, 0x58, 0x02, 0});
    std::vector<uint8_t> bmp(26, 0);
    bmp[0] = 'B', bmp[1] = 'M', bmp[14] = 40, bmp[18] = 0x10, bmp[19] = 0x27;  // 10000 wide
    bmp[22] = 0xF6, bmp[23] = 0xFF, bmp[24] = 0xFF, bmp[25] = 0xFF;            // -10: top-down
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        int64_t w, h;
    };
    const Case cases[] = {
        {"png", pngBytes, 640, 480},
        {"jpeg", jpeg, 1000, 700},
        {"bmp", bmp, 10000, 10},
    };
    for (const Case& c : cases) {
        std::optional<ImageSize> size = readImageSize(c.data.data(), c.data.size());
        ASSERT_TRUE(size.has_value()) << c.name;
        EXPECT_EQ(size->width, c.w) << c.name;
        EXPECT_EQ(size->height, c.h) << c.name;
    }
    EXPECT_FALSE(readImageSize(jpeg.data(), 12).has_value()) << "cut before the frame";
    EXPECT_FALSE(readImageSize(pngBytes.data(), 20).has_value());
    // GIF is not read: its decoder's picture can be far larger than any size its header gives.
    EXPECT_FALSE(readImageSize(gif.data(), gif.size()).has_value());
    EXPECT_TRUE(imageSizeProblem({4096, 4096}).empty());
    EXPECT_FALSE(imageSizeProblem({4097, 4096}).empty());
    EXPECT_FALSE(imageSizeProblem({20000, 1}).empty());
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
        // The name is copied because the parameter is gone by the time the answer comes; answers
        // and mainThread are captured by reference and outlive the wait.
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
    // Failed loads keep their place in the queue instead of being answered early.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "missing", "b", "broken", "a again"}));
    ASSERT_NE(answers[0].texture, nullptr);
    EXPECT_EQ(answers[1].texture, nullptr);
    ASSERT_NE(answers[2].texture, nullptr);
    EXPECT_EQ(answers[2].texture->getWidth(), 16);
    EXPECT_EQ(answers[3].texture, nullptr);
    // The second request for this file was made before the first was answered, yet both get one
    // texture.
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
    ASSERT_TRUE(testing_support::awaitPostedTasks(1));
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

// Images decoded ahead for a screen about to be built: finish() puts them into the cache, decoded
// once, and holds them; a broken file is remembered as failed with one log line; a hold let go
// unfinished, or one from before a reset, leaves the cache as it is.
TEST_F(TextureCacheTest, ImagesAheadAreInTheCacheAtTheBuildAndHeld) {
    auto& cache = TextureCache::instance();
    std::string a = images.png("a.png", Image(8, 8, Color4B::WHITE));
    std::string b = images.png("b.png", Image(16, 4, Color4B::BLACK));
    std::string broken = images.path("broken.png");
    std::ofstream(broken) << "not an image at all";
    ASSERT_NE(cache.addImage(b), nullptr);  // already there: shared, not decoded again
    const int decodedBefore = cache.decodedByAddImage();

    auto ahead = ImagesAhead::start({a, b, a, broken, images.path("missing.png")});
    ahead->finish();
    ASSERT_EQ(ahead->held().size(), 1u);  // b was in the cache already: nothing to hold
    EXPECT_EQ(ahead->held()[0]->getWidth(), 8);
    EXPECT_EQ(cache.addImage(a), ahead->held()[0].get());
    EXPECT_EQ(cache.addImage(broken), nullptr);
    EXPECT_EQ(cache.decodedByAddImage(), decodedBefore) << "the build decoded what was ahead";
    int brokenLines = 0;
    for (const auto& line : logs) brokenLines += line.find("broken.png") != std::string::npos;
    EXPECT_EQ(brokenLines, 1);
    frames(1);  // what was made this frame is let go of by its maker
    cache.removeUnusedTextures();
    EXPECT_NE(cache.getTextureForKey(a), nullptr) << "held until the hold goes";
    ahead.reset();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey(a), nullptr);

    // Let go before the build, or from before a reset: nothing reaches the cache.
    std::string c = images.png("c.png", Image(2, 2, Color4B::WHITE));
    ImagesAhead::start({c}).reset();
    auto stale = ImagesAhead::start({c});
    cache.reset();
    stale->finish();
    EXPECT_TRUE(stale->held().empty());
    frames(3);
    EXPECT_EQ(cache.getTextureForKey(c), nullptr);
}

}  // namespace
