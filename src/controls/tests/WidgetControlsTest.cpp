// The buttons, LED bars, track bars and skinned window as widgets (offscreen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QSignalSpy>

#include "QtTestApp.h"
#include "TestSupport.h"

#include "widgets/ARL32CoolForm.h"
#include "widgets/ARL32RectBtnEx.h"
#include "widgets/ARL32TrackBar.h"
#include "widgets/ARL32VerticalLEDs.h"
#include "widgets/PngPicture.h"

namespace {

// The variable only keeps the registration at namespace scope, so it runs before the tests start;
// gtest owns the environment it is given and sets it up once for the whole run, so every test
// below can build widgets.
[[maybe_unused]] ::testing::Environment* const kQtApp = ::testing::AddGlobalTestEnvironment(new arltest::QtAppEnvironment);

// Delivers a synthetic mouse event synchronously at a widget-local point, so the widget's state
// can be checked right after the call. A press reports its own button as held, and a release
// reports none, as when a real button has already lifted.
void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::MouseButtons();
  QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

// One row of the press-and-release table: the toggle mode and down state before the click, where
// the release lands, and the expected click count, down state and drawn look afterwards.
struct PressCase {
  const char* what;
  bool toggle;
  bool downBefore;
  QPoint releaseAt;
  bool clicked;
  bool downAfter;
  bool drawnUpAfter;
};

TEST(RectBtnEx, PressAndRelease) {
  // The button is 90 × 30 and every row presses at (5, 5). The rows pin the hit area: y 30 on the
  // bottom edge still counts as inside, while x 90 does not. For example, a toggle button that
  // starts down and is released inside emits one click, comes up and is drawn up.
  const PressCase cases[] = {
      {"plain inside", false, false, {10, 10}, true, false, true},
      {"plain outside", false, false, {200, 10}, false, false, true},
      {"plain on the bottom edge counts as inside", false, false, {10, 30}, true, false, true},
      {"plain right of the last column", false, false, {90, 10}, false, false, true},
      {"toggle inside goes down", true, false, {10, 10}, true, true, false},
      {"toggle inside comes up", true, true, {10, 10}, true, false, true},
      {"toggle outside keeps up", true, false, {-5, 10}, false, false, true},
      {"toggle outside keeps down", true, true, {10, 80}, false, true, false},
  };
  for (const PressCase& c : cases) {
    // A fresh button for each row, so no down state or spy count carries over from an earlier
    // case.
    TARL32RectBtnEx button;
    button.resize(90, 30);
    button.SetToggleButton(c.toggle);
    button.SetDown(c.downBefore);
    QSignalSpy clicks(&button, &TARL32RectBtnEx::clicked);
    Send(&button, QEvent::MouseButtonPress, {5, 5});
    // The pressed look must show before the release, whatever the row expects afterwards.
    EXPECT_FALSE(button.DrawnUp()) << c.what << ": drawn down while pressed";
    Send(&button, QEvent::MouseButtonRelease, c.releaseAt);
    EXPECT_EQ(clicks.count(), c.clicked ? 1 : 0) << c.what;
    EXPECT_EQ(button.Down(), c.downAfter) << c.what;
    EXPECT_EQ(button.DrawnUp(), c.drawnUpAfter) << c.what;
  }
}

// Two independent checks: a button whose state may not change ignores a full left click and stays
// down, and a plain button ignores a right-button press and release.
TEST(RectBtnEx, InertWhenStateCannotChangeAndRightButtonIgnored) {
  TARL32RectBtnEx button;
  button.SetDown(true);
  button.SetCanChangeState(false);
  QSignalSpy clicks(&button, &TARL32RectBtnEx::clicked);
  Send(&button, QEvent::MouseButtonPress, {5, 5});
  Send(&button, QEvent::MouseButtonRelease, {5, 5});
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_TRUE(button.Down());

  TARL32RectBtnEx plain;
  QSignalSpy plainClicks(&plain, &TARL32RectBtnEx::clicked);
  Send(&plain, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton);
  Send(&plain, QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton);
  EXPECT_EQ(plainClicks.count(), 0);
  EXPECT_TRUE(plain.DrawnUp());
}

TEST(RectBtnEx, DisablingDrawsUpAndShowsDisabledPicture) {
  TARL32RectBtnEx button;
  QPixmap up(10, 10), disabled(10, 10);
  up.fill(Qt::green);
  disabled.fill(Qt::gray);
  button.SetUpImage(up);
  button.SetDisabledImage(disabled);
  // Repainting the caller's pixmap after handing it over must not change the picture the button
  // shows.
  up.fill(Qt::red);  // the button holds its own copy
  EXPECT_EQ(button.UpImage().toImage().pixelColor(0, 0), QColor(Qt::green));
  Send(&button, QEvent::MouseButtonPress, {5, 5});
  // Disabling while the button is still held down must return it to the drawn-up look.
  button.SetEnabled(false);
  EXPECT_TRUE(button.DrawnUp());
  EXPECT_FALSE(button.isEnabled());
  const QImage shot = button.grab().toImage();
  // The grabbed pixel comes out gray, so the disabled picture is drawn, not the up picture.
  EXPECT_EQ(shot.pixelColor(0, 10), QColor(Qt::gray));
}

TEST(RectBtnEx, CaptionFittedToTheRoomBesideThePicture) {
  TARL32RectBtnEx button;
  button.resize(60, 20);
  // Room for the caption is 60 − 10 − 2 = 48 pixels. The long caption must be cut so that its text
  // before "..." measures less than that.
  button.SetImageLeftPos(10);
  button.SetCaption(QStringLiteral("A rather long caption for a button"));
  const QFontMetrics metrics(button.CaptionFont());
  const QString shown = button.DisplayedCaption();
  EXPECT_TRUE(shown.endsWith(QStringLiteral("...")));
  EXPECT_LT(metrics.horizontalAdvance(shown.chopped(3)), 60 - 10 - 2);
  // With fitting off, the full caption is shown as is. After fitting is turned back on, a short
  // caption that fits is left whole.
  button.SetOptimalCaption(false);
  EXPECT_EQ(button.DisplayedCaption(), button.Caption());
  button.SetOptimalCaption(true);
  button.SetCaption(QStringLiteral("Ok"));
  EXPECT_EQ(button.DisplayedCaption(), QStringLiteral("Ok"));
}

TEST(VerticalLEDs, ProgressClampedAndSegmentsLit) {
  TARL32VerticalLEDs leds;
  // The defaults before any setter runs: half progress and five LEDs.
  EXPECT_FLOAT_EQ(leds.Progress(), 0.5f);
  EXPECT_EQ(leds.NumLEDs(), 5);
  leds.resize(12, 82);
  leds.SetNumLEDs(20);
  leds.SetColor(Qt::black);
  leds.SetLEDOnColor(Qt::red);
  leds.SetLEDOffColor(QColor(128, 0, 0));
  // 0.26 × 20 = 5.2, which rounds up to 6 lit segments.
  leds.SetProgress(0.26f);
  EXPECT_EQ(leds.LitCount(), 6);
  const QImage image = leds.Render();
  // Segment i spans rows 79 − 4i … 82 − 4i; segment 6 lit, segment 7 off.
  EXPECT_EQ(image.pixelColor(6, 79 - 4 * 6 + 1), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(6, 79 - 4 * 7 + 1), QColor(128, 0, 0));
  // Progress above 1 is stored as 1 and lights all 20 segments. Negative progress lights none.
  leds.SetProgress(3.0f);
  EXPECT_FLOAT_EQ(leds.Progress(), 1.0f);
  EXPECT_EQ(leds.LitCount(), 20);
  leds.SetProgress(-1.0f);
  EXPECT_EQ(leds.LitCount(), 0);
}

TEST(TrackBar, RangePositionAndPage) {
  TARL32TrackBarEx volume(Qt::Vertical);
  volume.SetRange(0, 100);
  volume.SetPosition(5);
  EXPECT_EQ(volume.Position(), 5);
  TARL32TrackBar calibration(Qt::Vertical);
  calibration.SetRange(0, 255);
  calibration.SetPageSize(5);
  // A position past the range end clamps to the maximum, 255. The page size set before it is kept.
  calibration.SetPosition(300);
  EXPECT_EQ(calibration.Position(), 255);
  EXPECT_EQ(calibration.PageSize(), 5);
}

TEST(CoolForm, SkinRebuiltOnResize) {
  const QString folder = QStringLiteral(ARL_SKIN_DIR);
  ASSERT_TRUE(TARL32CoolForm::LoadSkinPieces(folder + QLatin1Char('/')));
  const QImage center(folder + QStringLiteral("/center.png"));
  const QImage corner(folder + QStringLiteral("/botRight.png"));
  const QImage top(folder + QStringLiteral("/top.png"));
  TARL32CoolForm form;
  // The form is shown before the resize, and events are processed, so the resize reaches the
  // surface and the skin is rebuilt from the pieces loaded above.
  form.show();
  form.resize(104, 104);
  QApplication::processEvents();
  ASSERT_EQ(form.Surface()->size(), QSize(104, 104));
  const QImage& skin = form.Skin();
  ASSERT_EQ(skin.size(), QSize(104, 104));
  // Centre tile inside, the last top piece at x 90 (left of the top-right corner), the bottom-right corner at (92, 92).
  EXPECT_EQ(skin.pixel(50, 50), center.convertToFormat(QImage::Format_RGB32).pixel(0, 0));
  EXPECT_EQ(skin.pixel(91, 5), top.convertToFormat(QImage::Format_RGB32).pixel(1, 5));
  EXPECT_EQ(skin.pixel(103, 103), corner.convertToFormat(QImage::Format_RGB32).pixel(11, 11));
  form.resize(300, 200);
  QApplication::processEvents();
  EXPECT_EQ(form.Skin().size(), QSize(300, 200));
  // The pieces are static and shared by every form and test. Releasing them must leave the set
  // reported as not loaded.
  TARL32CoolForm::ReleaseSkinPieces();
  EXPECT_FALSE(TARL32CoolForm::SkinPiecesLoaded());
}

}  // namespace

