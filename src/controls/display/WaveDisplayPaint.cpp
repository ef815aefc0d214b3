// The waveform display's drawing: the caret panel, the two bitmaps (normal and selected) drawn
// from the file or the peak cache, and their composition on screen around the selection.
#include <QPainter>
#include <algorithm>

#include "DisplayMath.h"
#include "Raster.h"
#include "WaveDisplay.h"

namespace arl {

using namespace arl::display;

// ---- Caret panel ----------------------------------------------------------------------------

TARL32CaretPanel::TARL32CaretPanel(QWidget* parent) : QWidget(parent) {
  // Mouse events pass through the caret to the display beneath, and it never takes focus.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

void TARL32CaretPanel::SetColor(const QColor& c) {
  color_ = c;
  update();
}

void TARL32CaretPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), color_);
  // Raised inner bevel: light left edge, dark right edge.
  if (width() >= 2) {
    p.setPen(color_.lighter(150));
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(color_.darker(150));
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
  }
}

// ---- Bitmaps --------------------------------------------------------------------------------

bool TARL32WaveDisplay::ResizeBitmaps(int w, int h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  // Returns without reallocating when both sizes already match; new images are not cleared, so
  // callers fill them.
  if (normal_.size() == QSize(w, h) && selected_.size() == QSize(w, h)) return true;
  normal_ = QImage(w, h, QImage::Format_RGB32);
  selected_ = QImage(w, h, QImage::Format_RGB32);
  return !normal_.isNull() && !selected_.isNull();
}

void TARL32WaveDisplay::DrawEmptyView(QImage& image) {
  // 8-point text with its top 5 pixels from the top-left corner.
  image.fill(backGroundColor_);
  QPainter p(&image);
  QFont f = font();
  f.setPointSize(8);
  p.setFont(f);
  p.setPen(waveFormColor_);
  p.drawText(QPoint(5, 5 + p.fontMetrics().ascent()), noSamplePresentText_);
}

// ---- Drawing --------------------------------------------------------------------------------

int TARL32WaveDisplay::DrawWaveform(uint32_t zoomLevel, uint32_t leftPos) {
  const int w = width();
  const int h = height();
  // No file, no size or a build under way: nothing is drawn and no error is recorded.
  if (WaveFileName.isEmpty() || w <= 0 || h <= 0 || state_.load() == DisplayState::Building) return 0;
  if (totalSamples_ == 0) {
    caret_->hide();
    update();
    return Fail(0);
  }
  // The cache is required even at close zoom, where the columns come from the file.
  if (peaks_.Cache()->Empty()) return Fail(kDisplayNoPeaks);

  const View v = ClampView(zoomLevel, leftPos, w, totalSamples_);
  const int channels = format_.channels;
  const int band = BandHeight(h, channels);
  std::vector<std::vector<DrawPoint>> points(static_cast<size_t>(channels));
  // Below kBlockFrames frames per pixel the columns are read from the file, where fewer than the
  // width may be filled near its end; otherwise each channel's columns come from the cache.
  if (v.zoom < kBlockFrames) {
    std::vector<std::vector<ColumnPeak>> cols;
    int filled = 0;
    const int code = ScanColumns(ToLocal(WaveFileName), format_, v.left, v.zoom, w, cols, filled);
    if (code != 0) return Fail(code);
    for (int c = 0; c < channels; ++c) {
      points[static_cast<size_t>(c)] =
          DirectPoints(cols[static_cast<size_t>(c)], filled, w, AxisY(c, h, channels), band, format_.bitsPerSample);
    }
  } else {
    std::vector<ColumnPeak> cols;
    for (int c = 0; c < channels; ++c) {
      const int filled = CacheColumns(peaks_.Cache()->channels[static_cast<size_t>(c)], v.left, v.step, v.columns, cols);
      points[static_cast<size_t>(c)] =
          CachePoints(cols, filled, v.columns, AxisY(c, h, channels), band, format_.bitsPerSample);
    }
  }
  // The view is committed only after every column was read, so a failed read leaves the previous
  // view.
  left_ = v.left;
  zoom_ = v.zoom;
  right_ = v.right;

  // Draw straight into the bitmaps when the columns are the width (no new memory per view);
  // otherwise into bitmaps of the column count that are then brought to the width.
  const int columns = std::max(v.columns, 1);
  const bool direct = columns == w;
  QImage normal;
  QImage selected;
  if (direct) {
    if (!ResizeBitmaps(w, h)) return Fail(kDisplayDrawFailed);
  } else {
    normal = QImage(columns, h, QImage::Format_RGB32);
    selected = QImage(columns, h, QImage::Format_RGB32);
    if (normal.isNull() || selected.isNull()) return Fail(kDisplayDrawFailed);
  }
  QImage& n = direct ? normal_ : normal;
  QImage& sel = direct ? selected_ : selected;
  caret_->resize(2, h);
  // The stride is in 32-bit pixels, since Format_RGB32 uses four bytes per pixel.
  auto surface = [](QImage& img) {
    return Surface{reinterpret_cast<uint32_t*>(img.bits()), static_cast<int>(img.bytesPerLine() / 4), img.width(),
                   img.height()};
  };
  {
    const Surface sn = surface(n);
    const Surface ss = surface(sel);
    if (sn.pixels == nullptr || ss.pixels == nullptr) return Fail(kDisplayDrawFailed);
    FillSurface(sn, backGroundColor_.rgb());
    FillSurface(ss, selectionBackGroundColor_.rgb());
    // Both bitmaps get the same lines in their own colours; ComposeInto picks between them per
    // column.
    for (const auto& list : points) {
      DrawPolyline(sn, list, waveFormColor_.rgb());
      DrawPolyline(ss, list, selectionWaveFormColor_.rgb());
    }
  }
  if (!direct) {
    // Nearest-pixel scaling to the widget's size.
    normal_ = normal.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    selected_ = selected.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (normal_.isNull() || selected_.isNull()) return Fail(kDisplayDrawFailed);
  }
  const Surface sn = surface(normal_);
  const Surface ss = surface(selected_);
  if (sn.pixels == nullptr || ss.pixels == nullptr) return Fail(kDisplayDrawFailed);
  // Axes are drawn after scaling, so they stay one pixel high across the full width.
  for (int c = 0; c < channels; ++c) {
    const int y = AxisY(c, h, channels);
    DrawRow(sn, y, axisColor_.rgb());
    DrawRow(ss, y, axisColor_.rgb());
  }
  // Inside paintEvent no further paint is scheduled.
  if (!painting_) update();
  return Fail(0);
}

