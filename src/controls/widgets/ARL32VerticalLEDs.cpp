/*
 * Draws a vertical LED level meter. First the background, then numLeds_ segments from the bottom
 * up, with the lowest LitCount of them in the on colour, and last a sunken frame. Painting goes
 * into a pixmap that is kept between paints and reallocated only when the size changes. Render
 * draws the same picture into an image.
 */
#include "ARL32VerticalLEDs.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "LedMath.h"

TARL32VerticalLEDs::TARL32VerticalLEDs(QWidget* parent) : QWidget(parent) {
  color_ = palette().color(QPalette::Window);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TARL32VerticalLEDs::SetColor(const QColor& color) {
  if (color_ == color) return;
  color_ = color;
  update();
}
void TARL32VerticalLEDs::SetLEDOnColor(const QColor& color) {
  if (onColor_ == color) return;
  onColor_ = color;
  update();
}
void TARL32VerticalLEDs::SetLEDOffColor(const QColor& color) {
  if (offColor_ == color) return;
  offColor_ = color;
  update();
}
// The comparison is made after clamping, so setting 1.7 when 1.0 is stored, or NaN when 0 is
// stored, repaints nothing.
void TARL32VerticalLEDs::SetProgress(float progress) {
  const float clamped = arl::ClampLedProgress(progress);
  if (clamped == progress_) return;
  progress_ = clamped;
  update();
}
void TARL32VerticalLEDs::SetNumLEDs(int count) {
  if (numLeds_ == count) return;
  numLeds_ = count;
  update();
}

int TARL32VerticalLEDs::LitCount() const { return arl::LitLedCount(numLeds_, progress_); }

void TARL32VerticalLEDs::Draw(QPaintDevice& device) const {
  QPainter p(&device);
  const int w = width();
  const int h = height();
  p.fillRect(0, 0, w, h, color_);
  // With the defaults of 5 segments at progress 0.5, the 2.5 is rounded up to 3 lit segments.
  const int lit = LitCount();
  for (int i = 1; i <= numLeds_; ++i) {
    const arl::LedRect r = arl::LedSegmentRect(w, h, numLeds_, i);
    // Segments that come out with no height or width are skipped. For example, a 10-pixel bar with
    // 5 segments gets a segment height of 0.
    if (r.bottom <= r.top || r.right <= r.left) continue;
    p.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), i <= lit ? onColor_ : offColor_);
  }
  // Outline, then a sunken bevel: bottom and right white, left and top grey.
  p.setPen(Qt::black);
  p.drawRect(0, 0, w - 1, h - 1);
  p.setPen(Qt::white);
  p.drawLine(0, h - 1, w - 1, h - 1);
  p.drawLine(w - 1, 0, w - 1, h - 1);
  p.setPen(QColor(128, 128, 128));
  p.drawLine(0, 0, w - 1, 0);
  p.drawLine(0, 0, 0, h - 1);
}

QImage TARL32VerticalLEDs::Render() const {
  QImage image(size(), QImage::Format_RGB32);
  Draw(image);
  return image;
}

void TARL32VerticalLEDs::paintEvent(QPaintEvent*) {
  if (buffer_.size() != size()) buffer_ = QPixmap(size());
  // A zero-sized widget gives a null pixmap, and nothing can be painted into that.
  if (buffer_.isNull()) return;
  Draw(buffer_);
  QPainter(this).drawPixmap(0, 0, buffer_);
}

void TARL32VerticalLEDs::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
  QWidget::mouseReleaseEvent(event);
}

void TARL32VerticalLEDs::mouseMoveEvent(QMouseEvent* event) {
  emit mouseMoved(event->position().toPoint());
  QWidget::mouseMoveEvent(event);
}
