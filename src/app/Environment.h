#pragma once
// The environment record: where board code finds the piece catalogues and the live board layers.
// One record for the whole program, null-filled at load; everyone reaches it through gEnv.

class BriselPuzzlePendingTileManager;
class PendingTileManager;
class GemPendingTileManager;
class BriselPuzzleGameLayer;
class GameLayer;
class GemGameLayer;

struct GameEnvironment {
    // The three catalogues: created once at launch (AppDelegate::postInitialize) and kept until
    // the process ends.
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
