// The open files: records, controls, opening, new files, selection, closing, saving, reverting,
// the workspace copy and peak building.
#include "EditorFiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QThread>

#include <chrono>
#include <thread>
#include <filesystem>
#include <system_error>
#include <thread>

#include "AppBusy.h"
#include "Artwork.h"
#include "CodeTables.h"
#include "DiskSpace.h"
#include "ErrorMessage.h"
#include "FileJobs.h"
#include "MainForm.h"
#include "PostedMessages.h"
#include "ProgressBarForm.h"
#include "RecSettingsForm.h"
#include "RecSettingsLogic.h"
#include "ResultCodes.h"
#include "SettingsEngine.h"
#include "SettingsStore.h"
#include "StatusBarText.h"
#include "TempFiles.h"
#include "WaveFile.h"
#include "SongInfoForm.h"
#include "Mp3ToWaveForm.h"
#include "Mp3Wav.h"
#include "VendorPages.h"
#include "WaveToMp3ConversionForm.h"
#include "ImportFromWma.h"
#include "WmatoWaveForm.h"
#include "display/Overview.h"
#include "display/PeakFile.h"
#include "display/Scale.h"
#include "display/WaveDisplay.h"
#include "widgets/ARL32RectBtnEx.h"

using arl::TARL32Overview;
using arl::TARL32WaveDisplay;
namespace ed = arl::editor;
namespace fs = std::filesystem;

namespace {

// Paths cross between std::string and QString in the local 8-bit encoding, in both directions.
QString Q(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }
std::string S(const QString& s) { return s.toLocal8Bit().toStdString(); }

// Errors are swallowed: a file that is missing or cannot be removed is left without a report, and
// an empty path does nothing.
void RemoveFile(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  fs::remove(path, ec);
}

const char* const kNoSpaceText =
    "Warning : There is not enough free space on your temporary drive. It is recommended to make more free space "
    "available, and try again.?";

}  // namespace

// The engine's temporary path is set to the system temp folder straight away, so its work files
// land there from the start; SetWorkFolder can move both later.
TEditorFiles::TEditorFiles(TMainForm& form) : QObject(&form), form_(form) {
  workFolder_ = arl::SystemTempFolder();
  arl::engine::SetTempPath(workFolder_.c_str());
  arl::engine::AudioEditSetUndoRedo(0);

  QWidget* oldScale = form_.Control("Scale");
  scale_ = static_cast<arl::TARL32Scale*>(oldScale);

  playRecTimer_ = new QTimer(this);
  playRecTimer_->setObjectName(QStringLiteral("PlayRecTimer"));
  // Metering ticks every 50 ms. The clipping timer stops itself at its first timeout and turns the
  // clip lights off, so each start gives one 3-second delay.
  playRecTimer_->setInterval(50);
  connect(playRecTimer_, &QTimer::timeout, this, &TEditorFiles::MeteringTick);
  clippingTimer_ = new QTimer(this);
  clippingTimer_->setObjectName(QStringLiteral("ClippingTimer"));
  clippingTimer_->setInterval(3000);
  connect(clippingTimer_, &QTimer::timeout, this, [this] {
    clippingTimer_->stop();
    ClipLightsOff();
  });
  windowGroup_ = new QActionGroup(this);

  // Connects a named menu item's triggered signal to a handler.
  auto on = [this](const char* item, auto handler) {
    connect(form_.Item(item), &QAction::triggered, this, handler);
  };
  on("FileNewMenu", [this] { FileNew(); });
  // Each chosen path is opened in turn. After a failure, the file that was current before is shown
  // again, and code 104 (the work folder's free-space check in OpenFile) ends the loop.
  on("FileOpenMenu", [this] {
    if (form_.IsRecording) return;
    arl::AppBusyScope busy;
    arl::FileDialogRequest request;
    request.kind = arl::FileDialogKind::OpenFiles;
    request.title = "Open";
    request.filter = "Wave Files (*.wav);;MP3 Files (*.mp3);;All Supported Media Types (*.mp3 *.wav)";
    const arl::FileDialogAnswer answer = arl::Prompts().FileDialog(request);
    if (!answer.accepted) return;
    StopPlayback();
    TLoadedFilesInfoStruct* previous = current_;
    bool lastOk = false;
    for (const std::string& path : answer.paths) {
      const int code = OpenFile(path);
      lastOk = code == arl::kOk;
      if (!lastOk) {
        if (previous != nullptr && previous != current_) MakeCurrent(previous);
        if (code == 104) break;
      }
    }
    // The placeholder behind the displays is hidden only when the last path opened.
    if (lastOk) form_.Control("WaveformBase")->hide();
  });
  on("FileCloseMenu", [this] {
    if (current_ == nullptr) return;
    StopPlayback();
    CloseFile(CurrentIndex());
  });
  // The file-button pop-up menu acts on the file whose button was right-clicked.
  on("WavefileSelectMenu", [this] {
    // Emitting the button's clicked signal runs the same handler as a real click on it, with its
    // recording and current-file checks.
    if (TLoadedFilesInfoStruct* r = PopupFile()) emit r->Button->clicked();  // as a click on that button
  });
  on("WavefileCloseMenu", [this] {
    TLoadedFilesInfoStruct* r = PopupFile();
    if (r == nullptr) return;
    // Closing the current file stops its playback and any recording first, and clears the busy
    // state that recording set.
    if (r == current_) {
      StopPlayback();
      if (form_.IsRecording) {
        StopRecording();
        arl::SetAppBusy(false);
      }
    }
    // The index is found by pointer because CloseFile takes an index.
    for (std::size_t i = 0; i < files_.size(); ++i)
      if (files_[i].get() == r) {
        CloseFile(static_cast<int>(i));
        break;
      }
  });
  on("FilePreferencesMenu", [this] { EditPreferences(); });
  // A cancelled save ends quietly and other errors are shown. When the path changed, the button,
  // the hint, the window item, the title and the recent list follow. Save, Revert, Undo and Redo
  // then go off and the undo and redo files are emptied, so the saved file becomes the new
  // baseline.
  auto save = [this](int mode) {
    if (current_ == nullptr) return;
    const std::string before = current_->Path;
    const int code = SaveFile(*current_, mode);
    if (code == arl::kCancelled) return;
    if (code != arl::kOk) {
      arl::ShowErrorMessage(code);
      return;
    }
    if (before != current_->Path) {
      const QString name = Q(arl::FileNameOnly(current_->Path));
      current_->Button->SetCaption(name);
      current_->Button->SetHint(Q(current_->Path));
      current_->WindowItem->setText(name);
      UpdateCaption();
      AddRecent(current_->Path);
    }
    for (const char* item : {"FileSaveMenu", "FileRevertMenu", "EditUndoMenu", "EditRedoMenu"}) SetItem(item, false);
    ed::MakeEmpty(current_->UndoFile);
    ed::MakeEmpty(current_->RedoFile);
    UpdateStatus();
  };
  on("FileSaveMenu", [save] { save(1); });
  on("FileSaveAsMenu", [save] { save(2); });
  // Revert works only for a modified file (ModificationState 1) and not while playing or
  // recording. It copies the opened file back over the workspace; a cancel shows 129, any other
  // failure shows 142, and both leave the file as it was.
  on("FileRevertMenu", [this] {
    if (current_ == nullptr || current_->ModificationState != 1 || form_.IsPlaying || form_.IsRecording) return;
    arl::AppBusyScope busy;
    const int code = CopyWithProgress(current_->Path, current_->WorkspaceFile, QStringLiteral("Reverting the changes..."));
    if (code == arl::kCancelled) {
      arl::ShowErrorMessage(129);
      return;
    }
    if (code != arl::kOk) {
      arl::ShowErrorMessage(142);
      return;
    }
    // Passing true rebuilds the peaks and Info from the reverted workspace, keeping the zoom.
    SelectFile(CurrentIndex(), true);
    current_->ModificationState = 2;
    for (const char* item : {"FileRevertMenu", "FileSaveMenu", "EditUndoMenu", "EditRedoMenu"}) SetItem(item, false);
    ed::MakeEmpty(current_->UndoFile);
    ed::MakeEmpty(current_->RedoFile);
  });

  on("FileImportFromWMAMenu", [this] {
    arl::WmaImportHooks hooks;
    hooks.isRecording = [this] { return form_.IsRecording; };
    hooks.stopPlayback = [this] { StopPlayback(); };
    hooks.setBusy = [](bool busy) { arl::SetAppBusy(busy); };
    // The imported WAV is taken over as a new untitled file's workspace.
    hooks.openAsNewFile = [this](const std::string& wav) {
      if (AdoptFile(wav, std::string()) == arl::kOk) form_.Control("WaveformBase")->hide();
    };
    hooks.tempFolder = workFolder_;
    if (wmaForm_ == nullptr) wmaForm_ = new TWmatoWaveForm(&form_);
    arl::ImportFromWma(*wmaForm_, hooks);
  });
  on("songInfoMenu", [this] { EditSongInfo(); });
  if (auto* songInfoButton = qobject_cast<QAbstractButton*>(form_.Control("songInfoButton")))
    connect(songInfoButton, &QAbstractButton::clicked, this, [this] { EditSongInfo(); });
  on("EditCutMenu", [this] { Cut(false); });
  on("EditCutSelectionToFileMenu", [this] { Cut(true); });
  on("EditCopyMenu", [this] { Copy(false); });
  on("EditCopySelectionToFileMenu", [this] { Copy(true); });
  on("EditPasteMenu", [this] { Paste(); });
  on("EditClearMenu", [this] { Clear(); });
  on("EditCropMenu", [this] { Crop(); });
  on("EditUndoMenu", [this] { Undo(); });
  on("EditRedoMenu", [this] { Redo(); });
  on("EditSelectAllMenu", [this] { SelectAll(); });
  on("EditSelectNoneMenu", [this] { SelectNone(); });
  on("ViewZoomInMenu", [this] { ZoomIn(); });
  on("ViewZoomOutMenu", [this] { ZoomOut(); });
  on("ViewZoomToSelectionMenu", [this] { ZoomToSelection(); });
  on("ViewZoomToExtantsMenu", [this] { ZoomToExtents(); });
  on("ViewPositionDisplayMinSecMenu", [this] { SetPositionDisplayMode(0); });
  on("ViewPositionDisplaySamplesMenu", [this] { SetPositionDisplayMode(1); });

  // The custom button's clicked signal is preferred, then QAbstractButton's; a control of neither
  // type is left unconnected.
  auto click = [this](const char* name, auto handler) {
    if (auto* b = qobject_cast<TARL32RectBtnEx*>(form_.Control(name))) connect(b, &TARL32RectBtnEx::clicked, this, handler);
    else if (auto* t = qobject_cast<QAbstractButton*>(form_.Control(name))) connect(t, &QAbstractButton::clicked, this, handler);
  };
  click("PlayButton", [this] { Play(false); });
  click("StartStopRecordingButton", [this] { Record(); });
  click("RecSourceButton", [this] { NextRecordSource(); });
  click("RecSettingsButton", [this] { RecordingFormatButton(); });
  auto bar = [this](const char* name, auto handler) {
    connect(static_cast<QSlider*>(form_.Control(name)), &QSlider::valueChanged, this, handler);
  };
  // Volume and balance are written on every slider value change.
  bar("PlaybackVolumeTrackBar", [this] { WriteVolume(false); });
  bar("RecordVolumeTrackBar", [this] { WriteVolume(true); });
  bar("PlaybackBalanceTrackBar", [this] { WriteBalance(false); });
  bar("RecordBalanceTrackBar", [this] { WriteBalance(true); });
  click("PlayFromStartButton", [this] { Play(true); });
  click("StopButton", [this] { Stop(); });
  click("PauseButton", [this] { Pause(); });
  click("FastForwardButton", [this] { Forward(); });
  click("RewindButton", [this] { Rewind(); });
  click("SkipToStartButton", [this] { GoToStart(); });
  click("SkipToEndButton", [this] { GoToEnd(); });
  click("ZoomInButton", [this] { ZoomIn(); });
  click("ZoomOutButton", [this] { ZoomOut(); });
  click("ZoomToSelectionButton", [this] { ZoomToSelection(); });
  click("ZoomToExtentsButton", [this] { ZoomToExtents(); });
  click("WaveformLeftScrollButton", [this] { ScrollLeft(); });
  click("WaveformRightScrollButton", [this] { ScrollRight(); });
  // These read-out boxes and their edit fields are handled in eventFilter.
  for (const char* name : {"PositionBox", "StartSelectionBox", "EndSelectionBox", "PositionMaskEdit",
                           "StartSelectionMaskEdit", "EndSelectionMaskEdit"})
    form_.Control(name)->installEventFilter(this);
  // The three edit fields accept only the 000:00:000 pattern.
  for (int i = 0; i < 3; ++i) EditBox(i)->setInputMask(QStringLiteral("000:00:000"));

  RebuildRecentMenu();
}

