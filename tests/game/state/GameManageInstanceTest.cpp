// The game state's start-up work: switches from the store, and once the first frame is presented
// the praise images queued in order and the six animations loading in the background.

#include <chrono>
#include <thread>

#include "boards/BoardEffects.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/state/GameStateFixture.h"
#include "state/AsynAddImage.h"
#include "support/BackgroundWork.h"

namespace {

class GameManageInstance : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        auto& files = eng::FileUtils::instance();
        files.setContentRoot(BRISEL_CONTENT_DIR);
        files.setSearchPaths(
            {"data", "gameui", "sound", "snd", "loading", "rate", "common", "ui_en"});
        finishBackgroundWork();  // whatever an earlier launch in this process started
        eng::ArmatureDataManager::instance().clear();
    }
    void TearDown() override {
        finishBackgroundWork();
        eng::ArmatureDataManager::instance().clear();
        eng::TextureCache::instance().removeAllTextures();
        GameStateFixture::TearDown();
    }

    static bool animationsLoaded() {
        auto& anims = eng::ArmatureDataManager::instance();
        for (const char* name :
             {"jiangbei", "SZXC_tx", "juesAnimation", "tx_button2", "MK_xc01", "Huidiao"}) {
            if (!anims.getArmatureData(name)) return false;
        }
        return true;
    }

    static void finishBackgroundWork(bool waitForAnimations = false) {
        bool stepped = false;
        testing_support::stepUntil(
            [&] {
                return stepped && !AsynAddImage::getInstance()->isLoading() &&
                       (!waitForAnimations || animationsLoaded());
            },
            [&] {
                eng::Director::instance().step(1.0f / 60.0f);  // a frame: deliveries, the pool
                stepped = true;
            });
    }
};

TEST_F(GameManageInstance, StartUpReadsSwitchesAndPreloadsImagesAndAnimations) {
    eng::KeyValueStore::instance().setIntegerForKey("soundeffect", 2);
    eng::KeyValueStore::instance().setIntegerForKey("soundmusic", 1);
    game().initGame();

    EXPECT_FALSE(game().SoundOn);
    EXPECT_TRUE(game().MusicOn);
    AsynAddImage* queue = AsynAddImage::getInstance();
    // Nothing loads before the first frame is presented, nor during it; the next frame starts it.
    EXPECT_FALSE(queue->isLoading());
    EXPECT_TRUE(queue->queuedPaths().empty());
    eng::Director::instance().step(1.0f / 60.0f);
    EXPECT_FALSE(queue->isLoading());
    EXPECT_FALSE(animationsLoaded());
    eng::Director::instance().step(1.0f / 60.0f);
    EXPECT_TRUE(queue->isLoading());
    // The praise images and the score pop-up's, which a board's first drop shows.
    const std::vector<std::string> warmed{
        "fk_2.png", "fk_3.png", "fk_4.png", "fk_5.png", "jiahao_shuzi_28034.png", "jiahao.png"};
    EXPECT_EQ(queue->queuedPaths(), warmed);

    finishBackgroundWork(true);
    EXPECT_FALSE(queue->isLoading());
    EXPECT_TRUE(animationsLoaded());
    for (const std::string& image : warmed) {
        EXPECT_NE(eng::TextureCache::instance().getTextureForKey(image), nullptr) << image;
    }
}

// The images of a board's first clear and of its pause panel are decoded on the worker as it
// opens and held while the board keeps the list; when it lets go, the texture cache's release of
// unused images frees them.
TEST_F(GameManageInstance, ABoardsEffectImagesAreDecodedAheadAndHeldWhileItLives) {
    // The clear's bursts, the new best's banner, and the pause panel's images with the mask that
    // dims the board under it.
    const std::vector<std::string> images{"mk_sqflash.png", "mk_glow.png",      "mk_ring.png",
                                          "mk_shard.png",   "mk_spark.png",     "jues_rays.png",
                                          "jues_en.png",    "layermask.png",    "panel_big.png",
                                          "txt_paused.png", "btn_resume.png",   "btn_restart.png",
                                          "btn_home.png",   "yybuttoon_02.png", "yxbuttoon_02.png"};
    eng::TextureCache::instance().removeAllTextures();  // what earlier tests here decoded
    HeldImages held = warmBoardEffectImages("mk_sqflash.png", false);
    ASSERT_TRUE(testing_support::stepUntil(
        [] { return eng::TextureCache::instance().pendingAsyncCount() == 0; },
        [] { eng::Director::instance().step(1.0f / 60.0f); }));
    EXPECT_EQ(held->size(), images.size());
    eng::TextureCache::instance().removeUnusedTextures();
    for (const std::string& image : images) {
        EXPECT_NE(eng::TextureCache::instance().getTextureForKey(image), nullptr) << image;
    }
    held.reset();
    eng::TextureCache::instance().removeUnusedTextures();
    EXPECT_EQ(eng::TextureCache::instance().getTextureForKey("jues_rays.png"), nullptr);
}
}  // namespace
