// The pause overlay the classic board's pause button opens: the saved game behind it, the board
// held still beneath it, resume, restart, the way to the menu and back, and the sound switches.

#include <cstring>
#include <string>

#include "game/screens/ScreenTestSupport.h"
#include "screens/BriselPauseLayer.h"

namespace {

using namespace screentest;
using K = eng::AudioEventKind;

// Plays one piece on a real classic board, opens the overlay through the board's button and then
// presses the overlay's own widgets. openPaused has to run first, since it sets both board_ and
// played_, the game as it stood just before the pause. Tests compare played_ with the live board,
// with the record in memory and with the store's file, all reduced to ClassicGame so that cells,
// score and pieces are checked at once.
class ScreensPause : public ScreenBoardFixture {
protected:
    // A fresh board with one piece played, then paused through its button.
    eng::Node* openPaused() {
        board_ = openBoard();
        dragPiece(board_, 0, 4, 4);
        seconds(1.0f);  // the placement and its check have settled
        // Shows that the drag really placed a piece. It is EXPECT because ASSERT can only be used
        // in functions returning void.
        EXPECT_GT(board_->score(), 0);
        // Taken before the button is pressed, so a change made by pausing itself would show up in
        // later comparisons.
        played_ = ClassicGame::of(board_->board());
        EXPECT_TRUE(press(board_, "btnprev"));
        seconds(0.5f);  // the panel has sprung open
        // Null when no overlay opened, which callers check before they go on.
        return board_->getChildByName("pause");
    }

    // What a later launch would find saved, read from the store's file.
    static ClassicGame savedOnDisk() {
        EXPECT_EQ(eng::KeyValueStore::instance().pendingChanges(), 0u);
        // A second store on the same path reads the file itself, not the values the running store
        // holds in memory.
        eng::KeyValueStore other;
        EXPECT_TRUE(other.open(eng::KeyValueStore::instance().path()));
        std::vector<uint8_t> bytes = other.getDataForKey("matrixdata");
        MatrixRecord record = initialMatrixRecord();
        EXPECT_EQ(bytes.size(), sizeof(record));
        // Copies only when the sizes match exactly; otherwise the record stays the initial one and
        // the size check above has already failed.
        if (bytes.size() == sizeof(record)) std::memcpy(record.data(), bytes.data(), bytes.size());
        return ClassicGame::of(record);
    }

    ClassicGame played_;
};

TEST_F(ScreensPause, PauseButtonSavesTheGameAndOpensThePanelOverTheBoard) {
    // Does the steps of openPaused by hand, because the file has to be read once before the button
    // is pressed.
    board_ = openBoard();
    dragPiece(board_, 0, 4, 4);
    seconds(1.0f);
    const ClassicGame played = ClassicGame::of(board_->board());
    ASSERT_GT(played.score, 0);
    EXPECT_EQ(savedOnDisk(), played);  // every placement is saved at once

    audio().clear();
    ASSERT_TRUE(press(board_, "btnprev"));
    // Looked up without stepping further: the overlay must be there as soon as the press returns.
    eng::Node* pause = board_->getChildByName("pause");
    ASSERT_NE(pause, nullptr);
    EXPECT_NE(dynamic_cast<BriselPauseLayer*>(pause), nullptr);
    EXPECT_EQ(pause->getLocalZOrder(), 1000);
    EXPECT_EQ(audio().effects("button.mp3"), 1);
    EXPECT_EQ(ClassicGame::of(game().playerMatrixData), played);
    EXPECT_EQ(savedOnDisk(), played);
}

TEST_F(ScreensPause, PanelComesToRestAtNinetyEightPercent) {
    eng::Node* pause = openPaused();
    ASSERT_NE(pause, nullptr);
    // The panel is reached as the parent of one of its buttons.
    eng::Node* panel =
        widget(pause, "btnPlay") != nullptr ? widget(pause, "btnPlay")->getParent() : nullptr;
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->getScale(), 0.98f);
    // A second look one second later tells a panel at rest from one that was just passing through
    // 0.98.
    seconds(1.0f);
    EXPECT_FLOAT_EQ(panel->getScale(), 0.98f);
}