void TARL32WaveDisplay::ComposeInto(QPainter& p) {
  const SelectionColumns s = SelectionToColumns(selStart_, selEnd_, left_, right_, zoom_, width());
  const QRect all(0, 0, normal_.width(), normal_.height());
  // With no visible selection, or bitmaps of unequal size, the plain bitmap is stretched over the
  // widget.
  if (!s.shown || normal_.size() != selected_.size()) {
    p.drawImage(rect(), normal_, all);
    return;
  }
  const int h = normal_.height();
  // Three strips: normal before x1, selected from x1 to x2, normal after x2.
  p.drawImage(QPoint(0, 0), normal_, QRect(0, 0, s.x1, h));
  p.drawImage(QPoint(s.x1, 0), selected_, QRect(s.x1, 0, s.x2 - s.x1, h));
  p.drawImage(QPoint(s.x2, 0), normal_, QRect(s.x2, 0, normal_.width() - s.x2, h));
}

void TARL32WaveDisplay::paintEvent(QPaintEvent*) {
  painting_ = true;
  QPainter p(this);
  bool drawn = false;
  if (!WaveFileName.isEmpty() && totalSamples_ > 0) {
    drawn = true;
    // After a resize the same span is kept in the new width: left 0, right 16000 on 400 pixels
    // gives 16000/400 + 1 = 41; a changed zoom goes through SetZoomLevel, otherwise the view is
    // redrawn as it is.
    if (normal_.size() != size() && state_.load() != DisplayState::Building) {
      const uint32_t zoom = (right_ - left_) / static_cast<uint32_t>(std::max(width(), 1)) + 1;
      if (zoom != zoom_) {
        SetZoomLevel(zoom);
      } else {
        DrawWaveform(zoom_, left_);
      }
    }
    // Any recorded error leaves only the background on screen.
    if (errorCode_ != 0) {
      p.fillRect(rect(), backGroundColor_);
    } else {
      if (caret_->height() != height()) caret_->resize(2, height());
      // Re-placed where it is; scrolling here would undo every scroll that leaves the caret.
      PlaceCaret(caretPos_, false, false);
      ComposeInto(p);
    }
  }
  // No file or no frames: the empty view is drawn into the normal bitmap.
  if (!drawn) {
    if (normal_.size() != size()) ResizeBitmaps(width(), height());
    DrawEmptyView(normal_);
    p.drawImage(rect(), normal_, normal_.rect());
  }
  painting_ = false;
}

void TARL32WaveDisplay::resizeEvent(QResizeEvent* event) {
  // The bitmaps are not resized here; paintEvent sees the size mismatch and redraws them.
  QWidget::resizeEvent(event);
  caret_->resize(2, std::max(height(), 1));
  update();
}

}  // namespace arl
