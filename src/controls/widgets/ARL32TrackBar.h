// TARL32TrackBarEx and TARL32TrackBar: the platform track bar without a selection range, for
// volume and balance sliders. The two are identical; the editor uses the first, the calibration
// window the second.
#pragma once

#include <QSlider>

class TARL32TrackBarEx : public QSlider {
  Q_OBJECT
 public:
  explicit TARL32TrackBarEx(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

  int Position() const { return value(); }
  void SetPosition(int position) { setValue(position); }
  void SetRange(int minimum, int maximum) { setRange(minimum, maximum); }
  int PageSize() const { return pageStep(); }
  void SetPageSize(int size) { setPageStep(size); }
};

class TARL32TrackBar : public TARL32TrackBarEx {
  Q_OBJECT
 public:
  explicit TARL32TrackBar(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);
};