// A context menu on a watched file button records it for the file-button pop-up commands; the
// event itself still passes on.
bool TEditorFiles::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ContextMenu) {
    if (auto* button = qobject_cast<TARL32RectBtnEx*>(watched)) popupButton_ = button;  // a file button
  }
  static const char* const boxes[] = {"PositionBox", "StartSelectionBox", "EndSelectionBox"};
  for (int i = 0; i < 3; ++i) {
    // A click on a read-out box opens its edit field and is consumed.
    if (watched == form_.Control(boxes[i]) && event->type() == QEvent::MouseButtonPress) {
      OpenPositionEdit(i);
      return true;
    }
    if (watched == EditBox(i)) {
      // Return or Enter applies the edit. Escape closes the field without applying it and shows
      // the box again. Losing focus also applies the edit, but that event still passes on.
      if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
          ApplyPositionEdit(i);
          return true;
        }
        if (key == Qt::Key_Escape) {
          editsOpen_[i] = false;
          EditBox(i)->hide();
          form_.Control(boxes[i])->show();
          return true;
        }
      } else if (event->type() == QEvent::FocusOut) {
        ApplyPositionEdit(i);
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

// Background peak writes and housekeeping finish first, then the mixer, playback, recording and
// level test stop and the engine's callback window is cleared. Workspace copies are cancelled and
// joined before the files they write are removed, along with each work file's .vtp cache, and the
// engine is shut down last.
TEditorFiles::~TEditorFiles() {
  peakWrites_.Wait();
  housekeeping_.Wait();
  StopMixer();
  if (form_.IsPlaying) arl::engine::AudioStop();
  if (form_.IsRecording) arl::engine::AudioStopRecord();
  if (form_.IsTestingLevels) arl::engine::AudioStopRecordLevelTest();
  form_.IsPlaying = form_.IsRecording = form_.IsTestingLevels = false;
  arl::engine::SetCallbackWindow(nullptr);
  for (auto& job : workspaceJobs_) {
    job->job.state = arl::JobState::Cancelled;
    if (job->thread.joinable()) job->thread.join();
  }
  for (auto& record : files_) {
    for (const std::string* f : {&record->WorkspaceFile, &record->UndoFile, &record->RedoFile}) {
      RemoveFile(arl::SwapExtension(*f, "vtp"));
      RemoveFile(*f);
    }
  }
  // The engine's clipboard is a file in the work folder; it goes with the editor.
  arl::engine::AudioEngineShutdown();
}

// Keeps the folder used for new temp names and the engine's temp path the same.
void TEditorFiles::SetWorkFolder(const std::string& folder) {
  workFolder_ = folder;
  arl::engine::SetTempPath(folder.c_str());
}

std::string TEditorFiles::NewTempFile() const { return arl::CreateTempFile(workFolder_, arl::kTempPrefixEditor); }

// -1 when no file is current.
int TEditorFiles::CurrentIndex() const {
  for (std::size_t i = 0; i < files_.size(); ++i)
    if (files_[i].get() == current_) return static_cast<int>(i);
  return -1;
}

TLoadedFilesInfoStruct* TEditorFiles::FindById(uint32_t id) const {
  for (const auto& r : files_)
    if (r->ID == id) return r.get();
  return nullptr;
}

// The name is tried as a menu action, then as a custom button, then as any widget; unknown names
// are ignored.
void TEditorFiles::SetItem(const char* name, bool enabled) {
  if (QAction* item = form_.Item(name)) item->setEnabled(enabled);
  else if (auto* button = qobject_cast<TARL32RectBtnEx*>(form_.Control(name))) button->SetEnabled(enabled);
  else if (QWidget* control = form_.Control(name)) control->setEnabled(enabled);
}

// 0 shows nothing. A display code is mapped to a message, and the raw code is shown when no
// mapping exists.
void TEditorFiles::ShowDisplayError(int code) {
  if (code == 0) return;
  const int message = arl::DisplayCodeToMessage(code);
  arl::ShowErrorMessage(message != 0 ? message : code);
}

// ---- records and controls ---------------------------------------------------------------------

TLoadedFilesInfoStruct* TEditorFiles::CreateRecord(const std::string& path, std::string*) {
  // The ID is the smallest one not in use, and the record is appended, so its index is
  // files_.size() - 1 until another file is added.
  auto record = std::make_unique<TLoadedFilesInfoStruct>();
  std::vector<uint32_t> used;
  for (const auto& r : files_) used.push_back(r->ID);
  record->ID = ed::SmallestFreeId(used, files_.size());
  record->Path = path;
  files_.push_back(std::move(record));
  return files_.back().get();
}

bool TEditorFiles::CreateControls(TLoadedFilesInfoStruct& record) {
  QWidget* base = form_.Control("WaveformBase");
  QWidget* overviewBase = form_.Control("OverviewBase");
  // The display is a sibling of WaveformBase with the same geometry, hidden until MakeCurrent
  // shows it.
  record.Display = new TARL32WaveDisplay(base->parentWidget());
  record.Display->setObjectName(QStringLiteral("WaveDisplay%1").arg(record.ID));
  record.Display->setGeometry(base->geometry());
  record.Display->hide();
  record.Overview = new TARL32Overview(overviewBase);
  record.Overview->setObjectName(QStringLiteral("Overview%1").arg(record.ID));
  record.Overview->setGeometry(0, 0, overviewBase->width(), overviewBase->height());
  // The overview takes no mouse or keyboard input and shows no caret.
  record.Overview->SetEnableMouseSupport(false);
  record.Overview->SetEnableKeyboardSupport(false);
  record.Overview->SetShowCaret(false);
  record.Overview->hide();
  // The lambdas capture the record's address and ignore signals from a file that is not current;
  // the widgets are deleted in DestroyRecord, which ends their connections.
  TLoadedFilesInfoStruct* r = &record;
  connect(record.Display, &TARL32WaveDisplay::OnSelection, this, [this, r](quint32 s, quint32 e) {
    if (r == current_) SelectionChanged(s, e);
  });
  connect(record.Display, &TARL32WaveDisplay::OnCaretPositionChange, this, [this, r] {
    if (r == current_) CaretChanged();
  });
  connect(record.Overview, &TARL32Overview::OnFramePosSizeChange, this, [this, r] {
    if (r == current_) OverviewFrameChanged();
  });

  const QString name = Q(arl::FileNameOnly(record.Path));
  QMenu* window = form_.Menu("WindowMenu");
  record.WindowItem = window->addAction(name);
  record.WindowItem->setCheckable(true);
  windowGroup_->addAction(record.WindowItem);
  // While recording, or for the file already current, the check returns to the current file's item
  // and nothing switches.
  connect(record.WindowItem, &QAction::triggered, this, [this, r] {
    if (form_.IsRecording || r == current_) {
      if (current_ != nullptr && current_->WindowItem != nullptr) current_->WindowItem->setChecked(true);
      return;
    }
    StopPlayback();
    for (std::size_t i = 0; i < files_.size(); ++i)
      if (files_[i].get() == r) SelectFile(static_cast<int>(i), false);
  });

  record.Button = new TARL32RectBtnEx(form_.Control("ButtonBarPanel"));
  record.Button->setObjectName(QStringLiteral("FileButton%1").arg(record.ID));
  record.Button->SetToggleButton(true);
  record.Button->SetDrawBorder(true);
  record.Button->SetColor(QApplication::palette().color(QPalette::Button));
  record.Button->SetDownColor(QColor(0xF5, 0xF5, 0xF5));
  record.Button->SetUpImage(arl::ButtonPicture(QStringLiteral("file"), "up"));
  record.Button->SetDisabledImage(arl::ButtonPicture(QStringLiteral("file"), "up"));
  record.Button->SetDownImage(arl::ButtonPicture(QStringLiteral("file"), "down"));
  record.Button->SetImageLeftPos(3);
  record.Button->SetCaption(name);
  record.Button->SetCaptionLeftPos(24);
  record.Button->SetCaptionTopPos(2);
  record.Button->SetButtonUpCaptionColor(Qt::black);
  record.Button->SetButtonDownCaptionColor(Qt::black);
  record.Button->SetHint(Q(record.Path));
  record.Button->SetPopupMenu(form_.Menu("WavefileButtonsPopupMenu"));
  record.Button->installEventFilter(this);
  record.Button->hide();
  // While recording, the toggle is put back (down only for the current file). Clicking the current
  // file keeps its button down. Otherwise the file is switched to, and Export goes off when it has
  // no duration.
  connect(record.Button, &TARL32RectBtnEx::clicked, this, [this, r] {
    if (form_.IsRecording) {
      r->Button->SetDown(r == current_);
      return;
    }
    if (r == current_) {
      r->Button->SetDown(true);
      return;
    }
    StopPlayback();
    for (std::size_t i = 0; i < files_.size(); ++i)
      if (files_[i].get() == r) SelectFile(static_cast<int>(i), false);
    if (current_ != nullptr && current_->Info.durationMs == 0) SetItem("FileExportMenu", false);
  });
  ApplyColors();
  return true;
}

// current_ is cleared first when it points here; then the widgets and the window item go, and
// erasing the unique_ptr frees the record. Later records' indexes shift down by one.
void TEditorFiles::DestroyRecord(std::size_t index) {
  TLoadedFilesInfoStruct* record = files_[index].get();
  if (record == current_) current_ = nullptr;
  delete record->Display;
  delete record->Overview;
  delete record->Button;
  if (record->WindowItem != nullptr) {
    windowGroup_->removeAction(record->WindowItem);
    form_.Menu("WindowMenu")->removeAction(record->WindowItem);
    delete record->WindowItem;
  }
  files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(index));
}

