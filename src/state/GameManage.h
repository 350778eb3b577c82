#pragma once
// The game's one global state holder: sound and music switches, the board being played, the
// best scores and the saved game of each board, persisted in the key-value store.
// Everything is class-wide; the single instance only does the start-up work (initGame).

#include <string>

#include "engine/core/Ref.h"
#include "state/SavedRecords.h"

// A calendar day in local time (month 1 to 12, day 1 to 31).
struct CalendarDay {
    int year = 0;
    int month = 0;
    int day = 0;
};

class GameManage : public eng::Ref {
public:
    ~GameManage() override;

    // Creates the instance on the first call (running initGame once); the same one afterwards.
    static GameManage* getInstance();
    // Reads the switches, queues the praise images and starts the animation loads.
    void initGame();

    // Reads "data", "matrixdata" and "gemmatrixdata" into the records. An absent key leaves its
    // record as it is; a short value is zero-filled, a long one cut to the record's size.
    static void loadData();
    // Writes the three records, each exactly its size, then flushes the store once.
    static void saveData();

    // Sets the switches from "soundeffect" and "soundmusic" (on only when the value is 1).
    static void loadSwitches();

    // New best scores: stored and reported to the board's leaderboard when above the best.
    static void setGameMaxScore(int score);
    static void setHexGameMaxScore(int score);
    static void setGemGameMaxScore(int score);
    static int getGameMaxScore() { return playerData[PlayerSlot::kClassicBest]; }
    static int getHexGameMaxScore() { return playerData[PlayerSlot::kHexBest]; }
    static int getGemGameMaxScore() { return playerData[PlayerSlot::kGemBest]; }

    // Whether a game of the board is saved: a score above 0 or any filled cell.
    static bool validMatrixData();
    static bool validHexMatrixData();
    static bool validGemMatrixData();
    // Erase one board's saved game (its cells, score and pieces) and save; other slots untouched.
    static void resetMatrixData();
    static void resetHexMatrixData();
    static void resetGemMatrixData();

    // Plays the effect once when sound is on.
    static void playSoundEffect(std::string file);
    // Stops the current music, then starts the file when music is on.
    static void playMusic(std::string file, bool loop);

    // Rate-prompt day stamp: true when the stamp is from an earlier day, tested field by field.
    static bool checkChoujiangTime();
    static bool checkChoujiangTime(const CalendarDay& today);
    // Stamps today (does not flush).
    static void writeChoujiangTime();
    static void writeChoujiangTime(const CalendarDay& today);
    // Today from the device clock, local time.
    static CalendarDay today();

    static bool SoundOn;
    static bool MusicOn;
    static int gameMode;    // 0 classic, 1 gem, 2 hexagonal; not persisted
    static int TotalScore;  // final score of the game that has just ended
    static int PlayTimes;   // paces full-screen advertisements; not persisted
    static PlayerRecord playerData;
    static MatrixRecord playerMatrixData;
    static GemMatrixRecord playerGemMatrixData;

private:
    GameManage() = default;
};
