/*
 * Connects the editor window to the effect plug-ins, the Effects menus and the effect flow. The
 * constructor builds a Qt menu host over the Effects menu and its pop-up, then a TEffectMenus over
 * the library list, and wires callbacks both ways between them. Plug-ins load lazily, once,
 * through LoadPluginsOnce, which the menu, the buttons and Libraries() all call first. During a
 * run the flow calls back into this object as its EffectFlowHost: ReadyForEffect,
 * DescribeCurrentFile, DialogParent, ShowProgress, JobEnded and CommitResult, which hands the
 * result to TEditorEditing::ApplyResult. inPluginFlow_ and resultPeaks_ are shared between
 * RunPluginEffect, DescribeCurrentFile and CommitResult, and progress_ points at the dialog only
 * while ShowProgress runs.
 */
#include "EditorEffects.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

#include "AppBusy.h"
#include "EditorDocuments.h"
#include "EditorEditing.h"
#include "EditorPeaks.h"
#include "EditorRecord.h"
#include "EditorWindow.h"
#include "EffectResultPeaks.h"
#include "ProgressBarForm.h"
#include "QtEffectMenuHost.h"
#include "display/Overview.h"
#include "display/WaveDisplay.h"

// The menu host has to exist before the menus object, which is built over it and the library list;
// the callbacks set next route the host's item clicks to TEffectMenus and its plug-in runs back to
// RunPluginEffect.
TEditorEffects::TEditorEffects(IEditorWindow& window, TEditorDocuments& documents, TEditorEditing& editing)
    : window_(window), docs_(documents), editing_(editing) {
  menuHost_ = std::make_unique<QtEffectMenuHost>(window_.Menu("EffectsMenu"), window_.Menu("EffectsPopupMenu"));
  menus_ = std::make_unique<arl::TEffectMenus>(libraries_, *menuHost_);
  menus_->setAppBusy = [](bool busy) { arl::SetAppBusy(busy); };
  menus_->runPluginEffect = [this](arl::TEffectLibraryInfoStruct& record) { RunPluginEffect(record); };
  menuHost_->onMenuItem = [this](std::uintptr_t key) { menus_->SampleEffectMenuItemClick(key); };
  menuHost_->onPopupItem = [this](const std::string& caption) { menus_->SampleEffectsPopupMenuItemClick(caption); };
  // A menu opened before the start-up's load still lists every plug-in.
  if (QMenu* menu = window_.Menu("EffectsMenu")) connect(menu, &QMenu::aboutToShow, this, [this] { LoadPluginsOnce(); });
}

// Menu items are freed first, and only then is the library list cleared.
TEditorEffects::~TEditorEffects() {
  FreeEffectMenuItems();
  UnloadPlugins();
}

void TEditorEffects::LoadPluginsOnce() {
  // The flag is set before loading starts, so a call made while loading returns at once, and a
  // load that finds nothing is not tried again.
  if (pluginsLoaded_) return;
  pluginsLoaded_ = true;
  arl::LoadEffectLibraries(arl::EffectPluginFolder(), libraries_);
  AddEffectMenuItems();
}

void TEditorEffects::AddEffectMenuItems() { menus_->AddEffectMenuItems(); }
void TEditorEffects::FreeEffectMenuItems() { menus_->FreeEffectMenuItems(); }
void TEditorEffects::UnloadPlugins() { libraries_.Clear(); }

void TEditorEffects::MoreEffectsButtonClick() {
  LoadPluginsOnce();
  QWidget* w = window_.Widget();
  QWidget* button = window_.Control("MoreEffectsButton");
  QMenu* popup = window_.Menu("EffectsPopupMenu");
  // When any of the three widgets is missing, the click does nothing.
  if (w == nullptr || button == nullptr || popup == nullptr) return;
  // The button's place in the window's client area.
  const QPoint inClient = button->mapTo(w, QPoint(0, 0));
  // The window's outer frame position and height are passed together with its client height, so
  // MoreEffectsPopupPoint can turn the button's client-area position into screen coordinates for
  // the pop-up.
  const QRect frame = w->frameGeometry();
  const arl::ScreenPoint p = arl::MoreEffectsPopupPoint(frame.left(), frame.top(), frame.height(), w->height(),
                                                        inClient.x(), inClient.y(), button->height());
  popup->popup(QPoint(p.x, p.y));
}