// The previous file's display and overview are hidden and its button released and unbolded. The
// new one is shown, raised and bolded, and takes focus only when the window is visible. Scale,
// overview frame, status, position and selection read-outs and the title are all taken from the
// new display; nullptr only hides the old one.
void TEditorFiles::MakeCurrent(TLoadedFilesInfoStruct* record) {
  if (current_ != nullptr && current_ != record) {
    current_->Display->hide();
    current_->Overview->hide();
    QFont f = current_->Button->font();
    f.setBold(false);
    current_->Button->SetCaptionFont(f);
    current_->Button->SetDown(false);
  }
  current_ = record;
  if (record == nullptr) return;
  record->WindowItem->setChecked(true);
  QFont f = record->Button->font();
  f.setBold(true);
  record->Button->SetCaptionFont(f);
  record->Button->SetDown(true);
  record->Display->show();
  record->Display->raise();
  record->Overview->show();
  form_.Control("WaveformBase")->hide();
  if (form_.isVisible()) record->Display->setFocus();
  SyncScale();
  SyncOverviewFrame();
  UpdateStatus();
  ShowPosition(record->Display->CaretPositionBySamples(), 1);
  ShowSelectionEnd(record->Display->SelectionStartPos(), 1, 1);
  ShowSelectionEnd(record->Display->SelectionEndPos(), 1, 2);
  UpdateCaption();
}

// WorkspaceState 2 is the state left by a failed or cancelled workspace copy.
void TEditorFiles::UpdateCaption() {
  QString title = QString::fromLatin1(arl::kAppTitle);
  if (current_ != nullptr) {
    title += QStringLiteral(": ") + Q(arl::FileNameOnly(current_->Path));
    if (current_->WorkspaceState == 2) title += QStringLiteral(" (Read Only)");
  }
  form_.setWindowTitle(title);
}