TEST_F(ScreensPause, BoardTakesNoTouchWhileThePanelIsOpen) {
    eng::Node* pause = openPaused();
    ASSERT_NE(pause, nullptr);
    eng::Scene* scene = director().getRunningScene();
    const int filled = filledCount(board_);

    dragPiece(board_, 0, 7, 7);
    EXPECT_EQ(board_->selectedNode(), nullptr);
    EXPECT_EQ(filledCount(board_), filled);
    EXPECT_EQ(ClassicGame::of(board_->board()), played_);
    // The board's own buttons are under the panel too.
    ASSERT_TRUE(press(board_, "btnreplay"));
    // press returns true once the widget exists and was tapped, whether or not it reacted, so the
    // checks below decide whether the overlay kept the tap.
    ASSERT_TRUE(press(board_, "btnprev"));
    seconds(0.5f);
    ASSERT_EQ(director().getRunningScene(), scene);
    EXPECT_FALSE(director().isInTransition());
    // A second overlay opened by btnprev would make this 2.
    EXPECT_EQ(childrenAtZ(board_, 1000), 1);

    // Resumed, the same drag plays the piece.
    ASSERT_TRUE(press(pause, "btnPlay"));
    EXPECT_EQ(board_->getChildByName("pause"), nullptr);
    dragPiece(board_, 0, 7, 7);
    // Proves that the drag to (7, 7) was a valid move, so only the overlay can have stopped it
    // before.
    EXPECT_GT(filledCount(board_), filled);
}

TEST_F(ScreensPause, ResumeRemovesThePanelAndLeavesTheGameAsItWas) {
    eng::Node* pause = openPaused();
    ASSERT_NE(pause, nullptr);
    eng::Scene* scene = director().getRunningScene();
    // Opening the overlay already made a click, which must not count towards the one expected
    // below.
    audio().clear();
    ASSERT_TRUE(press(pause, "btnPlay"));
    EXPECT_EQ(board_->getChildByName("pause"), nullptr);
    EXPECT_EQ(ClassicGame::of(board_->board()), played_);
    EXPECT_EQ(audio().effects("button.mp3"), 1);
    seconds(0.5f);
    EXPECT_EQ(director().getRunningScene(), scene);
    EXPECT_FALSE(director().isInTransition());
}

TEST_F(ScreensPause, RestartGivesAFreshGameAndRemovesThePanel) {
    eng::Node* pause = openPaused();
    ASSERT_NE(pause, nullptr);
    // This is the overlay's btnReplay; the board's own button is spelled btnreplay.
    ASSERT_TRUE(press(pause, "btnReplay"));
    EXPECT_EQ(board_->getChildByName("pause"), nullptr);
    EXPECT_EQ(board_->score(), 0);
    EXPECT_EQ(filledCount(board_), 0);
    ASSERT_EQ(board_->board().pieces().size(), 3u);
    for (const PieceId& p : board_->board().pieces()) {
        EXPECT_GE(p.group, 0);
        EXPECT_LE(p.group, 7);
    }
    // After a restart the record must not offer the old game for resuming.
    EXPECT_FALSE(game().validMatrixData());
    // And it plays.
    dragPiece(board_, 0, 4, 4);
    EXPECT_GT(board_->score(), 0);
}

TEST_F(ScreensPause, MainMenuSavesAndTheNextClassicBoardResumesTheGame) {
    eng::Node* pause = openPaused();
    ASSERT_NE(pause, nullptr);
    // Whatever the record holds by now, leaving writes the game on the board.
    game().playerMatrixData = initialMatrixRecord();
    audio().clear();
    ASSERT_TRUE(press(pause, "btnMain"));
    EXPECT_EQ(audio().effects("button.mp3"), 1);
    EXPECT_EQ(ClassicGame::of(game().playerMatrixData), played_);
    EXPECT_EQ(savedOnDisk(), played_);
    seconds(0.5f);
    ASSERT_EQ(sceneName(), "menu");

    // The overlay and its board belong to the scene that was left, so the next press starts from
    // the running scene.
    eng::Node* menu = director().getRunningScene();
    ASSERT_TRUE(press(menu, "btnPlay"));
    seconds(0.5f);
    ASSERT_EQ(sceneName(), "classic");
    ASSERT_NE(gEnv->classicLayer, nullptr);
    EXPECT_EQ(ClassicGame::of(gEnv->classicLayer->board()), played_);
}

