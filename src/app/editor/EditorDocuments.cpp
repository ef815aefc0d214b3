// The open files: records and their controls, opening, new files, adopting a finished file,
// switching, the control state and the posted workspace-copied message.
#include "EditorDocuments.h"

#include "Mp3OpenCheck.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>

#include <filesystem>
#include <system_error>

#include "AppBusy.h"
#include "CodeTables.h"
#include "DiskSpace.h"
#include "EditorLogic.h"
#include "EditorWindow.h"
#include "ErrorMessage.h"
#include "FileJobs.h"
#include "PostedMessages.h"
#include "ResultCodes.h"
#include "StatusBarText.h"
#include "Artwork.h"
#include "TempFiles.h"
#include "WaveFile.h"
#include "Mp3ToWaveForm.h"
#include "Mp3Wav.h"
#include "VendorPages.h"
#include "display/Overview.h"
#include "display/WaveDisplay.h"
#include "widgets/ARL32RectBtnEx.h"

using arl::TARL32Overview;
using arl::TARL32WaveDisplay;
namespace ed = arl::editor;
namespace fs = std::filesystem;
using arl::editor::Q;

namespace {

// Shown by OpenFile when the work folder's free space is unknown or smaller than the estimated
// need. The open then returns 104, and OpenWithDialog stops opening the remaining chosen files on
// that code.
const char* const kNoSpaceText =
    "Warning : There is not enough free space on your temporary drive. It is recommended to make more free space "
    "available, and try again.?";

}  // namespace

// The work folder starts as the system temp folder and is handed to the engine before any temp
// file or record can be made.
TEditorDocuments::TEditorDocuments(IEditorWindow& window) : QObject(window.Widget()), window_(window), peaks_(window) {
  workFolder_ = arl::SystemTempFolder();
  arl::engine::SetTempPath(workFolder_.c_str());
  arl::engine::AudioEditSetUndoRedo(0);
  // A QActionGroup is exclusive by default, so checking one file's Window item unchecks the
  // others.
  windowGroup_ = new QActionGroup(this);
  RebuildRecentMenu();
}

// Teardown runs in this order. Pending peak writes and housekeeping finish first, and the engine
// stops posting to the window. Each workspace copy is then marked Cancelled and joined, so no copy
// thread is still running when the temp files below are removed.
TEditorDocuments::~TEditorDocuments() {
  peaks_.WaitForPeakFiles();
  peaks_.WaitForHousekeeping();
  arl::engine::SetCallbackWindow(nullptr);
  for (auto& job : workspaceJobs_) {
    job->job.state = arl::JobState::Cancelled;
    if (job->thread.joinable()) job->thread.join();
  }
  for (auto& record : files_) {
    // Each of a record's workspace, undo and redo files is removed together with its companion
    // whose extension is swapped to vtp.
    for (const std::string* f : {&record->WorkspaceFile, &record->UndoFile, &record->RedoFile}) {
      arl::editor::RemoveFile(arl::SwapExtension(*f, "vtp"));
      arl::editor::RemoveFile(*f);
    }
  }
  // The engine's clipboard is a file in the work folder; it goes with the editor.
  arl::engine::AudioEngineShutdown();
}

// The filter only notes which file button a context menu was asked for. QObject::eventFilter
// returns false, so the button still opens its pop-up menu.
bool TEditorDocuments::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ContextMenu) {
    if (auto* button = qobject_cast<TARL32RectBtnEx*>(watched)) popupButton_ = button;  // a file button
  }
  return QObject::eventFilter(watched, event);
}

// Only temp files made from now on go to the new folder. Open records keep the workspace, undo and
// redo files they already have.
void TEditorDocuments::SetWorkFolder(const std::string& folder) {
  workFolder_ = folder;
  arl::engine::SetTempPath(folder.c_str());
}

std::string TEditorDocuments::NewTempFile() const { return arl::CreateTempFile(workFolder_, arl::kTempPrefixEditor); }

// This is a linear search by pointer. It gives -1 when no file is current.
int TEditorDocuments::CurrentIndex() const {
  for (std::size_t i = 0; i < files_.size(); ++i)
    if (files_[i].get() == current_) return static_cast<int>(i);
  return -1;
}

// Returns nullptr when no open record has the ID, for example after that file was closed.
TLoadedFilesInfoStruct* TEditorDocuments::FindById(uint32_t id) const {
  for (const auto& r : files_)
    if (r->ID == id) return r.get();
  return nullptr;
}

