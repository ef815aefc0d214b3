// TARL32Overview: the whole file in a strip below the waveform, with TARL32OViewFrame, a
// transparent frame marking the part the main waveform shows. The frame moves only
// horizontally, stays inside the strip and reports every change of position or size.
#pragma once

#include <QPoint>
#include <QWidget>

#include "WaveDisplay.h"

namespace arl {

class TARL32OViewFrame : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBorder = 4;      // width of the grab edges
  static constexpr int kMinWidth = 2 * kBorder;  // narrowest the user can make it

  explicit TARL32OViewFrame(QWidget* parent);

  // Moves/resizes the frame under the position rules: the top never changes, the frame stays
  // inside its parent's width. Raises OnPosSizeChange when the bounds changed.
  void SetBounds(int left, int top, int width, int height);
  // The horizontal part: left and width (the editor's coupling uses only these).
  void SetSpan(int left, int width) { SetBounds(left, y(), width, height()); }
  // Places the frame without the rules (construction and loading).
  void Place(int left, int top, int width, int height);

 signals:
  void OnPosSizeChange();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  enum class Grab { None, Move, Left, Right };
  Grab grab_ = Grab::None;
  QPoint pressGlobal_;
  QRect pressGeometry_;
};

class TARL32Overview : public TARL32WaveDisplay {
  Q_OBJECT
 public:
  explicit TARL32Overview(QWidget* parent = nullptr);
  ~TARL32Overview() override;

  int LoadWaveFile(const QString& fileName) override;
  TARL32OViewFrame* Frame() const { return frame_; }

 signals:
  void OnFramePosSizeChange();

 private:
  TARL32OViewFrame* frame_ = nullptr;
};

}  // namespace arl
