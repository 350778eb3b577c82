// The game-over overlay of the classic board: when it opens, the count-up of the final score, the
// best score beside it, what it reports and plays, and its buttons and back key.

#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/screens/ScreenTestSupport.h"
#include "platform/BriselPuzzleGlobalPlatform.h"
#include "screens/BriselOverLayer.h"

namespace {

using namespace screentest;
using Platform = BriselPuzzleGlobalPlatform;
using Args = std::vector<eng::JavaArg>;

using ScreensGameOver = ScreenBoardFixture;

// 1, 2, ... times step up to (not reaching) last, then last.
std::vector<std::string> countingBy(int step, int last) {
    // The loop stops below last, so last appears once even when it is a multiple of step:
    // countingBy(100, 5000) gives 100 to 4900 and then 5000, 50 entries. countingBy(6, 100) gives
    // 6 to 96 and then 100, 17 entries. The step must be positive, or the loop would not come to
    // its end.
    std::vector<std::string> shown;
    for (int v = step; v < last; v += step) shown.push_back(std::to_string(v));
    shown.push_back(std::to_string(last));
    return shown;
}

TEST_F(ScreensGameOver, OpensAsTheBoardsChildTwoAndAHalfSecondsAfterTheVerdict) {
    saveStuckGame(900);
    board_ = openBoard();
    int frame = 0;
    // Stops on the very frame the verdict falls, so the waits below are measured from it. The
    // limit of 120 frames lets a board that never ends fail the assertion instead of hanging the
    // test.
    while (!board_->isGameOver() && frame < 120) {
        step();
        ++frame;
    }
    ASSERT_TRUE(board_->isGameOver());
    // The two waits bracket the opening: nothing is there after 2.55 seconds, and the overlay is
    // there by 2.75.
    seconds(2.55f);
    EXPECT_EQ(board_->getChildByName("over"), nullptr);
    seconds(0.2f);
    eng::Node* over = board_->getChildByName("over");
    ASSERT_NE(over, nullptr);
    EXPECT_NE(dynamic_cast<BriselOverLayer*>(over), nullptr);
    EXPECT_EQ(over->getParent(), board_);
}

TEST_F(ScreensGameOver, FinalScoreCountsUpFrameByFrame) {
    struct Case {
        int score;
        std::vector<std::string> frames;  // what the label shows on each frame after opening
    };
    // The step depends on the score: 100 is counted in sixes and 5000 in hundreds. A score of 0
    // has no frames to show, as the label already reads 0 when the overlay opens.
    const Case cases[] = {
        {0, {}},
        {100, countingBy(6, 100)},
        {5000, countingBy(100, 5000)},
    };
    // Pins the lengths of the expected lists, so a slip in countingBy can't quietly shorten the
    // count being checked.
    ASSERT_EQ(cases[1].frames.size(), 17u);
    ASSERT_EQ(cases[2].frames.size(), 50u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        freshRun();
        eng::Node* over = playToGameOver(c.score);
        ASSERT_NE(over, nullptr);
        EXPECT_EQ(textOf(over, "curScore"), "0");
        std::vector<std::string> shown;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            // The frame runs before the label is read, so the first entry is one full step (6 for
            // a score of 100) and not the opening 0.
            step();
            shown.push_back(textOf(over, "curScore"));
        }
        EXPECT_EQ(shown, c.frames);
        // The count has arrived: the next frame ends it.
        step();
        // The overlay drops its own per-frame update one frame after the last value is shown,
        // which is frame 18 for a score of 100 and the first frame for a score of 0.
        EXPECT_FALSE(director().getScheduler().hasUpdate(over));
        seconds(1.0f);
        // A further second shows that the label stays on the exact score and does not run past it.
        EXPECT_EQ(textOf(over, "curScore"), std::to_string(c.score));
    }
}

