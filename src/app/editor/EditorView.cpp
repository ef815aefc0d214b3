// The view: zoom, scroll, read-outs, typed positions, overview frame, time scale, layout and
// colours of the current file's display.
#include "EditorView.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

#include "ColorScheme.h"
#include "EditorDocuments.h"
#include "EditorWindow.h"
#include "PostedMessages.h"
#include "QtMessagePoster.h"
#include "display/Overview.h"
#include "display/Scale.h"
#include "display/WaveDisplay.h"

using arl::TARL32WaveDisplay;
namespace ed = arl::editor;
using arl::editor::Q;
using arl::editor::S;

namespace {

// Read-out label names, indexed like EditBox and editsOpen_: 0 position, 1 selection start, 2
// selection end.
const char* const kBoxNames[] = {"PositionBox", "StartSelectionBox", "EndSelectionBox"};

}  // namespace

// The three labels and their three line edits all pass their events through this object's
// eventFilter.
TEditorView::TEditorView(IEditorWindow& window, TEditorDocuments& documents)
    : QObject(window.Widget()), window_(window), docs_(documents) {
  scale_ = static_cast<arl::TARL32Scale*>(window_.Control("Scale"));
  for (const char* name : {"PositionBox", "StartSelectionBox", "EndSelectionBox", "PositionMaskEdit",
                           "StartSelectionMaskEdit", "EndSelectionMaskEdit"})
    window_.Control(name)->installEventFilter(this);
  // The edits start with the mask that SetPositionDisplayMode uses for mode 0.
  for (int i = 0; i < 3; ++i) EditBox(i)->setInputMask(QStringLiteral("000:00:000"));
}

TLoadedFilesInfoStruct* TEditorView::Current() const { return docs_.CurrentFile(); }

