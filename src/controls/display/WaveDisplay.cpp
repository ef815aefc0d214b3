// The waveform display's state: its properties, the file it shows, caret, scrolling and
// selection, and the hand-over of the peak cache its PeakLoader fills (drawing in
// WaveDisplayPaint.cpp, mouse and keyboard in WaveDisplayInput.cpp).
#include "WaveDisplay.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <algorithm>
#include <stdexcept>

#include "DisplayMath.h"
#include "PeakFile.h"

namespace arl {

using namespace arl::display;

namespace {

// Message thrown by the constructor when even the two 1×1 starting bitmaps cannot be allocated.
constexpr const char* kNoResources =
    "Error : Insufficient resources, Your system might be running at low resources , please close some "
    "programs and try again !";

}  // namespace

// ---- Construction ---------------------------------------------------------------------------

TARL32WaveDisplay::TARL32WaveDisplay(QWidget* parent) : QWidget(parent), peaks_(this) {
  // paintEvent always covers the whole widget, with the composed bitmaps, a background fill or the
  // empty view, so Qt need not erase it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(false);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  // One-pixel placeholders; ResizeBitmaps brings them to the widget's size when a file is loaded,
  // drawn or painted.
  normal_ = QImage(1, 1, QImage::Format_RGB32);
  selected_ = QImage(1, 1, QImage::Format_RGB32);
  caret_ = new TARL32CaretPanel(this);
  if (normal_.isNull() || selected_.isNull()) throw std::runtime_error(kNoResources);
  caret_->SetColor(caretColor_);
  // Height at least 1, since the widget may still be zero high when it is constructed.
  caret_->setGeometry(0, 0, 2, std::max(height(), 1));
  caret_->hide();
}

// Clear stops the worker and any prepared cut before peaks_ itself is destroyed.
TARL32WaveDisplay::~TARL32WaveDisplay() { Clear(); }

std::string TARL32WaveDisplay::ToLocal(const QString& name) { return QFile::encodeName(name).toStdString(); }

// Records the code as the last error and returns it, so a trailing Fail(0) also resets LastError
// after a success.
int TARL32WaveDisplay::Fail(int code) {
  errorCode_ = code;
  return code;
}

// ---- Property setters -----------------------------------------------------------------------

void TARL32WaveDisplay::SetBackGroundColor(const QColor& c) {
  // Equal colours cause no repaint; update() only recomposes the bitmaps, which keep the old
  // colours until the next DrawWaveform.
  if (c == backGroundColor_) return;
  backGroundColor_ = c;
  update();
}
void TARL32WaveDisplay::SetWaveFormColor(const QColor& c) {
  if (c == waveFormColor_) return;
  waveFormColor_ = c;
  update();
}
void TARL32WaveDisplay::SetAxisColor(const QColor& c) {
  if (c == axisColor_) return;
  axisColor_ = c;
  update();
}
// No equality check here: the caret panel repaints itself in SetColor.
void TARL32WaveDisplay::SetCaretColor(const QColor& c) {
  caretColor_ = c;
  caret_->SetColor(c);
}
void TARL32WaveDisplay::SetNoSamplePresentText(const QString& text) {
  if (text == noSamplePresentText_) return;
  noSamplePresentText_ = text;
  update();
}
// Applied even with no file; PlaceCaret shows the caret again later only while showCaret_ is set.
void TARL32WaveDisplay::SetShowCaret(bool show) {
  showCaret_ = show;
  caret_->setVisible(show);
  update();
}

uint32_t TARL32WaveDisplay::MaxZoomLevel() const { return display::MaxZoomLevel(totalSamples_, width()); }
uint32_t TARL32WaveDisplay::MaxPosition() const { return display::MaxPosition(totalSamples_, zoom_, width()); }

// Ignored with no file; scroll is true, so a frame off screen moves the view to it, and no
// OnCaretPositionChange is emitted.
void TARL32WaveDisplay::SetCaretPositionBySamples(uint32_t frame) {
  if (totalSamples_ == 0) return;
  PlaceCaret(frame, false, true);
}

void TARL32WaveDisplay::SetZoomLevel(uint32_t zoom) {
  // Zoom 0 is taken as 1; the new left edge is worked out from the caret's frame so the caret
  // stays in view, and DrawWaveform then clamps and commits left_, zoom_ and right_.
  zoom = std::max<uint32_t>(zoom, 1);
  if (zoom == zoom_ || totalSamples_ == 0) return;
  zoom_ = zoom;
  left_ = PositionForFrame(caretPos_, width(), zoom, totalSamples_);
  PlaceCaret(caretPos_, false, false);
  DrawWaveform(zoom, left_);
  update();
}

void TARL32WaveDisplay::SetLeftSamplePos(uint32_t left) {
  // Scrolls, then re-places the caret without scrolling, so a caret that falls outside the new
  // view is hidden.
  if (left == left_ || totalSamples_ == 0) return;
  ScrollTo(left);
  PlaceCaret(caretPos_, false, false);
}

// ---- Caret and scrolling --------------------------------------------------------------------

void TARL32WaveDisplay::ScrollTo(uint32_t left) {
  left_ = left;
  // DrawWaveform clamps the view and overwrites left_, zoom_ and right_ with what it actually
  // drew.
  DrawWaveform(zoom_, left);
  update();
}

void TARL32WaveDisplay::PlaceCaret(uint32_t frame, bool notify, bool scroll) {
  // With no frames the caret goes to the origin and the change is signalled whatever notify says.
  if (totalSamples_ == 0) {
    caret_->move(0, 0);
    emit OnCaretPositionChange();
    return;
  }
  // Clamped to totalSamples_, so the caret may sit one past the last frame, at the file's end.
  frame = std::min(frame, totalSamples_);
  caretPos_ = frame;
  if (showCaret_ && caret_->isHidden()) caret_->show();
  // The pixel is capped at the width and floored at 0, because a frame at the view's edges can map
  // outside the widget.
  auto moveToFrame = [this, frame] {
    const int64_t x = std::min<int64_t>(PixelOfFrame(frame, left_, zoom_), width());
    caret_->move(static_cast<int>(std::max<int64_t>(x, 0)), 0);
    caret_->raise();
  };
  // Within [left_, right_] inclusive the caret just moves; outside it is either hidden, or the
  // view is scrolled to bring the frame in and the caret is then moved.
  if (frame >= left_ && frame <= right_) {
    moveToFrame();
  } else if (!scroll) {
    caret_->hide();
  } else {
    ScrollTo(PositionForFrame(frame, width(), zoom_, totalSamples_));
    moveToFrame();
  }
  if (notify) emit OnCaretPositionChange();
}

// ---- Loading --------------------------------------------------------------------------------

void TARL32WaveDisplay::ResetView() {
  // Only the view and selection; totalSamples_, the file name and the peaks are left to the
  // caller.
  zoom_ = 1;
  caretPos_ = 0;
  left_ = 0;
  right_ = 0;
  selStart_ = 0;
  selEnd_ = 0;
}

int TARL32WaveDisplay::LoadWaveFile(const QString& fileName) {
  // An empty name changes nothing; otherwise the worker and any prepared cut are stopped before
  // the header is read.
  if (fileName.isEmpty()) return 0;
  StopWorker();
  DropPreparedRemoval();
  if (normal_.size() != size()) {
    if (!ResizeBitmaps(width(), height())) return Fail(kDisplayDrawFailed);
    DrawEmptyView(normal_);
    DrawEmptyView(selected_);
  }
  caret_->resize(2, std::max(height(), 1));
  DisplayFormat format;
  const std::string local = ToLocal(fileName);
  const int code = ReadDisplayFormat(local, format);
  // On a failed read the previous file name, format and peaks stay as they were.
  if (code != 0) return Fail(code);
  format_ = format;
  totalSamples_ = format.totalFrames;
  peaks_.Drop();
  // Starts at 32 frames per pixel with no peaks; DrawWaveform returns kDisplayNoPeaks until a
  // build, load or share fills the cache.
  zoom_ = 32;
  left_ = 0;
  right_ = display::RightSamplePos(0, zoom_, width(), totalSamples_);
  selStart_ = selEnd_ = 0;
  extending_ = selectionMade_ = dragging_ = false;
  PlaceCaret(0, false, false);
  // PlaceCaret never hides a visible caret here, so one left showing while ShowCaret is off is
  // hidden explicitly.
  if (!showCaret_) caret_->hide();
  WaveFileName = fileName;
  state_ = DisplayState::Loaded;
  errorCode_ = 0;
  return 0;
}

// ---- Peak building --------------------------------------------------------------------------

void TARL32WaveDisplay::StopWorker() { peaks_.Stop(); }

// An empty peak file name makes the worker build from the WAV file itself.
int TARL32WaveDisplay::StartBuildPeaks() { return StartPeakJob(std::string()); }

int TARL32WaveDisplay::StartLoadPeaks(const QString& peakFile) {
  if (peakFile.isEmpty()) return Fail(kDisplayPeakNoName);
  return StartPeakJob(ToLocal(peakFile));
}

void TARL32WaveDisplay::ReleasePeaks() {
  peaks_.Stop();
  peaks_.Drop();
}

int TARL32WaveDisplay::StartPeakJob(const std::string& peakFile) {
  // Any running job is stopped first; the state is Building before the early returns, and
  // DrawWaveform draws nothing while it stays so.
  peaks_.Stop();
  state_ = DisplayState::Building;
  if (WaveFileName.isEmpty() || width() <= 0 || height() <= 0) return 0;
  DisplayFormat format;
  // The header is read again because the file may have been rewritten since LoadWaveFile.
  const int code = ReadDisplayFormat(ToLocal(WaveFileName), format);
  if (code != 0) {
    peaks_.Drop();
    return Fail(code);
  }
  format_ = format;
  totalSamples_ = format.totalFrames;
  // A file without frames is finished at once, with no worker, so PeakBuildRunning is false
  // straight away.
  if (totalSamples_ == 0) {
    peaks_.Drop();
    ResetView();
    state_ = DisplayState::Built;
    errorCode_ = 0;
    return 0;
  }
  peaks_.Start(ToLocal(WaveFileName), format, peakFile);
  return 0;
}

bool TARL32WaveDisplay::PeakBuildRunning() const { return peaks_.Running(); }

int TARL32WaveDisplay::PeakBuildProgress() const { return peaks_.Progress(); }

int TARL32WaveDisplay::FinishBuildPeaks() {
  // With no job active this only returns the last error.
  if (!peaks_.Active()) return errorCode_;
  // Finish is told whether the state is still Building; after CancelBuildPeaks it is Cancelling.
  // The signal is raised on failure too, and only success moves the state to Built.
  errorCode_ = peaks_.Finish(state_.load() == DisplayState::Building);
  if (errorCode_ == 0) state_ = DisplayState::Built;
  emit PeakBuildFinished(errorCode_);
  return errorCode_;
}

int TARL32WaveDisplay::BuildPeaks(int& progress) {
  // progress is 0 on entry and 100 on return whatever the code.
  progress = 0;
  int code = StartBuildPeaks();
  if (code == 0 && peaks_.Active()) code = FinishBuildPeaks();
  progress = 100;
  return code;
}

void TARL32WaveDisplay::CancelBuildPeaks() {
  // The state changes before Cancel, so a Finish that follows already sees Cancelling.
  state_ = DisplayState::Cancelling;
  peaks_.Cancel();
}

bool TARL32WaveDisplay::event(QEvent* e) {
  if (PeakLoader::IsDoneEvent(*e)) {
    // Commits only when a job is active and has stopped; a done event that arrives after the
    // caller already finished the job is swallowed.
    if (peaks_.Active() && !peaks_.Running()) FinishBuildPeaks();
    return true;
  }
  // The control wants the arrow, Home and End keys even where they are shortcuts elsewhere.
  if (e->type() == QEvent::ShortcutOverride && keyboard_ && !WaveFileName.isEmpty()) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (IsNavigationKey(key) || key == Qt::Key_Up || key == Qt::Key_Down) {
      e->accept();
      return true;
    }
  }
  return QWidget::event(e);
}