TEST_F(ScreensGameOver, BestScoreIsTheClassicBestWithThisGameIn) {
    struct Case {
        int classicBest, score;
        const char* shown;
    };
    // With 7000 stored, a game of 900 leaves the best alone. With 700 stored, the same game must
    // already be counted in when the overlay reads the best.
    const Case cases[] = {
        {7000, 900, "7000"},
        {700, 900, "900"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        freshRun();
        game().playerData[PlayerSlot::kClassicBest] = c.classicBest;
        // The gem and hex bests are above both expected results, so reading a wrong slot, or the
        // highest of the three, would show up.
        game().playerData[PlayerSlot::kGemBest] = 8500;
        game().playerData[PlayerSlot::kHexBest] = 9500;
        eng::Node* over = playToGameOver(c.score);
        ASSERT_NE(over, nullptr);
        EXPECT_EQ(textOf(over, "maxScore"), c.shown);
    }
}

// The overlay names the best of the board being played (the game state's gameMode).
TEST_F(ScreensGameOver, BestScoreFollowsTheBoardBeingPlayed) {
    board_ = openBoard();
    game().playerData[PlayerSlot::kClassicBest] = 1200;
    game().playerData[PlayerSlot::kHexBest] = 3400;
    game().playerData[PlayerSlot::kGemBest] = 5600;
    // Mode 1 is the gem board and mode 2 the hex board, while the slots above are filled in
    // another order. Three different values make a mix-up visible.
    const std::pair<int, const char*> cases[] = {{0, "1200"}, {1, "5600"}, {2, "3400"}};
    for (auto [mode, shown] : cases) {
        SCOPED_TRACE(mode);
        game().gameMode = mode;
        // The overlay is created directly, without playing a game to its end, and only after
        // gameMode is set, since the mode decides which best it shows.
        BriselOverLayer* over = BriselOverLayer::create(game(), *board_);
        ASSERT_NE(over, nullptr);
        board_->addChild(over, 1000);
        step();
        EXPECT_EQ(textOf(over, "maxScore"), shown);
        // Taken off again so that the next mode is tested with a single overlay on the board.
        over->removeFromParent();
    }
}

TEST_F(ScreensGameOver, ReportsTheThreeBestsAsksForTheFullAdAndPlaysTheJingle) {
    game().playerData[PlayerSlot::kGemBest] = 8500;
    game().playerData[PlayerSlot::kHexBest] = 9500;
    saveStuckGame(900);
    board_ = openBoard();
    for (int i = 0; i < 120 && !board_->isGameOver(); ++i) step();
    ASSERT_TRUE(board_->isGameOver());
    // Cleared between the verdict and the opening, so the calls and sounds checked below belong to
    // the overlay and not to the start of the board.
    javaHost().calls.clear();
    audio().clear();
    // Runs only until the overlay appears. The limit of 400 frames leaves ample room for the wait
    // of under 2.75 seconds after the verdict.
    for (int i = 0; i < 400 && board_->getChildByName("over") == nullptr; ++i) step();
    ASSERT_NE(board_->getChildByName("over"), nullptr);

    const std::vector<RecordedJavaCall> reports = {
        {"reportScore", "(Ljava/lang/String;I)V",
         Args{std::string(Platform::classicLeaderboard()), 900}},
        {"reportScore", "(Ljava/lang/String;I)V",
         Args{std::string(Platform::gemLeaderboard()), 8500}},
        {"reportScore", "(Ljava/lang/String;I)V",
         Args{std::string(Platform::hexLeaderboard()), 9500}},
    };
    // The lists are compared in order: classic, gem, hex. The classic entry is the 900 just
    // played, while the other two are the stored bests, reported although those boards were not
    // played.
    EXPECT_EQ(callsTo(javaHost(), "reportScore"), reports);
    EXPECT_EQ(callsTo(javaHost(), "showFullAd").size(), 1u);
    EXPECT_EQ(audio().effects("fk_highscore.mp3"), 1);
}

TEST_F(ScreensGameOver, EveryGameOverAsksForTheFullAd) {
    // The recorded calls are not cleared between rounds, so the count grows with the loop: one
    // request after the first game, three after the third. The loop variable hides the fixture's
    // game() inside this body.
    for (int game = 1; game <= 3; ++game) {
        SCOPED_TRACE(game);
        ASSERT_NE(playToGameOver(500 + game), nullptr);
        EXPECT_EQ(callsTo(javaHost(), "showFullAd").size(), static_cast<size_t>(game));
    }
}

TEST_F(ScreensGameOver, JingleIsSilentWithSoundOff) {
    // Switched off before the game is played, because the jingle starts when the overlay opens and
    // a later change would come too late.
    game().SoundOn = false;
    ASSERT_NE(playToGameOver(900), nullptr);
    EXPECT_EQ(audio().effects("fk_highscore.mp3"), 0);
}

TEST_F(ScreensGameOver, PlayAgainRestartsTheBoardAndRemovesTheOverlay) {
    eng::Node* over = playToGameOver(900);
    ASSERT_NE(over, nullptr);
    eng::Scene* scene = director().getRunningScene();
    seconds(1.0f);
    audio().clear();
    ASSERT_TRUE(press(over, "btnplay"));
    EXPECT_EQ(audio().effects("button.mp3"), 1);
    // No frame is run by the test between the press and these checks: the overlay is gone and the
    // board emptied as soon as the press returns.
    EXPECT_EQ(board_->getChildByName("over"), nullptr);
    EXPECT_FALSE(board_->isGameOver());
    EXPECT_EQ(board_->score(), 0);
    EXPECT_EQ(filledCount(board_), 0);
    ASSERT_EQ(board_->board().pieces().size(), 3u);
    // Holds for each of the three pieces dealt after the restart: none comes from a group above 7.
    for (const PieceId& p : board_->board().pieces()) EXPECT_LE(p.group, 7);
    seconds(0.5f);
    // The same scene object is still running, so the restart happens in place, without a change of
    // scene.
    EXPECT_EQ(director().getRunningScene(), scene);
    EXPECT_EQ(board_->getChildByName("over"), nullptr);  // nothing left over reopens it
    // Placing a piece and scoring shows that the board really takes touches again after its
    // game-over state.
    dragPiece(board_, 0, 4, 4);
    EXPECT_GT(board_->score(), 0);
}

TEST_F(ScreensGameOver, HomeAndTheBackKeyLeadToTheMenu) {
    struct Case {
        const char* what;
        int key;  // 0: the home button
        bool pressed;
        bool toMenu;
    };
    // Keys 6, 7 and 10 act on release only. Pressing 6 or releasing another key, such as 32, must
    // leave the player on the overlay.
    const Case cases[] = {
        {"home button", 0, false, true},        {"back released", 6, false, true},
        {"backspace released", 7, false, true}, {"enter released", 10, false, true},
        {"back pressed", 6, true, false},       {"space released", 32, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshRun();
        eng::Node* over = playToGameOver(900);
        ASSERT_NE(over, nullptr);
        // Remembered before the input, so the cases that should do nothing can be checked against
        // the same scene object.
        eng::Scene* scene = director().getRunningScene();
        seconds(1.0f);
        if (c.key == 0) {
            ASSERT_TRUE(press(over, "btnhome"));
        } else {
            key(c.key, c.pressed);
        }
        seconds(0.5f);
        if (c.toMenu) {
            EXPECT_EQ(sceneName(), "menu");
        } else {
            EXPECT_EQ(director().getRunningScene(), scene);
            // A fade that had just begun would still show the old scene, so its absence is checked
            // as well.
            EXPECT_FALSE(director().isInTransition());
        }
    }
}

// The finished game was erased at its verdict: the board started from the menu is a new game.
TEST_F(ScreensGameOver, TheBoardStartedAfterGoingHomeIsANewGame) {
    eng::Node* over = playToGameOver(900);
    ASSERT_NE(over, nullptr);
    seconds(1.0f);
    ASSERT_TRUE(press(over, "btnhome"));
    seconds(0.5f);
    ASSERT_EQ(sceneName(), "menu");
    ASSERT_TRUE(press(director().getRunningScene(), "btnPlay"));
    seconds(0.5f);
    ASSERT_EQ(sceneName(), "classic");
    // The board is taken from gEnv, since board_ refers to the one whose scene was left.
    ASSERT_NE(gEnv->classicLayer, nullptr);
    EXPECT_EQ(gEnv->classicLayer->score(), 0);
    EXPECT_EQ(filledCount(gEnv->classicLayer), 0);
    // Leaves time for a late verdict, which would betray that the finished game had been loaded
    // again.
    seconds(1.0f);
    EXPECT_FALSE(gEnv->classicLayer->isGameOver());
}

TEST_F(ScreensGameOver, SoundSwitchesWorkHereToo) {
    eng::Node* over = playToGameOver(900);
    ASSERT_NE(over, nullptr);
    seconds(1.0f);
    // For both switches the picture ending in 02 stands for on and the one ending in 01 for off.
    EXPECT_EQ(skinOf(over, "sound"), "yxbuttoon_02.png");
    EXPECT_EQ(skinOf(over, "music"), "yybuttoon_02.png");
    ASSERT_TRUE(press(over, "sound"));
    ASSERT_TRUE(press(over, "music"));
    EXPECT_FALSE(game().SoundOn);
    EXPECT_FALSE(game().MusicOn);
    EXPECT_EQ(skinOf(over, "sound"), "yxbuttoon_01.png");
    EXPECT_EQ(skinOf(over, "music"), "yybuttoon_01.png");
    // Each switch must have reached the store on disk by the time its press returns, not just the
    // game state in memory.
    EXPECT_EQ(onDisk("soundeffect"), 0);
    EXPECT_EQ(onDisk("soundmusic"), 0);
    EXPECT_FLOAT_EQ(eng::AudioEngine::instance().getEffectsVolume(), 0.0f);
    EXPECT_FLOAT_EQ(eng::AudioEngine::instance().getBackgroundMusicVolume(), 0.0f);
    EXPECT_NE(board_->getChildByName("over"), nullptr);
}

TEST_F(ScreensGameOver, ShareSendsTheScoreWithAPictureOfTheScreen) {
    eng::Node* over = playToGameOver(900);
    ASSERT_NE(over, nullptr);
    seconds(1.0f);
    const std::string picture = (std::filesystem::path(dir()) / "share.jpg").string();
    // The file must be absent beforehand, or its presence later would not prove that this press
    // wrote it.
    ASSERT_FALSE(std::filesystem::exists(picture));
    javaHost().calls.clear();
    ASSERT_TRUE(press(over, "btnshare"));
    // One frame is enough for the picture to be written and the share call to be made.
    step();

    ASSERT_TRUE(std::filesystem::exists(picture));
    std::ifstream in(picture, std::ios::binary);
    unsigned char magic[2] = {};
    in.read(reinterpret_cast<char*>(magic), 2);
    // FF D8 opens every JPEG file, so the format is checked by content and not by the file's
    // extension.
    EXPECT_EQ(magic[0], 0xFF);
    EXPECT_EQ(magic[1], 0xD8);
    SDL_Surface* decoded = IMG_Load(picture.c_str());
    ASSERT_NE(decoded, nullptr) << IMG_GetError();
    const eng::Size win = director().getWinSize();
    // The picture is as large as the director's window size, with fractions cut off.
    EXPECT_EQ(decoded->w, static_cast<int>(win.width));
    EXPECT_EQ(decoded->h, static_cast<int>(win.height));
    SDL_FreeSurface(decoded);

    EXPECT_EQ(javaHost().calls,
              (std::vector<RecordedJavaCall>{{"share", "(Ljava/lang/String;)V",
                                              Args{Platform::shareText(std::to_string(900))}}}));
    seconds(0.5f);
    // Half a second later there is still one share call and the overlay is open, so sharing
    // neither repeats nor closes anything.
    EXPECT_EQ(callsTo(javaHost(), "share").size(), 1u);
    EXPECT_NE(board_->getChildByName("over"), nullptr);
}

}  // namespace
