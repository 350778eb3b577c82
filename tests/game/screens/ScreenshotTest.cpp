// GameManage::saveScreenshot: the picture of the running scene written under the writable
// directory, and the one call-back on the next frame that only a written picture earns.

#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/state/GameStateFixture.h"
#include "support/EngineReset.h"
#include "tests/support/ClassicBoardWorld.h"
#include "tests/support/Frames.h"

namespace {

namespace fs = std::filesystem;

// Puts a known two-colour scene on the director, asks the game for pictures of it and checks what
// lands in the writable directory. A test calls request(), which hands saveScreenshot a call-back
// that appends the path to `answers`, and then step(), because the call-back comes with a later
// frame and not from inside the request. pictures() and head() then show which files exist and how
// they begin. SetUp runs a frame before the test body, so the scene is already running when the
// first picture is asked for.
class ScreensScreenshot : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        classictest::showDesign("screenshot-test");
        // A red screen with a blue square at its bottom left, to see what the picture holds.
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(eng::LayerColor::create(eng::Color4B(255, 0, 0, 255)));
        // Added after the red layer so that it is drawn over it. It covers 100 by 100 units, which
        // is why the pixel test samples 50 units in from the edges.
        scene->addChild(eng::LayerColor::create(eng::Color4B(0, 0, 255, 255), 100, 100));
        eng::Director::instance().runWithScene(scene);
        step();
    }
    void TearDown() override {
        // The engine services go first and the base fixture last, the reverse of SetUp.
        testing_support::resetEngine(
            {eng::EngineService::FileUtils, eng::EngineService::KeyValueStore});
        GameStateFixture::TearDown();
    }

    static void step(int frames = 1) { testframes::stepFrames(frames); }

    // Requests a picture; the call-backs it gets are collected in `answers`.
    void request(const std::string& name) {
        // The call-back holds `this`, so it must not run after the fixture is gone; tests step the
        // frames that deliver it before they end.
        game().saveScreenshot(name, [this](const std::string& path) { answers.push_back(path); });
    }

    std::string inDir(const std::string& name) const { return (fs::path(dir()) / name).string(); }

    // Files of the writable directory other than the store's.
    std::vector<std::string> pictures() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir())) {
            std::string name = entry.path().filename().string();
            // The match is anywhere in the name, so a side file such as x.sqlite-journal is left
            // out as well.
            if (name.find("sqlite") == std::string::npos) found.push_back(name);
        }
        return found;
    }

    static std::vector<unsigned char> head(const std::string& path, size_t n) {
        std::ifstream in(path, std::ios::binary);
        std::vector<unsigned char> bytes(n);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(n));
        // Shrinks to what was really read. A missing or short file gives fewer than n bytes, so it
        // compares unequal to a signature instead of being padded with zeros.
        bytes.resize(static_cast<size_t>(in.gcount()));
        return bytes;
    }

    std::vector<std::string> answers;
};

const std::vector<unsigned char> kPngMagic = {0x89, 'P', 'N', 'G'};
const std::vector<unsigned char> kJpegMagic = {0xFF, 0xD8};