// ---- Operations -----------------------------------------------------------------------------

void TARL32WaveDisplay::Clear() {
  StopWorker();
  DropPreparedRemoval();
  caret_->hide();
  ResetView();
  totalSamples_ = 0;
  WaveFileName.clear();
  format_ = DisplayFormat{};
  peaks_.Drop();
  extending_ = selectionMade_ = dragging_ = false;
  errorCode_ = 0;
  state_ = DisplayState::Empty;
  // Clears focus from whichever widget has it in the application, not only from this control.
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  update();
}

void TARL32WaveDisplay::SetSelection(uint32_t start, uint32_t end) {
  // Values are clamped to totalSamples_; a collapsed range leaves selectionMade_ as it was, and no
  // OnSelection is emitted here.
  if ((start == selStart_ && end == selEnd_) || totalSamples_ == 0) return;
  selStart_ = std::min(start, totalSamples_);
  selEnd_ = std::min(end, totalSamples_);
  update();
  if (selStart_ != selEnd_) selectionMade_ = true;
  PlaceCaret(selEnd_, true, false);
}

void TARL32WaveDisplay::ZoomToSelection() {
  if (totalSamples_ == 0 || selStart_ == selEnd_) return;
  const uint32_t lo = std::min(selStart_, selEnd_);
  const uint32_t hi = std::max(selStart_, selEnd_);
  left_ = lo;
  // Frames per pixel so the selection fits the width: 1000..5000 on 500 pixels gives 4000/500 + 1
  // = 9, and 9 × 500 = 4500 frames cover the 4000.
  zoom_ = (hi - lo) / static_cast<uint32_t>(std::max(width(), 1)) + 1;
  right_ = display::RightSamplePos(left_, zoom_, width(), totalSamples_);
  PlaceCaret(caretPos_, false, false);
  DrawWaveform(zoom_, left_);
  update();
}