// ---- records and controls ---------------------------------------------------------------------

TLoadedFilesInfoStruct* TEditorDocuments::CreateRecord(const std::string& path, std::string*) {
  // The ID comes from SmallestFreeId over the IDs in use and the record count. It names the
  // record's controls, so ID 3 gives WaveDisplay3, Overview3 and FileButton3. files_ owns the
  // record, and the returned pointer stays valid until DestroyRecord erases it, even when the
  // vector grows.
  auto record = std::make_unique<TLoadedFilesInfoStruct>();
  std::vector<uint32_t> used;
  for (const auto& r : files_) used.push_back(r->ID);
  record->ID = ed::SmallestFreeId(used, files_.size());
  record->Path = path;
  files_.push_back(std::move(record));
  return files_.back().get();
}

// Every handler captures the raw record pointer r, which stays valid because files_ holds
// unique_ptrs. Display and overview signals reach the hooks only while r is current, so a hidden
// file's events are dropped.
bool TEditorDocuments::CreateControls(TLoadedFilesInfoStruct& record) {
  QWidget* base = window_.Control("WaveformBase");
  QWidget* overviewBase = window_.Control("OverviewBase");
  // The display sits beside the WaveformBase placeholder with the same geometry. It stays hidden
  // until MakeCurrent shows it and hides the placeholder.
  record.Display = new TARL32WaveDisplay(base->parentWidget());
  record.Display->setObjectName(QStringLiteral("WaveDisplay%1").arg(record.ID));
  record.Display->setGeometry(base->geometry());
  record.Display->hide();
  record.Overview = new TARL32Overview(overviewBase);
  record.Overview->setObjectName(QStringLiteral("Overview%1").arg(record.ID));
  record.Overview->setGeometry(0, 0, overviewBase->width(), overviewBase->height());
  record.Overview->SetEnableMouseSupport(false);
  record.Overview->SetEnableKeyboardSupport(false);
  record.Overview->SetShowCaret(false);
  record.Overview->hide();
  TLoadedFilesInfoStruct* r = &record;
  connect(record.Display, &TARL32WaveDisplay::OnSelection, this, [this, r](quint32 s, quint32 e) {
    if (r == current_) hooks_.selectionChanged(s, e);
  });
  connect(record.Display, &TARL32WaveDisplay::OnCaretPositionChange, this, [this, r] {
    if (r == current_) hooks_.caretChanged();
  });
  connect(record.Overview, &TARL32Overview::OnFramePosSizeChange, this, [this, r] {
    if (r == current_) hooks_.overviewFrameChanged();
  });

  const QString name = Q(arl::FileNameOnly(record.Path));
  QMenu* window = window_.Menu("WindowMenu");
  record.WindowItem = window->addAction(name);
  record.WindowItem->setCheckable(true);
  windowGroup_->addAction(record.WindowItem);
  connect(record.WindowItem, &QAction::triggered, this, [this, r] {
    // The exclusive group has already moved the check to the clicked item. While recording, or
    // when r is already current, the current file's item is checked again and nothing switches.
    if (window_.IsRecording || r == current_) {
      if (current_ != nullptr && current_->WindowItem != nullptr) current_->WindowItem->setChecked(true);
      return;
    }
    hooks_.stopPlayback();
    // r's index is looked up at click time because indices shift as files close.
    for (std::size_t i = 0; i < files_.size(); ++i)
      if (files_[i].get() == r) SelectFile(static_cast<int>(i), false);
  });

  record.Button = new TARL32RectBtnEx(window_.Control("ButtonBarPanel"));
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
  // All file buttons share one pop-up menu. The event filter installed next records which button
  // opened it, so PopupFile can find its file.
  record.Button->SetPopupMenu(window_.Menu("WavefileButtonsPopupMenu"));
  record.Button->installEventFilter(this);
  record.Button->hide();
  // A toggle button flips its own state when clicked, so each early return puts it back. While
  // recording it is down only for the current file, and the current file's button stays down.
  connect(record.Button, &TARL32RectBtnEx::clicked, this, [this, r] {
    if (window_.IsRecording) {
      r->Button->SetDown(r == current_);
      return;
    }
    if (r == current_) {
      r->Button->SetDown(true);
      return;
    }
    hooks_.stopPlayback();
    for (std::size_t i = 0; i < files_.size(); ++i)
      if (files_[i].get() == r) SelectFile(static_cast<int>(i), false);
    // After a switch to a file with zero duration, the export menu item is disabled on top of what
    // RefreshControlState set.
    if (current_ != nullptr && current_->Info.durationMs == 0) window_.SetItem("FileExportMenu", false);
  });
  hooks_.controlsCreated();
  return true;
}

