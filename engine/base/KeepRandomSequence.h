#pragma once
// Keeps the C library's random sequence (rand(), as srand seeded it) as it was across a call into
// code that seeds it for its own ends: a sound server's client library calls srand when it
// connects. Meanwhile the generator works on a scratch state of its own; the game's sequence
// goes on afterwards exactly where it stood. Main thread only, like every rand() of the game.

#include <cstdlib>

namespace eng {

class KeepRandomSequence {
public:
    KeepRandomSequence() { previous_ = initstate(1, scratch_, sizeof scratch_); }
    ~KeepRandomSequence() {
        if (previous_) setstate(previous_);
    }
    KeepRandomSequence(const KeepRandomSequence&) = delete;
    KeepRandomSequence& operator=(const KeepRandomSequence&) = delete;

private:
    char scratch_[256];
    char* previous_ = nullptr;
};

}  // namespace eng
