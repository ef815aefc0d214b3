// LED counts and segment places, caption fitting and skin tiling: the arithmetic behind the
// buttons, LED bars and skinned windows.
#include <gtest/gtest.h>

#include <vector>

#include "widgets/CaptionFit.h"
#include "widgets/LedMath.h"
#include "widgets/SkinTiling.h"

namespace {

struct LitCase {
  int leds;
  float progress;
  int lit;
};

TEST(LedMath, LitCountRoundsUpAndClamps) {
  const LitCase cases[] = {
      {20, 0.26f, 6}, {20, 0.0f, 0}, {20, 1.0f, 20}, {20, 1.7f, 20}, {20, -0.5f, 0},
      {20, 0.05f, 1}, {20, 0.3f, 6}, {20, 0.951f, 20}, {28, 0.5f, 14}, {5, 0.21f, 2}, {0, 0.5f, 0},
  };
  for (const LitCase& c : cases)
    EXPECT_EQ(arl::LitLedCount(c.leds, c.progress), c.lit) << c.leds << " LEDs at " << c.progress;
}

TEST(LedMath, SegmentsOfTheEditorMeter) {
  // 12 × 82 with 20 LEDs: h = Round(74 / 20) = 4, gap = Round(0.4) = 0.
  EXPECT_EQ(arl::LedSegmentHeight(82, 20), 4);
  EXPECT_EQ(arl::LedSegmentGap(4), 0);
  const arl::LedRect bottom = arl::LedSegmentRect(12, 82, 20, 1);
  EXPECT_EQ(bottom.left, 2);
  EXPECT_EQ(bottom.right, 11);
  EXPECT_EQ(bottom.top, 82 - 3 - 4);
  EXPECT_EQ(bottom.bottom, bottom.top + 4);
  // The analog-ripping meter: 17 × 145, 28 LEDs → h = Round(137 / 28) = 5, gap = Round(0.5) = 0 (half to even).
  EXPECT_EQ(arl::LedSegmentHeight(145, 28), 5);
  EXPECT_EQ(arl::LedSegmentGap(5), 0);
  EXPECT_EQ(arl::LedSegmentGap(15), 2);
  EXPECT_EQ(arl::LedSegmentHeight(82, 0), 0);
}

// Every character is 5 pixels wide.
int Width5(const std::string& s) { return static_cast<int>(s.size()) * 5; }

TEST(CaptionFit, FitsShortensOrEmpties) {
  struct Case {
    const char* text;
    int room;
    const char* fitted;
  };
  const Case cases[] = {
      {"Stop", 21, "Stop"},          // 20 < 21: fits
      {"Stop", 20, "S..."},          // exactly as wide as the room: shortened
      {"Recording", 30, "Rec..."},   // 45 → "Recor" (25 < 30), two more off
      {"Play", 0, ""},               // no room
      {"Play", -3, ""},
      {"AB", 10, "..."},             // "A" fits, then both go
      {"", 10, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(arl::FitCaption(c.text, c.room, Width5), c.fitted) << c.text << " in " << c.room;
}

TEST(SkinTiling, TilesA104SquareWindow) {
  const auto sizes = arl::DefaultSkinPieceSizes();
  const std::vector<arl::SkinPlacement> plan = arl::PlanSkin(104, 104, sizes);
  int count[arl::kSkinPieceCount] = {};
  for (const auto& p : plan) ++count[static_cast<int>(p.piece)];
  EXPECT_EQ(count[static_cast<int>(arl::SkinPiece::Center)], 100);  // 10 × 10
  EXPECT_EQ(count[static_cast<int>(arl::SkinPiece::Top)], 10);      // Round(10.4)
  EXPECT_EQ(count[static_cast<int>(arl::SkinPiece::Bot)], 5);       // Round(5.2)
  EXPECT_EQ(count[static_cast<int>(arl::SkinPiece::Left)], 5);
  EXPECT_EQ(count[static_cast<int>(arl::SkinPiece::Right)], 5);
  for (auto corner : {arl::SkinPiece::TopLeft, arl::SkinPiece::TopRight, arl::SkinPiece::BotLeft, arl::SkinPiece::BotRight})
    EXPECT_EQ(count[static_cast<int>(corner)], 1);

  // Centre tiles come first and the corners last, so the corners lie above everything.
  EXPECT_EQ(plan.front().piece, arl::SkinPiece::Center);
  EXPECT_EQ(plan.back().piece, arl::SkinPiece::BotRight);
  EXPECT_EQ(plan.back().x, 92);
  EXPECT_EQ(plan.back().y, 92);

  // Paint the plan into a grid of piece numbers: the 12-pixel border is covered by edge and
  // corner pieces only, and nothing of the area is left bare.
  std::vector<int> owner(104 * 104, -1);
  for (const auto& p : plan) {
    const arl::SkinSize s = sizes[static_cast<std::size_t>(p.piece)];
    for (int y = p.y; y < p.y + s.height; ++y)
      for (int x = p.x; x < p.x + s.width; ++x) {
        if (x >= 0 && x < 104 && y >= 0 && y < 104) owner[static_cast<std::size_t>(y * 104 + x)] = static_cast<int>(p.piece);
      }
  }
  for (int y = 0; y < 104; ++y) {
    for (int x = 0; x < 104; ++x) {
      const int o = owner[static_cast<std::size_t>(y * 104 + x)];
      ASSERT_NE(o, -1) << x << "," << y;
      const bool border = x < 12 || y < 12 || x >= 92 || y >= 92;
      if (border) {
        ASSERT_NE(o, static_cast<int>(arl::SkinPiece::Center)) << x << "," << y;
      }
    }
  }
}

TEST(SkinTiling, EmptyAreaHasNoPlan) {
  EXPECT_TRUE(arl::PlanSkin(0, 50, arl::DefaultSkinPieceSizes()).empty());
  EXPECT_TRUE(arl::PlanSkin(50, -1, arl::DefaultSkinPieceSizes()).empty());
}

}  // namespace
