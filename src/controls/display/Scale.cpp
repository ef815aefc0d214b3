/*
 * Implements the ruler widget. Each setter stores its value and schedules a repaint only when the
 * value changes. `View` copies the settings into a plain `ScaleView`, and `LayoutScale` works out
 * ticks and labels from it, measuring text with the widget's font, so painting and `Layout()`
 * produce the same result.
 */
#include "Scale.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

namespace arl {

TARL32Scale::TARL32Scale(QWidget* parent) : QWidget(parent) {
  // `paintEvent` fills the whole rectangle, so no background needs to be drawn first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  color_ = palette().color(QPalette::Button);
  QFont f = font();
  f.setPixelSize(10);
  setFont(f);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);
  resize(500, 20);
}

void TARL32Scale::SetGapInPixels(int v) {
  if (v == gap_) return;
  gap_ = v;
  update();
}
void TARL32Scale::SetColor(const QColor& c) {
  if (c == color_) return;
  color_ = c;
  update();
}
void TARL32Scale::SetFont(const QFont& f) {
  // There is no equality check here, unlike the other setters, so each call schedules a repaint.
  setFont(f);
  update();
}
void TARL32Scale::SetZoomLevel(uint32_t v) {
  if (v == zoom_) return;
  zoom_ = v;
  update();
}
void TARL32Scale::SetLeftSamplePos(uint32_t v) {
  if (v == left_) return;
  left_ = v;
  update();
}
void TARL32Scale::SetFormat(TFormat v) {
  if (v == format_) return;
  format_ = v;
  update();
}
void TARL32Scale::SetShowSmallDivisons(bool v) {
  if (v == showSmall_) return;
  showSmall_ = v;
  update();
}
void TARL32Scale::SetNumSmallDivisons(int v) {
  if (v == numSmall_) return;
  numSmall_ = v;
  update();
}
void TARL32Scale::SetIsDataAvailable(bool v) {
  if (v == dataAvailable_) return;
  dataAvailable_ = v;
  update();
}
void TARL32Scale::SetWaveFormat(const WaveFormat& format) {
  wave_ = format;
  update();
}

display::ScaleView TARL32Scale::View() const {
  display::ScaleView v;
  v.gapInPixels = gap_;
  v.zoom = zoom_;
  v.left = left_;
  v.format = format_ == TFormat::Time ? display::ScaleFormat::Time : display::ScaleFormat::Samples;
  v.rate = wave_.samplesPerSec;
  v.bits = wave_.bitsPerSample;
  v.channels = wave_.channels;
  v.showSmallDivisions = showSmall_;
  v.numSmallDivisions = numSmall_;
  v.dataAvailable = dataAvailable_;
  // The layout stops placing ticks at this width.
  v.width = width();
  return v;
}

display::ScaleLayout TARL32Scale::Layout() const {
  const QFontMetrics fm(font());
  // `fm` is captured by reference and is valid only during this call.
  return display::LayoutScale(View(), [&fm](const std::string& s) {
    return fm.horizontalAdvance(QString::fromStdString(s));
  });
}

void TARL32Scale::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), color_);
  p.setPen(palette().color(QPalette::WindowText));
  p.setFont(font());
  // The baseline is at y = 2. Small ticks run from 2 to 5 and major ticks from 2 to 10, with each
  // label 4 pixels to the right of its tick.
  p.drawLine(0, 2, width(), 2);
  const display::ScaleLayout layout = Layout();
  for (int64_t x : layout.smallTicks) {
    // Ticks left of 0 or past the right edge are skipped.
    if (x < 0 || x > width()) continue;
    const int xi = static_cast<int>(x);
    p.drawLine(xi, 2, xi, 5);
  }
  const int ascent = p.fontMetrics().ascent();
  for (const display::ScaleLabel& label : layout.labels) {
    // Clamped before narrowing to `int`, so a far-negative position cannot wrap around into view.
    const int xi = static_cast<int>(std::max<int64_t>(label.x, -1000000));
    p.drawLine(xi, 2, xi, 10);
    p.drawText(QPoint(xi + 4, 4 + ascent), QString::fromStdString(label.text));
  }
}

void TARL32Scale::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Repaints at once, because the layout depends on the new width.
  repaint();
}

}  // namespace arl