void TARL32WaveDisplay::SelectAll() {
  if (WaveFileName.isEmpty()) return;
  if (totalSamples_ == 0) {
    selStart_ = selEnd_ = 0;
    emit OnSelection(0, 0);
    return;
  }
  // A full selection already in place, in either direction, emits nothing.
  if (selectionMade_ && std::min(selStart_, selEnd_) == 0 && std::max(selStart_, selEnd_) == totalSamples_) return;
  selStart_ = 0;
  selEnd_ = totalSamples_;
  update();
  selectionMade_ = true;
  PlaceCaret(totalSamples_, true, false);
  emit OnSelection(0, totalSamples_);
}

void TARL32WaveDisplay::SelectNone() {
  if (WaveFileName.isEmpty()) return;
  // OnSelection(0, 0) is emitted even when nothing was selected.
  extending_ = selectionMade_ = dragging_ = false;
  selStart_ = selEnd_ = 0;
  if (totalSamples_ > 0) {
    update();
    PlaceCaret(caretPos_, true, false);
  }
  emit OnSelection(0, 0);
}

int TARL32WaveDisplay::GetErrorDetails(QString& text, int& systemError, QString& systemText) const {
  // Only the code is reported; the text fields are always emptied and the system error is 0.
  text.clear();
  systemError = 0;
  systemText.clear();
  return errorCode_;
}