// current_ is cleared first when the current file is closed, so it never points at an erased
// record. The record's temp files stay on disk; OpenFile's undo removes them before it calls this.
void TEditorDocuments::DestroyRecord(std::size_t index) {
  TLoadedFilesInfoStruct* record = files_[index].get();
  if (record == current_) current_ = nullptr;
  delete record->Display;
  delete record->Overview;
  delete record->Button;
  if (record->WindowItem != nullptr) {
    windowGroup_->removeAction(record->WindowItem);
    window_.Menu("WindowMenu")->removeAction(record->WindowItem);
    delete record->WindowItem;
  }
  files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Switching demotes the old file: its display and overview are hidden, its caption loses bold and
// its button goes up. Passing nullptr leaves no file current and shows nothing. A non-null record
// must already have all four controls, because they are used without checks.
void TEditorDocuments::MakeCurrent(TLoadedFilesInfoStruct* record) {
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
  window_.Control("WaveformBase")->hide();
  // The display takes focus only while the window is visible.
  if (window_.Widget()->isVisible()) record->Display->setFocus();
  hooks_.showCurrent();  // read-outs, time scale, overview frame and status bar
  UpdateCaption();
}

void TEditorDocuments::UpdateCaption() {
  QString title = QString::fromLatin1(arl::kAppTitle);
  if (current_ != nullptr) {
    title += QStringLiteral(": ") + Q(arl::FileNameOnly(current_->Path));
    // For example, the title becomes "<title>: song.wav (Read Only)" while WorkspaceState is 2.
    if (current_->WorkspaceState == 2) title += QStringLiteral(" (Read Only)");
  }
  window_.Widget()->setWindowTitle(title);
}

void TEditorDocuments::LayoutButtons() {
  QWidget* strip = window_.Control("ButtonBarPanel");
  const int count = static_cast<int>(files_.size());
  if (count == 0) return;
  // Buttons are 162 pixels wide while they fit. In a 600-pixel strip, 3 files need 486 pixels and
  // keep 162 each, while 4 files would need 648, so each gets 600/4 = 150.
  const int width = count * 162 < strip->width() ? 162 : strip->width() / count;
  for (int i = 0; i < count; ++i) {
    TARL32RectBtnEx* b = files_[static_cast<std::size_t>(i)]->Button;
    b->setGeometry(i * width, 1, width, strip->height() - 1);
    // The tag property holds each button's current index in files_.
    b->setProperty("tag", i);
    b->show();
  }
}

void TEditorDocuments::UpdateStatus() {
  if (current_ == nullptr) {
    window_.UpdateStatusBar(QString(), 0, true, 0, 0, 0);
    return;
  }
  window_.UpdateStatusBar(Q(current_->Path), current_->Info.durationMs, false, current_->Info.channels,
                        current_->Info.bitsPerSample, current_->Info.sampleRate);
}

// ---- opening ----------------------------------------------------------------------------------

int TEditorDocuments::OpenFile(const std::string& path) {
  // An empty path is a success that opens nothing. A path that is already open is only switched
  // to.
  if (path.empty()) return arl::kOk;
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    arl::ShowErrorMessage(184, {path});
    return 184;
  }
  for (std::size_t i = 0; i < files_.size(); ++i)
    if (ed::SamePath(files_[i]->Path, path)) return SelectFile(static_cast<int>(i), false);

  const bool mp3 = QFileInfo(Q(path)).suffix().toLower() == QLatin1String("mp3");
  uint64_t needed = fs::file_size(path, ec);
  if (ec) {
    arl::ShowErrorMessage(184, {path});
    return 184;
  }
  uint32_t bitRate = 0;
  if (mp3) {
    // A bit rate of zero or less becomes 0. An MP3 needs room for its decoded estimate; a WAV
    // needs its own size, since its workspace is a copy.
    const int kbps = arl::mp3wav::GetBitRateOfMp3File(path.c_str());
    bitRate = kbps > 0 ? static_cast<uint32_t>(kbps) : 0;
    needed = ed::Mp3DecodedSizeEstimate(needed, bitRate);
  }
  // Free space that cannot be read counts as too little.
  const auto free = arl::FreeDiskSpace(workFolder_);
  if (!free || *free < needed) {
    arl::ShowText(kNoSpaceText, arl::kAppTitle, arl::PromptIcon::None, arl::PromptButtons::Ok);
    return 104;
  }

  // Each failure after this point runs undo and sets current_ back to previous.
  TLoadedFilesInfoStruct* previous = current_;
  TLoadedFilesInfoStruct* record = CreateRecord(path, nullptr);
  // undo finds the record by pointer, deletes its three temp files and destroys the record along
  // with any controls it has.
  auto undo = [this, record] {
    for (std::size_t i = 0; i < files_.size(); ++i)
      if (files_[i].get() == record) {
        for (const std::string* f : {&record->WorkspaceFile, &record->UndoFile, &record->RedoFile}) arl::editor::RemoveFile(*f);
        DestroyRecord(i);
        break;
      }
  };
  record->WorkspaceFile = NewTempFile();
  record->UndoFile = NewTempFile();
  record->RedoFile = NewTempFile();
  // An empty name from any of the three temp-file requests fails the open.
  if (record->WorkspaceFile.empty() || record->UndoFile.empty() || record->RedoFile.empty()) {
    undo();
    arl::ShowErrorMessage(160);
    return 160;
  }
  if (mp3) {
    // A missing decoder is offered for download; a file it cannot read is reported as such.
    if (const int c = arl::CheckMp3ForOpening(path); c != 0) {
      undo();
      return c;
    }
    Tmp3towaveForm decoder(window_.Widget());
    // The decoder writes into the workspace file. Its error code is returned as it is, with no
    // message shown here.
    const int decoded = decoder.DecodeMp3(path, record->WorkspaceFile, "Veltrane Auralith MP3 To Wave Conversion");
    if (decoded != 0) {
      undo();
      return decoded;
    }
    record->Mp3BitRate = bitRate;
  }
  record->ModificationState = 2;
  // FileType 2 marks an MP3 and 1 anything else. ReadSongTags receives this value later.
  record->FileType = mp3 ? 2 : 1;
  CreateControls(*record);
  // An MP3 file is shown from its decoded workspace; a WAV file from the user's file until its
  // workspace copy is ready.
  const std::string shown = mp3 ? record->WorkspaceFile : path;

  // Peaks are built for the shown file. When it has samples, the waveform is drawn at the
  // display's maximum zoom level from position 0, and a drawing error is shown and fails the open.
  int code = peaks_.BuildPeaks(record->Display, shown, true, QStringLiteral("Building Peaks..."), true);
  if (code == 0 && record->Display->TotalSamples() > 0) {
    code = record->Display->DrawWaveform(record->Display->MaxZoomLevel(), 0);
    if (code != 0) ed::ShowDisplayError(code);
  }
  if (code == 0) code = peaks_.ShowOverview(*record, shown, true);
  if (code != 0) {
    undo();
    current_ = previous;
    return code;
  }
  // An MP3 workspace is ready at once and gets WorkspaceState 3. A WAV gets 1 while the background
  // copy started next fills its workspace.
  record->WorkspaceState = mp3 ? 3 : 1;
  code = mp3 ? 0 : StartWorkspaceCopy(*record, path);
  if (code != 0) {
    undo();
    current_ = previous;
    arl::ShowErrorMessage(code);
    return code;
  }
  code = peaks_.ReadInfo(*record, shown, true);
  if (code != 0) {
    // The copy is cancelled before undo deletes the workspace file it writes to.
    CancelWorkspaceCopy(*record);
    undo();
    current_ = previous;
    return code;
  }
  record->Tags = arl::ReadSongTags(path, record->FileType);
  MakeCurrent(record);
  LayoutButtons();
  window_.SetControlState(12);
  // A newly opened file starts with an empty 0..0 selection. Paste follows whether the engine's
  // clipboard holds anything.
  hooks_.selectionChanged(0, 0);
  window_.SetItem("EditPasteMenu", arl::engine::AudioEditCanPaste() != 0);
  AddRecent(path);
  window_.SetItem("songInfoMenu", true);
  window_.SetItem("songInfoButton", true);
  return arl::kOk;
}