// Each button is 162 px wide when all fit, otherwise the strip is shared equally: for a 600 px
// strip and 5 files, 5 × 162 = 810 does not fit, so each gets 600 / 5 = 120. The tag property
// holds the index.
void TEditorFiles::LayoutButtons() {
  QWidget* strip = form_.Control("ButtonBarPanel");
  const int count = static_cast<int>(files_.size());
  if (count == 0) return;
  const int width = count * 162 < strip->width() ? 162 : strip->width() / count;
  for (int i = 0; i < count; ++i) {
    TARL32RectBtnEx* b = files_[static_cast<std::size_t>(i)]->Button;
    b->setGeometry(i * width, 1, width, strip->height() - 1);
    b->setProperty("tag", i);
    b->show();
  }
}

void TEditorFiles::Layout() {
  QWidget* base = form_.Control("WaveformBase");
  QWidget* overviewBase = form_.Control("OverviewBase");
  for (auto& r : files_) {
    r->Display->setGeometry(base->geometry());
    r->Overview->setGeometry(0, 0, overviewBase->width(), overviewBase->height());
  }
  LayoutButtons();
  if (current_ != nullptr) {
    TARL32WaveDisplay* d = current_->Display;
    if (d->TotalSamples() > 0) {
      // The zoom is capped at MaxZoomLevel, so a level above the display's maximum is never
      // requested after a resize.
      d->DrawWaveform(std::min(d->ZoomLevel(), d->MaxZoomLevel()), d->LeftSamplePos());
      current_->Overview->DrawWaveform(current_->Overview->MaxZoomLevel(), 0);
    }
    SyncScale();
    SyncOverviewFrame();
    UpdateStatus();
  } else if (scale_ != nullptr) {
    scale_->SetZoomLevel(1);
    scale_->SetLeftSamplePos(0);
  }
}

// 1 when there is no file or display.
uint32_t TEditorFiles::CurrentZoom() const {
  if (current_ == nullptr || current_->Display == nullptr) return 1;
  return current_->Display->ZoomLevel();
}

// With no file, the status bar is emptied.
void TEditorFiles::UpdateStatus() {
  if (current_ == nullptr) {
    form_.UpdateStatusBar(QString(), 0, true, 0, 0, 0);
    return;
  }
  form_.UpdateStatusBar(Q(current_->Path), current_->Info.durationMs, false, current_->Info.channels,
                        current_->Info.bitsPerSample, current_->Info.sampleRate);
}

// On an engine failure the record is left unchanged and the engine code is returned; the message
// is shown only when show is set. Format is derived as PCM from the rate, bits and channels read.
int TEditorFiles::ReadInfo(TLoadedFilesInfoStruct& record, const std::string& file, bool show) {
  arl::engine::AudioFileInfo info{};
  const int code = arl::engine::AudioGetFileInfo(&info, file.c_str(), 0, 1);
  if (code != 0) {
    if (show) arl::ShowErrorMessage(arl::EngineCodeToMessage(code));
    return code;
  }
  record.Info = info;
  record.Format = arl::WaveFormat::Pcm(info.sampleRate, info.bitsPerSample, info.channels);
  return 0;
}

// ---- peaks ------------------------------------------------------------------------------------

int TEditorFiles::BuildPeaks(TARL32WaveDisplay* control, const std::string& file, bool cacheAllowed,
                             const QString& caption, bool open) {
  // With open false, the file already loaded in the control is used. The cache name comes from the
  // control's WaveFileName, not from file.
  if (open) {
    const int code = control->LoadWaveFile(Q(file));
    if (code != 0) {
      ShowDisplayError(code);
      return code;
    }
  }
  const std::string cache = arl::SwapExtension(S(control->WaveFileName), "vtp");
  // Pending peak writes are awaited so that a cache still being written is not read; a cache that
  // loads ends the build at once.
  if (cacheAllowed) {
    peakWrites_.Wait();
    if (control->LoadPeakFile(Q(cache)) == 0) return 0;
  }
  // The dialog appears only when the build is still running after it starts, and it cannot be
  // cancelled.
  int code = control->StartBuildPeaks();
  if (code == 0 && control->PeakBuildRunning()) {
    TProgressBarForm dialog(&form_);
    // The dialog closes as soon as the cache is committed, not at its next poll.
    connect(control, &TARL32WaveDisplay::PeakBuildFinished, &dialog, &TProgressBarForm::PollNow);
    dialog.Run(caption, false, [control](bool) {
      TProgressBarForm::PollResult r;
      r.progress = control->PeakBuildProgress();
      r.state = control->PeakBuildRunning() ? arl::JobState::Running : arl::JobState::Finished;
      return r;
    });
  }
  if (code == 0) code = control->FinishBuildPeaks();
  if (code != 0) {
    ShowDisplayError(code);
    return code;
  }
  // New peaks are saved in the background, and only when the file has samples.
  if (control->TotalSamples() > 0) SavePeaksLater(*control, cache);
  return 0;
}

// The zoom is kept only when keepZoom is set and the view was not at maximum; a whole-file view
// stays whole-file. Example: zoom 8 with maximum 64 keeps 8 and the left sample, while zoom 64 of
// 64 takes the new file's maximum. Peaks are always rebuilt, never read from the cache.
int TEditorFiles::RebuildViews(TLoadedFilesInfoStruct& record, bool keepZoom, bool open) {
  TARL32WaveDisplay* d = record.Display;
  const uint32_t zoom = d->ZoomLevel();
  const bool wasMax = zoom >= d->MaxZoomLevel();
  const uint32_t left = d->LeftSamplePos();
  int code = BuildPeaks(d, record.WorkspaceFile, false, QStringLiteral("Building Peaks..."), open);
  if (code != 0) return code;
  if (d->TotalSamples() > 0) {
    code = d->DrawWaveform(keepZoom && !wasMax ? zoom : d->MaxZoomLevel(), keepZoom ? left : 0);
    if (code != 0) {
      ShowDisplayError(code);
      return code;
    }
  } else {
    // An empty file only gets a repaint.
    d->update();
  }
  return ShowOverview(record, record.WorkspaceFile, false);
}

// The deletion waits in the housekeeping queue behind earlier tasks.
void TEditorFiles::DeleteLater(const std::string& path) {
  if (!path.empty()) housekeeping_.Post(ed::RemoveNameNow(path));
}

void TEditorFiles::SavePeaksLater(const TARL32WaveDisplay& control, const std::string& path,
                                  std::optional<fs::file_time_type> stamp) {
  // The writer works from a shared pointer to the cache, so the display can go on. An empty cache
  // is not written, and with a stamp the file's modification time is set after a successful write.
  std::shared_ptr<const arl::display::PeakCache> cache = control.SharedPeakCache();
  if (cache->Empty()) return;
  peakWrites_.Post([cache = std::move(cache), path, stamp] {
    if (arl::display::WritePeakFile(path, *cache) == 0 && stamp) {
      std::error_code ec;
      fs::last_write_time(path, *stamp, ec);
    }
  });
}

int TEditorFiles::ShowOverview(TLoadedFilesInfoStruct& record, const std::string& file, bool cacheAllowed) {
  arl::TARL32Overview* o = record.Overview;
  int code = o->LoadWaveFile(Q(file));
  if (code != 0) {
    ShowDisplayError(code);
    return code;
  }
  // The overview shows the same peaks as the waveform; they are built only when the waveform
  // has none for this file.
  if (o->SharePeaksOf(*record.Display) != 0) {
    code = BuildPeaks(o, file, cacheAllowed, QStringLiteral("Building Overview Peaks..."), false);
    if (code != 0) return code;
  }
  if (o->TotalSamples() > 0) o->DrawWaveform(o->MaxZoomLevel(), 0);
  return 0;
}

// ---- opening ----------------------------------------------------------------------------------

