#pragma once
// Saved records recorded once and compared byte for byte. Most of a record is filler (the cells
// of the boards a game did not touch, -1 each), so a golden record is written as the filler and
// the runs of slots that differ from it.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>

namespace goldenrecord {

// Slots from `first` on, one value each.
struct Run {
    int first;
    std::initializer_list<int> values;
};

template <class Record>
constexpr Record recordOf(int filler, std::initializer_list<Run> runs) {
    Record r{};
    for (auto& slot : r) slot = filler;
    for (const Run& run : runs) {
        int at = run.first;
        for (int v : run.values) r[std::size_t(at++)] = v;
    }
    return r;
}

// Slot by slot (so a failure names the slot), then the bytes.
template <class Record>
void expectSameRecord(const Record& saved, const Record& golden) {
    for (std::size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(saved[i], golden[i]) << "slot " << i;
    }
    EXPECT_EQ(std::memcmp(saved.data(), golden.data(), sizeof(Record)), 0);
}

}  // namespace goldenrecord
