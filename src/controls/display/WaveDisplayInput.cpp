// The waveform display's mouse and keyboard: selecting by dragging (scrolling on past either
// edge) and moving the caret or the selection's end with the arrow, Home and End keys.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "DisplayMath.h"
#include "WaveDisplay.h"

namespace arl {

using namespace arl::display;

namespace {

// The move a drag posts to itself to keep scrolling while the pointer is held still.
class PostedMove : public QMouseEvent {
 public:
  // Its own type lets mouseMoveEvent recognise the moves it posted itself; it carries no button
  // change, with the left button held.
  PostedMove(const QPointF& local, const QPointF& global, Qt::KeyboardModifiers modifiers)
      : QMouseEvent(QEvent::MouseMove, local, global, Qt::NoButton, Qt::LeftButton, modifiers) {}
};

}  // namespace

// ---- Mouse ----------------------------------------------------------------------------------

void TARL32WaveDisplay::mousePressEvent(QMouseEvent* event) {
  // The caret is hidden during the drag; a press past the end puts both selection ends at the end
  // and starts no drag.
  if (!mouse_ || WaveFileName.isEmpty() || totalSamples_ == 0) return;
  setFocus(Qt::MouseFocusReason);
  caret_->hide();
  const uint64_t f = FrameAtPixel(static_cast<int>(event->position().x()), left_, zoom_);
  if (f > totalSamples_) {
    selStart_ = selEnd_ = totalSamples_;
    update();
    return;
  }
  selStart_ = selEnd_ = static_cast<uint32_t>(f);
  update();
  dragging_ = true;
  extending_ = true;
}

void TARL32WaveDisplay::mouseMoveEvent(QMouseEvent* event) {
  // The posted move has arrived, so another may be posted.
  if (dynamic_cast<PostedMove*>(event) != nullptr) movePosted_ = false;
  if (!dragging_ || !mouse_ || totalSamples_ == 0) return;
  const int x = static_cast<int>(event->position().x());
  const int w = width();
  // A tenth of the visible span in frames, computed in 64 bits: zoom 32 on 500 pixels gives 32 ×
  // 500 / 10 = 1600 frames per step.
  const uint32_t tenth = static_cast<uint32_t>(static_cast<uint64_t>(zoom_) * static_cast<uint32_t>(w) / 10);
  uint64_t f = 0;
  bool scrolled = false;
  if (x < 0) {
    if (left_ > 0) {
      ScrollTo(left_ > tenth ? left_ - tenth : 0);
      PlaceCaret(caretPos_, false, false);
      caret_->hide();
      scrolled = true;
      // left_ is read after ScrollTo clamped it, so the selection reaches the new left edge.
      f = left_;
    } else {
      f = 0;
    }
  } else if (x > w) {
    if (right_ < totalSamples_) {
      ScrollTo(left_ + tenth);
      PlaceCaret(caretPos_, false, false);
      caret_->hide();
      scrolled = true;
    }
    // right_ is the value after any scroll, or the view's right edge when the file's end is
    // already shown.
    f = right_;
  } else {
    f = FrameAtPixel(x, left_, zoom_);
  }
  selEnd_ = static_cast<uint32_t>(std::min<uint64_t>(f, totalSamples_));
  // A collapsed selection is reported as (0, 0).
  if (selStart_ == selEnd_) {
    update();
    emit OnSelection(0, 0);
    return;
  }
  update();
  emit OnSelection(std::min(selStart_, selEnd_), std::max(selStart_, selEnd_));
  // Keep scrolling while the pointer is held still outside the control: post ourselves the same
  // move once the view has moved (nothing is posted once an end of the file is reached).
  if ((x < 0 || x > w) && scrolled && !movePosted_) {
    movePosted_ = true;
    QCoreApplication::postEvent(this, new PostedMove(event->position(), event->globalPosition(), event->modifiers()));
  }
}

void TARL32WaveDisplay::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || !mouse_ || totalSamples_ == 0) return;
  dragging_ = false;
  extending_ = false;
  // x is floored at 0; a frame past the end is clamped to totalSamples_.
  const uint64_t f = FrameAtPixel(std::max(static_cast<int>(event->position().x()), 0), left_, zoom_);
  selEnd_ = static_cast<uint32_t>(std::min<uint64_t>(f, totalSamples_));
  PlaceCaret(selEnd_, true, false);
  if (showCaret_ && selEnd_ >= left_ && selEnd_ <= right_) caret_->show();
  selectionMade_ = true;
  // A click with no movement leaves no selection.
  if (selStart_ == selEnd_) {
    selStart_ = selEnd_ = 0;
    selectionMade_ = false;
    update();
    emit OnSelection(0, 0);
  } else {
    update();
    emit OnSelection(std::min(selStart_, selEnd_), std::max(selStart_, selEnd_));
  }
}

// ---- Keyboard -------------------------------------------------------------------------------

bool TARL32WaveDisplay::IsNavigationKey(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End;
}

void TARL32WaveDisplay::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Up and Down are accepted but do nothing, so they do not reach the parent.
  const bool wanted = IsNavigationKey(key) || key == Qt::Key_Up || key == Qt::Key_Down;
  if (!keyboard_ || WaveFileName.isEmpty() || !wanted) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  if (!IsNavigationKey(key)) return;
  // With no selection under way, the anchor is the caret.
  if (!extending_ && !selectionMade_) selStart_ = selEnd_ = caretPos_;
  // Shift extends; without it, extending continues only while a mouse drag is under way.
  if (event->modifiers() & Qt::ShiftModifier) {
    extending_ = true;
  } else if (!dragging_) {
    extending_ = false;
  }
  const uint32_t from = extending_ ? selEnd_ : caretPos_;
  // One pixel's worth of frames, ten with Ctrl: zoom 32 with Ctrl moves 320 frames.
  const uint64_t step = static_cast<uint64_t>(zoom_) * ((event->modifiers() & Qt::ControlModifier) ? 10 : 1);
  uint32_t pos = from;
  switch (key) {
    // Left stops at 0 without wrapping and Right at totalSamples_; only End reaches the default.
    case Qt::Key_Left: pos = from > step ? static_cast<uint32_t>(from - step) : 0; break;
    case Qt::Key_Right: pos = static_cast<uint32_t>(std::min<uint64_t>(from + step, totalSamples_)); break;
    case Qt::Key_Home: pos = 0; break;
    default: pos = totalSamples_; break;
  }
  PlaceCaret(pos, true, true);
  // A plain move collapses any selection.
  if (!extending_) {
    if (selStart_ != selEnd_) {
      selStart_ = selEnd_ = 0;
      update();
      emit OnSelection(0, 0);
    }
    selectionMade_ = false;
  } else {
    selEnd_ = pos;
    update();
    emit OnSelection(std::min(selStart_, selEnd_), std::max(selStart_, selEnd_));
  }
}

void TARL32WaveDisplay::keyReleaseEvent(QKeyEvent* event) {
  // Auto-repeats are ignored, so the selection is committed once, when the key really comes up.
  if (!keyboard_ || WaveFileName.isEmpty() || !IsNavigationKey(event->key()) || event->isAutoRepeat()) {
    QWidget::keyReleaseEvent(event);
    return;
  }
  event->accept();
  if (!dragging_ && extending_) {
    // A keyboard selection is marked made, so the next key press keeps its anchor instead of
    // restarting at the caret.
    selectionMade_ = true;
    PlaceCaret(selEnd_, true, true);
  }
}

}  // namespace arl
