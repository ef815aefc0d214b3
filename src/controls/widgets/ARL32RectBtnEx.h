// TARL32RectBtnEx: a bitmap push button with up, down and disabled pictures, an optional caption
// fitted to the room beside the picture, and optional toggle behaviour. Used for every
// transport, effect, window-switch and list button.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QMenu>

class TARL32RectBtnEx : public QWidget {
  Q_OBJECT
 public:
  explicit TARL32RectBtnEx(QWidget* parent = nullptr);

  // Down is the logical state and DrawnUp the visual one. They differ while a plain button is
  // held, because down_ stays false while the button is drawn down.
  bool Down() const { return down_; }
  void SetDown(bool down);
  bool DrawnUp() const { return drawnUp_; }

  // Pictures are copied on assignment.
  void SetUpImage(const QPixmap& picture);
  void SetDownImage(const QPixmap& picture);
  void SetDisabledImage(const QPixmap& picture);
  const QPixmap& UpImage() const { return upImage_; }
  const QPixmap& DownImage() const { return downImage_; }
  const QPixmap& DisabledImage() const { return disabledImage_; }

  QColor Color() const { return color_; }
  void SetColor(const QColor& color);
  QColor DownColor() const { return downColor_; }
  void SetDownColor(const QColor& color);

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  int CaptionLeftPos() const { return captionLeft_; }
  void SetCaptionLeftPos(int x);
  int CaptionTopPos() const { return captionTop_; }
  void SetCaptionTopPos(int y);
  int ImageLeftPos() const { return imageLeft_; }
  void SetImageLeftPos(int x);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);
  bool CanChangeState() const { return canChangeState_; }
  // Neither switch repaints or resets down_. With CanChangeState off, left clicks go to the base
  // class and the button never changes state.
  void SetCanChangeState(bool can) { canChangeState_ = can; }
  bool ToggleButton() const { return toggle_; }
  void SetToggleButton(bool toggle) { toggle_ = toggle; }
  QColor ButtonUpCaptionColor() const { return upCaptionColor_; }
  void SetButtonUpCaptionColor(const QColor& color);
  QColor ButtonDownCaptionColor() const { return downCaptionColor_; }
  void SetButtonDownCaptionColor(const QColor& color);
  const QFont& CaptionFont() const { return captionFont_; }
  void SetCaptionFont(const QFont& font);
  bool DrawBorder() const { return drawBorder_; }
  void SetDrawBorder(bool draw);
  bool OptimalCaption() const { return optimalCaption_; }
  void SetOptimalCaption(bool optimal);
  void SetPopupMenu(QMenu* menu);
  QMenu* PopupMenu() const;

  // `Enabled`: draws the button up, stores the value and repaints.
  void SetEnabled(bool enabled);
  void SetHint(const QString& hint) { setToolTip(hint); }

  // The caption as it is drawn (fitted when OptimalCaption is on).
  QString DisplayedCaption() const;

 signals:
  // Emitted only for a left-button release inside the button while CanChangeState is on; a release
  // outside never emits it.
  void clicked();
  // Forwarded for every mouse move the widget receives, in widget coordinates.
  void mouseMoved(QPoint position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void DrawAs(bool up);
  void UpdateOpacity();

  bool down_ = false;
  bool drawnUp_ = true;
  // Set by a handled left press and cleared on release or when the enabled state changes. The
  // release uses it to decide whether a toggle must be undone.
  bool pressed_ = false;
  QPixmap upImage_, downImage_, disabledImage_;
  QColor color_;
  QColor downColor_;
  QString caption_;
  int captionLeft_ = 2;
  int captionTop_ = 2;
  // Left edge of the picture; DisplayedCaption also subtracts it from the caption's room.
  int imageLeft_ = 0;
  int borderWidth_ = 2;
  bool canChangeState_ = true;
  bool toggle_ = false;
  QColor upCaptionColor_ = Qt::white;
  QColor downCaptionColor_ = Qt::blue;
  QFont captionFont_;
  bool drawBorder_ = false;
  // On by default, so captions are fitted to the width unless this is switched off.
  bool optimalCaption_ = true;
  // A guarded pointer: once the menu is destroyed it reads as null, and right clicks then go to
  // the base class.
  QPointer<QMenu> popupMenu_;
};
