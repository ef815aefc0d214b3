// The Rip window's contents: drive list, artist and album boxes, the track list, audition, the
// ripping method and the rip command, with the CD information lookup and its busy indicator.
// The window (TCDRipForm) places this panel under its window-switch buttons, adds the panel's
// lookup actions to its "CD Info. Download" menu and hands ripped files to the editor.
#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AnalogRipSession.h"
#include "CdInfoLookup.h"
#include "RecordSource.h"
#include "RipEngineCalls.h"
#include "RipRecords.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class TAnalogRippingProgressFrm;

class TCDRipPanel : public QWidget {
  Q_OBJECT
 public:
  // (file path, document name) of each ripped file, in row order.
  using HandOver = std::function<void(const std::vector<std::pair<std::string, std::string>>&)>;

  explicit TCDRipPanel(QWidget* parent = nullptr);
  ~TCDRipPanel() override;

  void SetHandOver(HandOver handOver) { handOver_ = std::move(handOver); }
  // Rip to the burn list: the CD writer check run first, the burn list's add-file operation
  // (path, ripped-file flag) and the switch to the Burn window after a run that was not cancelled.
  void SetBurnHandOver(std::function<bool()> writerCheck, std::function<bool(const std::string&, bool)> addFile,
                       std::function<void()> showBurnWindow) {
    writerCheck_ = std::move(writerCheck);
    addToBurnList_ = std::move(addFile);
    showBurnWindow_ = std::move(showBurnWindow);
  }
  // Deletes every existing file a track record names (after a burn with "Delete Ripped Files").
  void DeleteRippedTrackFiles();
  // Where the work folder comes from (Preferences); the system's temporary folder without it.
  void SetWorkFolderSource(std::function<std::string()> source) { workFolderSource_ = std::move(source); }
  // The free bytes of the work folder's volume (default: the file system's answer).
  void SetFreeSpaceSource(std::function<std::optional<uint64_t>(const std::string&)> source) {
    freeSpaceSource_ = std::move(source);
  }

  // The window was shown / is being closed / is being left for another window.
  void WindowShown();
  void WindowClosing();
  void RememberDrive();

  bool EngineReady() const { return engine_.ready(); }
  bool UsesRippingEngine() const { return engine_.ripping(); }
  bool RipRunning() const { return ripping_; }
  bool AnalogSelected() const;
  const arl::analog::RecordSource& RecSource() const { return recordSource_; }
  // The analog rip's dialog while it is shown (nullptr otherwise).
  TAnalogRippingProgressFrm* AnalogDialog() const { return analogDialog_; }
  bool ListingRunning() const { return listing_; }
  bool LookupRunning() const { return job_ != nullptr; }
  const std::string& TocString() const { return toc_; }
  const std::vector<TTRACKINFO>& Tracks() const { return tracks_; }
  const TCDDBinfo* DriveRecord() const;
  const std::string& WorkFolder() const { return workFolder_; }

  // Commands.
  void RefreshList();
  void LookupNow();
  void CancelLookup();
  void SetAutoLookup(bool on);
  void EditExtendedInformation();
  void ShowLookupOptions();
  void ShowLookupAbout();
  void StopAudition();
  // File > "Disc Image Folder...": the folder whose CUE sheets are listed as drives.
  void ChooseImageFolder();
  void RipToEditButtonClick();
  void RipToBurnButtonClick();
  void AuditionBitBtnClick();
  void StopBitBtnClick();

  // Controls, named as the window's parts are named.
  QComboBox* DriveListComboBox = nullptr;
  QPushButton* RefreshButton = nullptr;
  QPushButton* downloadTracksBtn = nullptr;
  QLabel* ArtistLabel = nullptr;
  QLineEdit* ArtistNameEditBox = nullptr;
  QLabel* AlbumLabel = nullptr;
  QLineEdit* AlbumNameEditBox = nullptr;
  QTreeWidget* TrackListView = nullptr;
  QPushButton* AuditionBitBtn = nullptr;
  QPushButton* StopBitBtn = nullptr;
  QPushButton* RipToEditButton = nullptr;
  QPushButton* RipToBurnButton = nullptr;
  QGroupBox* RippingMethod = nullptr;
  QRadioButton* DigitalRadio = nullptr;
  QRadioButton* AnalogRadio = nullptr;
  QComboBox* RecSourceComboBox = nullptr;
  QLabel* RecordingSourceLabel = nullptr;
  QLabel* LookupBusyLabel = nullptr;
  QProgressBar* LookupBusyBar = nullptr;
  QPushButton* LookupCancelButton = nullptr;
  QTimer CDRefreshTimer;
  // The "CD Info. Download" items the window puts in its menu.
  QAction* DownloadNowAction = nullptr;
  QAction* AutoLookupAction = nullptr;
  QAction* ExtendedInfoAction = nullptr;
  QAction* OptionsAction = nullptr;
  QAction* AboutAction = nullptr;
  QAction* ImageFolderAction = nullptr;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildControls();
  void BuildActions();
  bool HandleKey(QKeyEvent* event);
  void DeviceChange(int code);
  void EnumerateDrives();
  void AddRow(int track, int position, int32_t length);
  void SetRipButtons(bool enabled);
  void PollLookup();
  void ApplyLookup(const arl::rip::LookupOutcome& outcome);
  void ApplyDisc(const arl::rip::DiscInfo& disc);
  void ShowNotAvailable();
  int RipOneTrack(int row, const std::string& path, bool first, bool toBurn);
  void RipCommand(bool toBurn);
  int RipAnalogTrack(int row, const std::string& path, bool first, bool toBurn);
  void AnalogChosen(bool analog);
  void SetUpRecordSource();
  void RecSourceChosen(int index);
  void RipMixerChanged(int controlId);
  void ShowRecordSource();
  void CloseAnalog();
  bool CheckOutputs(const std::vector<int>& rows, bool toBurn);
  int SelectedDrive() const;
  TCDDBinfo* Record();
  void ReadWorkFolder();
  void SetBusy(bool busy);

  arl::rip::RipEngineCalls engine_;
  std::vector<TCDDBinfo> records_;
  std::vector<TTRACKINFO> tracks_;
  std::vector<TFILELISTS> rippedFiles_;
  std::string toc_;
  std::string workFolder_;
  bool ripping_ = false;
  bool listing_ = false;
  bool auditionPlaying_ = false;
  bool discChanged_ = false;
  bool continue_ = false;
  int driveCount_ = 0;
  int rememberedDrive_ = -1;
  int lookupDrive_ = -1;
  std::unique_ptr<arl::rip::CdInfoJob> job_;
  std::vector<std::unique_ptr<arl::rip::CdInfoJob>> retired_;  // cancelled jobs still ending
  QTimer lookupTimer_;
  HandOver handOver_;
  std::function<bool()> writerCheck_;
  std::function<bool(const std::string&, bool)> addToBurnList_;
  std::function<void()> showBurnWindow_;
  std::function<std::string()> workFolderSource_;
  std::function<std::optional<uint64_t>(const std::string&)> freeSpaceSource_;
  arl::analog::RecordSource recordSource_;
  std::unique_ptr<arl::analog::CdPlayback> analogCd_;
  std::unique_ptr<arl::analog::AnalogRipSession> analogSession_;
  TAnalogRippingProgressFrm* analogDialog_ = nullptr;
  bool fillingSources_ = false;
};
