#pragma once
// The game's state holder: sound and music switches, the board being played, the best scores and
// the saved game of each board, persisted in the key-value store it is given. One instance, owned
// by the application (AppDelegate) and handed to the screens that need it.

#include <functional>
#include <string>
#include <vector>

#include "state/BoardKinds.h"
#include "state/BoardRecord.h"
#include "state/SavedRecords.h"

namespace eng {
class KeyValueStore;
}
struct BoardCatalogues;
class RunningBoard;
class Navigation;

// A calendar day in local time (month 1 to 12, day 1 to 31).
struct CalendarDay {
    int year = 0;
    int month = 0;
    int day = 0;
};

class GameManage {
public:
    // Records and switches at their program-load values; nothing is read until loadData() and
    // initGame(). The store must outlive this object. When the store can read its file only
    // after the run has saved (another program held it at launch), the stored records and the
    // run's are merged (the higher of each best; each board's stored game unless the run
    // played that board) and the records and switches are read again.
    explicit GameManage(eng::KeyValueStore& store);
    ~GameManage();
    GameManage(const GameManage&) = delete;
    GameManage& operator=(const GameManage&) = delete;

    // Reads the switches, queues the praise images and starts the animation loads.
    void initGame();

    // Reads "data", "matrixdata" and "gemmatrixdata" into the records. An absent key leaves its
    // record as it is; a short value is zero-filled, a long one cut to the record's size.
    void loadData();
    // Writes the three records, each exactly its size, then flushes the store once.
    void saveData();

    // Sets the switches from "soundeffect" and "soundmusic" (on only when the value is 1).
    void loadSwitches();

    // A board's best score; a new best is stored and reported to the board's leaderboard when
    // above the best.
    int bestScore(BoardKind kind) const { return playerData[boardKind(kind).bestSlot]; }
    void recordBestScore(BoardKind kind, int score);
    // Whether a game of the board is saved: a score above 0 or any filled cell.
    bool hasSavedGame(BoardKind kind) const;
    // Erase one board's saved game (its cells, score and pieces) and save; other slots untouched.
    void resetSavedGame(BoardKind kind);
    // The board's slots in the record that holds its saved game.
    BoardRecord savedGame(BoardKind kind);

    // The same, by the boards' names.
    void setGameMaxScore(int score) { recordBestScore(BoardKind::Classic, score); }
    void setHexGameMaxScore(int score) { recordBestScore(BoardKind::Hex, score); }
    void setGemGameMaxScore(int score) { recordBestScore(BoardKind::Gem, score); }
    int getGameMaxScore() const { return bestScore(BoardKind::Classic); }
    int getHexGameMaxScore() const { return bestScore(BoardKind::Hex); }
    int getGemGameMaxScore() const { return bestScore(BoardKind::Gem); }
    bool validMatrixData() const { return hasSavedGame(BoardKind::Classic); }
    bool validHexMatrixData() const { return hasSavedGame(BoardKind::Hex); }
    bool validGemMatrixData() const { return hasSavedGame(BoardKind::Gem); }
    void resetMatrixData() { resetSavedGame(BoardKind::Classic); }
    void resetHexMatrixData() { resetSavedGame(BoardKind::Hex); }
    void resetGemMatrixData() { resetSavedGame(BoardKind::Gem); }

    // The boards' catalogues and the slot of the board on screen, both the app's: handed down
    // with the game state to the launcher, the shutdown and the state dump. Null until the app
    // hands them over.
    void handOverBoards(const BoardCatalogues* catalogues, RunningBoard* running) {
        catalogues_ = catalogues;
        runningBoard_ = running;
    }
    const BoardCatalogues* catalogues() const { return catalogues_; }
    RunningBoard* runningBoard() const { return runningBoard_; }
    // The ways between the screens, the app's too: null until the app hands them over.
    void handOverNavigation(Navigation* navigation) { navigation_ = navigation; }
    Navigation* navigation() const { return navigation_; }

    // Plays the effect once when sound is on.
    void playSoundEffect(const std::string& file) const;
    // When sound is on, decodes the effects on a worker now (a board opening), so that the
    // frame that first plays one (the first drop, the first clear) does not.
    void preloadSoundEffects(const std::vector<std::string>& files) const;
    // Stops the current music, then starts the file when music is on.
    void playMusic(const std::string& file, bool loop) const;

    // Rate-prompt day stamp: true when the stamp is from an earlier day, tested field by field.
    bool checkChoujiangTime() const;
    bool checkChoujiangTime(const CalendarDay& now) const;
    // Stamps today (does not flush).
    void writeChoujiangTime();
    void writeChoujiangTime(const CalendarDay& now);
    // Today from the device clock, local time.
    static CalendarDay today();

    // Draws the running scene into fileName (".png" or ".jpg", exactly) under the writable
    // directory, then on the next scheduler tick calls callback with the full path. Another
    // ending, no ending, or a picture that could not be written: no call-back.
    void saveScreenshot(const std::string& fileName,
                        std::function<void(const std::string&)> callback);

    eng::KeyValueStore& store() const { return store_; }

    bool SoundOn = true;
    bool MusicOn = true;
    // The platform's answer at launch (its texts in Chinese): what the language folder and the
    // images decoded ahead for a board follow. Not persisted.
    bool chineseText = true;
    int gameMode = 0;    // the board being played, as its BoardKind's number; not persisted
    int TotalScore = 0;  // final score of the game that has just ended
    int PlayTimes = 0;   // paces full-screen advertisements; not persisted
    PlayerRecord playerData = initialPlayerRecord();
    MatrixRecord playerMatrixData = initialMatrixRecord();
    GemMatrixRecord playerGemMatrixData = initialGemMatrixRecord();

private:
    void watchLateStoredValues();

    eng::KeyValueStore& store_;
    const BoardCatalogues* catalogues_ = nullptr;
    RunningBoard* runningBoard_ = nullptr;
    Navigation* navigation_ = nullptr;
};