TEST_F(ScreensScreenshot, WritesAPngOrAJpegByTheExactEndingAndNothingElse) {
    struct Case {
        const char* name;
        const std::vector<unsigned char>* magic;  // null: no picture, no call-back
    };
    // The ending is compared with its case and its dot: `shot.PNG` and `shotpng` give nothing, and
    // in `shot.png.txt` only the last ending counts.
    const Case cases[] = {
        {"shot.png", &kPngMagic}, {"shot.jpg", &kJpegMagic}, {"shot.PNG", nullptr},
        {"shot.jpeg", nullptr},   {"shot", nullptr},         {"shot.png.txt", nullptr},
        {"shotpng", nullptr},     {"shot.JPG", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // pictures() returns a finished list, so removing files here does not disturb a directory
        // walk. Without the removal the picture of one case would show up in the next.
        for (const auto& name : pictures()) fs::remove(inDir(name));
        answers.clear();
        request(c.name);
        // More frames than the one a call-back needs, so that an unwanted or repeated one would
        // show too.
        step(3);
        if (c.magic != nullptr) {
            // Comparing the whole list also proves that no temporary file stays beside the
            // picture.
            EXPECT_EQ(pictures(), std::vector<std::string>{c.name});
            EXPECT_EQ(head(inDir(c.name), c.magic->size()), *c.magic);
            EXPECT_EQ(answers, std::vector<std::string>{inDir(c.name)});
        } else {
            EXPECT_TRUE(pictures().empty());
            EXPECT_TRUE(answers.empty());
        }
    }
}

TEST_F(ScreensScreenshot, PictureIsTheRunningSceneAtTheWindowSize) {
    for (const char* name : {"shot.png", "shot.jpg"}) {
        SCOPED_TRACE(name);
        request(name);
        step();
        SDL_Surface* loaded = IMG_Load(inDir(name).c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        // RGBA32 puts red, green, blue and alpha in that byte order in memory on any machine, so
        // one pixel reader serves both the PNG and the JPEG.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        // The converted surface is a copy of its own, so the loaded one can go before the result
        // is checked.
        SDL_FreeSurface(loaded);
        ASSERT_NE(rgba, nullptr);
        const eng::Size win = eng::Director::instance().getWinSize();
        EXPECT_EQ(rgba->w, static_cast<int>(win.width));
        EXPECT_EQ(rgba->h, static_cast<int>(win.height));
        // Pixel rows run from the top; the blue square sits at the bottom left of the design.
        auto pixel = [rgba](int x, int y) {
            // Rows are stepped by pitch, not by width times 4, because a surface may pad its rows.
            const auto* p =
                static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch + 4 * x;
            return std::vector<int>{p[0], p[1], p[2]};
        };
        // JPEG is lossy, so each channel may be off by up to 24: a red of 231 still passes for
        // 255, 230 does not.
        auto near = [](std::vector<int> got, std::vector<int> want) {
            for (int i = 0; i < 3; ++i) {
                if (std::abs(got[i] - want[i]) > 24) return false;
            }
            return true;
        };
        EXPECT_TRUE(near(pixel(rgba->w / 2, rgba->h / 2), {255, 0, 0}));
        EXPECT_TRUE(near(pixel(50, rgba->h - 50), {0, 0, 255}));
        // The same distance from the top must be red; a picture written upside down would have the
        // blue square here.
        EXPECT_TRUE(near(pixel(50, 50), {255, 0, 0}));
        SDL_FreeSurface(rgba);
    }
}

TEST_F(ScreensScreenshot, CallBackComesOnceOnTheNextFrameWithTheFullPath) {
    request("shot.png");
    EXPECT_TRUE(answers.empty());  // not from inside the request
    // The file is already there when the request returns; only the call-back waits for the frame.
    EXPECT_TRUE(fs::exists(inDir("shot.png")));
    step();
    EXPECT_EQ(answers, std::vector<std::string>{inDir("shot.png")});
    // The path is the writable path with the name appended as it stands, so the writable path has
    // to end with its separator.
    EXPECT_EQ(answers.at(0), eng::FileUtils::instance().writablePath() + "shot.png");
    step(10);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(ScreensScreenshot, TwoRequestsInOneFrameGetOneCallBack) {
    int second = 0;
    request("shot.png");
    game().saveScreenshot("shot.png", [&second](const std::string&) { ++second; });
    step(5);
    // The sum leaves open which of the two requests is answered; it only demands that one is.
    EXPECT_EQ(answers.size() + second, 1u);

    // Once it has come, the next request gets its own.
    request("again.jpg");
    step(5);
    EXPECT_EQ(answers.size() + second, 2u);
    EXPECT_EQ(answers.back(), inDir("again.jpg"));
}

TEST_F(ScreensScreenshot, APictureThatCannotBeWrittenIsNotAnswered) {
    struct Case {
        const char* what;
        std::string name;
    };
    // A directory already holds this name, so no file can be written there.
    fs::create_directory(inDir("taken.png"));
    // Next to the writable directory, reached through a name that starts with `../`.
    const fs::path outside = fs::path(dir()).parent_path() / "brisel-outside-shot.png";
    const Case cases[] = {
        {"a directory of that name", "taken.png"},
        {"outside the writable directory", "../" + outside.filename().string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers.clear();
        request(c.name);
        step(5);
        EXPECT_TRUE(answers.empty());
    }
    EXPECT_TRUE(fs::is_directory(inDir("taken.png")));
    EXPECT_FALSE(fs::exists(outside));
    std::error_code ignored;
    // Clears up in case the expectation above failed and the file was made. The error code keeps a
    // missing file from throwing.
    fs::remove(outside, ignored);
}

}  // namespace
