#pragma once
// A saved classic game written the way the program stores it, for tests that set a board up:
// the in-process board tests (into GameManage's record) and the scenario tests (into the store
// of the real program). Header-only and free of game types, since the scenario tests do not
// link the game.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace classictest {

using Cell = std::pair<int, int>;   // (row, column), row 0 at the top
using Shape = std::pair<int, int>;  // (group, variant)

// Every cell of these rows, except the listed gaps.
inline std::vector<Cell> rowsExcept(std::initializer_list<int> rows,
                                    std::initializer_list<Cell> gaps) {
    std::vector<Cell> cells;
    for (int r : rows) {
        for (int c = 0; c < 10; ++c) {
            bool gap = false;
            for (Cell g : gaps) gap = gap || g == Cell{r, c};
            if (!gap) cells.emplace_back(r, c);
        }
    }
    return cells;
}

// The classic part of the "matrixdata" record: cell (r, c) at 10 r + c (-1 empty, else the
// colour), the score at 181, the three waiting pieces as (group, variant) at 183 to 188. `record`
// is any indexable array of 195 integers; the hexagonal part is left as it is.
template <class Record>
void writeClassicGame(Record& record, const std::vector<Cell>& filled,
                      const std::array<Shape, 3>& pieces, int score, int32_t colour = 3) {
    for (int i = 0; i < 100; ++i) record[i] = -1;
    for (auto [r, c] : filled) record[10 * r + c] = colour;
    record[181] = score;
    for (int k = 0; k < 3; ++k) {
        record[183 + 2 * k] = pieces[k].first;
        record[184 + 2 * k] = pieces[k].second;
    }
}

}  // namespace classictest
