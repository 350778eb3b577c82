/*
 * Builds the table of lines once, on the first call, and returns the same vector afterwards.
 */
#include "boards/square/SquareGrid.h"

const std::vector<BoardLine>& SquareGrid::lines() {
    static const std::vector<BoardLine> lines = [] {
        std::vector<BoardLine> all;
        for (int direction = 0; direction < 2; ++direction) {
            for (int index = 0; index < kSize; ++index) {
                BoardLine line{direction, index, {}};
                for (int k = 0; k < kSize; ++k) {
                    // Direction 0 fixes the row and 1 the column: index 3 gives (3, 0) to (3, 9),
                    // then (0, 3) to (9, 3).
                    line.cells.push_back(direction == 0 ? BoardCell{index, k}
                                                        : BoardCell{k, index});
                }
                all.push_back(std::move(line));
            }
        }
        return all;
    }();
    return lines;
}
