#include "WaveDisplay.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "DisplayMath.h"
#include "PeakFile.h"
#include "Raster.h"

namespace arl {

using namespace arl::display;

namespace {

const QEvent::Type kPeakBuildDoneEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// The move a drag posts to itself to keep scrolling while the pointer is held still.
class PostedMove : public QMouseEvent {
 public:
  PostedMove(const QPointF& local, const QPointF& global, Qt::KeyboardModifiers modifiers)
      : QMouseEvent(QEvent::MouseMove, local, global, Qt::NoButton, Qt::LeftButton, modifiers) {}
};

constexpr const char* kNoResources =
    "Error : Insufficient resources, Your system might be running at low resources , please close some "
    "programs and try again !";

std::string ToLocal(const QString& name) { return QFile::encodeName(name).toStdString(); }

const std::shared_ptr<const PeakCache>& NoPeaks() {
  static const std::shared_ptr<const PeakCache> empty = std::make_shared<const PeakCache>();
  return empty;
}

}  // namespace

// ---- Caret panel ----------------------------------------------------------------------------

TARL32CaretPanel::TARL32CaretPanel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

void TARL32CaretPanel::SetColor(const QColor& c) {
  color_ = c;
  update();
}

void TARL32CaretPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), color_);
  // Raised inner bevel: light left edge, dark right edge.
  if (width() >= 2) {
    p.setPen(color_.lighter(150));
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(color_.darker(150));
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
  }
}

// ---- Peak build job -------------------------------------------------------------------------

struct TARL32WaveDisplay::BuildJob {
  PeakBuildControl control;
  std::atomic<bool> running{false};
  int code = 0;  // written by the worker before `running` is cleared
  PeakCache cache;
  DisplayFormat format;
  std::string fileName;
  std::string peakFile;  // read instead of building when set
};

// ---- Construction ---------------------------------------------------------------------------

TARL32WaveDisplay::TARL32WaveDisplay(QWidget* parent) : QWidget(parent), cache_(NoPeaks()) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(false);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  normal_ = QImage(1, 1, QImage::Format_RGB32);
  selected_ = QImage(1, 1, QImage::Format_RGB32);
  caret_ = new TARL32CaretPanel(this);
  if (normal_.isNull() || selected_.isNull()) throw std::runtime_error(kNoResources);
  caret_->SetColor(caretColor_);
  caret_->setGeometry(0, 0, 2, std::max(height(), 1));
  caret_->hide();
}

TARL32WaveDisplay::~TARL32WaveDisplay() { Clear(); }

int TARL32WaveDisplay::Fail(int code) {
  errorCode_ = code;
  return code;
}

// ---- Property setters -----------------------------------------------------------------------

