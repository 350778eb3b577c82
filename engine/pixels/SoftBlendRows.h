#pragma once
// The row blends of SoftBlend.cpp for its other file, SoftBlendTurned.cpp (turned quads). Read
// only by those two.

#include <cstddef>
#include <cstdint>

#include "engine/pixels/SoftBlend.h"
#include "engine/pixels/SoftBlendLanes.h"

namespace eng {

// A row of `n` texels blended into `d` by `op`, through the lanes asked for.
void blendRowWith(BlendOp op, const std::uint8_t* s, std::uint8_t* d, std::size_t n,
                  const Color4B& m, SoftBlend::Lanes lanes);

// Whether turned rows may pick their texels with the vector instructions for these lanes.
bool vectorTexelsHere(SoftBlend::Lanes lanes);

}  // namespace eng