void TEditorEffects::EffectsButtonClick(int button) {
  LoadPluginsOnce();
  menus_->EffectsButtonClick(button);
}

void TEditorEffects::SetCleanUpFlow(std::function<void(int kind)> flow) { menus_->runCleanUp = std::move(flow); }

// inPluginFlow_ makes DescribeCurrentFile attach a result-peaks observer. resultPeaks_ is dropped
// after every flow, used or not, so a later clean-up run does not get it.
int TEditorEffects::RunPluginEffect(arl::TEffectLibraryInfoStruct& record) {
  inPluginFlow_ = true;
  const int code = arl::RunPluginEffectFlow(record, *this, currentJob_);
  inPluginFlow_ = false;
  resultPeaks_.reset();
  return code;
}

bool TEditorEffects::ReadyForEffect() {
  // Refuses while playing or recording and when there is no file; otherwise it waits for the
  // workspace copy and is true only when the workspace can be edited.
  if (window_.IsPlaying || window_.IsRecording || docs_.CurrentFile() == nullptr) return false;
  return docs_.EnsureEditable(true);
}

// With no current file, the target is left as the caller built it.
void TEditorEffects::DescribeCurrentFile(arl::EffectTarget& target) {
  const TLoadedFilesInfoStruct* record = docs_.CurrentFile();
  if (record == nullptr) return;
  target.workspacePath = record->WorkspaceFile;
  target.undoPath = record->UndoFile;
  target.format = record->Format;
  if (record->Display != nullptr) {
    target.selectionStart = record->Display->SelectionStartPos();
    target.selectionEnd = record->Display->SelectionEndPos();
    target.caret = record->Display->CaretPositionBySamples();
  }
  target.tempFolder = docs_.WorkFolder();
  if (inPluginFlow_) {
    // A plug-in run's result becomes the workspace at once: its peaks are worked out as it is written.
    resultPeaks_ = std::make_unique<TEffectResultPeaks>(docs_.WorkFolder(), record->Format);
    target.resultObserver = resultPeaks_.get();
  }
  // Read on the window's thread; the worker only sees the answer.
  const bool busy = window_.IsPlaying || window_.IsRecording;
  target.isPlayingOrRecording = [busy] { return busy; };
}

ArlWindowHandle TEditorEffects::DialogParent() {
  QWidget* w = window_.Widget();
  // An effect's Preview plays the selection of the file being edited: the dialog reads the
  // workspace and the selection (frames) from these properties of the window it is shown over.
  if (const TLoadedFilesInfoStruct* record = docs_.CurrentFile(); w != nullptr && record != nullptr) {
    // These properties are set each time a dialog parent is asked for, so Preview gets the present
    // workspace and a selection with its low end first (for example 900..100 becomes 100..900).
    // With no display, both ends are 0.
    w->setProperty("arlEffectSource", QString::fromStdString(record->WorkspaceFile));
    uint32_t lo = 0, hi = 0;
    if (record->Display != nullptr) {
      lo = std::min(record->Display->SelectionStartPos(), record->Display->SelectionEndPos());
      hi = std::max(record->Display->SelectionStartPos(), record->Display->SelectionEndPos());
    }
    w->setProperty("arlEffectSelectionStart", lo);
    w->setProperty("arlEffectSelectionEnd", hi);
  }
  return w;
}

// False when there is no file or no display.
bool TEditorEffects::AtMaximumZoom() {
  const TLoadedFilesInfoStruct* record = docs_.CurrentFile();
  return record != nullptr && record->Display != nullptr &&
         record->Display->ZoomLevel() == record->Display->MaxZoomLevel();
}