// A click on a label opens its line edit. Return or Enter applies the edit, Escape closes it
// unapplied, and losing focus applies it. The focus-out event is still passed on, not consumed.
bool TEditorView::eventFilter(QObject* watched, QEvent* event) {
  static const char* const boxes[] = {"PositionBox", "StartSelectionBox", "EndSelectionBox"};
  for (int i = 0; i < 3; ++i) {
    if (watched == window_.Control(boxes[i]) && event->type() == QEvent::MouseButtonPress) {
      OpenPositionEdit(i);
      return true;
    }
    if (watched == EditBox(i)) {
      if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
          ApplyPositionEdit(i);
          return true;
        }
        if (key == Qt::Key_Escape) {
          // editsOpen_ is cleared first, so a later focus-out finds nothing to apply.
          editsOpen_[i] = false;
          EditBox(i)->hide();
          window_.Control(boxes[i])->show();
          return true;
        }
      } else if (event->type() == QEvent::FocusOut) {
        ApplyPositionEdit(i);
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

// With no file, the read-outs show 0 and the scale shows zoom 1 with no data. Otherwise scale and
// overview frame are synced before the read-outs are filled from the display.
void TEditorView::ShowCurrent() {
  if (Current() == nullptr) {
    docs_.UpdateStatus();
    ShowPosition(0, 1);
    ShowSelectionEnd(0, 1, 1);
    ShowSelectionEnd(0, 1, 2);
    scale_->SetZoomLevel(1);
    scale_->SetLeftSamplePos(0);
    scale_->SetIsDataAvailable(false);
    return;
  }
  SyncScale();
  SyncOverviewFrame();
  docs_.UpdateStatus();
  ShowPosition(Current()->Display->CaretPositionBySamples(), 1);
  ShowSelectionEnd(Current()->Display->SelectionStartPos(), 1, 1);
  ShowSelectionEnd(Current()->Display->SelectionEndPos(), 1, 2);
}

// kMsgOverviewMoved carries the zoom in wParam and the first sample in lParam, as posted by
// OverviewFrameChanged.
bool TEditorView::HandleEvent(QEvent* event) {
  if (event->type() == arl::MessageEventType(arl::kMsgOverviewMoved)) {
    auto* message = static_cast<arl::TArlMessage*>(event);
    SetZoomAndFirst(static_cast<uint32_t>(message->wParam()), static_cast<uint32_t>(message->lParam()));
    docs_.UpdateStatus();
    return true;
  }
  return false;
}

// Every loaded file's display and overview take the same geometry, but only the current file is
// redrawn.
void TEditorView::Layout() {
  QWidget* base = window_.Control("WaveformBase");
  QWidget* overviewBase = window_.Control("OverviewBase");
  for (auto& r : docs_.LoadedFiles()) {
    r->Display->setGeometry(base->geometry());
    r->Overview->setGeometry(0, 0, overviewBase->width(), overviewBase->height());
  }
  docs_.LayoutButtons();
  if (Current() != nullptr) {
    TARL32WaveDisplay* d = Current()->Display;
    if (d->TotalSamples() > 0) {
      // The zoom is capped at MaxZoomLevel. The overview redraws at its own maximum zoom from
      // sample 0.
      d->DrawWaveform(std::min(d->ZoomLevel(), d->MaxZoomLevel()), d->LeftSamplePos());
      Current()->Overview->DrawWaveform(Current()->Overview->MaxZoomLevel(), 0);
    }
    SyncScale();
    SyncOverviewFrame();
    docs_.UpdateStatus();
  } else if (scale_ != nullptr) {
    scale_->SetZoomLevel(1);
    scale_->SetLeftSamplePos(0);
  }
}

// Without a display this returns 1, the same zoom the scale is set to when there is no file.
uint32_t TEditorView::CurrentZoom() const {
  if (Current() == nullptr || Current()->Display == nullptr) return 1;
  return Current()->Display->ZoomLevel();
}

// ---- read-outs and the time scale --------------------------------------------------------------

void TEditorView::SelectionChanged(quint32 start, quint32 end) {
  ShowSelectionEnd(start, 1, 1);
  ShowSelectionEnd(end, 1, 2);
  // The control state follows whether the selection is empty (start == end) or not.
  window_.SetControlState(start == end ? 11 : 10);
}

void TEditorView::CaretChanged() {
  if (Current() == nullptr) return;
  ShowPosition(Current()->Display->CaretPositionBySamples(), 1);
  SyncScale();
  SyncOverviewFrame();
}

ed::Rate TEditorView::ConversionFormat() const {
  // Without a file, conversions between samples and time use 44100 Hz, 16 bits, 2 channels.
  if (Current() != nullptr) return {Current()->Format.samplesPerSec, Current()->Format.bitsPerSample, Current()->Format.channels};
  return {44100, 16, 2};
}

void TEditorView::ShowPosition(uint64_t value, int unit) {
  static_cast<QLabel*>(window_.Control("PositionBox"))
      ->setText(Q(ed::ReadOutText(value, unit, window_.PositionDisplayMode, ConversionFormat())));
}

void TEditorView::ShowSelectionEnd(uint64_t value, int unit, int end) {
  static_cast<QLabel*>(window_.Control(end == 1 ? "StartSelectionBox" : "EndSelectionBox"))
      ->setText(Q(ed::ReadOutText(value, unit, window_.PositionDisplayMode, ConversionFormat())));
}

// This parses the position label's text, not the caret, so the value shown in the box is what is
// returned.
uint64_t TEditorView::ReadPosition(int unit) const {
  const QString text = static_cast<QLabel*>(window_.Control("PositionBox"))->text();
  return ed::ParseReadOut(S(text), window_.PositionDisplayMode, unit, ConversionFormat());
}

void TEditorView::SetZoomAndFirst(uint32_t zoom, uint32_t first) {
  if (Current() == nullptr) return;
  // The scale is synced only when DrawWaveform returns 0.
  if (Current()->Display->DrawWaveform(zoom, first) == 0) SyncScale();
}

void TEditorView::SyncScale() {
  if (scale_ == nullptr) return;
  if (Current() == nullptr) {
    scale_->SetIsDataAvailable(false);
    return;
  }
  const TARL32WaveDisplay* d = Current()->Display;
  // The scale gets a zoom of at least 1. Each scale setter runs only when its value differs.
  const uint32_t zoom = std::max<uint32_t>(d->ZoomLevel(), 1);
  if (scale_->ZoomLevel() != zoom) scale_->SetZoomLevel(zoom);
  if (scale_->LeftSamplePos() != d->LeftSamplePos()) scale_->SetLeftSamplePos(d->LeftSamplePos());
  const arl::WaveFormat& now = scale_->WaveFormatCopy();
  const arl::WaveFormat& want = Current()->Format;
  // A format with a zero sample rate is never pushed to the scale.
  if (want.samplesPerSec != 0 && (now.samplesPerSec != want.samplesPerSec || now.bitsPerSample != want.bitsPerSample ||
                                  now.channels != want.channels))
    scale_->SetWaveFormat(want);
  scale_->SetIsDataAvailable(d->TotalSamples() > 0);
  window_.UpdateStatusBar(Q(Current()->Path), Current()->Info.durationMs, false, Current()->Info.channels,
                        Current()->Info.bitsPerSample, Current()->Info.sampleRate);
}

void TEditorView::SyncOverviewFrame() {
  if (Current() == nullptr) return;
  const TARL32WaveDisplay* d = Current()->Display;
  arl::TARL32Overview* o = Current()->Overview;
  // Frame pixels are sample positions divided by the overview's maximum zoom. For example, with oz
  // 1000 and 50,000 to 80,000 visible, left is 50 and width 30. The width is capped at the
  // overview's width.
  const uint32_t oz = std::max<uint32_t>(o->MaxZoomLevel(), 1);
  // While the flag is set, OverviewFrameChanged ignores frame changes, so SetSpan does not post a
  // move back.
  isSyncingOverview_ = true;
  const int left = static_cast<int>(d->LeftSamplePos() / oz);
  const int width = std::min(static_cast<int>((d->RightSamplePos() - d->LeftSamplePos()) / oz), o->width());
  o->Frame()->SetSpan(left, width);
  isSyncingOverview_ = false;
}

void TEditorView::OverviewFrameChanged() {
  // Skipped while SyncOverviewFrame is moving the frame, and for a display without a wave file
  // name.
  if (isSyncingOverview_ || Current() == nullptr || Current()->Display->WaveFileName.isEmpty()) return;
  const TARL32WaveDisplay* d = Current()->Display;
  const arl::TARL32Overview* o = Current()->Overview;
  const uint64_t oz = o->MaxZoomLevel();
  const int dw = std::max(d->width(), 1);
  const uint64_t frameWidth = static_cast<uint64_t>(std::max(o->Frame()->width(), 0));
  // This inverts SyncOverviewFrame. Zoom is frame width times oz over display width, rounded up:
  // 30 px, oz 1000, display 600 gives 50. The first sample is frame x times oz.
  const uint32_t zoom = static_cast<uint32_t>((frameWidth * oz + static_cast<uint64_t>(dw) - 1) / static_cast<uint64_t>(dw));
  const uint32_t first = static_cast<uint32_t>(oz * static_cast<uint64_t>(std::max(o->Frame()->x(), 0)));
  // The move is posted rather than applied, so HandleEvent carries it out later. Nothing is posted
  // when nothing changed or when zoom comes out 0.
  if ((zoom != d->ZoomLevel() || first != d->LeftSamplePos()) && zoom != 0)
    QCoreApplication::postEvent(window_.Widget(), new arl::TArlMessage(arl::kMsgOverviewMoved, zoom, first));
}

// ---- zoom and scroll ---------------------------------------------------------------------------

void TEditorView::ZoomIn() {
  if (Current() == nullptr) return;
  SetZoomAndFirst(ed::ZoomInLevel(Current()->Display->ZoomLevel()), Current()->Display->LeftSamplePos());
  SyncOverviewFrame();
}
void TEditorView::ZoomOut() {
  if (Current() == nullptr) return;
  const TARL32WaveDisplay* d = Current()->Display;
  SetZoomAndFirst(ed::ZoomOutLevel(d->ZoomLevel(), d->MaxZoomLevel()), d->LeftSamplePos());
  SyncOverviewFrame();
}
void TEditorView::ZoomToSelection() {
  if (Current() == nullptr) return;
  Current()->Display->ZoomToSelection();
  SyncScale();
  SyncOverviewFrame();
}
void TEditorView::ZoomToExtents() {
  if (Current() == nullptr) return;
  SetZoomAndFirst(Current()->Display->MaxZoomLevel(), 0);
  SyncOverviewFrame();
}
void TEditorView::ScrollLeft() {
  if (Current() == nullptr) return;
  const TARL32WaveDisplay* d = Current()->Display;
  SetZoomAndFirst(d->ZoomLevel(), ed::ScrollLeftPos(d->LeftSamplePos(), d->ZoomLevel(), d->width()));
  SyncOverviewFrame();
}
void TEditorView::ScrollRight() {
  if (Current() == nullptr) return;
  const TARL32WaveDisplay* d = Current()->Display;
  // ScrollRightPos gives no value when there is nothing further right; the frame is synced either
  // way.
  if (const auto next = ed::ScrollRightPos(d->LeftSamplePos(), d->ZoomLevel(), d->width(), d->MaxPosition()))
    SetZoomAndFirst(d->ZoomLevel(), *next);
  SyncOverviewFrame();
}

// ---- typed positions ---------------------------------------------------------------------------

void TEditorView::SetPositionDisplayMode(int mode) {
  // Mode 0 is minutes:seconds and any other mode is samples. Menu check, masks, scale format and
  // read-outs all switch together.
  window_.Item(mode == 0 ? "ViewPositionDisplayMinSecMenu" : "ViewPositionDisplaySamplesMenu")->setChecked(true);
  window_.PositionDisplayMode = mode;
  for (int i = 0; i < 3; ++i) EditBox(i)->setInputMask(mode == 0 ? QStringLiteral("000:00:000") : QStringLiteral("00000000"));
  if (scale_ != nullptr) scale_->SetFormat(mode == 0 ? arl::TARL32Scale::TFormat::Time : arl::TARL32Scale::TFormat::Samples);
  if (Current() != nullptr) {
    ShowPosition(Current()->Display->CaretPositionBySamples(), 1);
    ShowSelectionEnd(Current()->Display->SelectionStartPos(), 1, 1);
    ShowSelectionEnd(Current()->Display->SelectionEndPos(), 1, 2);
  }
}

// Callers pass 0 to 2, in the order of kBoxNames.
QLineEdit* TEditorView::EditBox(int which) const {
  static const char* const names[] = {"PositionMaskEdit", "StartSelectionMaskEdit", "EndSelectionMaskEdit"};
  return static_cast<QLineEdit*>(window_.Control(names[which]));
}

void TEditorView::OpenPositionEdit(int which) {
  // No typed edits are opened without a file or while recording or playing.
  if (Current() == nullptr || window_.IsRecording || window_.IsPlaying) return;
  QLabel* box = static_cast<QLabel*>(window_.Control(kBoxNames[which]));
  QLineEdit* edit = EditBox(which);
  edit->setGeometry(box->geometry());
  edit->setText(box->text());
  box->hide();
  edit->show();
  edit->setFocus();
  editsOpen_[which] = true;
}

void TEditorView::ApplyPositionEdit(int which) {
  // editsOpen_ stops a second apply, for example Return followed by the focus-out that comes after
  // it.
  if (!editsOpen_[which]) return;
  editsOpen_[which] = false;
  QLabel* box = static_cast<QLabel*>(window_.Control(kBoxNames[which]));
  QLineEdit* edit = EditBox(which);
  // The label takes the typed text first, and the parsing below reads it back from the label.
  box->setText(edit->text());
  edit->hide();
  box->show();
  if (Current() == nullptr) return;
  TARL32WaveDisplay* d = Current()->Display;
  const ed::Rate f = ConversionFormat();
  const int mode = window_.PositionDisplayMode;
  if (which == 0) {
    uint64_t pos = ed::ParseReadOut(S(box->text()), mode, 1, f);
    // A position past the end is clamped to the total, and the label is rewritten.
    if (pos > d->TotalSamples()) {
      pos = d->TotalSamples();
      ShowPosition(pos, 1);
    }
    // Typing a position clears the selection before the caret moves there.
    d->SelectNone();
    d->SetCaretPositionBySamples(static_cast<uint32_t>(pos));
    ShowPosition(pos, 1);
    d->setFocus();
    SyncOverviewFrame();
    return;
  }
  // Either selection edit rereads both labels, so changing one end keeps the other.
  uint64_t ends[2];
  for (int i = 0; i < 2; ++i) {
    QLabel* b = static_cast<QLabel*>(window_.Control(kBoxNames[i + 1]));
    ends[i] = ed::ParseReadOut(S(b->text()), mode, 1, f);
    if (ends[i] > d->TotalSamples()) {
      ends[i] = d->TotalSamples();
      ShowSelectionEnd(ends[i], 1, i + 1);
    }
  }
  // The ends are ordered: typed start 900 and end 100 selects 100 to 900. SetSelection is skipped
  // when the display already has those ends.
  const uint32_t lo = static_cast<uint32_t>(std::min(ends[0], ends[1]));
  const uint32_t hi = static_cast<uint32_t>(std::max(ends[0], ends[1]));
  if (d->SelectionStartPos() != lo || d->SelectionEndPos() != hi) d->SetSelection(lo, hi);
  window_.SetControlState(lo == hi ? 11 : 10);
}

// Open edits are closed without applying the typed text.
void TEditorView::CloseEdits() {
  for (int i = 0; i < 3; ++i) {
    if (!editsOpen_[i]) continue;
    editsOpen_[i] = false;
    EditBox(i)->hide();
    window_.Control(kBoxNames[i])->show();
  }
}

void TEditorView::ApplyColors() {
  auto color = [](int element) {
    // Red is taken from the low byte, then green, then blue. For example, 0x00FF8000 gives red 0,
    // green 128, blue 255.
    const uint32_t c = arl::GetSchemeColor(element);
    return QColor(static_cast<int>(c & 0xFFu), static_cast<int>((c >> 8) & 0xFFu), static_cast<int>((c >> 16) & 0xFFu));
  };
  for (auto& r : docs_.LoadedFiles()) {
    TARL32WaveDisplay* d = r->Display;
    d->SetBackGroundColor(color(0));
    d->SetWaveFormColor(color(1));
    d->SetAxisColor(color(2));
    d->SetCaretColor(color(3));
    d->SetSelectionBackGroundColor(color(4));
    d->SetSelectionWaveFormColor(color(5));
    r->Overview->SetBackGroundColor(color(6));
    r->Overview->SetWaveFormColor(color(7));
    r->Overview->SetAxisColor(color(7));
    // Only a display or overview with samples is redrawn in the new colours.
    if (d->TotalSamples() > 0) d->DrawWaveform(d->ZoomLevel(), d->LeftSamplePos());
    if (r->Overview->TotalSamples() > 0) r->Overview->DrawWaveform(r->Overview->MaxZoomLevel(), 0);
  }
  SyncScale();
}
