// TARL32Scale: the ruler under the waveform, labelled with times or frame numbers at round
// intervals, with small divisions between the major ticks. The editor copies the waveform's
// zoom, left position and format into it after every view change.
#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>
#include <cstdint>

#include "ScaleMath.h"
#include "WaveFormat.h"

namespace arl {

class TARL32Scale : public QWidget {
  Q_OBJECT
 public:
  enum class TFormat { Time, Samples };

  explicit TARL32Scale(QWidget* parent = nullptr);

  int GapInPixels() const { return gap_; }
  void SetGapInPixels(int v);
  QColor Color() const { return color_; }
  void SetColor(const QColor& c);
  QFont Font() const { return font(); }
  void SetFont(const QFont& f);
  uint32_t ZoomLevel() const { return zoom_; }
  void SetZoomLevel(uint32_t v);
  uint32_t LeftSamplePos() const { return left_; }
  void SetLeftSamplePos(uint32_t v);
  TFormat Format() const { return format_; }
  void SetFormat(TFormat v);
  bool ShowSmallDivisons() const { return showSmall_; }
  void SetShowSmallDivisons(bool v);
  int NumSmallDivisons() const { return numSmall_; }
  void SetNumSmallDivisons(int v);
  bool IsDataAvailable() const { return dataAvailable_; }
  void SetIsDataAvailable(bool v);

  const WaveFormat& WaveFormatCopy() const { return wave_; }
  void SetWaveFormat(const WaveFormat& format);

  // What the next paint draws, in the current font (for tests and the editor's checks).
  display::ScaleLayout Layout() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  display::ScaleView View() const;

  int gap_ = 100;
  QColor color_;
  uint32_t zoom_ = 1;
  uint32_t left_ = 0;
  TFormat format_ = TFormat::Time;
  bool showSmall_ = true;
  int numSmall_ = 10;
  bool dataAvailable_ = false;
  WaveFormat wave_ = WaveFormat::Pcm(44100, 16, 2);
};

}  // namespace arl
