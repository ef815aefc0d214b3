// The empty waveform base: its text sits at (5, 5) in an 8-point font and the waveform colour,
// as the waveform display writes it, and nowhere else.
#include <gtest/gtest.h>

#include <QImage>

#include "DisplayPlaceholder.h"
#include "ShellTestApp.h"

namespace {

// The application lives for the tests only, so its font caches are gone before the program ends.
[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::ShellTestApp);

TEST(DisplayPlaceholder, EmptyTextAtTheTopLeftInEightPointAndTheWaveformColour) {
  TDisplayPlaceholder base;
  base.resize(523, 270);
  const QColor background(0, 0, 64);
  const QColor waveform(106, 181, 255);
  base.SetBackground(background);
  base.SetForeground(waveform);
  base.SetText(QStringLiteral("No sample present"));
  QImage image(base.size(), QImage::Format_RGB32);
  base.render(&image);

  QFont eight = base.font();
  eight.setPointSize(8);
  const QFontMetrics metrics(eight);
  const QRect expected(5, 5, metrics.horizontalAdvance(QStringLiteral("No sample present")), metrics.height());
  QRect drawn;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c == background) continue;
      // Anti-aliased edges blend the two colours; every text pixel lies between them.
      EXPECT_GE(c.blue(), background.blue()) << x << "," << y;
      drawn |= QRect(x, y, 1, 1);
    }
  }
  ASSERT_FALSE(drawn.isEmpty());
  EXPECT_TRUE(expected.adjusted(-1, -1, 1, 1).contains(drawn)) << drawn.x() << "," << drawn.y() << " "
                                                               << drawn.width() << "x" << drawn.height();
  EXPECT_LE(drawn.left(), 7);
  EXPECT_LE(drawn.top(), 5 + metrics.ascent() - metrics.capHeight() + 1);
  // Full waveform colour is reached inside the letters.
  bool full = false;
  for (int y = drawn.top(); y <= drawn.bottom() && !full; ++y) {
    for (int x = drawn.left(); x <= drawn.right() && !full; ++x) full = image.pixelColor(x, y) == waveform;
  }
  EXPECT_TRUE(full);
}

}  // namespace
