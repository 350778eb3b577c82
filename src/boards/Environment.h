#pragma once
// The environment record: a view onto the app's piece catalogues and the live board layers, for
// tests and tools to read. One record for the whole program, null-filled at load. The game
// itself reads none of it: the catalogues and the running board are handed down with the game
// state (GameManage).

class BriselPuzzlePendingTileManager;
class PendingTileManager;
class GemPendingTileManager;
class BriselPuzzleGameLayer;
class GameLayer;
class GemGameLayer;

struct GameEnvironment {
    // The app's three catalogues, pointed at on every launch (AppDelegate::postInitialize).
    BriselPuzzlePendingTileManager* classicTileManager = nullptr;
    PendingTileManager* hexTileManager = nullptr;
    GemPendingTileManager* gemTileManager = nullptr;
    // The live board layer of each mode, or null. A layer sets its field when it is constructed
    // and clears it when it is destroyed (if the field still refers to it); the fields only refer.
    BriselPuzzleGameLayer* classicLayer = nullptr;
    GameLayer* hexLayer = nullptr;
    GemGameLayer* gemLayer = nullptr;
};

extern GameEnvironment gEnvObj;
extern GameEnvironment* gEnv;
