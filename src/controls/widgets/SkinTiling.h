// Where the nine skin pieces of a skinned window go for a given client size. The window draws
// the pieces in the order of the plan; later pieces lie above earlier ones. No widgets here.
#pragma once

#include <array>
#include <vector>

namespace arl {

enum class SkinPiece { TopLeft, TopRight, BotLeft, BotRight, Top, Bot, Left, Right, Center };
inline constexpr int kSkinPieceCount = 9;

// Resource names of the pieces, in the order of SkinPiece.
const char* SkinPieceName(SkinPiece piece);

struct SkinSize {
  int width = 0;
  int height = 0;
};

// Sizes of the nine pieces, indexed by SkinPiece.
using SkinPieceSizes = std::array<SkinSize, kSkinPieceCount>;

// The shipped sizes: corners 12 × 12, top 10 × 12, bottom 20 × 12, left and right 12 × 20,
// centre 10 × 10.
SkinPieceSizes DefaultSkinPieceSizes();

struct SkinPlacement {
  SkinPiece piece;
  int x;
  int y;
};

// Centre tiles first (rows × columns rounded to the nearest whole number), then the top, bottom,
// left and right edges, the four corners last. A piece of zero size is left out (zero count).
std::vector<SkinPlacement> PlanSkin(int width, int height, const SkinPieceSizes& sizes);

}  // namespace arl