// ---- Peak files and cuts --------------------------------------------------------------------

int TARL32WaveDisplay::SavePeakFile(const QString& fileName) {
  if (WaveFileName.isEmpty()) return Fail(kDisplayPeakNoFile);
  if (fileName.isEmpty()) return Fail(kDisplayPeakNoName);
  // Writes the cache as it is now; Fail records the writer's code, so a success resets LastError.
  return Fail(WritePeakFile(ToLocal(fileName), *peaks_.Cache()));
}

int TARL32WaveDisplay::LoadPeakFile(const QString& fileName) {
  if (WaveFileName.isEmpty()) return Fail(kDisplayPeakNoFile);
  if (fileName.isEmpty()) return Fail(kDisplayPeakNoName);
  const std::string peak = ToLocal(fileName);
  // The peak file's time is checked against the WAV file before anything else is done.
  const int timeCode = CheckPeakFileTime(peak, ToLocal(WaveFileName));
  if (timeCode != 0) return Fail(timeCode);
  const uint32_t blocks = BlockCount(totalSamples_);
  // With no blocks for this file the peaks are dropped and the empty view is shown in place of the
  // waveform.
  if (blocks == 0) {
    peaks_.Drop();
    DrawEmptyView(normal_);
    update();
    return Fail(kDisplayNoPeaks);
  }
  return Fail(peaks_.Read(peak, format_.channels, blocks));
}

void TARL32WaveDisplay::PrepareSampleRangeRemoval(uint32_t from, uint32_t to) {
  peaks_.PrepareRemoval(from, to, totalSamples_);
}

void TARL32WaveDisplay::DropPreparedRemoval() { peaks_.DropPreparedRemoval(); }

// totalSamples_ changes only when the loader succeeds; nothing is redrawn here, so the bitmaps
// show the old view until DrawWaveform runs.
int TARL32WaveDisplay::RemoveSampleRange(uint32_t from, uint32_t to) {
  uint32_t newTotal = 0;
  const int code = peaks_.RemoveRange(from, to, totalSamples_, newTotal);
  if (code != 0) return Fail(code);
  totalSamples_ = newTotal;
  if (newTotal == 0) ResetView();
  return Fail(0);
}

int TARL32WaveDisplay::SharePeaksOf(const TARL32WaveDisplay& source) {
  if (WaveFileName.isEmpty()) return Fail(kDisplayPeakNoFile);
  // Any running job is stopped; on a mismatch of name, frame count or channel count, or an empty
  // source cache, this control's own peaks are dropped as well.
  peaks_.Stop();
  if (source.peaks_.Cache()->Empty() || source.WaveFileName != WaveFileName || source.totalSamples_ != totalSamples_ ||
      source.format_.channels != format_.channels) {
    peaks_.Drop();
    return Fail(kDisplayNoPeaks);
  }
  peaks_.Share(source.peaks_);
  state_ = DisplayState::Built;
  return Fail(0);
}

}  // namespace arl