int TEditorFiles::OpenFile(const std::string& path) {
  // An empty path counts as success with nothing opened.
  if (path.empty()) return arl::kOk;
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    arl::ShowErrorMessage(184, {path});
    return 184;
  }
  // A path that is already open (SamePath) is switched to instead of being opened twice.
  for (std::size_t i = 0; i < files_.size(); ++i)
    if (ed::SamePath(files_[i]->Path, path)) return SelectFile(static_cast<int>(i), false);

  // The needed space is the file size for WAV and an estimate of the decoded size for MP3, using
  // the bit rate, which is 0 when it cannot be read.
  const bool mp3 = QFileInfo(Q(path)).suffix().toLower() == QLatin1String("mp3");
  uint64_t needed = fs::file_size(path, ec);
  if (ec) {
    arl::ShowErrorMessage(184, {path});
    return 184;
  }
  uint32_t bitRate = 0;
  if (mp3) {
    const int kbps = arl::mp3wav::GetBitRateOfMp3File(path.c_str());
    bitRate = kbps > 0 ? static_cast<uint32_t>(kbps) : 0;
    needed = ed::Mp3DecodedSizeEstimate(needed, bitRate);
  }
  // Unknown free space counts as not enough.
  const auto free = arl::FreeDiskSpace(workFolder_);
  if (!free || *free < needed) {
    arl::ShowText(kNoSpaceText, arl::kAppTitle, arl::PromptIcon::None, arl::PromptButtons::Ok);
    return 104;
  }

  TLoadedFilesInfoStruct* previous = current_;
  TLoadedFilesInfoStruct* record = CreateRecord(path, nullptr);
  // Removes the record's three work files and destroys the record, found by pointer.
  auto undo = [this, record] {
    for (std::size_t i = 0; i < files_.size(); ++i)
      if (files_[i].get() == record) {
        for (const std::string* f : {&record->WorkspaceFile, &record->UndoFile, &record->RedoFile}) RemoveFile(*f);
        DestroyRecord(i);
        break;
      }
  };
  record->WorkspaceFile = NewTempFile();
  record->UndoFile = NewTempFile();
  record->RedoFile = NewTempFile();
  // Any failed temp name gives 160.
  if (record->WorkspaceFile.empty() || record->UndoFile.empty() || record->RedoFile.empty()) {
    undo();
    arl::ShowErrorMessage(160);
    return 160;
  }
  if (mp3) {
    // When conversion is not possible the user may open the codec page; either way the open ends
    // with 229.
    if (arl::mp3wav::IsConversionPossible(path.c_str()) == 0) {
      if (arl::AskMessage(229, {}, arl::PromptIcon::Question, arl::PromptButtons::YesNo) == arl::PromptAnswer::Yes)
        arl::OpenVendorPage(arl::VendorPage::Mp3Codec);
      undo();
      return 229;
    }
    Tmp3towaveForm decoder(&form_);
    const int decoded = decoder.DecodeMp3(path, record->WorkspaceFile, "Veltrane Auralith MP3 To Wave Conversion");
    if (decoded != 0) {
      undo();
      return decoded;
    }
    record->Mp3BitRate = bitRate;
  }
  // ModificationState 2 is an unchanged file; FileType is 2 for MP3 and 1 for WAV.
  record->ModificationState = 2;
  record->FileType = mp3 ? 2 : 1;
  CreateControls(*record);
  // An MP3 file is shown from its decoded workspace; a WAV file from the user's file until its
  // workspace copy is ready.
  const std::string shown = mp3 ? record->WorkspaceFile : path;

  // The peak cache may be used here, since the file shown is unchanged.
  int code = BuildPeaks(record->Display, shown, true, QStringLiteral("Building Peaks..."), true);
  if (code == 0 && record->Display->TotalSamples() > 0) {
    code = record->Display->DrawWaveform(record->Display->MaxZoomLevel(), 0);
    if (code != 0) ShowDisplayError(code);
  }
  if (code == 0) code = ShowOverview(*record, shown, true);
  if (code != 0) {
    undo();
    // The previous current file is put back in current_.
    current_ = previous;
    return code;
  }
  // A WAV's workspace is 1 while its copy runs in the background; an MP3 is decoded straight into
  // its workspace, so it is ready (3).
  record->WorkspaceState = mp3 ? 3 : 1;
  code = mp3 ? 0 : StartWorkspaceCopy(*record, path);
  if (code != 0) {
    undo();
    current_ = previous;
    arl::ShowErrorMessage(code);
    return code;
  }
  // When reading Info fails, the copy is cancelled before undo removes the workspace file it
  // writes into.
  code = ReadInfo(*record, shown, true);
  if (code != 0) {
    CancelWorkspaceCopy(*record);
    undo();
    current_ = previous;
    return code;
  }
  // Tags come from the user's file, by its type.
  record->Tags = arl::ReadSongTags(path, record->FileType);
  MakeCurrent(record);
  LayoutButtons();
  form_.SetControlState(12);
  SelectionChanged(0, 0);
  // Paste follows whether the engine's clipboard holds anything.
  SetItem("EditPasteMenu", arl::engine::AudioEditCanPaste() != 0);
  AddRecent(path);
  SetItem("songInfoMenu", true);
  SetItem("songInfoButton", true);
  return arl::kOk;
}

int TEditorFiles::FileNew() {
  // Choosing a format is the only step; cancelling it also turns Export off.
  if (form_.IsRecording) return arl::kCancelled;
  arl::AppBusyScope busy;
  arl::RecordingFormat format;
  if (!ChooseRecordingFormat(format)) {
    SetItem("FileExportMenu", false);
    return arl::kCancelled;
  }
  // The name uses UntitledCount + 1, and the count rises only after the file exists.
  std::string name = ed::UntitledName(UntitledCount + 1);
  TLoadedFilesInfoStruct* record = CreateRecord(name, nullptr);
  record->WorkspaceFile = NewTempFile();
  // An empty WAV in the chosen format becomes the workspace; a failed temp name gives 160.
  int code = record->WorkspaceFile.empty()
                 ? 160
                 : arl::CreateEmptyWaveFile(record->WorkspaceFile, format.rate, format.bits, format.channels);
  record->UndoFile = NewTempFile();
  record->RedoFile = NewTempFile();
  if (code != 0) {
    RemoveFile(record->WorkspaceFile);
    RemoveFile(record->UndoFile);
    RemoveFile(record->RedoFile);
    // The record CreateRecord appended is the last one and has no controls yet, so pop_back
    // removes it whole.
    files_.pop_back();
    arl::ShowErrorMessage(code);
    return code;
  }
  // A new file (3) whose workspace is already ready (3).
  record->ModificationState = 3;
  record->WorkspaceState = 3;
  CreateControls(*record);
  record->Display->LoadWaveFile(Q(record->WorkspaceFile));
  record->Overview->LoadWaveFile(Q(record->WorkspaceFile));
  // Info is built from the chosen format with duration 0, since the empty file is not read back.
  record->Info = {};
  record->Info.sampleRate = format.rate;
  record->Info.bitsPerSample = format.bits;
  record->Info.channels = format.channels;
  record->Format = arl::WaveFormat::Pcm(format.rate, format.bits, format.channels);
  MakeCurrent(record);
  LayoutButtons();
  ++UntitledCount;
  SetItem("songInfoMenu", true);
  SetItem("songInfoButton", true);
  form_.SetControlState(2);
  SetItem("EditPasteMenu", arl::engine::AudioEditCanPaste() != 0);
  SetItem("FileExportMenu", false);
  if (form_.IsPlaying) StopPlayback();
  return arl::kOk;
}

// The given WAV itself becomes the workspace, with no copy, as a new file. On failure only the
// undo and redo temp files are removed and the WAV stays. The untitled count rises only when no
// display name was given.
int TEditorFiles::AdoptFile(const std::string& waveFile, const std::string& displayName) {
  const std::string name = displayName.empty() ? ed::UntitledName(UntitledCount + 1) : displayName;
  TLoadedFilesInfoStruct* previous = current_;
  TLoadedFilesInfoStruct* record = CreateRecord(name, nullptr);
  record->WorkspaceFile = waveFile;
  record->UndoFile = NewTempFile();
  record->RedoFile = NewTempFile();
  record->ModificationState = 3;
  record->WorkspaceState = 3;
  CreateControls(*record);
  // Loads the WAV and builds its peaks, showing the whole file.
  int code = RebuildViews(*record, false, true);
  if (code == 0) code = ReadInfo(*record, waveFile, true);
  if (code != 0) {
    RemoveFile(record->UndoFile);
    RemoveFile(record->RedoFile);
    for (std::size_t i = 0; i < files_.size(); ++i)
      if (files_[i].get() == record) DestroyRecord(i);
    current_ = previous;
    return code;
  }
  if (displayName.empty()) ++UntitledCount;
  record->Tags = arl::ReadWaveSongTags(waveFile);
  MakeCurrent(record);
  LayoutButtons();
  form_.SetControlState(7);
  SelectionChanged(0, 0);
  SetItem("FileSaveMenu", true);
  SetItem("EditPasteMenu", arl::engine::AudioEditCanPaste() != 0);
  SetItem("songInfoMenu", true);
  SetItem("songInfoButton", true);
  return arl::kOk;
}