void TARL32WaveDisplay::SetBackGroundColor(const QColor& c) {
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
void TARL32WaveDisplay::SetCaretColor(const QColor& c) {
  caretColor_ = c;
  caret_->SetColor(c);
}
void TARL32WaveDisplay::SetNoSamplePresentText(const QString& text) {
  if (text == noSamplePresentText_) return;
  noSamplePresentText_ = text;
  update();
}
void TARL32WaveDisplay::SetShowCaret(bool show) {
  showCaret_ = show;
  caret_->setVisible(show);
  update();
}

uint32_t TARL32WaveDisplay::MaxZoomLevel() const { return display::MaxZoomLevel(totalSamples_, width()); }
uint32_t TARL32WaveDisplay::MaxPosition() const { return display::MaxPosition(totalSamples_, zoom_, width()); }

void TARL32WaveDisplay::SetCaretPositionBySamples(uint32_t frame) {
  if (totalSamples_ == 0) return;
  PlaceCaret(frame, false, true);
}

void TARL32WaveDisplay::SetZoomLevel(uint32_t zoom) {
  zoom = std::max<uint32_t>(zoom, 1);
  if (zoom == zoom_ || totalSamples_ == 0) return;
  zoom_ = zoom;
  left_ = PositionForFrame(caretPos_, width(), zoom, totalSamples_);
  PlaceCaret(caretPos_, false, false);
  DrawWaveform(zoom, left_);
  update();
}

void TARL32WaveDisplay::SetLeftSamplePos(uint32_t left) {
  if (left == left_ || totalSamples_ == 0) return;
  ScrollTo(left);
  PlaceCaret(caretPos_, false, false);
}

// ---- Caret and scrolling --------------------------------------------------------------------

void TARL32WaveDisplay::ScrollTo(uint32_t left) {
  left_ = left;
  DrawWaveform(zoom_, left);
  update();
}

void TARL32WaveDisplay::PlaceCaret(uint32_t frame, bool notify, bool scroll) {
  if (totalSamples_ == 0) {
    caret_->move(0, 0);
    emit OnCaretPositionChange();
    return;
  }
  frame = std::min(frame, totalSamples_);
  caretPos_ = frame;
  if (showCaret_ && caret_->isHidden()) caret_->show();
  auto moveToFrame = [this, frame] {
    const int64_t x = std::min<int64_t>(PixelOfFrame(frame, left_, zoom_), width());
    caret_->move(static_cast<int>(std::max<int64_t>(x, 0)), 0);
    caret_->raise();
  };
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

bool TARL32WaveDisplay::ResizeBitmaps(int w, int h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  if (normal_.size() == QSize(w, h) && selected_.size() == QSize(w, h)) return true;
  normal_ = QImage(w, h, QImage::Format_RGB32);
  selected_ = QImage(w, h, QImage::Format_RGB32);
  return !normal_.isNull() && !selected_.isNull();
}

void TARL32WaveDisplay::DrawEmptyView(QImage& image) {
  image.fill(backGroundColor_);
  QPainter p(&image);
  QFont f = font();
  f.setPointSize(8);
  p.setFont(f);
  p.setPen(waveFormColor_);
  p.drawText(QPoint(5, 5 + p.fontMetrics().ascent()), noSamplePresentText_);
}

void TARL32WaveDisplay::ResetView() {
  zoom_ = 1;
  caretPos_ = 0;
  left_ = 0;
  right_ = 0;
  selStart_ = 0;
  selEnd_ = 0;
}

int TARL32WaveDisplay::LoadWaveFile(const QString& fileName) {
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
  if (code != 0) return Fail(code);
  format_ = format;
  totalSamples_ = format.totalFrames;
  cache_ = NoPeaks();
  zoom_ = 32;
  left_ = 0;
  right_ = display::RightSamplePos(0, zoom_, width(), totalSamples_);
  selStart_ = selEnd_ = 0;
  extending_ = selectionMade_ = dragging_ = false;
  PlaceCaret(0, false, false);
  if (!showCaret_) caret_->hide();
  WaveFileName = fileName;
  state_ = DisplayState::Loaded;
  errorCode_ = 0;
  return 0;
}

// ---- Peak building --------------------------------------------------------------------------

void TARL32WaveDisplay::StopWorker() {
  if (job_) job_->control.cancel = true;
  if (worker_.joinable()) worker_.join();
  job_.reset();
}

int TARL32WaveDisplay::StartBuildPeaks() { return StartPeakJob(std::string()); }

int TARL32WaveDisplay::StartLoadPeaks(const QString& peakFile) {
  if (peakFile.isEmpty()) return Fail(kDisplayPeakNoName);
  return StartPeakJob(ToLocal(peakFile));
}

void TARL32WaveDisplay::ReleasePeaks() {
  StopWorker();
  cache_ = NoPeaks();
}

int TARL32WaveDisplay::StartPeakJob(const std::string& peakFile) {
  StopWorker();
  state_ = DisplayState::Building;
  if (WaveFileName.isEmpty() || width() <= 0 || height() <= 0) return 0;
  DisplayFormat format;
  const int code = ReadDisplayFormat(ToLocal(WaveFileName), format);
  if (code != 0) {
    cache_ = NoPeaks();
    return Fail(code);
  }
  format_ = format;
  totalSamples_ = format.totalFrames;
  if (totalSamples_ == 0) {
    cache_ = NoPeaks();
    ResetView();
    state_ = DisplayState::Built;
    errorCode_ = 0;
    return 0;
  }
  job_ = std::make_unique<BuildJob>();
  job_->format = format;
  job_->fileName = ToLocal(WaveFileName);
  job_->peakFile = peakFile;
  job_->running = true;
  if (!peakFile.empty()) cache_ = NoPeaks();  // the old peaks go before the new ones come
  BuildJob* job = job_.get();
  worker_ = std::thread([job, this] {
    if (job->peakFile.empty()) {
      job->code = BuildPeakCache(job->fileName, job->format, job->cache, job->control);
    } else {
      job->code = CheckPeakFileTime(job->peakFile, job->fileName);
      if (job->code == 0)
        job->code = ReadPeakFile(job->peakFile, job->format.channels, BlockCount(job->format.totalFrames), job->cache);
      job->control.progress = 100;
    }
    job->running.store(false, std::memory_order_release);
    // Posting is thread-safe; a display being destroyed joins this thread first.
    QCoreApplication::postEvent(this, new QEvent(kPeakBuildDoneEvent));
  });
  return 0;
}

bool TARL32WaveDisplay::PeakBuildRunning() const { return job_ && job_->running.load(std::memory_order_acquire); }

int TARL32WaveDisplay::PeakBuildProgress() const { return job_ ? job_->control.progress.load() : 100; }

int TARL32WaveDisplay::FinishBuildPeaks() {
  if (!job_) return errorCode_;
  if (worker_.joinable()) worker_.join();
  std::unique_ptr<BuildJob> job = std::move(job_);
  if (job->code == 0 && state_.load() == DisplayState::Building) {
    cache_ = std::make_shared<const PeakCache>(std::move(job->cache));
    state_ = DisplayState::Built;
    errorCode_ = 0;
  } else {
    cache_ = NoPeaks();
    // A cancel that arrived after the last block still counts as a cancel.
    errorCode_ = job->code == 0 ? kDisplayCancelled : job->code;
  }
  emit PeakBuildFinished(errorCode_);
  return errorCode_;
}

int TARL32WaveDisplay::BuildPeaks(int& progress) {
  progress = 0;
  int code = StartBuildPeaks();
  if (code == 0 && job_) code = FinishBuildPeaks();
  progress = 100;
  return code;
}

void TARL32WaveDisplay::CancelBuildPeaks() {
  state_ = DisplayState::Cancelling;
  if (job_) job_->control.cancel = true;
}

bool TARL32WaveDisplay::event(QEvent* e) {
  if (e->type() == kPeakBuildDoneEvent) {
    if (job_ && !PeakBuildRunning()) FinishBuildPeaks();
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

// ---- Drawing --------------------------------------------------------------------------------

int TARL32WaveDisplay::DrawWaveform(uint32_t zoomLevel, uint32_t leftPos) {
  const int w = width();
  const int h = height();
  if (WaveFileName.isEmpty() || w <= 0 || h <= 0 || state_.load() == DisplayState::Building) return 0;
  if (totalSamples_ == 0) {
    caret_->hide();
    update();
    return Fail(0);
  }
  if (cache_->Empty()) return Fail(kDisplayNoPeaks);

  const View v = ClampView(zoomLevel, leftPos, w, totalSamples_);
  const int channels = format_.channels;
  const int band = BandHeight(h, channels);
  std::vector<std::vector<DrawPoint>> points(static_cast<size_t>(channels));
  if (v.zoom < kBlockFrames) {
    std::vector<std::vector<ColumnPeak>> cols;
    int filled = 0;
    const int code = ScanColumns(ToLocal(WaveFileName), format_, v.left, v.zoom, w, cols, filled);
    if (code != 0) return Fail(code);
    for (int c = 0; c < channels; ++c) {
      points[static_cast<size_t>(c)] =
          DirectPoints(cols[static_cast<size_t>(c)], filled, w, AxisY(c, h, channels), band, format_.bitsPerSample);
    }
  } else {
    std::vector<ColumnPeak> cols;
    for (int c = 0; c < channels; ++c) {
      const int filled = CacheColumns(cache_->channels[static_cast<size_t>(c)], v.left, v.step, v.columns, cols);
      points[static_cast<size_t>(c)] =
          CachePoints(cols, filled, v.columns, AxisY(c, h, channels), band, format_.bitsPerSample);
    }
  }
  left_ = v.left;
  zoom_ = v.zoom;
  right_ = v.right;

  // Draw straight into the bitmaps when the columns are the width (no new memory per view);
  // otherwise into bitmaps of the column count that are then brought to the width.
  const int columns = std::max(v.columns, 1);
  const bool direct = columns == w;
  QImage normal;
  QImage selected;
  if (direct) {
    if (!ResizeBitmaps(w, h)) return Fail(kDisplayDrawFailed);
  } else {
    normal = QImage(columns, h, QImage::Format_RGB32);
    selected = QImage(columns, h, QImage::Format_RGB32);
    if (normal.isNull() || selected.isNull()) return Fail(kDisplayDrawFailed);
  }
  QImage& n = direct ? normal_ : normal;
  QImage& sel = direct ? selected_ : selected;
  caret_->resize(2, h);
  auto surface = [](QImage& img) {
    return Surface{reinterpret_cast<uint32_t*>(img.bits()), static_cast<int>(img.bytesPerLine() / 4), img.width(),
                   img.height()};
  };
  {
    const Surface sn = surface(n);
    const Surface ss = surface(sel);
    if (sn.pixels == nullptr || ss.pixels == nullptr) return Fail(kDisplayDrawFailed);
    FillSurface(sn, backGroundColor_.rgb());
    FillSurface(ss, selectionBackGroundColor_.rgb());
    for (const auto& list : points) {
      DrawPolyline(sn, list, waveFormColor_.rgb());
      DrawPolyline(ss, list, selectionWaveFormColor_.rgb());
    }
  }
  if (!direct) {
    normal_ = normal.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    selected_ = selected.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (normal_.isNull() || selected_.isNull()) return Fail(kDisplayDrawFailed);
  }
  const Surface sn = surface(normal_);
  const Surface ss = surface(selected_);
  if (sn.pixels == nullptr || ss.pixels == nullptr) return Fail(kDisplayDrawFailed);
  for (int c = 0; c < channels; ++c) {
    const int y = AxisY(c, h, channels);
    DrawRow(sn, y, axisColor_.rgb());
    DrawRow(ss, y, axisColor_.rgb());
  }
  if (!painting_) update();
  return Fail(0);
}

void TARL32WaveDisplay::ComposeInto(QPainter& p) {
  const SelectionColumns s = SelectionToColumns(selStart_, selEnd_, left_, right_, zoom_, width());
  const QRect all(0, 0, normal_.width(), normal_.height());
  if (!s.shown || normal_.size() != selected_.size()) {
    p.drawImage(rect(), normal_, all);
    return;
  }
  const int h = normal_.height();
  p.drawImage(QPoint(0, 0), normal_, QRect(0, 0, s.x1, h));
  p.drawImage(QPoint(s.x1, 0), selected_, QRect(s.x1, 0, s.x2 - s.x1, h));
  p.drawImage(QPoint(s.x2, 0), normal_, QRect(s.x2, 0, normal_.width() - s.x2, h));
}

void TARL32WaveDisplay::paintEvent(QPaintEvent*) {
  painting_ = true;
  QPainter p(this);
  bool drawn = false;
  if (!WaveFileName.isEmpty() && totalSamples_ > 0) {
    drawn = true;
    if (normal_.size() != size() && state_.load() != DisplayState::Building) {
      const uint32_t zoom = (right_ - left_) / static_cast<uint32_t>(std::max(width(), 1)) + 1;
      if (zoom != zoom_) {
        SetZoomLevel(zoom);
      } else {
        DrawWaveform(zoom_, left_);
      }
    }
    if (errorCode_ != 0) {
      p.fillRect(rect(), backGroundColor_);
    } else {
      if (caret_->height() != height()) caret_->resize(2, height());
      // Re-placed where it is; scrolling here would undo every scroll that leaves the caret.
      PlaceCaret(caretPos_, false, false);
      ComposeInto(p);
    }
  }
  if (!drawn) {
    if (normal_.size() != size()) ResizeBitmaps(width(), height());
    DrawEmptyView(normal_);
    p.drawImage(rect(), normal_, normal_.rect());
  }
  painting_ = false;
}

void TARL32WaveDisplay::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  caret_->resize(2, std::max(height(), 1));
  update();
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
  cache_ = NoPeaks();
  extending_ = selectionMade_ = dragging_ = false;
  errorCode_ = 0;
  state_ = DisplayState::Empty;
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  update();
}

void TARL32WaveDisplay::SetSelection(uint32_t start, uint32_t end) {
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
  extending_ = selectionMade_ = dragging_ = false;
  selStart_ = selEnd_ = 0;
  if (totalSamples_ > 0) {
    update();
    PlaceCaret(caretPos_, true, false);
  }
  emit OnSelection(0, 0);
}

int TARL32WaveDisplay::GetErrorDetails(QString& text, int& systemError, QString& systemText) const {
  text.clear();
  systemError = 0;
  systemText.clear();
  return errorCode_;
}

// ---- Peak files and cuts --------------------------------------------------------------------

int TARL32WaveDisplay::SavePeakFile(const QString& fileName) {
  if (WaveFileName.isEmpty()) return Fail(kDisplayPeakNoFile);
  if (fileName.isEmpty()) return Fail(kDisplayPeakNoName);
  return Fail(WritePeakFile(ToLocal(fileName), *cache_));
}

int TARL32WaveDisplay::LoadPeakFile(const QString& fileName) {
  if (WaveFileName.isEmpty()) return Fail(kDisplayPeakNoFile);
  if (fileName.isEmpty()) return Fail(kDisplayPeakNoName);
  const std::string peak = ToLocal(fileName);
  const int timeCode = CheckPeakFileTime(peak, ToLocal(WaveFileName));
  if (timeCode != 0) return Fail(timeCode);
  const uint32_t blocks = BlockCount(totalSamples_);
  if (blocks == 0) {
    cache_ = NoPeaks();
    DrawEmptyView(normal_);
    update();
    return Fail(kDisplayNoPeaks);
  }
  auto cache = std::make_shared<PeakCache>();
  const int code = ReadPeakFile(peak, format_.channels, blocks, *cache);
  cache_ = code == 0 ? std::shared_ptr<const PeakCache>(std::move(cache)) : NoPeaks();
  return Fail(code);
}

void TARL32WaveDisplay::PrepareSampleRangeRemoval(uint32_t from, uint32_t to) {
  DropPreparedRemoval();
  if (cache_->Empty()) return;
  PreparedRemoval job;
  job.from = from;
  job.to = to;
  job.oldTotal = totalSamples_;
  job.source = cache_;
  try {
    prepared_ = std::async(std::launch::async, [job = std::move(job)]() mutable {
      try {
        auto cache = std::make_shared<PeakCache>();
        if (RemoveRangeFromCache(*job.source, job.from, job.to, job.oldTotal, job.newTotal, *cache))
          job.result = std::move(cache);
      } catch (const std::bad_alloc&) {
      }
      return std::move(job);
    });
  } catch (const std::system_error&) {
    // No thread: RemoveSampleRange works it out itself.
  }
}

void TARL32WaveDisplay::DropPreparedRemoval() {
  if (prepared_.valid()) prepared_.get();
}

int TARL32WaveDisplay::RemoveSampleRange(uint32_t from, uint32_t to) {
  uint32_t newTotal = 0;
  std::shared_ptr<PeakCache> cache;
  if (prepared_.valid()) {
    PreparedRemoval job = prepared_.get();
    if (job.result && job.source == cache_ && job.from == from && job.to == to && job.oldTotal == totalSamples_) {
      cache = std::move(job.result);
      newTotal = job.newTotal;
    }
  }
  if (!cache) {
    try {
      cache = std::make_shared<PeakCache>();
    } catch (const std::bad_alloc&) {
      return Fail(kDisplayNoMemory);
    }
    if (!RemoveRangeFromCache(*cache_, from, to, totalSamples_, newTotal, *cache)) return Fail(kDisplayNoMemory);
  }
  cache_ = std::move(cache);
  totalSamples_ = newTotal;
  if (newTotal == 0) ResetView();
  return Fail(0);
}

int TARL32WaveDisplay::SharePeaksOf(const TARL32WaveDisplay& source) {
  if (WaveFileName.isEmpty()) return Fail(kDisplayPeakNoFile);
  StopWorker();
  if (source.cache_->Empty() || source.WaveFileName != WaveFileName || source.totalSamples_ != totalSamples_ ||
      source.format_.channels != format_.channels) {
    cache_ = NoPeaks();
    return Fail(kDisplayNoPeaks);
  }
  cache_ = source.cache_;
  state_ = DisplayState::Built;
  return Fail(0);
}

// ---- Mouse ----------------------------------------------------------------------------------

void TARL32WaveDisplay::mousePressEvent(QMouseEvent* event) {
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
  if (dynamic_cast<PostedMove*>(event) != nullptr) movePosted_ = false;
  if (!dragging_ || !mouse_ || totalSamples_ == 0) return;
  const int x = static_cast<int>(event->position().x());
  const int w = width();
  const uint32_t tenth = static_cast<uint32_t>(static_cast<uint64_t>(zoom_) * static_cast<uint32_t>(w) / 10);
  uint64_t f = 0;
  bool scrolled = false;
  if (x < 0) {
    if (left_ > 0) {
      ScrollTo(left_ > tenth ? left_ - tenth : 0);
      PlaceCaret(caretPos_, false, false);
      caret_->hide();
      scrolled = true;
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
    f = right_;
  } else {
    f = FrameAtPixel(x, left_, zoom_);
  }
  selEnd_ = static_cast<uint32_t>(std::min<uint64_t>(f, totalSamples_));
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
  const uint64_t f = FrameAtPixel(std::max(static_cast<int>(event->position().x()), 0), left_, zoom_);
  selEnd_ = static_cast<uint32_t>(std::min<uint64_t>(f, totalSamples_));
  PlaceCaret(selEnd_, true, false);
  if (showCaret_ && selEnd_ >= left_ && selEnd_ <= right_) caret_->show();
  selectionMade_ = true;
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
  const bool wanted = IsNavigationKey(key) || key == Qt::Key_Up || key == Qt::Key_Down;
  if (!keyboard_ || WaveFileName.isEmpty() || !wanted) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  if (!IsNavigationKey(key)) return;
  if (!extending_ && !selectionMade_) selStart_ = selEnd_ = caretPos_;
  if (event->modifiers() & Qt::ShiftModifier) {
    extending_ = true;
  } else if (!dragging_) {
    extending_ = false;
  }
  const uint32_t from = extending_ ? selEnd_ : caretPos_;
  const uint64_t step = static_cast<uint64_t>(zoom_) * ((event->modifiers() & Qt::ControlModifier) ? 10 : 1);
  uint32_t pos = from;
  switch (key) {
    case Qt::Key_Left: pos = from > step ? static_cast<uint32_t>(from - step) : 0; break;
    case Qt::Key_Right: pos = static_cast<uint32_t>(std::min<uint64_t>(from + step, totalSamples_)); break;
    case Qt::Key_Home: pos = 0; break;
    default: pos = totalSamples_; break;
  }
  PlaceCaret(pos, true, true);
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
  if (!keyboard_ || WaveFileName.isEmpty() || !IsNavigationKey(event->key()) || event->isAutoRepeat()) {
    QWidget::keyReleaseEvent(event);
    return;
  }
  event->accept();
  if (!dragging_ && extending_) {
    selectionMade_ = true;
    PlaceCaret(selEnd_, true, true);
  }
}

}  // namespace arl
