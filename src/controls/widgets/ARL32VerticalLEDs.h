// TARL32VerticalLEDs: a vertical bar of LED segments, the level meters of recording, playback
// and analog ripping. Painted into an off-screen picture, then copied to the control.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

class TARL32VerticalLEDs : public QWidget {
  Q_OBJECT
 public:
  explicit TARL32VerticalLEDs(QWidget* parent = nullptr);

  QColor Color() const { return color_; }
  void SetColor(const QColor& color);
  QColor LEDOnColor() const { return onColor_; }
  void SetLEDOnColor(const QColor& color);
  QColor LEDOffColor() const { return offColor_; }
  void SetLEDOffColor(const QColor& color);
  float Progress() const { return progress_; }
  // Limited to 0…1; repaints when the value changed.
  void SetProgress(float progress);
  int NumLEDs() const { return numLeds_; }
  void SetNumLEDs(int count);
  // Segments lit at the present progress.
  int LitCount() const;

  // The bar as it is drawn now (for screenshots and tests).
  QImage Render() const;

 signals:
  void clicked();
  void mouseMoved(QPoint position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void Draw(QPaintDevice& device) const;

  QColor color_ = Qt::black;
  QColor onColor_ = QColor(0, 255, 0);
  QColor offColor_ = QColor(0, 128, 0);
  float progress_ = 0.5f;
  int numLeds_ = 5;
  QPixmap buffer_;
};
