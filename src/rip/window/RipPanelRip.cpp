// The Rip window's rip-to-editor command: checks, free space, the per-track digital rip with its
// progress dialog and tag, the outcome of each track and the hand-over to the editor.
#include <QApplication>
#include <QThread>
#include <QTreeWidget>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "CdEngine.h"
#include "DiskSpace.h"
#include "ErrorMessage.h"
#include "ID3v2.h"
#include "RipNames.h"
#include "RipPanel.h"
#include "RippingProgressFrm.h"
#include "TempFiles.h"

using namespace arl::rip;

namespace {

constexpr int kMsgNoFreeSpace = 201;

// The error_code overload keeps removal failures, including a missing file, from throwing; they
// are ignored.
void RemoveFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

// Whether a file can be made at `path`. An existing file is only tested for writing, never
// truncated: for a rip to the editor it is not the file the rip writes.
bool Creatable(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return access(path.c_str(), W_OK) == 0;
  // O_EXCL refuses a file that appeared after the exists check, so the probe never truncates
  // anything; the empty probe is removed at once.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  RemoveFile(path);
  return true;
}

}  // namespace

// Checks each chosen row before any rip starts. The first failing row is selected and scrolled
// into view, and false stops the whole command.
bool TCDRipPanel::CheckOutputs(const std::vector<int>& rows, bool toBurn) {
  auto focusRow = [this](int row) {
    QTreeWidgetItem* item = TrackListView->topLevelItem(row);
    TrackListView->setCurrentItem(item);
    TrackListView->scrollToItem(item);
  };
  for (int row : rows) {
    QTreeWidgetItem* item = TrackListView->topLevelItem(row);
    const std::string caption = StripCaption(item->text(0).toStdString());
    // The stripped caption is written back, so later paths built from the row use the same text.
    item->setText(0, QString::fromStdString(caption));
    const std::string path = workFolder_ + caption;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
      if (arl::AskMessage(199, {std::to_string(row + 1)}, arl::PromptIcon::Warning, arl::PromptButtons::YesNo) ==
          arl::PromptAnswer::No) {
        focusRow(row);
        return false;
      }
    }
    if (!Creatable(path)) {
      focusRow(row);
      return false;
    }
  }
  uint64_t seconds = 0;
  // Rows index tracks_ directly, so list rows and tracks_ must stay in the same order.
  for (int row : rows) seconds += static_cast<uint64_t>(tracks_[static_cast<std::size_t>(row)].Seconds);
  // An installed freeSpaceSource_ replaces the disk query. An unknown amount skips the check.
  const auto free = freeSpaceSource_ ? freeSpaceSource_(workFolder_) : arl::FreeDiskSpace(workFolder_);
  // Compared in KiB at 176400 bytes per second of CD audio: 300 seconds need 52,920,000 bytes,
  // which is 51,679 KiB.
  if (free && seconds * 176400 / 1024 > *free / 1024) {
    // The editor's rip reports it as an error, the burn list's rip in a plain box.
    if (toBurn)
      arl::AskMessage(kMsgNoFreeSpace, {}, arl::PromptIcon::None, arl::PromptButtons::Ok);
    else
      arl::ShowErrorMessage(kMsgNoFreeSpace);
    return false;
  }
  return true;
}

// The drive stays locked through either extraction and is unlocked before the tag is written.
// first and toBurn matter only to the analog rip.
int TCDRipPanel::RipOneTrack(int row, const std::string& path, bool first, bool toBurn) {
  if (AnalogSelected()) return RipAnalogTrack(row, path, first, toBurn);
  const TTRACKINFO& track = tracks_[static_cast<std::size_t>(row)];
  const std::string caption = TrackListView->topLevelItem(row)->text(0).toStdString();
  const int drive = SelectedDrive();
  int result;
  engine_.Lock(drive, true);
  // The progress dialog runs its own event loop until the extraction ends.
  if (engine_.ripping()) {
    QThread::msleep(100);
    TRippingProgressFrm dialog(window());
    result = dialog.Run(drive, track.EnginePosition, caption, path);
  } else {
    result = SaveTrackToFile(drive, track.EnginePosition, path.c_str());
  }
  engine_.Lock(drive, false);
  if (result == 0) {
    const TCDDBinfo* record = DriveRecord();
    // The slot is row + 1, capped at 100 of the 101 slots: row 0 reads slot 1, and rows 99 and up
    // all read slot 100.
    const auto slot = static_cast<std::size_t>(std::min(row + 1, 100));
    // A failed tag write only shows a message; the result stays 0, so the track still counts as
    // ripped.
    if (record && !record->Id3Blocks[slot].empty() &&
        arl::WriteId3Chunk(path, record->Id3Blocks[slot].data(), arl::kId3v2TagSize) != 0)
      arl::ShowErrorMessage(480);
  }
  return result;
}