// The skin is read as PNG only: no image-format plug-in (GIF, ICO, JPEG, ...) is probed or mapped
// for it, and a file that is not PNG reads as nothing.
TEST(CoolForm, SkinPiecesReadWithoutImagePlugins) {
  const QString folder = QStringLiteral(ARL_SKIN_DIR);
  ASSERT_TRUE(TARL32CoolForm::LoadSkinPieces(folder + QLatin1Char('/')));
  EXPECT_FALSE(arl::ReadPngPicture(folder + QStringLiteral("/center.png")).isNull());
  const arltest::TempDir temp;
  // A file named .png whose bytes begin with a GIF header: it must read as a null image, not be
  // decoded by another format's reader.
  const QString notPng = QString::fromStdString((temp.path() / "text.png").string());
  {
    QFile file(notPng);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("GIF89a not a picture");
  }
  EXPECT_TRUE(arl::ReadPngPicture(notPng).isNull());
  EXPECT_FALSE(arltest::Mapped("/imageformats/"));
}

// Pictures decoded ahead on their own thread are the pictures a direct read gives, before and
// after the rest is let go; a file outside the preloaded folders is read directly.
TEST(CoolForm, PreloadedPicturesEqualDirectReads) {
  const QString folder = QStringLiteral(ARL_SKIN_DIR) + QLatin1Char('/');
  const QString center = folder + QStringLiteral("center.png");
  const QImage direct = arl::ReadPngPicture(center);
  ASSERT_FALSE(direct.isNull());
  // Preloading happens after the direct read, so the first comparison checks that a preloaded
  // picture equals a direct read of the same file.
  arl::PreloadPngPictures({folder});
  EXPECT_EQ(arl::ReadPngPicture(center), direct);
  EXPECT_EQ(arl::ReadPngPicture(folder + QStringLiteral("top.png")), QImage(folder + QStringLiteral("top.png")));
  // A missing file in a preloaded folder still reads as null.
  EXPECT_TRUE(arl::ReadPngPicture(folder + QStringLiteral("absent.png")).isNull());
  // After the preloaded pictures are dropped, reads go back to the file and must give the same
  // image.
  arl::DropPreloadedPictures();
  EXPECT_EQ(arl::ReadPngPicture(center), direct);
}
