// The waveform display, overview and scale as widgets under the offscreen platform: rendered
// pixels, mouse and keyboard selection, auto-scroll, peak files and the overview frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <filesystem>
#include <vector>

#include "DisplayTestFiles.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "display/Overview.h"
#include "display/PeakFile.h"
#include "display/Scale.h"
#include "display/WaveDisplay.h"

using arl::TARL32Overview;
using arl::TARL32WaveDisplay;
using displaytest::Pcm16;
using displaytest::WriteWav;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A display of the given size with the file loaded and its peaks built.
void Open(TARL32WaveDisplay& d, const std::string& path, int w, int h) {
  d.resize(w, h);
  ASSERT_EQ(d.LoadWaveFile(Q(path)), 0);
  int progress = 0;
  ASSERT_EQ(d.BuildPeaks(progress), 0);
  EXPECT_EQ(progress, 100);
  EXPECT_EQ(d.State(), arl::DisplayState::Built);
}

void Mouse(QWidget& w, QEvent::Type type, int x, int y, Qt::MouseButtons buttons) {
  const QPointF pos(x, y);
  QMouseEvent e(type, pos, w.mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}

void Key(QWidget& w, QEvent::Type type, int key, Qt::KeyboardModifiers mods) {
  QKeyEvent e(type, key, mods);
  QApplication::sendEvent(&w, &e);
}

// Whether column x shows only the axis colour on the axis row and the background elsewhere.
bool ColumnIsAxisOnly(const QImage& img, int x, int axisRow, QRgb axis, QRgb back) {
  for (int y = 0; y < img.height(); ++y) {
    if (img.pixel(x, y) != (y == axisRow ? axis : back)) return false;
  }
  return true;
}

// The application for every test, deleted after the last one (see QtTestApp.h).
[[maybe_unused]] auto* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::QtAppEnvironment);

}  // namespace

TEST(WaveDisplayPixels, EightBitSilenceIsAFlatLineOnTheAxis) {
  arltest::TempDir dir;
  const std::string path = dir.file("silence.wav");
  WriteWav(path, 8000, 8, 1, std::vector<uint8_t>(20000, 128));
  TARL32WaveDisplay d;
  Open(d, path, 200, 100);
  for (uint32_t zoom : {1u, 10u, 32u, 64u, 101u}) {
    ASSERT_EQ(d.DrawWaveform(zoom, 0), 0);
    const QImage& img = d.NormalBitmap();
    ASSERT_EQ(img.size(), QSize(200, 100));
    for (int x = 0; x < 200; ++x) {
      ASSERT_TRUE(ColumnIsAxisOnly(img, x, 50, qRgb(255, 0, 0), qRgb(0, 0, 0))) << "zoom " << zoom << " column " << x;
    }
  }
}

TEST(WaveDisplayPixels, FullScaleSquareWaveReachesTheBandEdges) {
  arltest::TempDir dir;
  const std::string path = dir.file("square.wav");
  std::vector<int16_t> s;
  for (int f = 0; f < 64000; ++f) {
    const int16_t v = (f / 50) % 2 == 0 ? int16_t{32767} : int16_t{-32768};
    s.push_back(v);
    s.push_back(v);
  }
  WriteWav(path, 44100, 16, 2, Pcm16(s));
  TARL32WaveDisplay d;
  Open(d, path, 200, 200);  // two bands of 100 rows, axes at 50 and 150
  for (uint32_t zoom : {100u, 200u}) {
    ASSERT_EQ(d.DrawWaveform(zoom, 0), 0);
    const QImage& img = d.NormalBitmap();
    const QRgb white = qRgb(255, 255, 255);
    for (int x = 0; x < 200; x += 17) {
      EXPECT_EQ(img.pixel(x, 0), white) << x;    // top of band 1
      EXPECT_EQ(img.pixel(x, 99), white) << x;   // bottom of band 1
      EXPECT_EQ(img.pixel(x, 100), white) << x;  // top of band 2
      EXPECT_EQ(img.pixel(x, 199), white) << x;  // bottom of band 2
      EXPECT_EQ(img.pixel(x, 50), qRgb(255, 0, 0));
    }
  }
}