int TEditorFiles::SelectFile(int index, bool rebuild) {
  // An index out of range shows 143.
  if (index < 0 || index >= static_cast<int>(files_.size())) {
    arl::ShowErrorMessage(143);
    return 143;
  }
  TLoadedFilesInfoStruct& record = *files_[static_cast<std::size_t>(index)];
  // With rebuild, the views and Info are read again from the workspace, keeping the zoom.
  if (rebuild) {
    int code = RebuildViews(record, true, false);
    if (code == 0) code = ReadInfo(record, record.WorkspaceFile, true);
    if (code != 0) return code;
  }
  MakeCurrent(&record);
  RefreshControlState();
  return arl::kOk;
}

void TEditorFiles::RefreshControlState() {
  if (current_ == nullptr) {
    form_.SetControlState(1);
    return;
  }
  // 10 is used with a selection and 11 without.
  const bool hasSelection = current_->Display->SelectionStartPos() != current_->Display->SelectionEndPos();
  auto history = [this] {
    SetItem("EditUndoMenu", ed::FileSizeOf(current_->UndoFile) > 0);
    SetItem("EditRedoMenu", ed::FileSizeOf(current_->RedoFile) > 0);
    SetItem("EditPasteMenu", arl::engine::AudioEditCanPaste() != 0);
  };
  // An unchanged file (2) gets states 3 and 10 or 11 but no undo, redo or paste update. A modified
  // file (1) also turns on Save and Revert. A new file with no duration and no samples gets state
  // 2; with content it gets Save on and Revert off. Undo and Redo follow whether their files are
  // non-empty.
  switch (current_->ModificationState) {
    case 2:
      form_.SetControlState(3);
      form_.SetControlState(hasSelection ? 10 : 11);
      break;
    case 1:
      form_.SetControlState(3);
      SetItem("FileSaveMenu", true);
      SetItem("FileRevertMenu", true);
      form_.SetControlState(hasSelection ? 10 : 11);
      history();
      break;
    default:
      if (current_->Info.durationMs == 0 && current_->Display->TotalSamples() == 0) {
        form_.SetControlState(2);
        history();
      } else {
        form_.SetControlState(3);
        SetItem("FileSaveMenu", true);
        SetItem("FileRevertMenu", false);
        form_.SetControlState(hasSelection ? 10 : 11);
        history();
      }
      break;
  }
}

// ---- recent files -----------------------------------------------------------------------------

std::vector<std::string> TEditorFiles::RecentFiles() const {
  // Loaded once. kRecentFileCount entries are read and a missing one reads as empty; when the
  // store cannot be opened the list stays empty but still counts as loaded.
  if (!recentLoaded_) {
    arl::SettingsStore store(arl::kGroupSettings);
    recent_.clear();
    if (store.openResult() == arl::kOk)
      for (std::size_t i = 0; i < ed::kRecentFileCount; ++i)
        recent_.push_back(store.ReadString("MRU " + std::to_string(i), std::string()));
    recentLoaded_ = true;
  }
  return recent_;
}

// The values are copied into the task, so the write runs on the housekeeping thread while the menu
// is rebuilt now.
void TEditorFiles::AddRecent(const std::string& path) {
  recent_ = ed::AddRecentFile(RecentFiles(), path);
  std::vector<std::pair<std::string, std::string>> values;
  for (std::size_t i = 0; i < recent_.size(); ++i) values.emplace_back("MRU " + std::to_string(i), recent_[i]);
  // The settings file is synced to disk; that waits behind any large write in progress.
  housekeeping_.Post([values = std::move(values)] {
    arl::SettingsStore store(arl::kGroupSettings);
    if (store.openResult() == arl::kOk) store.WriteStrings(values);
  });
  RebuildRecentMenu();
}

// Every action after Exit is removed, then a separator and one checkable item per non-empty entry
// are added; an empty first entry lists nothing. Entry i is captioned "&i path", which gives it
// the accelerator digit i.
void TEditorFiles::RebuildRecentMenu() {
  QMenu* file = form_.Menu("FileMenu");
  QAction* exitItem = form_.Item("FileExitMenu");
  bool after = false;
  for (QAction* a : file->actions()) {
    if (after) {
      file->removeAction(a);
      a->deleteLater();
    }
    if (a == exitItem) after = true;
  }
  const std::vector<std::string> list = RecentFiles();
  if (list.empty() || list[0].empty()) return;
  file->addSeparator();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].empty()) continue;
    QAction* item = file->addAction(QStringLiteral("&%1 %2").arg(i).arg(Q(list[i])));
    item->setObjectName(QStringLiteral("RecentFile%1").arg(i));
    item->setCheckable(true);
    const std::string path = list[i];
    // Each item keeps its own path; when opening fails, the previous file is shown again.
    connect(item, &QAction::triggered, this, [this, path] {
      if (form_.IsRecording) return;
      StopPlayback();
      arl::AppBusyScope busy;
      TLoadedFilesInfoStruct* previous = current_;
      if (OpenFile(path) == arl::kOk) form_.Control("WaveformBase")->hide();
      else if (previous != nullptr && previous != current_) MakeCurrent(previous);
    });
  }
}

// ---- workspace copy ---------------------------------------------------------------------------

int TEditorFiles::StartWorkspaceCopy(TLoadedFilesInfoStruct& record, const std::string& source) {
  // Each copy gets a new serial, and its finished message carries that serial. The thread uses the
  // raw pointer while the job stays owned by workspaceJobs_ until ForgetJob joins it. A cancelled
  // copy sets CancelledBeforeStart and posts nothing. When the thread cannot start, 181 is
  // returned and the job is not kept.
  auto job = std::make_unique<WorkspaceJob>();
  job->source = source;
  job->destination = record.WorkspaceFile;
  job->fileId = record.ID;
  job->serial = ++jobSerial_;
  job->job.Start(arl::JobKind::WorkspaceCopy);
  WorkspaceJob* raw = job.get();
  QObject* receiver = &form_;
  try {
    job->thread = std::thread([raw, receiver] {
      const int code = ed::CopyFileBlocks(raw->source, raw->destination, raw->job);
      raw->job.error = code;
      if (code == arl::kCancelled) {
        raw->job.state = arl::JobState::CancelledBeforeStart;
        return;
      }
      raw->job.state = code == 0 ? arl::JobState::Finished : arl::JobState::Failed;
      QCoreApplication::postEvent(receiver, new arl::TArlMessage(arl::kMsgWorkspaceCopied,
                                                                 static_cast<std::intptr_t>(raw->serial)));
    });
  } catch (const std::system_error&) {
    return 181;
  }
  workspaceJobs_.push_back(std::move(job));
  return 0;
}

// The first job for that file, or null.
TEditorFiles::WorkspaceJob* TEditorFiles::JobFor(uint32_t fileId) const {
  for (const auto& j : workspaceJobs_)
    if (j->fileId == fileId) return j.get();
  return nullptr;
}

// The thread is joined before the job is erased, so it never touches a freed job.
void TEditorFiles::ForgetJob(WorkspaceJob* job) {
  if (job->thread.joinable()) job->thread.join();
  for (auto it = workspaceJobs_.begin(); it != workspaceJobs_.end(); ++it)
    if (it->get() == job) {
      workspaceJobs_.erase(it);
      return;
    }
}

void TEditorFiles::PointAtWorkspace(TLoadedFilesInfoStruct& record) {
  if (record.Display->WaveFileName != Q(record.WorkspaceFile)) record.Display->WaveFileName = Q(record.WorkspaceFile);
  if (record.Overview->WaveFileName != Q(record.WorkspaceFile)) record.Overview->WaveFileName = Q(record.WorkspaceFile);
}

