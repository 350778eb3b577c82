#pragma once
// The boards there are, as data: one row a board, in the order of their mode numbers (the value
// kept in GameManage::gameMode and shown in the state dump). Everything that differs between the
// boards by name rather than by rule is read from here: the scene's name, where its game is saved,
// its best score's slot and its leaderboard.

#include <span>

#include "state/BoardRecord.h"

enum class BoardKind { Classic = 0, Gem = 1, Hex = 2 };

// The two records that hold saved games.
enum class GameRecord { Matrix, GemMatrix };

enum class BoardShape { Square, Hexagon };

struct BoardKindInfo {
    BoardKind kind;
    const char* name;       // the scene's name: "classic", "gem", "hex"
    const char* title;      // how log lines name it
    BoardShape shape;       // the hexagonal board's rows are staggered
    GameRecord record;      // which record holds its saved game
    const char* recordKey;  // that record's key in the store
    BoardSlots slots;       // its slots in that record
    int bestSlot;           // its best score's slot in the player record (PlayerSlot)
    const char* (*leaderboard)();
    // A new best is written before it is reported (the classic board) or after.
    bool savesBeforeReport;

    int mode() const { return static_cast<int>(kind); }
};

// Every board, in mode order.
std::span<const BoardKindInfo> boardKinds();
const BoardKindInfo& boardKind(BoardKind kind);
// The board of a mode number, or null for a number no board has.
const BoardKindInfo* findBoardKind(int mode);
