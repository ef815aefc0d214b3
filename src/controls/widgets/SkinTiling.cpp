/*
 * Computes where the nine skin pieces go for a given client size, as a flat list of positions that
 * the caller draws in order. Edge and centre tile counts come from rounding the size divided by
 * the piece size to the nearest whole number. So a row of tiles can fall short of the window edge
 * or run past it.
 */
#include "SkinTiling.h"

#include "TimeText.h"

namespace arl {
namespace {

// Non-positive sizes give no tiles. A width of 104 with 10-pixel tiles gives 10 tiles ending at
// 100, which leaves 4 pixels uncovered. A width of 106 gives 11 tiles, the last one reaching 110.
int Count(int total, int piece) {
  if (piece <= 0 || total <= 0) return 0;
  return static_cast<int>(RoundHalfEven(static_cast<double>(total) / piece));
}

const SkinSize& SizeOf(const SkinPieceSizes& sizes, SkinPiece piece) {
  // The enumerators index the array, so their order must match the order of the sizes.
  return sizes[static_cast<std::size_t>(piece)];
}

}  // namespace

const char* SkinPieceName(SkinPiece piece) {
  switch (piece) {
    case SkinPiece::TopLeft: return "topleft";
    case SkinPiece::TopRight: return "topright";
    case SkinPiece::BotLeft: return "botLeft";
    case SkinPiece::BotRight: return "botRight";
    case SkinPiece::Top: return "top";
    case SkinPiece::Bot: return "bot";
    case SkinPiece::Left: return "left";
    case SkinPiece::Right: return "right";
    case SkinPiece::Center: return "center";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

SkinPieceSizes DefaultSkinPieceSizes() {
  SkinPieceSizes s{};
  s[static_cast<std::size_t>(SkinPiece::TopLeft)] = {12, 12};
  s[static_cast<std::size_t>(SkinPiece::TopRight)] = {12, 12};
  s[static_cast<std::size_t>(SkinPiece::BotLeft)] = {12, 12};
  s[static_cast<std::size_t>(SkinPiece::BotRight)] = {12, 12};
  s[static_cast<std::size_t>(SkinPiece::Top)] = {10, 12};
  s[static_cast<std::size_t>(SkinPiece::Bot)] = {20, 12};
  s[static_cast<std::size_t>(SkinPiece::Left)] = {12, 20};
  s[static_cast<std::size_t>(SkinPiece::Right)] = {12, 20};
  s[static_cast<std::size_t>(SkinPiece::Center)] = {10, 10};
  return s;
}

std::vector<SkinPlacement> PlanSkin(int width, int height, const SkinPieceSizes& sizes) {
  std::vector<SkinPlacement> plan;
  if (width <= 0 || height <= 0) return plan;

  const SkinSize center = SizeOf(sizes, SkinPiece::Center);
  const int rows = Count(height, center.height);
  const int cols = Count(width, center.width);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) plan.push_back({SkinPiece::Center, c * center.width, r * center.height});

  const SkinSize top = SizeOf(sizes, SkinPiece::Top);
  for (int i = 0, n = Count(width, top.width); i < n; ++i) plan.push_back({SkinPiece::Top, i * top.width, 0});
  const SkinSize bot = SizeOf(sizes, SkinPiece::Bot);
  for (int i = 0, n = Count(width, bot.width); i < n; ++i)
    plan.push_back({SkinPiece::Bot, i * bot.width, height - bot.height});

  const SkinSize left = SizeOf(sizes, SkinPiece::Left);
  // Both side columns take their count and spacing from the left piece's height.
  const int sideCount = Count(height, left.height);
  for (int i = 0; i < sideCount; ++i) plan.push_back({SkinPiece::Left, 0, i * left.height});
  const SkinSize right = SizeOf(sizes, SkinPiece::Right);
  for (int i = 0; i < sideCount; ++i)
    plan.push_back({SkinPiece::Right, width - right.width, i * left.height});

  // Corners are placed with a fixed 12-pixel offset from the far edges, not with the sizes passed
  // in.
  constexpr int kCorner = 12;
  plan.push_back({SkinPiece::TopLeft, 0, 0});
  plan.push_back({SkinPiece::BotLeft, 0, height - kCorner});
  plan.push_back({SkinPiece::TopRight, width - kCorner, 0});
  plan.push_back({SkinPiece::BotRight, width - kCorner, height - kCorner});
  return plan;
}

}  // namespace arl
