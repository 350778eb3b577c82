// Going to the background and back: the frame loop stops and restarts, the open classic board
// saves itself unless its game is over, the records are written only when a board is open, and
// the music resumes only when switched on.

#include <cstring>
#include <vector>

#include "app/BoardLauncher.h"
#include "boards/Environment.h"
#include "boards/classic/BriselPuzzleGameLayer.h"
#include "engine/audio/AudioEngine.h"
#include "game/app/AppFixture.h"
#include "tests/support/ClassicBoardWorld.h"
#include "tests/support/ClassicSavedGame.h"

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
        EXPECT_TRUE(startBoard(game(), kClassicBoard));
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
    game().playMusic("bg1.mp3", true);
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
    classictest::dragPiece(board, 0, 4, 4);
    const int score = board->score();
    ASSERT_GT(score, 0);
    flushes = 0;

    app().applicationDidEnterBackground();

    EXPECT_GE(flushes, 1);
    EXPECT_EQ(game().playerMatrixData[MatrixSlot::kClassicScore], score);
    reopenStore(storePath());
    EXPECT_EQ(storedClassicScore(), score);
}

// What was saved on the way to the background is the game the next launch resumes.
TEST_F(AppLifecycle, NextLaunchResumesTheGameSavedInTheBackground) {
    launch();
    BriselPuzzleGameLayer* board = openClassicBoard();
    ASSERT_NE(board, nullptr);
    classictest::dragPiece(board, 1, 2, 2);
    classictest::dragPiece(board, 0, 6, 5);
    BoardState before = board->boardState();
    ASSERT_GT(before.score, 0);
    app().applicationDidEnterBackground();

    // The process ends; a new one starts from the same store.
    relaunchProcess();
    BriselPuzzleGameLayer* resumed = openClassicBoard();
    ASSERT_NE(resumed, nullptr);
    BoardState after = resumed->boardState();
    EXPECT_EQ(after.score, before.score);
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
    classictest::writeClassicGame(game().playerMatrixData,
                                  classictest::rowsExcept({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {{0, 0}}),
                                  {classictest::Shape{8, 0}, {6, 0}, {1, 1}}, 999);
    BriselPuzzleGameLayer* board = openClassicBoard();
    ASSERT_NE(board, nullptr);
    board->checkGameOver();
    ASSERT_TRUE(board->isGameOver());
    flushes = 0;

    app().applicationDidEnterBackground();

    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(game().playerMatrixData[MatrixSlot::kClassicScore], 0);
    reopenStore(storePath());
    EXPECT_EQ(storedClassicScore(), 0);
    game().playerData = initialPlayerRecord();
    game().loadData();
    EXPECT_EQ(game().getGameMaxScore(), 999);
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
        game().MusicOn = true;
        game().playMusic("bg1.mp3", true);
        app().applicationDidEnterBackground();
        game().MusicOn = c.musicOn;
        game().SoundOn = c.soundOn;
        audio.clear();

        app().applicationWillEnterForeground();

        EXPECT_TRUE(director().isAnimating());
        EXPECT_EQ(audio, c.onReturn);
        EXPECT_EQ(eng::AudioEngine::instance().isBackgroundMusicPlaying(), c.musicPlaying);
    }
}

}  // namespace
