/*
 * Plays the game by itself: from time to time it looks at a dump of the screen and queues the
 * touches for one action. The caller asks for events frame by frame; a new plan is made only when
 * the queue is empty and the waiting time is over. Planning deals with open overlays first, then
 * the menu, then the board, where it mostly drags pieces to random empty cells. All choices come
 * from one seeded generator, and counters of boards and drags feed a closing summary.
 */
#include "shell/Autoplay.h"

#include <algorithm>

#include "state/BoardKinds.h"

namespace shell {

namespace {

// Where a square board's cell (row, col) lies, design units, and how far below the cell the
// finger holds a piece (the piece is drawn lifted above the finger).
float cellX(int col) {
    // Columns run to the right and rows downwards in steps of 70, with y growing upwards: row 2,
    // column 3 lies at (255, 912).
    return 45.0f + 70.0f * static_cast<float>(col);
}
float cellY(int row) {
    return 1052.0f - 70.0f * static_cast<float>(row);
}
constexpr float kLift = 130.0f;

const WidgetState* topWidget(const StateDump& screen, const std::string& name) {
    const WidgetState* found = nullptr;
    for (const WidgetState& w : screen.widgets) {
        // The search goes on after a match, so of several visible widgets with the same name the
        // last in the list wins.
        if (w.name == name && w.visible) found = &w;
    }
    return found;
}

}  // namespace

Autoplay::Autoplay(unsigned seed) : random_(seed) {
    leaveAfter_ = uniform(4, 8);
}

// Both ends are included, and `low` must not exceed `high`; callers that pick from a list check
// first that it is not empty.
int Autoplay::uniform(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random_);
}

void Autoplay::touch(int frame, InputKind kind, float x, float y) {
    InputEvent e;
    e.frame = frame;
    e.kind = kind;
    e.x = x;
    e.y = y;
    pending_.push_back(e);
}

void Autoplay::lifecycle(int frame, InputKind kind) {
    InputEvent e;
    e.frame = frame;
    e.kind = kind;
    pending_.push_back(e);
}

// Takes a function for the screen, so that the state is gathered only on frames that plan. Events
// planned for this very frame are returned at once, and overdue ones come along if frames were
// skipped. Looking only at the front works because events are queued in frame order.
std::vector<InputEvent> Autoplay::eventsFor(int frame, const std::function<StateDump()>& look) {
    if (pending_.empty() && frame >= nextLook_) plan(frame, look());
    std::vector<InputEvent> due;
    while (!pending_.empty() && pending_.front().frame <= frame) {
        due.push_back(pending_.front());
        pending_.pop_front();
    }
    return due;
}

void Autoplay::press(int frame, const StateDump& screen, const std::string& widget) {
    const WidgetState* w = topWidget(screen, widget);
    if (w == nullptr) {
        // The widget may not be there yet, so look again shortly instead of touching a guessed
        // place.
        nextLook_ = frame + 10;
        return;
    }
    float x = w->x + w->width / 2;
    float y = w->y + w->height / 2;
    touch(frame, InputKind::Down, x, y);
    touch(frame + 2, InputKind::Up, x, y);
    nextLook_ = frame + uniform(20, 40);
}