struct SwitchCase {
    const char* button;
    const char* key;
    // The kind of volume event this switch causes; the test also uses it to tell the sound switch
    // from the music switch.
    K volume;
    const char* offImage;
    const char* onImage;
};
const SwitchCase kSwitches[] = {
    {"Button_4", "soundeffect", K::EffectsVolume, "yxbuttoon_01.png", "yxbuttoon_02.png"},
    {"btnMusic", "soundmusic", K::MusicVolume, "yybuttoon_01.png", "yybuttoon_02.png"},
};

TEST_F(ScreensPause, EachSwitchTurnsItsSoundOffAndOnAndIsRemembered) {
    for (const SwitchCase& c : kSwitches) {
        SCOPED_TRACE(c.button);
        // Each row starts over, so what the previous switch stored or left open has no influence.
        freshRun();
        eng::Node* pause = openPaused();
        ASSERT_NE(pause, nullptr);
        // Music playing (the board itself plays none), to see the switch does not stop it.
        auto& audioEngine = eng::AudioEngine::instance();
        audioEngine.playBackgroundMusic("bg1.mp3", true);
        EXPECT_EQ(skinOf(pause, c.button), c.onImage);

        // Off: the click is heard, then silence.
        audio().clear();
        ASSERT_TRUE(press(pause, c.button));
        ASSERT_EQ(audio().effects("button.mp3"), 1);
        const auto off = audio().of(c.volume);
        ASSERT_EQ(off.size(), 1u);
        EXPECT_FLOAT_EQ(off[0].value, 0.0f);
        // The order matters: with the effects volume already at 0 the click could not be heard.
        EXPECT_EQ(audio().events.front().kind, K::Effect);  // the click came first
        EXPECT_EQ(skinOf(pause, c.button), c.offImage);
        EXPECT_FALSE(c.volume == K::EffectsVolume ? game().SoundOn : game().MusicOn);
        EXPECT_EQ(eng::KeyValueStore::instance().pendingChanges(), 0u);
        // onDisk gives -999 for a missing key, so 0 means the value was really written.
        EXPECT_EQ(onDisk(c.key), 0);
        EXPECT_TRUE(audio().of(K::MusicStop).empty());
        EXPECT_TRUE(audio().of(K::MusicPause).empty());
        EXPECT_TRUE(audioEngine.isBackgroundMusicPlaying());

        // On: silently when it is the sound switch.
        const bool soundSwitch = c.volume == K::EffectsVolume;
        audio().clear();
        ASSERT_TRUE(press(pause, c.button));
        // The sound switch is pressed while sound is still off, so it makes no click; the music
        // switch is pressed with sound on and makes one.
        EXPECT_EQ(audio().effects("button.mp3"), soundSwitch ? 0 : 1);
        const auto on = audio().of(c.volume);
        ASSERT_EQ(on.size(), 1u);
        EXPECT_FLOAT_EQ(on[0].value, 1.0f);
        EXPECT_EQ(skinOf(pause, c.button), c.onImage);
        EXPECT_EQ(onDisk(c.key), 1);
        EXPECT_TRUE(game().SoundOn);
        EXPECT_TRUE(game().MusicOn);
        EXPECT_TRUE(audio().of(K::MusicStop).empty());
        EXPECT_TRUE(audio().of(K::MusicPause).empty());
        EXPECT_TRUE(audioEngine.isBackgroundMusicPlaying());
        // The panel is still open.
        EXPECT_NE(board_->getChildByName("pause"), nullptr);
    }
}

TEST_F(ScreensPause, SwitchesShowTheStateTheyOpenWith) {
    // Set before the overlay opens, since the test is about the images it picks at that moment.
    game().SoundOn = false;
    game().MusicOn = false;
    eng::Node* pause = openPaused();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(skinOf(pause, "Button_4"), "yxbuttoon_01.png");
    EXPECT_EQ(skinOf(pause, "btnMusic"), "yybuttoon_01.png");

    audio().clear();
    ASSERT_TRUE(press(pause, "btnMusic"));
    EXPECT_TRUE(game().MusicOn);
    // Turning music on must leave the other switch's flag alone.
    EXPECT_FALSE(game().SoundOn);
    EXPECT_TRUE(audio().of(K::Effect).empty());  // sound is off: no click
    EXPECT_EQ(skinOf(pause, "btnMusic"), "yybuttoon_02.png");
    EXPECT_EQ(onDisk("soundmusic"), 1);
}

}  // namespace
