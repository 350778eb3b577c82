/*
 * Saves pictures drawn from a scene as PNG and JPEG files and checks what they decode to. The
 * fixture points the writable path at a fresh temporary directory and collects log lines, so the
 * tests can look at real files and at refusals. A picture is made by begin, visit and end, in that
 * order; saveToFile then writes it or, when asked in between, leaves the writing to end. Saving
 * after the drawn nodes are gone, the timing of the callback, and refused names and sizes are
 * covered too.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/base/RefPtr.h"
#include "engine/core/DirectorFixture.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/sdl/SdlRenderer.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// A 60 x 40 picture of: an opaque red block on the left half, a half-transparent green block in
// the top right quarter, nothing in the bottom right quarter.
class RenderTextureTest : public enginetest::DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "brisel-rt-XXXXXX").string();
        // mkdtemp puts the unique name into the string's own buffer in place of the X's, so dir_
        // can be taken from it only afterwards.
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir_ = pattern;
        savedWritable_ = FileUtils::instance().writablePath();
        FileUtils::instance().setWritablePath(dir_);
        // The sink captures this, so TearDown has to put the old one back before the fixture is
        // destroyed.
        oldSink_ = setLogSink([this](const std::string& line) { logs_.push_back(line); });
        scene_ = Scene::create();
        scene_->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 30, 40));
        // With y running upwards this covers 30..60 by 20..40, which is rows 0 to 19 of a saved
        // image; rows 20 to 39 below it stay empty.
        LayerColor* green = LayerColor::create(Color4B(0, 255, 0, 128), 30, 20);
        green->setPosition(30, 20);
        scene_->addChild(green);
        director().runWithScene(scene_);
    }
    void TearDown() override {
        // A renderer made in a test body is destroyed by now, even if a failed ASSERT left the
        // body early, so the director must drop its pointer before anything else is torn down.
        director().setRenderer(nullptr);
        setLogSink(oldSink_);
        FileUtils::instance().setWritablePath(savedWritable_);
        DirectorTest::TearDown();
        std::error_code ec;
        // The overload with an error code does not throw, so a directory that cannot be removed
        // does not fail the test.
        fs::remove_all(dir_, ec);
    }

    // Starts from fully transparent, so a pixel that nothing covers keeps alpha 0 and can be told
    // from drawn black. The caller gets a plain pointer and must wrap it in a RefPtr to use it
    // after the autorelease pool drains.
    RenderTexture* capture() {
        RenderTexture* target = RenderTexture::create(60, 40);
        EXPECT_TRUE(target);
        target->begin(Color4B(0, 0, 0, 0));
        target->visit(scene_);
        target->end();
        return target;
    }

    std::string writable(const std::string& name) const { return dir_ + "/" + name; }

    std::string dir_;
    std::string savedWritable_;
    LogSink oldSink_;
    std::vector<std::string> logs_;
    Scene* scene_ = nullptr;
};

TEST_F(RenderTextureTest, WritesPngAndJpegFilesThatDecodeToThePicture) {
    // Through the director's renderer, and without one (a surface of its own).
    std::unique_ptr<SdlRenderer> headless = SdlRenderer::createHeadless(720, 1280);
    ASSERT_TRUE(headless);
    // The elements of a braced list must share one type, hence the casts to Renderer*.
    for (Renderer* renderer : {static_cast<Renderer*>(headless.get()), (Renderer*)nullptr}) {
        SCOPED_TRACE(renderer ? "director's renderer" : "own surface");
        director().setRenderer(renderer);
        RenderTexture* target = capture();
        ASSERT_TRUE(target);
        ASSERT_TRUE(target->saveToFile("shot.png", ImageFormat::PNG, true));
        ASSERT_TRUE(target->saveToFile("flat.png", ImageFormat::PNG, false));
        // Alpha is asked for here as well, but JPEG cannot store it; the checks below expect the
        // picture over black.
        ASSERT_TRUE(target->saveToFile("share.jpg", ImageFormat::JPEG, true));

        auto png = decodeImageFile(writable("shot.png"));
        ASSERT_TRUE(png);
        EXPECT_EQ(png->width, 60);
        EXPECT_EQ(png->height, 40);
        // Rows from the top: design y 5 is row 34.
        EXPECT_EQ(png->pixelAt(5, 34), Color4B(255, 0, 0, 255));
        Color4B green = png->pixelAt(45, 5);
        // The bound admits both 255, colour stored apart from alpha, and about 128, colour already
        // multiplied by it.
        EXPECT_GE(green.g, 127);
        EXPECT_EQ(green.r, 0);
        EXPECT_NEAR(green.a, 128, 1);
        EXPECT_EQ(png->pixelAt(45, 34).a, 0) << "alpha kept: nothing drawn there";

        auto flat = decodeImageFile(writable("flat.png"));
        ASSERT_TRUE(flat);
        EXPECT_EQ(flat->pixelAt(45, 34), Color4B(0, 0, 0, 255)) << "flattened over black";
        // Full green at alpha 128 over black gives 255 * 128 / 255 = 128; applying the alpha twice
        // would give about 64, well outside the tolerance.
        EXPECT_NEAR(flat->pixelAt(45, 5).g, 128, 2) << "half green over black, darkened once";
        EXPECT_EQ(flat->pixelAt(45, 5).a, 255);

        auto jpeg = decodeImageFile(writable("share.jpg"));
        ASSERT_TRUE(jpeg);
        EXPECT_EQ(jpeg->width, 60);
        EXPECT_EQ(jpeg->height, 40);
        Color4B red = jpeg->pixelAt(5, 34);
        // JPEG is lossy, so the colours are held to ranges instead of exact values.
        EXPECT_GT(red.r, 220);
        EXPECT_LT(red.g, 40);
        EXPECT_LT(red.b, 40);
        EXPECT_EQ(jpeg->pixelAt(5, 34).a, 255);
        EXPECT_NEAR(jpeg->pixelAt(45, 5).g, 128, 12);
        EXPECT_LT(jpeg->pixelAt(45, 34).g, 12) << "uncovered: black";
        // The JPEG signature, not a PNG under another name.
        std::ifstream in(writable("share.jpg"), std::ios::binary);
        // Zeroed so that a missing or empty file fails the comparisons below.
        unsigned char magic[3] = {};
        in.read(reinterpret_cast<char*>(magic), 3);
        EXPECT_EQ(magic[0], 0xFF);
        EXPECT_EQ(magic[1], 0xD8);
        EXPECT_EQ(magic[2], 0xFF);
    }
}

// A picture saved without alpha is drawn again from what was visited: the images in it must
// still be there when the scene they came from is gone and its textures released.
TEST_F(RenderTextureTest, FlatCopyAfterTheSceneWentDrawsItsImages) {
    // Held by a RefPtr because the drain below would otherwise release the target along with the
    // nodes.
    RefPtr<RenderTexture> target = RenderTexture::create(60, 40);
    ASSERT_TRUE(target);
    {
        // A separate node is used because scene_ is being run by the director and would not go
        // away at the drain.
        RefPtr<Node> shown = Node::create();
        Sprite* block =
            Sprite::createWithTexture(Texture::create(Image(20, 20, Color4B(0, 0, 255, 255))));
        block->setPosition(30, 20);
        shown->addChild(block);
        target->begin(Color4B(0, 0, 0, 0));
        target->visit(shown.get());
        target->end();
    }
    AutoreleasePool::instance().drain();  // the node, the sprite and (unless held) the texture
    ASSERT_TRUE(target->saveToFile("flat.png", ImageFormat::PNG, false));
    auto flat = decodeImageFile(writable("flat.png"));
    ASSERT_TRUE(flat);
    // The 20 x 20 block is centred on (30, 20), so it covers 20..40 by 10..30: this pixel lies
    // inside it and (5, 5) outside.
    EXPECT_EQ(flat->pixelAt(30, 20), Color4B(0, 0, 255, 255));
    EXPECT_EQ(flat->pixelAt(5, 5), Color4B(0, 0, 0, 255));
}

TEST_F(RenderTextureTest, CallbackComesOnALaterFrameWithTheCompleteFile) {
    // Both locals are captured by reference and written during a later frame, so they have to live
    // outside the inner block.
    std::vector<std::string> called;
    bool existedWhenCalled = false;
    {
        RenderTexture* target = RenderTexture::create(60, 40);
        ASSERT_TRUE(target);
        target->begin();
        // Asked between begin and end: written when the picture is drawn, at end().
        ASSERT_TRUE(target->saveToFile("shot.png", ImageFormat::PNG, true,
                                       [&](RenderTexture*, const std::string& path) {
                                           called.push_back(path);
                                           existedWhenCalled = fs::exists(path);
                                       }));
        // Between begin and end, a true result means only that the request was accepted.
        EXPECT_FALSE(fs::exists(writable("shot.png")));
        target->visit(scene_);
        target->end();
    }
    EXPECT_TRUE(fs::exists(writable("shot.png")));
    EXPECT_TRUE(called.empty()) << "not from inside saveToFile or end";
    frames(1);  // the render target itself is released with this frame's pool
    ASSERT_EQ(called.size(), 1u);
    // Compared with writablePath() and not dir_, which was set without a trailing slash.
    EXPECT_EQ(called[0], FileUtils::instance().writablePath() + "shot.png");
    EXPECT_TRUE(existedWhenCalled);
    // Further frames must not deliver the callback a second time.
    frames(2);
    EXPECT_EQ(called.size(), 1u);
}

TEST_F(RenderTextureTest, NamesOutsideTheWritableDirectoryAndBadSizesAreRefused) {
    RenderTexture* target = capture();
    ASSERT_TRUE(target);
    // One step up, a climb out through a subdirectory, an absolute path and an empty name. The
    // first two lead to the same file beside dir_, so one check after the loop covers both.
    for (const char* name :
         {"../escape.png", "shots/../../escape.png", "/tmp/brisel-abs.png", ""}) {
        // Cleared for each name, so a line logged for an earlier one cannot pass for this one's.
        logs_.clear();
        EXPECT_FALSE(target->saveToFile(name, ImageFormat::PNG, true)) << name;
        EXPECT_FALSE(logs_.empty()) << name;
    }
    EXPECT_FALSE(fs::exists(fs::path(dir_).parent_path() / "escape.png"));
    EXPECT_FALSE(fs::exists("/tmp/brisel-abs.png"));
    // The same target still saves after the refusals, and the test never makes the shots
    // directory, so saving has to create it.
    EXPECT_TRUE(target->saveToFile("shots/inside.png", ImageFormat::PNG, true));
    EXPECT_TRUE(fs::exists(writable("shots/inside.png")));

    // The format from the ending, compared exactly.
    EXPECT_TRUE(target->saveToFile("by-ending.jpg"));
    EXPECT_FALSE(target->saveToFile("by-ending.JPG"));
    // Without an ending there is no default format to fall back on.
    EXPECT_FALSE(target->saveToFile("no-ending"));

    // Zero, negative and one past the limit. Only the first pair spells out its type; the other
    // braces are converted to it.
    for (auto [w, h] : {std::pair{0, 10}, {10, -1}, {RenderTexture::kMaxSide + 1, 10}}) {
        EXPECT_EQ(RenderTexture::create(w, h), nullptr) << w << " x " << h;
    }
    // Saving before anything was drawn is refused, not a blank file reported as written.
    RenderTexture* empty = RenderTexture::create(4, 4);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->saveToFile("empty.png", ImageFormat::PNG, true));
    EXPECT_FALSE(fs::exists(writable("empty.png")));
}

}  // namespace
}  // namespace eng
