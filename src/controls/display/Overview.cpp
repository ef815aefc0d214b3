/*
 * The overview strip and its draggable frame: the strip is a wave display with caret, keyboard and
 * mouse input switched off, and it owns a transparent frame child that the user drags by its
 * inside or resizes by its side edges. A press records which part was grabbed, the global press
 * point and the geometry at that moment. Each later move computes new bounds from those saved
 * values and hands them to SetBounds, which constrains them to the strip, repaints the old and new
 * areas and emits OnPosSizeChange. The overview forwards that as its own OnFramePosSizeChange, and
 * the frame stays hidden until a file is loaded.
 */
#include "Overview.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "DisplayMath.h"

namespace arl {

TARL32OViewFrame::TARL32OViewFrame(QWidget* parent) : QWidget(parent) {
  // Transparent: nothing is erased, the strip shows through; only the border is drawn.
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  setFocusPolicy(Qt::NoFocus);
  // Tracking delivers moves with no button held, so mouseMoveEvent can switch the cursor over the
  // grab edges.
  setMouseTracking(true);
}

void TARL32OViewFrame::Place(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

void TARL32OViewFrame::SetBounds(int left, int /*top*/, int width, int height) {
  const QRect old = geometry();
  // Without a parent, the requested width stands in for the strip width.
  const int strip = parentWidget() != nullptr ? parentWidget()->width() : width;
  const display::FrameSpan span = display::ConstrainFrame(left, width, strip);
  // The top always comes from the current geometry, so the top argument has no effect.
  const QRect next(span.left, old.top(), span.width, height);
  // An unchanged drag step returns here, so it neither repaints nor raises OnPosSizeChange.
  if (next == old) return;
  setGeometry(next);
  // The frame erases nothing, so the parent must redraw the union of the old and new rectangles or
  // the old border would stay visible.
  if (parentWidget() != nullptr) parentWidget()->update(old.united(next));
  update();
  emit OnPosSizeChange();
}

void TARL32OViewFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor face = palette().color(QPalette::Button);
  const int w = width();
  const int h = height();
  // The border is at most half the width and at least 1, so the two side bands never overlap; a
  // 6-pixel frame gets b = 3.
  const int b = std::min(kBorder, std::max(w / 2, 1));
  // A sizing border: the face colour between a light outer and a dark inner line.
  p.fillRect(0, 0, b, h, face);
  p.fillRect(w - b, 0, b, h, face);
  p.fillRect(0, 0, w, b, face);
  p.fillRect(0, h - b, w, b, face);
  p.setPen(face.lighter(140));
  p.drawRect(0, 0, w - 1, h - 1);
  p.setPen(face.darker(160));
  // The inner line is drawn only when there is room between the two bands.
  if (w > 2 * b && h > 2 * b) p.drawRect(b - 1, b - 1, w - 2 * b + 1, h - 2 * b + 1);
}

void TARL32OViewFrame::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int x = static_cast<int>(event->position().x());
  if (x < kBorder) {
    grab_ = Grab::Left;
  } else if (x >= width() - kBorder) {
    grab_ = Grab::Right;
  } else {
    grab_ = Grab::Move;  // the inside acts as a caption
  }
  // Global coordinates are kept because the frame moves under the cursor, which would shift local
  // ones.
  pressGlobal_ = event->globalPosition().toPoint();
  pressGeometry_ = geometry();
}

void TARL32OViewFrame::mouseMoveEvent(QMouseEvent* event) {
  const int x = static_cast<int>(event->position().x());
  if (grab_ == Grab::None) {
    setCursor(x < kBorder || x >= width() - kBorder ? Qt::SizeHorCursor : Qt::ArrowCursor);
    return;
  }
  // The offset is always taken from the press point and applied to the press geometry, so drag
  // steps do not accumulate error.
  const int dx = event->globalPosition().toPoint().x() - pressGlobal_.x();  // vertical motion is ignored
  const QRect g = pressGeometry_;
  const int strip = parentWidget() != nullptr ? parentWidget()->width() : g.right() + 1;
  switch (grab_) {
    case Grab::Move: SetBounds(g.left() + dx, g.top(), g.width(), g.height()); break;
    case Grab::Left: {
      // The right edge stays fixed: with left 100, width 50 and dx −120, the left becomes 0 and
      // the width 150.
      const int left = std::clamp(g.left() + dx, 0, g.left() + g.width() - kMinWidth);
      SetBounds(left, g.top(), g.left() + g.width() - left, g.height());
      break;
    }
    case Grab::Right: {
      // The width is kept between kMinWidth and the room left up to the strip's right end.
      const int width = std::clamp(g.width() + dx, kMinWidth, strip - g.left());
      SetBounds(g.left(), g.top(), width, g.height());
      break;
    }
    case Grab::None: break;
  }
}

void TARL32OViewFrame::mouseReleaseEvent(QMouseEvent*) { grab_ = Grab::None; }

TARL32Overview::TARL32Overview(QWidget* parent) : TARL32WaveDisplay(parent) {
  // The strip takes no input itself; only its frame reacts to the mouse.
  SetShowCaret(false);
  SetEnableKeyboardSupport(false);
  SetEnableMouseSupport(false);
  setFocusPolicy(Qt::NoFocus);
  frame_ = new TARL32OViewFrame(this);
  // The frame is parked above the strip as 1×1 and hidden until a file is loaded.
  frame_->Place(0, -10, 1, 1);
  frame_->hide();
  connect(frame_, &TARL32OViewFrame::OnPosSizeChange, this, &TARL32Overview::OnFramePosSizeChange);
}

TARL32Overview::~TARL32Overview() = default;

int TARL32Overview::LoadWaveFile(const QString& fileName) {
  // The top and bottom borders lie outside the strip; only the side edges can be grabbed.
  frame_->Place(0, -40, width(), height() + 80);
  frame_->show();
  // Raising keeps the frame drawn over any other child of the strip.
  frame_->raise();
  return TARL32WaveDisplay::LoadWaveFile(fileName);
}

}  // namespace arl
