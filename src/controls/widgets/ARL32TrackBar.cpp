#include "ARL32TrackBar.h"

TARL32TrackBarEx::TARL32TrackBarEx(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {
  // A track bar with ticks and no selection bar; a vertical bar runs from its minimum at the top.
  setTickPosition(orientation == Qt::Vertical ? QSlider::TicksRight : QSlider::TicksBelow);
  setInvertedAppearance(orientation == Qt::Vertical);
  setInvertedControls(orientation == Qt::Vertical);
  setRange(0, 10);
  setPageStep(2);
  setFocusPolicy(Qt::StrongFocus);
}

TARL32TrackBar::TARL32TrackBar(Qt::Orientation orientation, QWidget* parent) : TARL32TrackBarEx(orientation, parent) {}
