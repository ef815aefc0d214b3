// The editor's open files and everything done to them: the per-file record with its display,
// overview, file button and Window item; New, Open, Close, Save, Save As and Revert; the
// workspace copy on a worker; peak building; the editing commands with undo and redo; the view
// (zoom, scroll, read-outs, overview frame) and the transport. TMainForm owns one instance and
// forwards its menus, buttons and posted messages here.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AudioEngine.h"
#include "EditorLogic.h"
#include "Job.h"
#include "SerialWorker.h"
#include "RecSettingsLogic.h"
#include "SongTags.h"
#include "WaveFormat.h"

class QAction;
class QEvent;
class QLineEdit;
class TARL32RectBtnEx;
class TMainForm;
class TRecSettingsForm;
class TWmatoWaveForm;
namespace arl {
class PreferencesLogic;
class TARL32WaveDisplay;
class TARL32Overview;
class TARL32Scale;
}  // namespace arl

// One open file.
struct TLoadedFilesInfoStruct {
  uint32_t ID = 0;
  arl::engine::AudioFileInfo Info{};  // bits, channels, duration (ms), rate
  std::string Path;                   // the user's file, or "UntitledN.wav"
  std::string WorkspaceFile, UndoFile, RedoFile;
  int ModificationState = 2;  // 1 modified, 2 unchanged, 3 new
  int WorkspaceState = 3;     // 1 copy running, 2 read-only, 3 ready
  arl::WaveFormat Format;
  arl::TARL32WaveDisplay* Display = nullptr;
  arl::TARL32Overview* Overview = nullptr;
  TARL32RectBtnEx* Button = nullptr;
  QAction* WindowItem = nullptr;
  int FileType = 1;  // 1 WAV, 2 MP3
  uint32_t Mp3BitRate = 0;
  arl::SongTags Tags;  // the file's ID3v2 and ID3v1 tag objects (either, both or none)
  bool SongInfoChanged = false;  // edited in the song-information dialog since the last save
};

class TEditorFiles : public QObject {
  Q_OBJECT
 public:
  explicit TEditorFiles(TMainForm& form);
  ~TEditorFiles() override;

  // ---- loaded files ----
  int OpenFile(const std::string& path);
  int FileNew();
  int SelectFile(int index, bool rebuild);
  int CloseFile(int index);
  // Closes every file, the last first; false when a save prompt was cancelled.
  bool CloseAll();
  int SaveFile(TLoadedFilesInfoStruct& record, int mode);  // 1 Save, 2 Save As
  int AdoptFile(const std::string& waveFile, const std::string& displayName);
  // The song-information dialog for the current file (menu item and status-bar button).
  void EditSongInfo();
  bool EnsureEditable(bool wait);
  // Copies `source` over `destination` (a new file in its folder, renamed over it when complete)
  // under the progress dialog; `finish`, when given, runs on the finished copy before the rename
  // and a non-zero result of it leaves `destination` untouched too.
  int CopyWithProgress(const std::string& source, const std::string& destination, const QString& caption,
                       const std::function<int(const std::string&)>& finish = {});
  void RefreshControlState();
  std::string NewTempFile() const;
  // Returns when every peak file asked for so far has been written (they are written in the
  // background).
  void WaitForPeakFiles() { peakWrites_.Wait(); }

  // ---- editing ----
  void Cut(bool toFile);
  void Copy(bool toFile);
  void Paste();
  void Clear();
  void Crop();
  void Undo();
  void Redo();
  void SelectAll();
  void SelectNone();

  // ---- view ----
  void ZoomIn();
  void ZoomOut();
  void ZoomToSelection();
  void ZoomToExtents();
  void ScrollLeft();
  void ScrollRight();
  void SetPositionDisplayMode(int mode);
  void ShowPosition(uint64_t value, int unit);
  void ShowSelectionEnd(uint64_t value, int unit, int end);
  uint64_t ReadPosition(int unit) const;
  void SyncScale();
  void SyncOverviewFrame();
  void OpenPositionEdit(int which);  // 0 position, 1 start, 2 end
  void ApplyPositionEdit(int which);
  void CloseEdits();

