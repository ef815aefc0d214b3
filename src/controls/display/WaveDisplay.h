// TARL32WaveDisplay: the waveform of one WAV file, one band per channel, drawn from the file at
// close zoom and from the peak cache at far zoom, with selection, caret and auto-scroll. The
// sample data stays in the file; the control keeps only the peak cache and two bitmaps.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "PeakCache.h"
#include "PeakLoader.h"
#include "WaveSource.h"

namespace arl {

// The caret: a thin raised panel in front of the waveform.
class TARL32CaretPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TARL32CaretPanel(QWidget* parent);
  void SetColor(const QColor& c);
  QColor Color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor color_;
};

enum class DisplayState : int { Empty, Loaded, Building, Built, Cancelling };

class TARL32WaveDisplay : public QWidget {
  Q_OBJECT
 public:
  explicit TARL32WaveDisplay(QWidget* parent = nullptr);
  ~TARL32WaveDisplay() override;

  // ---- Published properties ----
  QColor BackGroundColor() const { return backGroundColor_; }
  void SetBackGroundColor(const QColor& c);
  QColor WaveFormColor() const { return waveFormColor_; }
  void SetWaveFormColor(const QColor& c);
  QColor AxisColor() const { return axisColor_; }
  void SetAxisColor(const QColor& c);
  QColor CaretColor() const { return caretColor_; }
  void SetCaretColor(const QColor& c);
  QColor SelectionBackGroundColor() const { return selectionBackGroundColor_; }
  void SetSelectionBackGroundColor(const QColor& c) { selectionBackGroundColor_ = c; }
  QColor SelectionWaveFormColor() const { return selectionWaveFormColor_; }
  void SetSelectionWaveFormColor(const QColor& c) { selectionWaveFormColor_ = c; }
  QString NoSamplePresentText() const { return noSamplePresentText_; }
  void SetNoSamplePresentText(const QString& text);
  QString WaveFileName;  // plain field; set by LoadWaveFile, empty when no file is shown
  uint32_t TotalSamples() const { return totalSamples_; }
  bool ShowCaret() const { return showCaret_; }
  void SetShowCaret(bool show);
  uint32_t CaretPositionBySamples() const { return caretPos_; }
  void SetCaretPositionBySamples(uint32_t frame);
  uint32_t ZoomLevel() const { return zoom_; }
  void SetZoomLevel(uint32_t zoom);
  uint32_t MaxZoomLevel() const;
  uint32_t LeftSamplePos() const { return left_; }
  void SetLeftSamplePos(uint32_t left);
  uint32_t RightSamplePos() const { return right_; }
  uint32_t MaxPosition() const;
  bool EnableKeyboardSupport() const { return keyboard_; }
  void SetEnableKeyboardSupport(bool on) { keyboard_ = on; }
  bool EnableMouseSupport() const { return mouse_; }
  void SetEnableMouseSupport(bool on) { mouse_ = on; }
  uint32_t SelectionStartPos() const { return selStart_; }
  uint32_t SelectionEndPos() const { return selEnd_; }

  // ---- Operations ----
  virtual int LoadWaveFile(const QString& fileName);
  // Builds the peak cache and waits for it (progress ends at 100). The editor uses the
  // asynchronous pair below behind its progress dialog.
  virtual int BuildPeaks(int& progress);
  virtual int DrawWaveform(uint32_t zoomLevel, uint32_t leftPos);
  virtual void CancelBuildPeaks();
  virtual void Clear();
  virtual void SetSelection(uint32_t start, uint32_t end);
  virtual void ZoomToSelection();
  virtual void SelectAll();
  virtual void SelectNone();
  virtual int GetErrorDetails(QString& text, int& systemError, QString& systemText) const;

