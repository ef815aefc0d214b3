/*
 * Draws a bitmap button from up, down and disabled pictures with an optional caption and bevel,
 * and turns left-button presses into clicked signals. It keeps down_, the logical state that
 * toggling flips, apart from drawnUp_, which is what is shown; mouse handling changes the shown
 * state only through DrawAs. A press draws the button down. The release then decides from toggle_
 * and the release point what is drawn and whether clicked is emitted.
 */
#include "ARL32RectBtnEx.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "CaptionFit.h"

TARL32RectBtnEx::TARL32RectBtnEx(QWidget* parent) : QWidget(parent) {
  color_ = palette().color(QPalette::Window);
  downColor_ = color_;
  captionFont_ = font();
  resize(90, 30);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TARL32RectBtnEx::DrawAs(bool up) {
  if (drawnUp_ == up) return;
  drawnUp_ = up;
  update();
}

void TARL32RectBtnEx::SetDown(bool down) {
  down_ = down;
  // The drawn state follows the logical one when they disagree.
  if (down_ == drawnUp_) DrawAs(!down_);
}

void TARL32RectBtnEx::SetUpImage(const QPixmap& picture) {
  upImage_ = picture.copy();
  update();
}
void TARL32RectBtnEx::SetDownImage(const QPixmap& picture) {
  downImage_ = picture.copy();
  update();
}
void TARL32RectBtnEx::SetDisabledImage(const QPixmap& picture) {
  disabledImage_ = picture.copy();
  update();
}

void TARL32RectBtnEx::SetColor(const QColor& color) {
  if (color_ == color) return;
  color_ = color;
  UpdateOpacity();
  update();
}
void TARL32RectBtnEx::SetDownColor(const QColor& color) {
  if (downColor_ == color) return;
  downColor_ = color;
  UpdateOpacity();
  update();
}

void TARL32RectBtnEx::UpdateOpacity() {
  // A see-through background colour lets the parent (a skin, say) show around the picture.
  setAttribute(Qt::WA_OpaquePaintEvent, color_.alpha() == 255 && downColor_.alpha() == 255);
}
void TARL32RectBtnEx::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  update();
}
void TARL32RectBtnEx::SetCaptionLeftPos(int x) {
  if (captionLeft_ == x) return;
  captionLeft_ = x;
  update();
}
void TARL32RectBtnEx::SetCaptionTopPos(int y) {
  if (captionTop_ == y) return;
  captionTop_ = y;
  update();
}
void TARL32RectBtnEx::SetImageLeftPos(int x) {
  if (imageLeft_ == x) return;
  imageLeft_ = x;
  update();
}
void TARL32RectBtnEx::SetBorderWidth(int width) {
  if (borderWidth_ == width) return;
  borderWidth_ = width;
  update();
}
void TARL32RectBtnEx::SetButtonUpCaptionColor(const QColor& color) {
  upCaptionColor_ = color;
  update();
}
void TARL32RectBtnEx::SetButtonDownCaptionColor(const QColor& color) {
  downCaptionColor_ = color;
  update();
}
void TARL32RectBtnEx::SetCaptionFont(const QFont& font) {
  captionFont_ = font;
  update();
}
void TARL32RectBtnEx::SetDrawBorder(bool draw) {
  if (drawBorder_ == draw) return;
  drawBorder_ = draw;
  update();
}
void TARL32RectBtnEx::SetOptimalCaption(bool optimal) {
  if (optimalCaption_ == optimal) return;
  optimalCaption_ = optimal;
  update();
}

void TARL32RectBtnEx::SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }
QMenu* TARL32RectBtnEx::PopupMenu() const { return popupMenu_.data(); }

// The drawn state and the pending press are reset here as well as in changeEvent. down_ is left
// untouched, so a toggled-down button is drawn up until its next press or a SetDown call.
void TARL32RectBtnEx::SetEnabled(bool enabled) {
  drawnUp_ = true;
  pressed_ = false;
  setEnabled(enabled);
  update();
}

void TARL32RectBtnEx::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    // Enabling or disabling always leaves the button drawn up.
    drawnUp_ = true;
    pressed_ = false;
    update();
  }
  QWidget::changeEvent(event);
}