  // ---- transport ----
  void Play(bool fromStart);
  void StartPlayback(uint32_t first, uint32_t last);
  void Stop();
  void StopPlayback();
  void Pause();
  void Forward();
  void Rewind();
  void GoToStart();
  void GoToEnd();
  void MeteringTick();
  // Mixer start-up with the preferred devices (-1: the server's defaults): 0, 194 without
  // output devices, or the mixer code shown. StopMixer releases it (also on destruction).
  int StartMixer(int inputDevice, int outputDevice);
  // The same with the devices chosen in the preferences, when there are preferences.
  int StartMixerWithPreferences();
  void StopMixer();
  void NextRecordSource();
  void ReadPlaybackBars();
  void ReadRecordBars();
  const std::vector<std::string>& RecordSourceNames() const { return recordSourceNames_; }
  void Record();
  void StopRecording();
  // The input level test (metering without recording) and the preference that keeps it running.
  void StartLevelTest();
  void StopLevelTest();
  bool AlwaysTestLevels() const;
  // The preferences of this run (not owned); without them the stored settings are read directly.
  void SetPreferences(arl::PreferencesLogic* preferences) { preferences_ = preferences; }
  // "Preferences...": the dialog, then the level test and the devices follow what was chosen.
  void EditPreferences();
  // The recording format chosen in "Choose Format" (the defaults before that dialog exists).
  arl::RecordingFormat RecordingFormatChoice() const;
  // Shows "Choose Format"; true with the chosen format when it closed with OK.
  bool ChooseRecordingFormat(arl::RecordingFormat& format);
  // The format button: a new file that has no samples yet takes the chosen format.
  void RecordingFormatButton();
  // The file whose button was last right-clicked (the button pop-up menu acts on it).
  TLoadedFilesInfoStruct* PopupFile() const;

  // ---- the window's hooks ----
  bool HandleEvent(QEvent* event);
  void Layout();
  void ApplyColors();
  uint32_t CurrentZoom() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 public:
  void UpdateStatus();

