// The Rip window's CD information lookup: the job off the window's thread with its busy
// indicator and Cancel, and the use of what it found (match codes 1, 2 and 3).
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "CdInfoDialogs.h"
#include "ErrorMessage.h"
#include "RipNames.h"
#include "RipPanel.h"
#include "TrackTag.h"

using namespace arl::rip;

void TCDRipPanel::LookupNow() {
  if (driveCount_ == 0 || !Record() || job_) return;
  if (toc_.empty()) {
    Record()->InformationPresent = false;
    return;
  }
  DiscQuery query = QueryFromToc(toc_);
  std::vector<std::pair<std::string, std::string>> text;
  if (engine_.CdText(SelectedDrive(), static_cast<int>(query.offsets.size()), text)) {
    DiscInfo disc;
    disc.source = "CD-Text";
    disc.album = text[0].first;
    disc.artist = text[0].second;
    for (std::size_t i = 1; i < text.size(); ++i) disc.titles.push_back(text[i].first);
    query.cdText.push_back(std::move(disc));
  }
  lookupDrive_ = SelectedDrive();
  job_ = std::make_unique<CdInfoJob>(std::move(query), LookupOptionsFromSettings());
  SetBusy(true);
  downloadTracksBtn->setEnabled(false);
  DownloadNowAction->setEnabled(false);
  lookupTimer_.start();
}

void TCDRipPanel::CancelLookup() {
  if (!job_) return;
  job_->Cancel();
  retired_.push_back(std::move(job_));  // its thread ends by itself; the window goes on now
  SetBusy(false);
  downloadTracksBtn->setEnabled(true);
  DownloadNowAction->setEnabled(true);
}

void TCDRipPanel::PollLookup() {
  std::erase_if(retired_, [](const auto& j) { return j->Finished(); });
  if (!job_) {
    if (retired_.empty()) lookupTimer_.stop();
    return;
  }
  if (!job_->Finished()) return;
  std::unique_ptr<CdInfoJob> job = std::move(job_);
  SetBusy(false);
  downloadTracksBtn->setEnabled(true);
  DownloadNowAction->setEnabled(true);
  // A lookup of a disc that is no longer listed is dropped.
  if (lookupDrive_ == SelectedDrive() && job->Toc() == toc_) ApplyLookup(job->Outcome());
}

void TCDRipPanel::ShowNotAvailable() {
  ArtistNameEditBox->setText(QStringLiteral("Not Available"));
  AlbumNameEditBox->setText(QStringLiteral("Not Available"));
  ExtendedInfoAction->setEnabled(false);
  if (TCDDBinfo* r = Record()) r->InformationPresent = false;
}

void TCDRipPanel::ApplyLookup(const LookupOutcome& outcome) {
  if (outcome.error == 129) return;
  if (outcome.error != 0) {
    arl::ShowErrorMessage(217);
    return;
  }
  DiscInfo disc;
  if (outcome.match == kMatchExact && !outcome.discs.empty()) {
    disc = outcome.discs.front();
  } else if (outcome.match == kMatchSeveral && !outcome.discs.empty()) {
    const int chosen = CdInfoDialogs().ChooseDisc(window(), outcome.discs);
    if (chosen < 0 || chosen >= static_cast<int>(outcome.discs.size())) {
      arl::ShowErrorMessage(218);
      return;
    }
    disc = outcome.discs[static_cast<std::size_t>(chosen)];
  } else if (outcome.match == kMatchNotFound) {
    // Not known anywhere: the user may type the disc in; it is kept for the next lookup.
    disc.titles.assign(tracks_.empty() ? 0 : static_cast<std::size_t>(tracks_.back().EnginePosition + 1), std::string());
    if (!CdInfoDialogs().EditDisc(window(), disc, static_cast<int>(disc.titles.size()))) {
      if (TCDDBinfo* r = Record()) r->InformationPresent = false;
      return;
    }
    SaveUserDisc(LookupOptionsFromSettings(), toc_, disc);
    disc.source = "Local";
  } else {
    ShowNotAvailable();
    return;
  }
  ApplyDisc(disc);
}

void TCDRipPanel::ApplyDisc(const DiscInfo& disc) {
  TCDDBinfo* record = Record();
  if (!record) return;
  record->Artist = disc.artist.empty() ? "Not Available" : disc.artist;
  record->AlbumTitle = disc.album.empty() ? "Not Available" : disc.album;
  ArtistNameEditBox->setText(QString::fromStdString(record->Artist));
  AlbumNameEditBox->setText(QString::fromStdString(record->AlbumTitle));
  record->InformationPresent = true;
  record->HasDisc = true;
  record->Disc = disc;
  if (disc.titles.empty()) {
    arl::ShowErrorMessage(219);
    return;
  }
  // Titles belong to table-of-contents positions: a row takes the title of its own track, so a
  // data track before the audio tracks does not shift the names.
  for (int row = 0; row < TrackListView->topLevelItemCount() && row < static_cast<int>(tracks_.size()); ++row) {
    const TTRACKINFO& t = tracks_[static_cast<std::size_t>(row)];
    const auto index = static_cast<std::size_t>(t.EnginePosition);
    if (index >= disc.titles.size()) continue;  // titles beyond the disc's count keep their values
    DiscInfo tagged = disc;  // the tag carries the row's own track number
    tagged.titles.assign(static_cast<std::size_t>(t.TrackNumber), std::string());
    tagged.titles.back() = disc.titles[index];
    record->Id3Blocks[static_cast<std::size_t>(std::min(t.TrackNumber, 100))] = MakeTrackTag(tagged, t.TrackNumber);
    const std::string generic = GenericName(NextDiskNumber(workFolder_), t.TrackNumber);
    const std::string caption = SafeFileName(disc.titles[index], generic.substr(0, generic.size() - 4));
    TrackListView->topLevelItem(row)->setText(0, QString::fromStdString(caption));
    if (t.TrackNumber < 100) record->TrackTitles[static_cast<std::size_t>(t.TrackNumber)] = caption;
  }
  ExtendedInfoAction->setEnabled(true);
  record->DiscChanged = false;
  discChanged_ = false;
}

void TCDRipPanel::EditExtendedInformation() {
  TCDDBinfo* record = Record();
  if (!record || !record->HasDisc) return;
  DiscInfo disc = record->Disc;
  if (!CdInfoDialogs().EditDisc(window(), disc, static_cast<int>(disc.titles.size()))) return;
  if (!SaveUserDisc(LookupOptionsFromSettings(), toc_, disc)) arl::ShowErrorMessage(220);
  disc.source = "Local";
  ApplyDisc(disc);
}

void TCDRipPanel::ShowLookupOptions() {
  LookupOptions options = LookupOptionsFromSettings();
  if (CdInfoDialogs().EditOptions(window(), options)) SaveLookupOptions(options);
}

void TCDRipPanel::ShowLookupAbout() { CdInfoDialogs().About(window()); }