TEST(WaveDisplayPixels, SelectionColoursLieExactlyBetweenItsPixels) {
  arltest::TempDir dir;
  const std::string path = dir.file("silence.wav");
  WriteWav(path, 8000, 8, 1, std::vector<uint8_t>(20000, 128));
  TARL32WaveDisplay d;
  Open(d, path, 200, 100);
  d.SetShowCaret(false);  // the caret would sit on the selection's end
  ASSERT_EQ(d.DrawWaveform(10, 0), 0);
  d.SetSelection(640, 1280);  // pixels [64, 128)
  const QImage shot = d.grab().toImage();
  ASSERT_EQ(shot.size(), QSize(200, 100));
  const QRgb black = qRgb(0, 0, 0);
  const QRgb white = qRgb(255, 255, 255);
  EXPECT_EQ(shot.pixel(63, 10), black);
  EXPECT_EQ(shot.pixel(64, 10), white);
  EXPECT_EQ(shot.pixel(127, 90), white);
  EXPECT_EQ(shot.pixel(128, 10), black);
  EXPECT_EQ(shot.pixel(100, 50), qRgb(255, 0, 0));  // the axis crosses the selection
  d.SelectNone();
  EXPECT_EQ(d.grab().toImage().pixel(100, 10), black);
}

TEST(WaveDisplayPixels, ColumnsAfterTheDataStayOnTheAxis) {
  arltest::TempDir dir;
  const std::string path = dir.file("short.wav");
  std::vector<int16_t> s;
  for (int f = 0; f < 3000; ++f) s.push_back(f % 2 == 0 ? int16_t{20000} : int16_t{-20000});
  WriteWav(path, 44100, 16, 1, Pcm16(s));
  TARL32WaveDisplay d;
  Open(d, path, 200, 100);
  ASSERT_EQ(d.DrawWaveform(5, 2500), 0);  // would run past the end: the view ends at the last frame
  EXPECT_EQ(d.LeftSamplePos(), 2000u);
  EXPECT_EQ(d.RightSamplePos(), 3000u);
  // 400 pixels wide: the maximum zoom is 3000 div 400 + 1 = 8, so 3000 frames fill 375 columns
  // from frame 0 and the last 25 columns have no data.
  TARL32WaveDisplay e;
  Open(e, path, 400, 100);
  ASSERT_EQ(e.DrawWaveform(50, 700), 0);
  EXPECT_EQ(e.ZoomLevel(), 8u);
  EXPECT_EQ(e.LeftSamplePos(), 0u);
  const QImage& img = e.NormalBitmap();
  EXPECT_EQ(img.pixel(100, 20), qRgb(255, 255, 255));  // ±20000 reaches y = 50 ∓ 31
  for (int x = 377; x < 400; ++x) {
    EXPECT_TRUE(ColumnIsAxisOnly(img, x, 50, qRgb(255, 0, 0), qRgb(0, 0, 0))) << x;
  }
}

