#pragma once
// What the overlays ask of the board screen that opened them: a fresh game in place, and its
// game in progress written into the saved records. Every board layer answers it.

class BoardScreen {
public:
    virtual ~BoardScreen() = default;
    virtual void restart() = 0;
    virtual void saveMatrixData() = 0;
};
