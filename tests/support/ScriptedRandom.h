#pragma once
// A generator for the board models' draws that hands out the numbers a test gave it, in order,
// so the test decides what a draw gets; it counts how many were taken, since a draw's score band
// changes how many it needs.

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "boards/Random.h"

class ScriptedRandom : public RandomSource {
public:
    void script(std::vector<int> numbers) {
        numbers_ = std::move(numbers);
        taken_ = 0;
    }
    int next() override {
        if (taken_ >= numbers_.size()) {
            ADD_FAILURE() << "a draw asked for more numbers than were scripted";
            return 0;
        }
        return numbers_[taken_++];
    }
    int taken() const { return static_cast<int>(taken_); }

private:
    std::vector<int> numbers_;
    std::size_t taken_ = 0;
};
