#include "state/BoardKinds.h"

#include <array>

#include "platform/BriselPuzzleGlobalPlatform.h"

namespace {

using Platform = BriselPuzzleGlobalPlatform;

const std::array<BoardKindInfo, 3> kKinds = {{
    {BoardKind::Classic, "classic", "classic", BoardShape::Square, GameRecord::Matrix, "matrixdata",
     kClassicBoardSlots, PlayerSlot::kClassicBest, &Platform::classicLeaderboard, true},
    {BoardKind::Gem, "gem", "gem", BoardShape::Square, GameRecord::GemMatrix, "gemmatrixdata",
     kGemBoardSlots, PlayerSlot::kGemBest, &Platform::gemLeaderboard, false},
    {BoardKind::Hex, "hex", "hexagonal", BoardShape::Hexagon, GameRecord::Matrix, "matrixdata",
     kHexBoardSlots, PlayerSlot::kHexBest, &Platform::hexLeaderboard, false},
}};

}  // namespace

std::span<const BoardKindInfo> boardKinds() {
    return kKinds;
}

const BoardKindInfo& boardKind(BoardKind kind) {
    return kKinds[static_cast<int>(kind)];
}

const BoardKindInfo* findBoardKind(int mode) {
    if (mode < 0 || mode >= static_cast<int>(kKinds.size())) return nullptr;
    return &kKinds[mode];
}
