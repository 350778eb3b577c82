// GameManage: the instance's start-up work, the switches and sound playing.

#include "state/GameManage.h"

#include "engine/anim/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/storage/KeyValueStore.h"
#include "state/AsynAddImage.h"

namespace {

// The praise images of the boards and the score pop-up's, warmed in the texture cache in the
// background: a board's first drop and first clear then decode none of them.
constexpr const char* kPreloadImages[] = {
    "fk_2.png", "fk_3.png", "fk_4.png", "fk_5.png", "jiahao_shuzi_28034.png", "jiahao.png"};

constexpr const char* kPreloadAnimations[] = {
    "jiangbei.ExportJson",   "SZXC_tx.ExportJson", "juesAnimation.ExportJson",
    "tx_button2.ExportJson", "MK_xc01.ExportJson", "Huidiao.ExportJson",
};

}  // namespace

GameManage::GameManage(eng::KeyValueStore& store) : store_(store) {
    watchLateStoredValues();
}

GameManage::~GameManage() {
    store_.clearStoredValuesListener(this);
}

void GameManage::initGame() {
    loadSwitches();
    // After the first frame is presented, so that the first frame neither waits for the worker
    // nor shares the processor with it. Nobody waits for these: the screens load what they show
    // themselves, and find these in the caches once loaded.
    eng::Director::instance().afterNextFrame([] {
        AsynAddImage* queue = AsynAddImage::getInstance();
        for (const char* image : kPreloadImages) {
            queue->addImage(image, AsynAddImage::PixelFormat::Automatic);
        }
        queue->startLoad();
        for (const char* animation : kPreloadAnimations) {
            eng::ArmatureDataManager::instance().addArmatureFileInfoAsync(animation);
        }
    });
}

void GameManage::loadSwitches() {
    SoundOn = store_.getIntegerForKey("soundeffect", 1) == 1;
    MusicOn = store_.getIntegerForKey("soundmusic", 1) == 1;
}

void GameManage::playSoundEffect(const std::string& file) const {
    if (!SoundOn) return;
    eng::AudioEngine::instance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void GameManage::preloadSoundEffects(const std::vector<std::string>& files) const {
    if (!SoundOn) return;
    eng::AudioEngine::instance().preloadEffectsAsync(files);
}

void GameManage::playMusic(const std::string& file, bool loop) const {
    eng::AudioEngine::instance().stopBackgroundMusic();
    if (MusicOn) {
        eng::AudioEngine::instance().playBackgroundMusic(file, loop);
    }
}