void TCDRipPanel::RipToEditButtonClick() { RipCommand(false); }

void TCDRipPanel::RipToBurnButtonClick() { RipCommand(true); }

void TCDRipPanel::DeleteRippedTrackFiles() {
  for (const TTRACKINFO& track : tracks_)
    if (track.Ripped && !track.FilePath.empty()) RemoveFile(track.FilePath);
}

void TCDRipPanel::RipCommand(bool toBurn) {
  StopAudition();
  // ripping_ blocks a second command, even one started from the progress dialog's event loop.
  // Running clears it on every return below.
  if (ripping_) return;
  ripping_ = true;
  continue_ = true;
  if (!toBurn) rippedFiles_.clear();
  struct Running {
    bool& flag;
    ~Running() { flag = false; }
  } running{ripping_};
  if (!engine_.ready()) return;
  if (toBurn && writerCheck_ && !writerCheck_()) return;
  if (tracks_.empty()) {
    arl::AskMessage(200, {}, arl::PromptIcon::None, arl::PromptButtons::Ok);
    return;
  }
  std::vector<int> rows;
  for (int r = 0; r < TrackListView->topLevelItemCount(); ++r)
    if (TrackListView->topLevelItem(r)->checkState(0) == Qt::Checked) rows.push_back(r);
  // With nothing ticked, the current row, or else the first row, is ticked and ripped alone.
  if (rows.empty()) {
    QTreeWidgetItem* item = TrackListView->currentItem() ? TrackListView->currentItem() : TrackListView->topLevelItem(0);
    item->setCheckState(0, Qt::Checked);
    rows.push_back(TrackListView->indexOfTopLevelItem(item));
  }
  if (!CheckOutputs(rows, toBurn)) return;
  bool handOver = true;
  bool first = true;
  for (int row : rows) {
    if (!continue_) break;
    std::string path;
    if (toBurn) {
      path = WithWavExtension(workFolder_ + TrackListView->topLevelItem(row)->text(0).toStdString());
    } else {
      // A temporary file that cannot be made stops the loop and blocks the hand-over.
      path = arl::CreateTempFile(workFolder_, arl::kTempPrefixEditor);
      if (path.empty()) {
        arl::ShowErrorMessage(196, {int64_t{3}});
        handOver = false;
        break;
      }
      path = WithWavExtension(path);
    }
    const int result = RipOneTrack(row, path, first, toBurn);
    first = false;
    // A burn track is marked Ripped with its path, so DeleteRippedTrackFiles can remove it later.
    // An editor track is only collected for the hand-over.
    if (result == 0) {
      if (toBurn) {
        if (addToBurnList_) addToBurnList_(path, true);
        TTRACKINFO& track = tracks_[static_cast<std::size_t>(row)];
        track.Ripped = true;
        track.FilePath = path;
      } else {
        rippedFiles_.push_back({path, row});
      }
    } else if (result == 5 || result == 10) {
      // A cancelled track goes, and so does a recording of the editor rip that was left without
      // keeping it (a burn-list track left by "&Edit Ripped Info" is open in the editor).
      if (result == 5 || !toBurn) RemoveFile(path);
      if (toBurn) continue_ = false;
      break;
    } else if (result == 6) {
      RemoveFile(path);
      arl::ShowErrorMessage(195);
    } else {
      RemoveFile(path);
      arl::ShowErrorMessage(196, {int64_t{result}});
      handOver = false;  // files ripped so far stay in the work folder
      if (toBurn) continue_ = false;
      break;
    }
  }
  // The burn window opens only while continue_ is still set. A cancelled or failed track clears
  // it; an unreadable one does not.
  if (toBurn) {
    if (continue_ && showBurnWindow_) {
      RememberDrive();
      showBurnWindow_();
    }
    return;
  }
  // A cancelled editor rip keeps handOver set, so tracks finished before the cancel are still
  // handed over with the captions their rows show now.
  if (handOver && !rippedFiles_.empty() && handOver_) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const TFILELISTS& f : rippedFiles_)
      files.emplace_back(f.FilePath, TrackListView->topLevelItem(f.RowIndex)->text(0).toStdString());
    handOver_(files);
  }
  rippedFiles_.clear();
}