void TEditorDocuments::OpenWithDialog() {
  // Nothing opens while recording. The chosen paths open in order, and lastOk reflects only the
  // last one.
  if (window_.IsRecording) return;
  arl::AppBusyScope busy;
  arl::FileDialogRequest request;
  request.kind = arl::FileDialogKind::OpenFiles;
  request.title = "Open";
  request.filter = "Wave Files (*.wav);;MP3 Files (*.mp3);;All Supported Media Types (*.mp3 *.wav)";
  const arl::FileDialogAnswer answer = arl::Prompts().FileDialog(request);
  if (!answer.accepted) return;
  hooks_.stopPlayback();
  TLoadedFilesInfoStruct* previous = current_;
  bool lastOk = false;
  for (const std::string& path : answer.paths) {
    const int code = OpenFile(path);
    lastOk = code == arl::kOk;
    if (!lastOk) {
      // After a failure, the file that was current before the dialog is shown again.
      if (previous != nullptr && previous != current_) MakeCurrent(previous);
      if (code == 104) break;
    }
  }
  // The placeholder is hidden only when the last path opened.
  if (lastOk) window_.Control("WaveformBase")->hide();
}

int TEditorDocuments::SelectFile(int index, bool rebuild) {
  // An out-of-range index shows message 143 and returns it.
  if (index < 0 || index >= static_cast<int>(files_.size())) {
    arl::ShowErrorMessage(143);
    return 143;
  }
  TLoadedFilesInfoStruct& record = *files_[static_cast<std::size_t>(index)];
  if (rebuild) {
    // With rebuild, peaks and info are re-read from the workspace file first. A failure returns
    // before the switch, so the current file stays as it was.
    int code = peaks_.RebuildViews(record, true, false);
    if (code == 0) code = peaks_.ReadInfo(record, record.WorkspaceFile, true);
    if (code != 0) return code;
  }
  MakeCurrent(&record);
  RefreshControlState();
  return arl::kOk;
}