void TEditorEffects::ShowProgress(const std::string& caption, const arl::EffectJobPollFunction& poll) {
  // The dialog lives on the stack. progress_ is valid only while Run executes and is reset
  // afterwards, so a queued JobEnded poll that arrives later finds null.
  TProgressBarForm dialog(window_.Widget());
  progress_ = &dialog;
  dialog.Run(QString::fromStdString(caption), true, [&poll](bool cancel) {
    const arl::EffectJobPoll p = poll(cancel);
    TProgressBarForm::PollResult r;
    r.progress = p.progress;
    r.state = p.state;
    return r;
  });
  progress_ = nullptr;
}

void TEditorEffects::JobEnded() {
  // Worker thread: the dialog is reached on the window's thread, if it is still up then.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (progress_ != nullptr) progress_->PollNow();
      },
      Qt::QueuedConnection);
}

bool TEditorEffects::CommitResult(const std::string& result, bool /*wasMaximumZoom: the service keeps the rule*/) {
  TLoadedFilesInfoStruct* record = docs_.CurrentFile();
  if (record == nullptr || record->Display == nullptr) return false;
  // Example: a selection of 500..200 gives lo 200, hi 500 and caret 500. With no selection (both
  // 300), the caret stays where it is.
  const uint32_t lo = std::min(record->Display->SelectionStartPos(), record->Display->SelectionEndPos());
  const uint32_t hi = std::max(record->Display->SelectionStartPos(), record->Display->SelectionEndPos());
  const uint32_t caret = lo == hi ? record->Display->CaretPositionBySamples() : hi;
  // Peaks that were worked out while the result was written are offered for the workspace before
  // ApplyResult redisplays it, with the overview named as a second user.
  if (TEditorPeaks::PeakOffer offer; resultPeaks_ && resultPeaks_->Take(record->WorkspaceFile, offer)) {
    offer.alsoShowing = {record->Overview};
    docs_.Peaks().OfferPeaks(std::move(offer));
  }
  const bool applied = editing_.ApplyResult(result, false, 0, 0, caret);
  // The offer is withdrawn whatever ApplyResult returned, so nothing stays pending after a failed
  // apply.
  docs_.Peaks().WithdrawPeaks();  // not used when the result could not become the workspace
  if (!applied) return false;
  // The selection the effect was applied to stays selected (within the new length).
  const uint32_t total = record->Display->TotalSamples();
  if (lo != hi && lo < total) record->Display->SetSelection(lo, std::min(hi, total));
  return true;
}

void TEditorEffects::ShowWorkspaceAgain() {
  if (TLoadedFilesInfoStruct* record = docs_.CurrentFile()) TEditorPeaks::PointAtWorkspace(*record);
}

void TEditorEffects::SetUndoEnabled(bool enabled) { window_.SetItem("EditUndoMenu", enabled); }

// Each worker body gets a new target that describes the current file at the moment of the call.
int TEditorEffects::DoEffectProcessing(arl::TEffectLibraryInfoStruct& record, arl::Job& job) {
  arl::EffectTarget target;
  DescribeCurrentFile(target);
  return arl::DoEffectProcessing(record, job, target);
}

int TEditorEffects::DoVREffectProcessing(arl::TVOCREDUCER_PARAMS_STRUCT& request, arl::Job& job) {
  arl::EffectTarget target;
  DescribeCurrentFile(target);
  return arl::DoVREffectProcessing(request, job, target);
}

int TEditorEffects::DoVREffectSave(arl::TVOCREDUCER_PARAMS_STRUCT& request, arl::Job& job) {
  arl::EffectTarget target;
  DescribeCurrentFile(target);
  return arl::DoVREffectSave(request, job, target);
}

int TEditorEffects::DoVREffectSaveWithProgressBar(arl::TVOCREDUCER_PARAMS_STRUCT& request, const std::string& caption) {
  return arl::DoVREffectSaveWithProgressBar(request, caption, *this, currentJob_);
}

int TEditorEffects::ApplyBuiltInEffect(arl::TVOCREDUCER_PARAMS_STRUCT& request) {
  return arl::ApplyBuiltInEffect(request, *this, currentJob_);
}