// Room is the width less both offsets: a 90-pixel button with imageLeft_ 0 and captionLeft_ 2
// leaves 88 pixels. The text is measured with captionFont_, the same font paintEvent draws it
// with.
QString TARL32RectBtnEx::DisplayedCaption() const {
  if (!optimalCaption_) return caption_;
  const QFontMetrics metrics(captionFont_);
  const int room = width() - imageLeft_ - captionLeft_;
  const std::string fitted = arl::FitCaption(caption_.toStdString(), room, [&metrics](const std::string& s) {
    return metrics.horizontalAdvance(QString::fromStdString(s));
  });
  return QString::fromStdString(fitted);
}

void TARL32RectBtnEx::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPixmap& picture = !isEnabled() ? disabledImage_ : (drawnUp_ ? upImage_ : downImage_);
  const QColor background = drawnUp_ ? color_ : downColor_;
  // A fully transparent colour is not painted at all, which leaves whatever lies beneath visible.
  if (background.alpha() > 0) p.fillRect(rect(), background);
  const int w = width();
  const int h = height();
  // When up, the bevel is raised: white top and left, black bottom and right, and a grey inner
  // shadow. When down, the outer colours are swapped and the palette's button colour forms the
  // inner line.
  if (drawBorder_) {
    p.setPen(drawnUp_ ? Qt::white : Qt::black);
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
    p.setPen(drawnUp_ ? Qt::black : Qt::white);
    p.drawLine(0, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.setPen(drawnUp_ ? QColor(128, 128, 128) : palette().color(QPalette::Button));
    p.drawLine(1, h - 2, w - 2, h - 2);
    p.drawLine(w - 2, 1, w - 2, h - 2);
  }
  if (!picture.isNull()) {
    // Centred vertically, with half pixels rounded away from zero: a 17-pixel picture in a
    // 30-pixel button gives 6.5 and is drawn at y = 7.
    const int y = static_cast<int>(std::lround((h - picture.height()) / 2.0));
    p.drawPixmap(imageLeft_, y, picture);
  }
  if (!caption_.isEmpty()) {
    p.setFont(captionFont_);
    p.setPen(drawnUp_ ? upCaptionColor_ : downCaptionColor_);
    const int shift = drawnUp_ ? 0 : 1;
    const QFontMetrics metrics(captionFont_);
    // captionTop_ is the top of the text, because the font ascent is added to reach the baseline.
    // A button drawn down shows its caption one pixel right and one pixel down, so it looks
    // pressed.
    p.drawText(captionLeft_ + shift, captionTop_ + shift + metrics.ascent(), DisplayedCaption());
  }
}

void TARL32RectBtnEx::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !canChangeState_) {
    QWidget::mousePressEvent(event);
    return;
  }
  pressed_ = true;
  if (toggle_) down_ = !down_;
  DrawAs(false);
}

void TARL32RectBtnEx::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !canChangeState_) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  // A release with no press before it is ignored, unless a toggle button is currently down.
  if (!pressed_ && !(toggle_ && down_)) return;
  const bool wasPressed = pressed_;
  pressed_ = false;
  const QPoint at = event->position().toPoint();
  // A toggle button that starts up: the press sets down_ and draws it down, and a release inside
  // keeps it drawn down and emits clicked. The next press clears down_, and its release inside
  // draws it up and clicks again. A release outside after a press restores down_ and emits
  // nothing.
  const bool inside = at.x() >= 0 && at.x() < width() && at.y() >= 0 && at.y() <= height();
  if (toggle_) {
    if (!inside) {
      if (wasPressed) down_ = !down_;  // undo the press
      DrawAs(!down_);
      return;
    }
    DrawAs(!down_);
  } else {
    DrawAs(true);
  }
  if (inside) emit clicked();
}

void TARL32RectBtnEx::mouseMoveEvent(QMouseEvent* event) {
  emit mouseMoved(event->position().toPoint());
  QWidget::mouseMoveEvent(event);
}

void TARL32RectBtnEx::contextMenuEvent(QContextMenuEvent* event) {
  if (popupMenu_) {
    popupMenu_->popup(event->globalPos());
    return;
  }
  QWidget::contextMenuEvent(event);
}