  // Starts the peak build on a worker thread: 0 when it runs (or when there was nothing to build;
  // then PeakBuildRunning() is false at once), else the code. The worker touches only its job;
  // Progress/Running are polled, FinishBuildPeaks (called by the completion event or by the
  // caller) commits the cache on this thread and returns the build's code.
  int StartBuildPeaks();
  // The same with the peaks read by the worker from `peakFile`, made for the file the control
  // shows after that file was rewritten (its header is read again). The peaks shown so far are
  // let go at once, so that old and new never take memory together. The peak file must not be
  // older than the WAV file; FinishBuildPeaks returns the reading's code (0 or 118..121).
  int StartLoadPeaks(const QString& peakFile);
  // Lets go of the peaks (the drawing stays as it is) until the next build, load or share.
  void ReleasePeaks();
  bool PeakBuildRunning() const;
  int PeakBuildProgress() const;
  int FinishBuildPeaks();

  int SavePeakFile(const QString& fileName);
  int LoadPeakFile(const QString& fileName);
  int RemoveSampleRange(uint32_t from, uint32_t to);
  // Starts working out, on a worker, the cache RemoveSampleRange(from, to) will give, so that a
  // caller who knows the cut is coming (the editor, while the engine cuts the file) finds it
  // ready. RemoveSampleRange uses it when nothing changed in between; otherwise, and after
  // DropPreparedRemoval, it is thrown away.
  void PrepareSampleRangeRemoval(uint32_t from, uint32_t to);
  void DropPreparedRemoval();
  // Shows the peaks `source` holds for the same file without building or copying them: the two
  // controls share one cache (it is never changed in place; a cut makes a new one). The control
  // must have loaded the file `source` shows: 0, or kDisplayNoPeaks when `source` has none for it.
  int SharePeaksOf(const TARL32WaveDisplay& source);

  DisplayState State() const { return state_.load(); }
  int LastError() const { return errorCode_; }
  // The two bitmaps as last drawn (for the overview's owner and for tests).
  const QImage& NormalBitmap() const { return normal_; }
  const QImage& SelectedBitmap() const { return selected_; }
  const display::PeakCache& PeakCacheData() const { return *peaks_.Cache(); }
  // The cache itself, for writing it out on another thread while the control goes on.
  std::shared_ptr<const display::PeakCache> SharedPeakCache() const { return peaks_.Cache(); }
  const display::DisplayFormat& Format() const { return format_; }
  TARL32CaretPanel* CaretPanel() const { return caret_; }

 signals:
  void OnCaretPositionChange();
  void OnSelection(quint32 startSelectionPos, quint32 endSelectionPos);
  // Raised on this thread when a build started with StartBuildPeaks has been committed.
  void PeakBuildFinished(int code);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // A file name as the file system spells it.
  static std::string ToLocal(const QString& name);
  int Fail(int code);
  int StartPeakJob(const std::string& peakFile);
  void PlaceCaret(uint32_t frame, bool notify, bool scroll);
  void ScrollTo(uint32_t left);
  void DrawEmptyView(QImage& image);
  bool ResizeBitmaps(int w, int h);
  void StopWorker();
  void ResetView();
  void ComposeInto(QPainter& p);
  static bool IsNavigationKey(int key);

  QColor backGroundColor_{Qt::black};
  QColor waveFormColor_{Qt::white};
  QColor axisColor_{Qt::red};
  QColor caretColor_{0, 255, 0};
  QColor selectionBackGroundColor_{Qt::white};
  QColor selectionWaveFormColor_{Qt::black};
  QString noSamplePresentText_{QStringLiteral("No sample present")};

  uint32_t totalSamples_ = 0;
  bool showCaret_ = true;
  uint32_t caretPos_ = 0;
  uint32_t zoom_ = 1;
  uint32_t left_ = 0;
  uint32_t right_ = 0;
  bool keyboard_ = true;
  bool mouse_ = true;
  uint32_t selStart_ = 0;
  uint32_t selEnd_ = 0;

  bool extending_ = false;
  bool selectionMade_ = false;
  bool dragging_ = false;
  bool movePosted_ = false;
  bool painting_ = false;

  std::atomic<DisplayState> state_{DisplayState::Empty};
  int errorCode_ = 0;
  display::DisplayFormat format_;
  // The peak cache and the workers that fill it (SharePeaksOf shares the cache itself).
  display::PeakLoader peaks_;

  QImage normal_;
  QImage selected_;
  TARL32CaretPanel* caret_ = nullptr;
};

}  // namespace arl