// Needs a screen with a board, which plan checks before calling. Without a movable piece or an
// empty cell it just waits 20 frames.
void Autoplay::dragPiece(int frame, const StateDump& screen) {
    const BoardState& board = *screen.board;
    std::vector<int> movable;
    for (size_t k = 0; k < board.pieces.size(); ++k) {
        if (!board.pieces[k].dimmed) movable.push_back(static_cast<int>(k));
    }
    std::vector<std::pair<int, int>> empty;
    for (size_t r = 0; r < board.cells.size(); ++r) {
        for (size_t c = 0; c < board.cells[r].size(); ++c) {
            // Only a cell that has a value, and a negative one, counts as empty; positions without
            // a value are no targets.
            if (board.cells[r][c] && *board.cells[r][c] < 0) empty.emplace_back(r, c);
        }
    }
    if (movable.empty() || empty.empty()) {
        nextLook_ = frame + 20;
        return;
    }
    const PieceState& piece = board.pieces[movable[uniform(0, int(movable.size()) - 1)]];
    float fromX = piece.touchRect.origin.x + piece.touchRect.size.width / 2;
    float fromY = piece.touchRect.origin.y + piece.touchRect.size.height / 2;
    auto [row, col] = empty[uniform(0, int(empty.size()) - 1)];
    float toX = 0;
    float toY = 0;
    const BoardKindInfo* kind = findBoardKind(screen.gameMode);
    if (kind != nullptr && kind->shape == BoardShape::Hexagon) {
        // The hexagonal board: anywhere over it; the game snaps to the nearest cells.
        toX = static_cast<float>(uniform(60, 660));
        toY = static_cast<float>(uniform(420, 1000)) - kLift;
    } else {
        // The scatter of up to 20 stays below half the cell step of 35, so the chosen cell remains
        // the nearest. For row 2, column 3 the finger aims at (255, 782), which is 130 below the
        // cell, give or take 20.
        toX = cellX(col) + static_cast<float>(uniform(-20, 20));
        toY = cellY(row) - kLift + static_cast<float>(uniform(-20, 20));
    }
    touch(frame, InputKind::Down, fromX, fromY);
    touch(frame + 3, InputKind::Move, (fromX + toX) / 2, (fromY + toY) / 2);
    touch(frame + 6, InputKind::Move, toX, toY);
    touch(frame + 8, InputKind::Up, toX, toY);
    // Kept so that the next plan can tell from a changed board whether the piece was taken.
    cellsBefore_ = board.cells;
    dragPending_ = true;
    ++drags_;
    // Long enough for the clear and praise animations of a full line.
    nextLook_ = frame + uniform(14, 30);
}

void Autoplay::plan(int frame, const StateDump& screen) {
    // Settled before anything else, as the branches below return early and a finished drag would
    // go uncounted.
    if (dragPending_) {
        dragPending_ = false;
        if (screen.board && screen.board->cells != cellsBefore_) ++dragsTaken_;
    }
    if (screen.scene != lastScene_) {
        // A scene coming in takes no touches during its fade.
        lastScene_ = screen.scene;
        nextLook_ = frame + 30;
        return;
    }
    const std::string top = screen.overlays.empty() ? "" : screen.overlays.back();
    if (top == "desc") return press(frame, screen, "Button_1");
    if (top == "rate") return press(frame, screen, "_no");
    if (top == "pause") {
        // The action count is not reset when the board is left through the pause panel, so the
        // same test that opened the panel now selects "btnMain". Otherwise one visit in five
        // restarts the board and the rest resume it.
        const bool leave = actionsOnBoard_ >= leaveAfter_;
        if (!leave && uniform(0, 4) == 0) return press(frame, screen, "btnReplay");
        return press(frame, screen, leave ? "btnMain" : "btnPlay");
    }
    if (top == "over") {
        actionsOnBoard_ = 0;
        return press(frame, screen, uniform(0, 1) == 0 ? "btnplay" : "btnhome");
    }
    if (screen.scene == "menu") {
        // Choose the board, then play it.
        if (!modeChosen_) {
            modeChosen_ = true;
            return press(frame, screen, "btnMode" + std::to_string(nextBoard_));
        }
        modeChosen_ = false;
        nextBoard_ = (nextBoard_ + 1) % static_cast<int>(boardKinds().size());
        actionsOnBoard_ = 0;
        // The first visits are short, so that every board has been seen within the first
        // minute of a run; then longer stays.
        leaveAfter_ = boardsOpened_ < 3 ? uniform(4, 8) : uniform(15, 60);
        ++boardsOpened_;
        return press(frame, screen, "btnPlay");
    }
    if (!screen.board) {
        nextLook_ = frame + 10;  // a scene coming in
        return;
    }
    ++actionsOnBoard_;
    if (actionsOnBoard_ >= leaveAfter_) {
        // Leave through the pause panel or straight from the board's menu button.
        return press(frame, screen, uniform(0, 1) == 0 ? "btnprev" : "btnreplay");
    }
    // Of twenty equal chances one opens the pause panel, one sends the app to the background and
    // the other eighteen drag a piece.
    switch (uniform(0, 19)) {
        case 0:
            return press(frame, screen, "btnprev");  // the pause panel
        case 1:
            lifecycle(frame, InputKind::Background);
            // Comes back after at most 20 frames, before the next look at 30.
            lifecycle(frame + uniform(2, 20), InputKind::Foreground);
            nextLook_ = frame + 30;
            return;
        default:
            return dragPiece(frame, screen);
    }
}

std::string Autoplay::summary() const {
    return "autoplay: " + std::to_string(boardsOpened_) + " boards opened, " +
           std::to_string(drags_) + " drags, " + std::to_string(dragsTaken_) + " taken";
}

}  // namespace shell