TEST(WaveDisplaySelection, DragBeyondTheLeftEdgeKeepsScrollingToFrameZero) {
  arltest::TempDir dir;
  const std::string path = dir.file("long.wav");
  WriteWav(path, 8000, 8, 1, std::vector<uint8_t>(1000000, 100));
  TARL32WaveDisplay d;
  Open(d, path, 200, 100);
  ASSERT_EQ(d.DrawWaveform(100, 9000), 0);  // view 20000 frames wide, a tenth is 2000
  std::vector<std::pair<quint32, quint32>> events;
  QObject::connect(&d, &TARL32WaveDisplay::OnSelection,
                   [&events](quint32 a, quint32 b) { events.emplace_back(a, b); });
  Mouse(d, QEvent::MouseButtonPress, 50, 40, Qt::LeftButton);  // anchor 14000
  EXPECT_EQ(d.SelectionStartPos(), 14000u);
  Mouse(d, QEvent::MouseMove, -5, 40, Qt::LeftButton);  // one real move, then the mouse is held still
  QElapsedTimer t;
  t.start();
  while (d.LeftSamplePos() > 0 && t.elapsed() < 5000) QApplication::processEvents();
  for (int i = 0; i < 20; ++i) QApplication::processEvents();  // nothing more must arrive
  std::vector<quint32> lefts;
  for (const auto& e : events) lefts.push_back(e.first);
  // The move that reached frame 0 posts one more; that one scrolls no further and posts nothing.
  EXPECT_EQ(lefts, (std::vector<quint32>{7000, 5000, 3000, 1000, 0, 0}));
  EXPECT_EQ(events.back().second, 14000u);
  EXPECT_EQ(d.LeftSamplePos(), 0u);
  Mouse(d, QEvent::MouseButtonRelease, -5, 40, Qt::NoButton);
  EXPECT_EQ(d.SelectionStartPos(), 14000u);
  EXPECT_EQ(d.SelectionEndPos(), 0u);
  EXPECT_EQ(d.CaretPositionBySamples(), 0u);
}