  // ---- state ----
  TLoadedFilesInfoStruct* CurrentFile() const { return current_; }
  int CurrentIndex() const;
  const std::vector<std::unique_ptr<TLoadedFilesInfoStruct>>& LoadedFiles() const { return files_; }
  std::vector<std::string> RecentFiles() const;
  void SetWorkFolder(const std::string& folder);
  const std::string& WorkFolder() const { return workFolder_; }
  arl::TARL32Scale* Scale() const { return scale_; }
  int UntitledCount = 0;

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
  void LayoutButtons();
  void RebuildRecentMenu();
  void AddRecent(const std::string& path);
  void UpdateCaption();
  int ReadInfo(TLoadedFilesInfoStruct& record, const std::string& file, bool show);
  int BuildPeaks(arl::TARL32WaveDisplay* control, const std::string& file, bool cacheAllowed, const QString& caption,
                 bool open);
  int RebuildViews(TLoadedFilesInfoStruct& record, bool keepZoom, bool open);
  // Loads `file` into the overview with the waveform's peaks (built only when it has none) and
  // draws the whole file.
  int ShowOverview(TLoadedFilesInfoStruct& record, const std::string& file, bool cacheAllowed);
  // Writes the peaks `control` shows to `path` in the background; `stamp` becomes the file's time.
  // Deletes a file (nothing for ""): its name goes now, its space is given back in the
  // background (large files take a while to go).
  void DeleteLater(const std::string& path);
  void SavePeaksLater(const arl::TARL32WaveDisplay& control, const std::string& path,
                      std::optional<std::filesystem::file_time_type> stamp = std::nullopt);
  int StartWorkspaceCopy(TLoadedFilesInfoStruct& record, const std::string& source);
  void WorkspaceCopied(WorkspaceJob* job);
  void CancelWorkspaceCopy(TLoadedFilesInfoStruct& record);
  WorkspaceJob* JobFor(uint32_t fileId) const;
  void ForgetJob(WorkspaceJob* job);
  void PointAtWorkspace(TLoadedFilesInfoStruct& record);
  int RunEngineEdit(const std::function<int(arl::engine::EditHandle*)>& operation, const QString& caption);
  // An engine operation over the selection [lo, hi) of the workspace into a new file `output`.
  using SelectionEdit = std::function<int(const std::string& workspace, uint32_t lo, uint32_t hi,
                                          arl::engine::EditHandle* handle, const std::string& output)>;
  // Runs it under the progress dialog and, when it succeeds, makes its output the workspace.
  void EditSelectionInto(const SelectionEdit& operation, const QString& caption, bool removesRange);
  bool EditAllowed() const;
  // The start of every selection command, after EditAllowed: the workspace made editable (waiting
  // for its copy) and the selection, low end first; false when either is missing.
  bool EditableSelection(uint32_t& lo, uint32_t& hi);
  bool ApplyEditResult(const std::string& output, bool removeRange, uint32_t from, uint32_t to, uint32_t caret);
  void AfterUndoRedo(uint64_t position);
  // Undo (true) or redo (false): swaps the workspace with the undo or redo file.
  void SwapUndoRedo(bool undo);
  void SelectionChanged(quint32 start, quint32 end);
  void CaretChanged();
  void OverviewFrameChanged();
  void SetZoomAndFirst(uint32_t zoom, uint32_t first);
  void ResetLevels();
  QLineEdit* EditBox(int which) const;
  arl::editor::Rate ConversionFormat() const;
  void ShowDisplayError(int code);
  TLoadedFilesInfoStruct* FindById(uint32_t id) const;
  void SetItem(const char* name, bool enabled);

  TMainForm& form_;
  // Peak files are written here; waited for before a peak file is read, moved or removed.
  arl::SerialWorker peakWrites_;
  // Deletions of large temporary files and settings writes (synced to disk): nobody waits.
  arl::SerialWorker housekeeping_;
  mutable std::vector<std::string> recent_;  // the recent files as written (read once)
  mutable bool recentLoaded_ = false;
  std::vector<std::unique_ptr<TLoadedFilesInfoStruct>> files_;
  std::vector<std::unique_ptr<WorkspaceJob>> workspaceJobs_;
  TLoadedFilesInfoStruct* current_ = nullptr;
  arl::TARL32Scale* scale_ = nullptr;
  QTimer* playRecTimer_ = nullptr;
  QTimer* clippingTimer_ = nullptr;
  class QActionGroup* windowGroup_ = nullptr;
  uint64_t jobSerial_ = 0;
  int blinkCounter_ = 0;
  uint32_t playStartCaret_ = 0;
  TWmatoWaveForm* wmaForm_ = nullptr;
  void WriteVolume(bool recording);
  void WriteBalance(bool recording);
  std::vector<std::string> recordSourceNames_;
  bool mixerStarted_ = false;
  bool settingBars_ = false;
  bool recordInsert_ = false;       // recording into the open file
  std::string recordFile_;          // its temporary recording file
  uint32_t recordPosition_ = 0;     // the insertion position
  std::string workFolder_;
  bool isSyncingOverview_ = false;
  bool editsOpen_[3] = {false, false, false};
  int lastLeft_ = 0;
  int lastRight_ = 0;
  arl::PreferencesLogic* preferences_ = nullptr;
  std::unique_ptr<arl::RecSettingsLogic> recSettings_;  // "Choose Format", made at its first use
  std::unique_ptr<TRecSettingsForm> recSettingsForm_;
  QPointer<TARL32RectBtnEx> popupButton_;  // the file button whose pop-up menu was opened
  void ClipLightsOff();
  void ChangeMixerDevices(bool inputChanged, int input, bool outputChanged, int output);
};
