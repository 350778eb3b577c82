// Going to the background and back: the frame loop stops and restarts, the open classic board
// saves itself unless its game is over, the records are written only when a board is open, and
// the music resumes only when switched on.

#include <cstring>
#include <vector>

#include "app/BoardLauncher.h"
#include "app/Environment.h"
#include "boards/classic/BriselPuzzleGameLayer.h"
#include "engine/audio/AudioEngine.h"
#include "game/app/AppFixture.h"

namespace {

class AppLifecycle : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        eng::AudioEngine::instance().setListener(
            [this](const eng::AudioEvent& e) { audio.push_back(e.kind); });
        eng::KeyValueStore::instance().setFlushListener([this] { ++flushes; });
    }
    void TearDown() override {
        eng::AudioEngine::instance().setListener(nullptr);
        eng::AudioEngine::instance().stopBackgroundMusic();
        AppFixture::TearDown();
    }

    // The classic board, started as from the menu and shown after its fade.
    BriselPuzzleGameLayer* openClassicBoard() {
        EXPECT_TRUE(startBoard(kClassicBoard));
        stepFrames(30);
        EXPECT_NE(gEnv->classicLayer, nullptr);
        return gEnv->classicLayer;
    }

    static int32_t storedClassicScore() {
        auto bytes = eng::KeyValueStore::instance().getDataForKey("matrixdata");
        if (bytes.size() != sizeof(MatrixRecord)) return -999;
        MatrixRecord r;
        std::memcpy(r.data(), bytes.data(), sizeof r);
        return r[MatrixSlot::kClassicScore];
    }

    std::vector<eng::AudioEventKind> audio;
    int flushes = 0;
};

using K = eng::AudioEventKind;

TEST_F(AppLifecycle, BackgroundWithoutABoardStopsFramesAndPausesAudioButWritesNothing) {
    launch();
    GameManage::playMusic("bg1.mp3", true);
    flushes = 0;
    audio.clear();

    app().applicationDidEnterBackground();

    EXPECT_FALSE(director().isAnimating());
    EXPECT_EQ(flushes, 0);
    EXPECT_EQ(audio, (std::vector<K>{K::MusicPause, K::EffectsPause}));
    EXPECT_FALSE(eng::AudioEngine::instance().isBackgroundMusicPlaying());
    auto frames = director().getFrameCount();
    stepFrames(5);
    EXPECT_EQ(director().getFrameCount(), frames);
}

TEST_F(AppLifecycle, BackgroundSavesTheClassicGameInProgress) {
    launch();
    BriselPuzzleGameLayer* board = openClassicBoard();
    ASSERT_NE(board, nullptr);
    board->score = 321;
    flushes = 0;

    app().applicationDidEnterBackground();

    EXPECT_GE(flushes, 1);
    EXPECT_EQ(GameManage::playerMatrixData[MatrixSlot::kClassicScore], 321);
    reopenStore(storePath());
    EXPECT_EQ(storedClassicScore(), 321);
}

// What was saved on the way to the background is the game the next launch resumes.
TEST_F(AppLifecycle, NextLaunchResumesTheGameSavedInTheBackground) {
    launch();
    BriselPuzzleGameLayer* board = openClassicBoard();
    ASSERT_NE(board, nullptr);
    board->score = 640;
    BoardState before = board->boardState();
    app().applicationDidEnterBackground();

    // The process ends; a new one starts from the same store.
    director().reset();
    resetGameState();
    reopenStore(storePath());
    launch();
    BriselPuzzleGameLayer* resumed = openClassicBoard();
    ASSERT_NE(resumed, nullptr);
    BoardState after = resumed->boardState();
    EXPECT_EQ(after.score, 640);
    EXPECT_EQ(after.cells, before.cells);
    ASSERT_EQ(after.pieces.size(), before.pieces.size());
    for (size_t i = 0; i < after.pieces.size(); ++i) {
        EXPECT_EQ(after.pieces[i].group, before.pieces[i].group) << i;
        EXPECT_EQ(after.pieces[i].variant, before.pieces[i].variant) << i;
    }
}

// The game-over path has already erased the saved game: the board is not written again, but
// the records are.
TEST_F(AppLifecycle, BackgroundDuringGameOverWritesTheRecordsButNotTheBoard) {
    launch();
    BriselPuzzleGameLayer* board = openClassicBoard();
    ASSERT_NE(board, nullptr);
    board->score = 999;
    board->gameOver = true;
    GameManage::playerMatrixData[MatrixSlot::kClassicScore] = 0;
    GameManage::playerData[PlayerSlot::kClassicBest] = 999;
    flushes = 0;

    app().applicationDidEnterBackground();

    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(GameManage::playerMatrixData[MatrixSlot::kClassicScore], 0);
    reopenStore(storePath());
    EXPECT_EQ(storedClassicScore(), 0);
    GameManage::playerData = initialPlayerRecord();
    GameManage::loadData();
    EXPECT_EQ(GameManage::getGameMaxScore(), 999);
}

struct ReturnCase {
    const char* name;
    bool musicOn;
    bool soundOn;
    std::vector<K> onReturn;
    bool musicPlaying;
};

// Effects paused on the way out always resume; music only when switched on.
TEST_F(AppLifecycle, ForegroundResumesEffectsAndOnlySwitchedOnMusic) {
    const ReturnCase cases[] = {
        {"music on", true, true, {K::MusicResume, K::EffectsResume}, true},
        {"music off", false, true, {K::EffectsResume}, false},
        {"music and sound off", false, false, {K::EffectsResume}, false},
    };
    launch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameManage::MusicOn = true;
        GameManage::playMusic("bg1.mp3", true);
        app().applicationDidEnterBackground();
        GameManage::MusicOn = c.musicOn;
        GameManage::SoundOn = c.soundOn;
        audio.clear();

        app().applicationWillEnterForeground();

        EXPECT_TRUE(director().isAnimating());
        EXPECT_EQ(audio, c.onReturn);
        EXPECT_EQ(eng::AudioEngine::instance().isBackgroundMusicPlaying(), c.musicPlaying);
    }
}

}  // namespace