// An error leaves the workspace at 2, shows the copy's code and then 182, and refreshes the title
// when the file is current. Success sets 3 and points both views at the workspace. A record closed
// meanwhile is skipped, and the job is forgotten in every case.
void TEditorFiles::WorkspaceCopied(WorkspaceJob* job) {
  if (job->thread.joinable()) job->thread.join();
  TLoadedFilesInfoStruct* record = FindById(job->fileId);
  if (record != nullptr) {
    if (job->job.error.load() != 0) {
      record->WorkspaceState = 2;
      arl::ShowErrorMessage(job->job.error.load());
      arl::ShowErrorMessage(182);
      if (record == current_) UpdateCaption();
    } else {
      record->WorkspaceState = 3;
      PointAtWorkspace(*record);
    }
  }
  ForgetJob(job);
}

// Sets Cancelled, then checks every 10 ms for up to 5 s for a final state. A copy that had already
// finished is kept (3); otherwise the workspace stays at 2.
void TEditorFiles::CancelWorkspaceCopy(TLoadedFilesInfoStruct& record) {
  WorkspaceJob* job = JobFor(record.ID);
  if (job == nullptr) return;
  job->job.state = arl::JobState::Cancelled;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(5000);
  while (std::chrono::steady_clock::now() < deadline) {
    const arl::JobState s = job->job.state.load();
    if (s == arl::JobState::Finished || s == arl::JobState::CancelledBeforeStart || s == arl::JobState::Failed) break;
    if (job->thread.joinable() && !job->job.IsRunning() && job->job.error.load() != 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const bool copied = job->job.state.load() == arl::JobState::Finished;
  ForgetJob(job);  // a message already posted finds no job and is ignored
  record.WorkspaceState = copied ? 3 : 2;
  if (copied) PointAtWorkspace(record);
}

// With wait set and the copy running, a cancellable dialog shows its progress. Afterwards it is
// ready when the workspace is ready (3), or at 2 only for a new file. Example: an unchanged WAV
// whose copy failed (2, 2) is not editable.
bool TEditorFiles::EnsureEditable(bool wait) {
  if (current_ == nullptr) return false;
  TLoadedFilesInfoStruct& record = *current_;
  if (record.WorkspaceState == 1 && wait) {
    WorkspaceJob* job = JobFor(record.ID);
    if (job != nullptr) {
      bool cancelled = false;
      TProgressBarForm dialog(&form_);
      const uint64_t serial = job->serial;
      // The job is looked up by serial at each poll, because it may be forgotten while the dialog
      // is up; a missing job ends the dialog.
      dialog.Run(QStringLiteral("Preparing file for editing..."), true, [this, serial, &cancelled](bool cancel) {
        TProgressBarForm::PollResult r;
        WorkspaceJob* j = nullptr;
        for (const auto& candidate : workspaceJobs_)
          if (candidate->serial == serial) j = candidate.get();
        if (j == nullptr) {
          r.state = arl::JobState::Finished;
          return r;
        }
        if (cancel) {
          cancelled = true;
          r.state = arl::JobState::Cancelled;
          return r;
        }
        r.progress = j->job.progress.load();
        r.state = j->job.state.load() == arl::JobState::Running ? arl::JobState::Running : arl::JobState::Finished;
        return r;
      });
      // The job is fetched again, since the list may have changed while the dialog ran.
      job = JobFor(record.ID);
      if (cancelled && job != nullptr) {
        CancelWorkspaceCopy(record);
        UpdateCaption();
      } else if (job != nullptr) {
        // The copy ended; its message may still be queued.
        WorkspaceCopied(job);
      }
    }
  }
  bool ready = false;
  switch (record.WorkspaceState) {
    case 3: ready = true; break;
    case 2: ready = record.ModificationState == 3; break;
    default: ready = false; break;
  }
  if (ready) PointAtWorkspace(record);
  return ready;
}

// Copies into a temp file in the destination's folder, lets finish alter that copy, and only then
// replaces the destination, so the destination is never left half written. The same path returns 0
// with no copy; a failed temp name gives 150 and a failed thread start gives 154.
int TEditorFiles::CopyWithProgress(const std::string& source, const std::string& destination, const QString& caption,
                                   const std::function<int(const std::string&)>& finish) {
  struct CopyJob {
    arl::Job job;
    int code = 0;
  };
  if (source == destination) return 0;
  const fs::path target(destination);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string partial = arl::CreateTempFile(folder.string(), arl::kTempPrefixEditor);
  if (partial.empty()) return 150;
  auto job = std::make_shared<CopyJob>();
  job->job.Start(arl::JobKind::FileCopy);
  std::thread worker;
  try {
    worker = std::thread([job, source, partial] {
      job->code = ed::CopyFileBlocks(source, partial, job->job);
      job->job.state = job->code == 0 ? arl::JobState::Finished
                                      : (job->code == arl::kCancelled ? arl::JobState::Cancelled : arl::JobState::Failed);
    });
  } catch (const std::system_error&) {
    RemoveFile(partial);
    return 154;
  }
  TProgressBarForm dialog(&form_);
  dialog.Run(caption, true, [job](bool cancel) {
    TProgressBarForm::PollResult r;
    if (cancel) {
      // Cancel asks the copy to stop and records kCancelled as its error.
      job->job.cancelRequested = true;
      job->job.error = arl::kCancelled;
    }
    r.progress = job->job.progress.load();
    r.state = job->job.state.load();
    return r;
  });
  // Joined before the worker's code is read.
  worker.join();
  // A Cancel that came after the last block leaves a complete copy, which stands.
  int code = job->code;
  if (code == 0 && finish) code = finish(partial);
  if (code == 0) code = ed::ReplaceWithFinishedCopy(partial, destination);
  if (code != 0) RemoveFile(partial);
  return code;
}

void TEditorFiles::EditSongInfo() {
  if (current_ == nullptr || form_.IsRecording) return;
  arl::AppBusyScope busy;
  TSongInfoForm dialog(&form_);
  // The dialog may change ModificationState, so Save also turns on when the state differs from
  // before.
  const int before = current_->ModificationState;
  if (dialog.Execute(current_->Path, current_->Tags, current_->ModificationState) != QDialog::Accepted) return;
  if (dialog.modified()) current_->SongInfoChanged = true;
  if (current_->SongInfoChanged || current_->ModificationState != before) SetItem("FileSaveMenu", true);
}

// ---- closing ----------------------------------------------------------------------------------

int TEditorFiles::CloseFile(int index) {
  if (index < 0 || index >= static_cast<int>(files_.size())) {
    arl::ShowErrorMessage(143);
    return 143;
  }
  TLoadedFilesInfoStruct& record = *files_[static_cast<std::size_t>(index)];
  const bool wasCurrent = &record == current_;
  // A modified file, or a new one with content, is asked about first; Cancel or a failed save
  // stops the close.
  if (record.ModificationState == 1 || (record.ModificationState == 3 && record.Info.durationMs > 0)) {
    const arl::PromptAnswer answer =
        arl::AskMessage(427, {arl::FileNameOnly(record.Path)}, arl::PromptIcon::Warning, arl::PromptButtons::YesNoCancel);
    if (answer == arl::PromptAnswer::Cancel) return arl::kCancelled;
    if (answer == arl::PromptAnswer::Yes) {
      const int code = SaveFile(record, 1);
      if (code == arl::kCancelled) return code;
      if (code != 0) {
        arl::ShowErrorMessage(code);
        return code;
      }
    }
  }
  // The copy is cancelled and peak writes finish before the cache file is moved or removed.
  CancelWorkspaceCopy(record);
  if (form_.IsPlaying && wasCurrent) StopPlayback();
  peakWrites_.Wait();
  const std::string workspacePeaks = arl::SwapExtension(record.WorkspaceFile, "vtp");
  std::error_code ec;
  // For an unchanged file, the workspace's peak cache moves beside the user's file under its .vtp
  // name and takes the file's modification time; any other file's cache is removed.
  if (record.ModificationState != 2) {
    RemoveFile(workspacePeaks);
  } else if (fs::exists(workspacePeaks, ec)) {
    const std::string userPeaks = arl::SwapExtension(record.Path, "vtp");
    if (ed::MoveFileReplacing(workspacePeaks, userPeaks)) {
      const auto t = fs::last_write_time(record.Path, ec);
      if (!ec) fs::last_write_time(userPeaks, t, ec);
    }
  }
  // The work files are deleted on the housekeeping queue.
  DeleteLater(record.WorkspaceFile);
  DeleteLater(record.UndoFile);
  DeleteLater(record.RedoFile);
  DestroyRecord(static_cast<std::size_t>(index));
  SetItem("songInfoMenu", !files_.empty());
  SetItem("songInfoButton", !files_.empty());
  // The last remaining file becomes current; when none is left, the read-outs, title, controls and
  // scale are reset.
  if (wasCurrent) {
    if (!files_.empty()) {
      SelectFile(static_cast<int>(files_.size()) - 1, false);
    } else {
      current_ = nullptr;
      form_.Control("WaveformBase")->show();
      UpdateStatus();
      ShowPosition(0, 1);
      ShowSelectionEnd(0, 1, 1);
      ShowSelectionEnd(0, 1, 2);
      UpdateCaption();
      form_.SetControlState(1);
      scale_->SetZoomLevel(1);
      scale_->SetLeftSamplePos(0);
      scale_->SetIsDataAvailable(false);
    }
  }
  LayoutButtons();
  return arl::kOk;
}

// Closes from the last file back and stops at the first close that does not succeed, returning
// false.
bool TEditorFiles::CloseAll() {
  while (!files_.empty()) {
    if (CloseFile(static_cast<int>(files_.size()) - 1) != arl::kOk) return false;
  }
  return true;
}

// ---- saving -----------------------------------------------------------------------------------

namespace {

// Encodes `source` into `target` through the MP3 export dialog without ever leaving a partial
// file at `target`: the encoder writes a new file in the same folder, which replaces `target`
// only when the encoding finished. 0, or 129 when cancelled or failed.
int EncodeMp3Safely(QWidget* owner, const std::string& source, const std::string& target, const std::string& mode,
                    int bitRate, int& usedBitRate, const std::string& workFolder, arl::SongTags& tags) {
  // The partial file goes in the target's folder, or in the work folder when no name can be made
  // there.
  const fs::path folder = fs::path(target).has_parent_path() ? fs::path(target).parent_path() : fs::path(".");
  std::string partial = arl::CreateTempFile(folder.string(), arl::kTempPrefixEditor);
  if (partial.empty()) partial = arl::CreateTempFile(workFolder, arl::kTempPrefixEditor);
  if (partial.empty()) return arl::kCancelled;
  TWaveToMP3ConversionForm encoder(owner);
  bool cancelled = true;
  if (encoder.Prepare(source, partial) == 0) cancelled = encoder.Show(mode, bitRate);
  std::error_code ec;
  // Counts as written only when not cancelled and the file exists with a non-zero size. Tags go
  // into the partial file before the rename, and a tag failure is shown and counts as not written.
  bool written = !cancelled && fs::exists(partial, ec) && fs::file_size(partial, ec) > 0;
  if (written && !tags.empty() && arl::WriteMp3SongTags(partial, tags) != 0) {
    arl::ShowSongTagError(arl::kSongTagNotSaved);
    written = false;
  }
  if (written) fs::rename(partial, target, ec);
  // On any failure the partial file's removal is retried every 50 ms for up to 60 s, and 129 is
  // returned.
  if (!written || ec) {
    // Remove the partial output; an encoder still closing it may hold it for a moment.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(60000);
    while (fs::exists(partial, ec) && !fs::remove(partial, ec) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return arl::kCancelled;
  }
  // The bit rate the encoder used last.
  usedBitRate = encoder.LastBitrate();
  return 0;
}

bool EndsWithNoCase(const std::string& text, const char* suffix) {
  return QString::fromLocal8Bit(text.c_str()).endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

}  // namespace

int TEditorFiles::SaveFile(TLoadedFilesInfoStruct& record, int mode) {
  // Save on an unchanged file only writes changed song tags into the user's file. kSongTagNotSaved
  // is shown here and returned as kCancelled, so the caller does not show it again.
  if (mode == 1 && record.ModificationState == 2) {
    if (!record.SongInfoChanged) return arl::kOk;
    const int tagCode = arl::WriteSongTags(record.Path, record.FileType, record.Tags);
    if (tagCode == 0) record.SongInfoChanged = false;
    if (tagCode == arl::kSongTagNotSaved) {
      arl::ShowSongTagError(tagCode);
      return arl::kCancelled;  // shown already
    }
    return tagCode;
  }
  arl::AppBusyScope busy;
  // Save As first offers the song-information dialog.
  if (mode == 2 && arl::ShowText("Do you want to enter/modify song information?", "Song Information",
                                 arl::PromptIcon::Question, arl::PromptButtons::YesNo) == arl::PromptAnswer::Yes) {
    TSongInfoForm dialog(&form_);
    if (dialog.Execute(record.Path, record.Tags, record.ModificationState) == QDialog::Accepted && dialog.modified())
      record.SongInfoChanged = true;
  }
  std::string source = record.Path;
  // The workspace is saved when it is ready or the file is new; the current file waits for a
  // running copy; otherwise the user's file is used.
  if (record.WorkspaceState == 3 || record.ModificationState == 3) {
    source = record.WorkspaceFile;
  } else if (record.WorkspaceState == 1 && &record == current_ && EnsureEditable(true)) {
    source = record.WorkspaceFile;
  }
  std::string target = record.Path;
  bool mp3 = record.FileType == 2;
  // Save As and new files ask for a name. Filter index 1 means MP3, and a missing extension is
  // appended: "take1" with the MP3 filter becomes "take1.mp3".
  if (mode == 2 || record.ModificationState == 3) {
    arl::FileDialogRequest request;
    request.kind = arl::FileDialogKind::SaveFile;
    request.title = "Save As";
    request.fileName = S(QFileInfo(Q(record.Path)).completeBaseName());
    request.folder = S(QFileInfo(Q(record.Path)).absolutePath());
    request.filter = "Wave Files (*.wav);;MP3 Files (*.mp3)";
    request.defaultExtension = "wav";
    const arl::FileDialogAnswer answer = arl::Prompts().FileDialog(request);
    if (!answer.accepted || answer.paths.empty()) return arl::kCancelled;
    target = answer.paths.front();
    mp3 = answer.filterIndex == 1;
    if (mp3 && !EndsWithNoCase(target, ".mp3")) target += ".mp3";
    if (!mp3 && !EndsWithNoCase(target, ".wav")) target += ".wav";
  }
  if (mp3) {
    int used = 0;
    // "SaveAs" is used only when saving a file that is not new under another name; the bit rate is
    // the one nearest the file's own.
    const int code = EncodeMp3Safely(&form_, source, target, mode == 2 && record.ModificationState != 3 ? "SaveAs" : "Save",
                                      static_cast<int>(ed::NearestMp3BitRate(record.Mp3BitRate)), used, workFolder_,
                                      record.Tags);
    if (code != 0) return code;
    record.Path = target;
    record.FileType = 2;
    const int kbps = arl::mp3wav::GetBitRateOfMp3File(target.c_str());
    // The bit rate read back from the saved file, or the encoder's when none can be read.
    record.Mp3BitRate = kbps > 0 ? static_cast<uint32_t>(kbps) : static_cast<uint32_t>(used);
    record.ModificationState = 2;
    record.SongInfoChanged = false;
    return arl::kOk;
  }
  arl::SongTags& tags = record.Tags;
  int tagCode = 0;
  // Tags are written into the copy before it replaces the target. A tag error returns its own
  // code, a cancel returns kCancelled, and any other copy failure returns 146.
  const int code = CopyWithProgress(source, target, QStringLiteral("Saving wave file..."),
                                    [&tags, &tagCode](const std::string& copy) {
                                      if (tags.empty()) return 0;
                                      tagCode = arl::WriteWaveSongTags(copy, tags);
                                      return tagCode;
                                    });
  if (code == arl::kCancelled) return arl::kCancelled;
  if (tagCode != 0) return tagCode;
  if (code != 0) return 146;
  record.Path = target;
  record.FileType = 1;
  record.ModificationState = 2;
  record.SongInfoChanged = false;
  return arl::kOk;
}