// With no file current, control state 1 is set and nothing else. A selection exists when its start
// and end differ. ModificationState 1 enables both Save and Revert, and 2 sets neither. Any other
// value gives state 2 for an empty file, with no duration and no samples; otherwise it enables
// Save but not Revert.
void TEditorDocuments::RefreshControlState() {
  if (current_ == nullptr) {
    window_.SetControlState(1);
    return;
  }
  const bool hasSelection = current_->Display->SelectionStartPos() != current_->Display->SelectionEndPos();
  // Undo and Redo are enabled only while their files are non-empty. This is skipped for
  // ModificationState 2.
  auto history = [this] {
    window_.SetItem("EditUndoMenu", ed::FileSizeOf(current_->UndoFile) > 0);
    window_.SetItem("EditRedoMenu", ed::FileSizeOf(current_->RedoFile) > 0);
    window_.SetItem("EditPasteMenu", arl::engine::AudioEditCanPaste() != 0);
  };
  switch (current_->ModificationState) {
    case 2:
      window_.SetControlState(3);
      window_.SetControlState(hasSelection ? 10 : 11);
      break;
    case 1:
      window_.SetControlState(3);
      window_.SetItem("FileSaveMenu", true);
      window_.SetItem("FileRevertMenu", true);
      window_.SetControlState(hasSelection ? 10 : 11);
      history();
      break;
    default:
      if (current_->Info.durationMs == 0 && current_->Display->TotalSamples() == 0) {
        window_.SetControlState(2);
        history();
      } else {
        window_.SetControlState(3);
        window_.SetItem("FileSaveMenu", true);
        window_.SetItem("FileRevertMenu", false);
        window_.SetControlState(hasSelection ? 10 : 11);
        history();
      }
      break;
  }
}

// Falls back to the current file when no button was right-clicked, when the QPointer was nulled
// because the button was destroyed, or when no record owns that button.
TLoadedFilesInfoStruct* TEditorDocuments::PopupFile() const {
  if (popupButton_ != nullptr) {
    for (const auto& r : files_)
      if (r->Button == popupButton_.data()) return r.get();
  }
  return current_;
}

// ---- posted messages --------------------------------------------------------------------------

bool TEditorDocuments::HandleEvent(QEvent* event) {
  if (event->type() == arl::MessageEventType(arl::kMsgWorkspaceCopied)) {
    // wParam carries the copy job's serial. An event whose serial matches no job is still consumed
    // and returns true.
    const auto serial = static_cast<uint64_t>(static_cast<arl::TArlMessage*>(event)->wParam());
    for (const auto& job : workspaceJobs_)
      if (job->serial == serial) {
        WorkspaceCopied(job.get());
        break;
      }
    return true;
  }
  return false;
}