TEST(WaveDisplaySelection, ShiftArrowsKeepTheAnchor) {
  arltest::TempDir dir;
  const std::string path = dir.file("k.wav");
  WriteWav(path, 8000, 8, 1, std::vector<uint8_t>(100000, 100));
  TARL32WaveDisplay d;
  Open(d, path, 200, 100);
  ASSERT_EQ(d.DrawWaveform(10, 0), 0);
  d.SetCaretPositionBySamples(1000);
  std::vector<std::pair<quint32, quint32>> events;
  QObject::connect(&d, &TARL32WaveDisplay::OnSelection,
                   [&events](quint32 a, quint32 b) { events.emplace_back(a, b); });
  for (int i = 0; i < 3; ++i) {
    Key(d, QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
    Key(d, QEvent::KeyRelease, Qt::Key_Right, Qt::ShiftModifier);
  }
  EXPECT_EQ(d.SelectionStartPos(), 1000u);
  EXPECT_EQ(d.SelectionEndPos(), 1030u);
  Key(d, QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
  Key(d, QEvent::KeyRelease, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(d.SelectionStartPos(), 1000u);
  EXPECT_EQ(d.SelectionEndPos(), 1020u);
  EXPECT_EQ(d.CaretPositionBySamples(), 1020u);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), (std::pair<quint32, quint32>{1000, 1020}));
  Key(d, QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);  // an unshifted arrow clears it
  EXPECT_EQ(events.back(), (std::pair<quint32, quint32>{0, 0}));
  EXPECT_EQ(d.SelectionStartPos(), d.SelectionEndPos());
  EXPECT_EQ(d.CaretPositionBySamples(), 1030u);
  Key(d, QEvent::KeyPress, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(events.back(), (std::pair<quint32, quint32>{1030, 100000}));
  EXPECT_EQ(d.RightSamplePos(), 100000u);  // scrolled into view
}

TEST(WaveDisplaySelection, SetSelectionIsLimitedAndMaxPositionOfAFittingFile) {
  arltest::TempDir dir;
  const std::string path = dir.file("k.wav");
  WriteWav(path, 8000, 8, 1, std::vector<uint8_t>(5000, 100));
  TARL32WaveDisplay d;
  Open(d, path, 200, 100);
  ASSERT_EQ(d.DrawWaveform(d.MaxZoomLevel(), 0), 0);
  EXPECT_EQ(d.MaxPosition(), 0u);
  int caretEvents = 0;
  QObject::connect(&d, &TARL32WaveDisplay::OnCaretPositionChange, [&caretEvents] { ++caretEvents; });
  d.SetSelection(100, 999999);
  EXPECT_EQ(d.SelectionStartPos(), 100u);
  EXPECT_EQ(d.SelectionEndPos(), 5000u);
  EXPECT_EQ(d.CaretPositionBySamples(), 5000u);
  EXPECT_EQ(caretEvents, 1);
  d.ZoomToSelection();  // 25 frames per pixel show the whole file: drawn from 0
  EXPECT_EQ(d.ZoomLevel(), 4900u / 200u + 1u);
  EXPECT_EQ(d.LeftSamplePos(), 0u);

  const std::string longer = dir.file("l.wav");
  WriteWav(longer, 8000, 8, 1, std::vector<uint8_t>(100000, 100));
  TARL32WaveDisplay e;
  Open(e, longer, 200, 100);
  e.SetSelection(5900, 1000);
  e.ZoomToSelection();
  EXPECT_EQ(e.LeftSamplePos(), 1000u);
  EXPECT_EQ(e.ZoomLevel(), 25u);
  EXPECT_EQ(e.RightSamplePos(), 6000u);
  EXPECT_EQ(e.MaxPosition(), 95000u);
}

TEST(WaveDisplayPeaks, PeakFileRoundTripAndStaleFileRefused) {
  namespace fs = std::filesystem;
  arltest::TempDir dir;
  const std::string path = dir.file("p.wav");
  std::vector<uint8_t> data;
  for (int i = 0; i < 30000; ++i) data.push_back(static_cast<uint8_t>(i * 7));
  WriteWav(path, 8000, 8, 2, data);
  const std::string vtp = dir.file("p.vtp");
  TARL32WaveDisplay d;
  Open(d, path, 200, 100);
  ASSERT_EQ(d.SavePeakFile(Q(vtp)), 0);
  TARL32WaveDisplay e;
  e.resize(200, 100);
  EXPECT_EQ(e.LoadPeakFile(Q(vtp)), 114);  // no file loaded
  ASSERT_EQ(e.LoadWaveFile(Q(path)), 0);
  EXPECT_EQ(e.LoadPeakFile(QString()), 115);
  ASSERT_EQ(e.LoadPeakFile(Q(vtp)), 0);
  EXPECT_TRUE(e.PeakCacheData().channels == d.PeakCacheData().channels);
  EXPECT_EQ(e.DrawWaveform(64, 0), 0);
  fs::last_write_time(vtp, fs::last_write_time(path) - std::chrono::seconds(10));
  EXPECT_EQ(e.LoadPeakFile(Q(vtp)), 121);
  QString text;
  int sys = -1;
  QString sysText;
  EXPECT_EQ(e.GetErrorDetails(text, sys, sysText), 121);
  EXPECT_EQ(sys, 0);
}

TEST(WaveDisplayPeaks, WorkerBuildReportsProgressAndFinishes) {
  arltest::TempDir dir;
  const std::string path = dir.file("w.wav");
  WriteWav(path, 44100, 16, 2, std::vector<uint8_t>(4000000, 3));
  TARL32WaveDisplay d;
  d.resize(300, 100);
  ASSERT_EQ(d.LoadWaveFile(Q(path)), 0);
  EXPECT_EQ(d.DrawWaveform(32, 0), 112);  // no cache yet
  int finished = -1;
  QObject::connect(&d, &TARL32WaveDisplay::PeakBuildFinished, [&finished](int code) { finished = code; });
  ASSERT_EQ(d.StartBuildPeaks(), 0);
  EXPECT_EQ(d.DrawWaveform(32, 0), 0);  // refused silently while building
  QElapsedTimer t;
  t.start();
  while (finished < 0 && t.elapsed() < 10000) QApplication::processEvents();
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(d.PeakBuildProgress(), 100);
  EXPECT_EQ(d.State(), arl::DisplayState::Built);
  EXPECT_EQ(d.PeakCacheData().Blocks(), (1000000u + 31u) / 32u);

  // Cancelled builds end with 110 and leave no cache.
  ASSERT_EQ(d.StartBuildPeaks(), 0);
  d.CancelBuildPeaks();
  EXPECT_EQ(d.FinishBuildPeaks(), 110);
  EXPECT_TRUE(d.PeakCacheData().Empty());
  EXPECT_EQ(d.State(), arl::DisplayState::Cancelling);
}

TEST(WaveDisplayPeaks, RemoveSampleRangeKeepsLaterPeaksInPlace) {
  arltest::TempDir dir;
  const std::string path = dir.file("r.wav");
  std::vector<uint8_t> data;
  for (int i = 0; i < 320; ++i) data.push_back(static_cast<uint8_t>(i / 32 * 10));  // block k holds 10k
  WriteWav(path, 8000, 8, 1, data);
  // Worked out at the call, prepared beforehand for this very cut, or prepared for another
  // range (then thrown away): the same result every time.
  enum class Prep { None, Same, Other, Dropped };
  for (const Prep prep : {Prep::None, Prep::Same, Prep::Other, Prep::Dropped}) {
    TARL32WaveDisplay d;
    Open(d, path, 100, 50);
    if (prep == Prep::Same || prep == Prep::Dropped) d.PrepareSampleRangeRemoval(128, 64);
    if (prep == Prep::Other) d.PrepareSampleRangeRemoval(0, 32);
    if (prep == Prep::Dropped) d.DropPreparedRemoval();
    ASSERT_EQ(d.RemoveSampleRange(128, 64), 0);
    EXPECT_EQ(d.TotalSamples(), 256u);
    std::vector<int> kept;
    for (const auto& p : d.PeakCacheData().channels[0]) kept.push_back(p.max);
    EXPECT_EQ(kept, (std::vector<int>{0, 10, 40, 50, 60, 70, 80, 90})) << static_cast<int>(prep);
  }
  // A preparation made before the file was loaded again is not used.
  TARL32WaveDisplay d;
  Open(d, path, 100, 50);
  d.PrepareSampleRangeRemoval(0, 320);
  ASSERT_EQ(d.LoadWaveFile(Q(path)), 0);
  int progress = 0;
  ASSERT_EQ(d.BuildPeaks(progress), 0);
  ASSERT_EQ(d.RemoveSampleRange(0, 32), 0);
  EXPECT_EQ(d.TotalSamples(), 288u);
  EXPECT_EQ(d.PeakCacheData().channels[0].front().max, 10);
}

// The overview shows the display's peaks without a second build; a cut in the display makes a
// new cache and leaves the one the overview shows as it was.
TEST(WaveDisplayPeaks, OverviewSharesTheDisplaysPeaksAndACutDoesNotReachIt) {
  arltest::TempDir dir;
  const std::string path = dir.file("s.wav");
  std::vector<uint8_t> data;
  for (int i = 0; i < 320; ++i) data.push_back(static_cast<uint8_t>(i / 32 * 10));
  WriteWav(path, 8000, 8, 1, data);
  const std::string other = dir.file("t.wav");
  WriteWav(other, 8000, 8, 1, std::vector<uint8_t>(320, 128));
  TARL32WaveDisplay d;
  Open(d, path, 100, 50);
  TARL32Overview o;
  o.resize(100, 30);
  EXPECT_EQ(o.SharePeaksOf(d), 114);  // nothing loaded
  ASSERT_EQ(o.LoadWaveFile(Q(other)), 0);
  EXPECT_EQ(o.SharePeaksOf(d), 112);  // another file
  ASSERT_EQ(o.LoadWaveFile(Q(path)), 0);
  ASSERT_EQ(o.SharePeaksOf(d), 0);
  EXPECT_EQ(&o.PeakCacheData(), &d.PeakCacheData());
  EXPECT_EQ(o.State(), arl::DisplayState::Built);
  EXPECT_EQ(o.DrawWaveform(o.MaxZoomLevel(), 0), 0);
  const QImage before = o.NormalBitmap().copy();

  ASSERT_EQ(d.RemoveSampleRange(64, 128), 0);
  EXPECT_NE(&o.PeakCacheData(), &d.PeakCacheData());
  EXPECT_EQ(o.PeakCacheData().Blocks(), 10u);
  EXPECT_EQ(d.PeakCacheData().Blocks(), 8u);
  EXPECT_EQ(o.DrawWaveform(o.MaxZoomLevel(), 0), 0);
  EXPECT_EQ(o.NormalBitmap(), before);
}

TEST(Overview, FrameStaysInsideTheStripAndNeverMovesVertically) {
  arltest::TempDir dir;
  const std::string path = dir.file("o.wav");
  WriteWav(path, 8000, 8, 1, std::vector<uint8_t>(48000, 100));
  TARL32Overview o;
  o.resize(480, 53);
  EXPECT_FALSE(o.ShowCaret());
  EXPECT_FALSE(o.EnableMouseSupport());
  ASSERT_EQ(o.LoadWaveFile(Q(path)), 0);
  arl::TARL32OViewFrame* f = o.Frame();
  EXPECT_EQ(f->geometry(), QRect(0, -40, 480, 53 + 80));
  int changes = 0;
  QObject::connect(&o, &TARL32Overview::OnFramePosSizeChange, [&changes] { ++changes; });
  f->SetSpan(100, 48);
  EXPECT_EQ(f->geometry(), QRect(100, -40, 48, 133));
  EXPECT_EQ(changes, 1);
  f->SetBounds(-30, 5, 48, 133);  // left of the strip and a vertical move
  EXPECT_EQ(f->geometry(), QRect(0, -40, 48, 133));
  f->SetSpan(470, 48);
  EXPECT_EQ(f->x(), 432);
  EXPECT_EQ(changes, 3);
  f->SetSpan(432, 48);  // unchanged: nothing raised
  EXPECT_EQ(changes, 3);

  // Dragging the inside: horizontal only, stopped at either end.
  f->SetSpan(200, 48);
  Mouse(*f, QEvent::MouseButtonPress, 20, 60, Qt::LeftButton);
  Mouse(*f, QEvent::MouseMove, 50, 150, Qt::LeftButton);
  EXPECT_EQ(f->geometry(), QRect(230, -40, 48, 133));
  Mouse(*f, QEvent::MouseMove, 2000, -300, Qt::LeftButton);
  EXPECT_EQ(f->geometry(), QRect(432, -40, 48, 133));
  Mouse(*f, QEvent::MouseMove, -2000, 60, Qt::LeftButton);
  EXPECT_EQ(f->geometry(), QRect(0, -40, 48, 133));
  Mouse(*f, QEvent::MouseButtonRelease, -2000, 60, Qt::NoButton);
  // Dragging the right edge resizes up to the strip's end.
  Mouse(*f, QEvent::MouseButtonPress, 46, 60, Qt::LeftButton);
  Mouse(*f, QEvent::MouseMove, 1046, 60, Qt::LeftButton);
  EXPECT_EQ(f->geometry(), QRect(0, -40, 480, 133));
  Mouse(*f, QEvent::MouseButtonRelease, 1046, 60, Qt::NoButton);
}

TEST(Scale, LayoutFollowsTheCopiedView) {
  arl::TARL32Scale s;
  s.resize(523, 20);
  EXPECT_EQ(s.Layout().labels.size(), 1u);  // no data: the origin only
  s.SetIsDataAvailable(true);
  s.SetZoomLevel(441);  // 100 pixels = 1 s
  const auto layout = s.Layout();
  EXPECT_EQ(layout.interval, 1000u);
  ASSERT_GE(layout.labels.size(), 5u);
  EXPECT_EQ(layout.labels[1].text, "00:01:000");
  EXPECT_EQ(layout.labels[1].x, 100);
  const QImage shot = s.grab().toImage();
  EXPECT_EQ(shot.pixel(100, 8), qRgb(0, 0, 0));  // a major tick
  EXPECT_EQ(shot.pixel(195, 8), s.Color().rgb());  // between ticks, below the small divisions
  EXPECT_EQ(shot.pixel(150, 2), qRgb(0, 0, 0));   // the base line
}
