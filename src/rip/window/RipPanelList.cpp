// The Rip window's drive enumeration and track listing.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>

#include "ErrorMessage.h"
#include "RipNames.h"
#include "RipPanel.h"

using namespace arl::rip;

// If the engine is not ready, the old list is left as it is. Otherwise there is one combo item and
// one record per drive, and records are numbered from 1. When a drive's description cannot be
// read, error 197 is shown but the drive is still listed as just its letter and a colon. The last
// drive is selected.
void TCDRipPanel::EnumerateDrives() {
  RipToEditButton->setEnabled(true);
  if (!engine_.ready()) return;
  DriveListComboBox->clear();
  records_.clear();
  driveCount_ = engine_.DriveCount();
  for (int d = 0; d < driveCount_; ++d) {
    char letter = 0;
    std::string description;
    if (engine_.DriveDetails(d, letter, description) != 0) arl::ShowErrorMessage(197);
    QString item = QString(QLatin1Char(letter)) + QLatin1Char(':');
    if (!description.empty()) item += QStringLiteral("  -  ") + QString::fromStdString(description);
    DriveListComboBox->addItem(item);
    TCDDBinfo record;
    record.DriveNumber = d + 1;
    records_.push_back(std::move(record));
  }
  const bool any = driveCount_ > 0;
  DownloadNowAction->setEnabled(any);
  AutoLookupAction->setEnabled(any);
  if (any) DriveListComboBox->setCurrentIndex(driveCount_ - 1);
}

void TCDRipPanel::RefreshList() {
  // The artist and album boxes are updated even when the rest of the refresh is skipped. During a
  // rip nothing more happens. During a listing only the automatic lookup is started.
  if (driveCount_ == 0 || !Record()) return;
  TCDDBinfo& record = *Record();
  toc_.clear();
  ArtistNameEditBox->setText(QString::fromStdString(record.Artist));
  AlbumNameEditBox->setText(QString::fromStdString(record.AlbumTitle));
  if (discChanged_) {
    record.DiscChanged = true;
  } else {
    record.DiscChanged = false;
    record.HasDisc = false;
  }
  if (ripping_) return;
  if (listing_) {
    if (AutoLookupAction->isChecked() && AutoLookupAction->isEnabled()) LookupNow();
    return;
  }
  // listing_ blocks nested refreshes and device changes until the track loop ends. It is cleared
  // before the automatic lookup starts.
  listing_ = true;
  tracks_.clear();
  TrackListView->clear();
  StopAudition();
  const int drive = SelectedDrive();
  // Old drives want a moment between requests; a disc image does not.
  const bool pause = !engine_.IsImageDrive(drive);
  auto settle = [pause] {
    if (pause) QThread::msleep(10);
  };
  settle();
  int tracks = 0;
  if (engine_.ripping()) {
    const int drives = engine_.DriveCount();
    settle();
    if (drives > 0) tracks = engine_.TrackCount(drive);
  } else {
    tracks = engine_.TrackCount(drive);
  }
  settle();
  int listed = 0;
  if (tracks > 0) {
    RipToEditButton->setEnabled(true);
    int32_t lastStart = 0, lastLength = 0;
    // Every track adds to the TOC, data tracks included. Only audio tracks that were read
    // successfully get a row. listed numbers those rows from 1, so data tracks at positions 0 and
    // 3 with audio at 1 and 2 give rows 1 and 2, which keep positions 1 and 2.
    for (int p = 0; p < tracks; ++p) {
      bool audio = false;
      int32_t length = 0, start = 0;
      const int rc = engine_.TrackDetails(drive, p, audio, length, start);
      settle();
      if (engine_.ripping()) {
        toc_ += TocEntry(start);
        lastStart = start;
      }
      lastLength = length;
      if (rc == 0 && audio) AddRow(++listed, p, length);
    }
    if (TrackListView->topLevelItemCount() > 0) TrackListView->setCurrentItem(TrackListView->topLevelItem(0));
    // With the CD engine, which gives no start frames, the TOC is the lead-out of a start of 0.
    toc_ += engine_.ripping() ? TocLeadOut(lastStart, lastLength) : TocLeadOut(0, lastLength);
  }
  // Lookup is offered only when at least one audio row was listed.
  DownloadNowAction->setEnabled(listed > 0);
  AutoLookupAction->setEnabled(listed > 0);
  listing_ = false;
  if (AutoLookupAction->isChecked() && AutoLookupAction->isEnabled()) LookupNow();
}

// A looked-up title is used only when information is present, the disc has not changed and the
// title is not empty. Otherwise the generic name built from the work folder's next disc number is
// used, the title is stored only for tracks below 100, and the artist and album are reset.
void TCDRipPanel::AddRow(int track, int position, int32_t length) {
  TCDDBinfo& record = *Record();
  const std::string generic = GenericName(NextDiskNumber(workFolder_), track);
  std::string caption;
  if (record.InformationPresent && !record.DiscChanged && !record.TrackTitles[static_cast<std::size_t>(track)].empty()) {
    caption = record.TrackTitles[static_cast<std::size_t>(track)];
  } else {
    caption = generic;
    if (track < 100) record.TrackTitles[static_cast<std::size_t>(track)] = generic;
    record.Artist = "Not Available";
    record.AlbumTitle = "Not Available";
  }
  TTRACKINFO info;
  info.TrackNumber = track;
  // workFolder_ ends in '/', so joining it with the caption gives the file path.
  info.FilePath = workFolder_ + caption;
  info.EnginePosition = position;
  info.Seconds = TrackSeconds(length);
  tracks_.push_back(info);
  auto* row = new QTreeWidgetItem(TrackListView, {QString::fromStdString(caption), QString::fromStdString(TrackTimeText(length))});
  row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
  row->setCheckState(0, Qt::Unchecked);
  row->setTextAlignment(1, Qt::AlignCenter);
  // RowCount is updated after every row is added, so it always matches the rows listed so far.
  record.RowCount = TrackListView->topLevelItemCount();
}
