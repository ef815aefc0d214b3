// The editor's documents: the open-file records (TLoadedFilesInfoStruct) with their display,
// overview, file button and Window item, the current file, New, Open, Close, Save, Save As,
// Revert, the recent files, the workspace copy and ensure-editable, adopt-file, File > Import >
// From WMA, the exports (WMA, RealAudio, batch), Split File Into Tracks, the song information,
// and (through TEditorPeaks) peak building for a record.
// May call: the window (IEditorWindow), TEditorPeaks, the prompt seam, and the parts above it
// only through the hooks the window installs (SetHooks): nothing here includes their headers.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EditorPeaks.h"
#include "EditorRecord.h"
#include "Job.h"
#include "RecSettingsLogic.h"

class QActionGroup;
class QEvent;
class IEditorWindow;
class TBatchProcessParamSelectionForm;
class TWMAExportForm;
class TWMAExportFormForBurn;
class TWmatoWaveForm;

class TEditorDocuments : public QObject {
  Q_OBJECT
 public:
  // What the documents ask of the parts above them (the view and the transport).
  struct Hooks {
    std::function<void()> stopPlayback;
    std::function<void()> stopRecording;
    std::function<bool(arl::RecordingFormat&)> chooseRecordingFormat;  // "Choose Format"; true on OK
    // A file became current, or none is left: read-outs, time scale, overview frame, status bar.
    std::function<void()> showCurrent;
    // The current file's display: selection, caret and overview frame moved; colours for new controls.
    std::function<void(quint32, quint32)> selectionChanged;
    std::function<void()> caretChanged;
    std::function<void()> overviewFrameChanged;
    std::function<void()> controlsCreated;
  };

  explicit TEditorDocuments(IEditorWindow& window);
  ~TEditorDocuments() override;
  void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

  // ---- opening and new files ----
  int OpenFile(const std::string& path);
  // File > Open: the file dialog, then every chosen file opened.
  void OpenWithDialog();
  int FileNew();
  int AdoptFile(const std::string& waveFile, const std::string& displayName);
  // File > Import > From WMA.
  void ImportFromWma();

  // ---- exports (EditorExports.cpp) ----
  // File > Export > To WMA, File > Export > To Real Audio, File > Batch Export.
  void ExportToWma();
  void ExportToRealAudio();
  void BatchExport();
  // Tools > Split File Into Tracks.
  void SplitFileIntoTracks();
  int SelectFile(int index, bool rebuild);

  // ---- closing, saving, reverting ----
  int CloseFile(int index);
  // Closes every file, the last first; false when a save prompt was cancelled.
  bool CloseAll();
  // File > Save (1) and Save As (2) of the current file, with the menus following.
  void SaveCurrent(int mode);
  int SaveFile(TLoadedFilesInfoStruct& record, int mode);  // 1 Save, 2 Save As
  void Revert();
  // The song-information dialog for the current file (menu item and status-bar button).
  void EditSongInfo();
  // Copies `source` over `destination` (a new file in its folder, renamed over it when complete)
  // under the progress dialog; `finish`, when given, runs on the finished copy before the rename
  // and a non-zero result of it leaves `destination` untouched too.
  int CopyWithProgress(const std::string& source, const std::string& destination, const QString& caption,
                       const std::function<int(const std::string&)>& finish = {});

  // ---- the workspace ----
  // Whether the current file's workspace can be edited, waiting for its copy when `wait`.
  bool EnsureEditable(bool wait);
  std::string NewTempFile() const;
  void SetWorkFolder(const std::string& folder);
  const std::string& WorkFolder() const { return workFolder_; }
  // Peak building, the background writes and deletions.
  TEditorPeaks& Peaks() { return peaks_; }
  // Returns when every peak file asked for so far has been written.
  void WaitForPeakFiles() { peaks_.WaitForPeakFiles(); }

  // ---- state ----
  TLoadedFilesInfoStruct* CurrentFile() const { return current_; }
  int CurrentIndex() const;
  const std::vector<std::unique_ptr<TLoadedFilesInfoStruct>>& LoadedFiles() const { return files_; }
  std::vector<std::string> RecentFiles() const;
  // The file whose button was last right-clicked (the button pop-up menu acts on it).
  TLoadedFilesInfoStruct* PopupFile() const;
  // The menus and buttons that follow the current file's state; the status bar; the file buttons.
  void RefreshControlState();
  void UpdateStatus();
  void LayoutButtons();
  // The workspace-copied message ($04C9); false for any other event.
  bool HandleEvent(QEvent* event);
  int UntitledCount = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct WorkspaceJob {
    arl::Job job;
    std::string source, destination;
    uint32_t fileId = 0;
    std::thread thread;
    uint64_t serial = 0;
  };

  TLoadedFilesInfoStruct* CreateRecord(const std::string& path, std::string* error);
  bool CreateControls(TLoadedFilesInfoStruct& record);
  void DestroyRecord(std::size_t index);
  void MakeCurrent(TLoadedFilesInfoStruct* record);
  void RebuildRecentMenu();
  void AddRecent(const std::string& path);
  void UpdateCaption();
  // The file button, Window item, caption and recent files after the record got a new path.
  void ShowNewName(TLoadedFilesInfoStruct& record);
  // The file whose samples an export reads: the workspace when it is ready, else the original.
  static std::string ExportSource(const TLoadedFilesInfoStruct& record);
  int StartWorkspaceCopy(TLoadedFilesInfoStruct& record, const std::string& source);
  void WorkspaceCopied(WorkspaceJob* job);
  void CancelWorkspaceCopy(TLoadedFilesInfoStruct& record);
  WorkspaceJob* JobFor(uint32_t fileId) const;
  void ForgetJob(WorkspaceJob* job);
  TLoadedFilesInfoStruct* FindById(uint32_t id) const;

  IEditorWindow& window_;
  Hooks hooks_;
  TEditorPeaks peaks_;
  mutable std::vector<std::string> recent_;  // the recent files as written (read once)
  mutable bool recentLoaded_ = false;
  std::vector<std::unique_ptr<TLoadedFilesInfoStruct>> files_;
  std::vector<std::unique_ptr<WorkspaceJob>> workspaceJobs_;
  TLoadedFilesInfoStruct* current_ = nullptr;
  QActionGroup* windowGroup_ = nullptr;
  uint64_t jobSerial_ = 0;
  TWmatoWaveForm* wmaForm_ = nullptr;
  TWMAExportForm* wmaExportForm_ = nullptr;
  TWMAExportFormForBurn* wmaBatchForm_ = nullptr;
  TBatchProcessParamSelectionForm* batchForm_ = nullptr;
  std::string workFolder_;
  QPointer<TARL32RectBtnEx> popupButton_;  // the file button whose pop-up menu was opened
};
