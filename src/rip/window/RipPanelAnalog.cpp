// The Rip window's side of analog ripping: the method choice, the record source (set up once per
// program run, followed in the mixer, put back at close) and the per-track analog rip dialog.
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>

#include "AnalogLevel.h"
#include "AnalogRippingProgressFrm.h"
#include "CalibrationForms.h"
#include "DriveCdPlayback.h"
#include "Mixer.h"
#include "RipPanel.h"
#include "SettingsStore.h"

using namespace arl::analog;

bool TCDRipPanel::AnalogSelected() const { return AnalogRadio->isChecked(); }

// The record source is set up lazily on the first switch to analog. After that it stays set up for
// the run, and later switches only show or hide its controls.
void TCDRipPanel::AnalogChosen(bool analog) {
  RecSourceComboBox->setVisible(analog);
  RecordingSourceLabel->setVisible(analog);
  if (analog && !recordSource_.IsSetUp()) SetUpRecordSource();
}

// The callback window is set before SetUp so that mixer notifications reach this panel as
// kMsgRipMixerChanged. If SetUp asks for a choice and the dialog returns a negative answer, the
// source SetUp picked is kept.
void TCDRipPanel::SetUpRecordSource() {
  arl::rerezari::VTSetCallbackWindow(this);
  const RecordSource::SetUpResult result = recordSource_.SetUp();
  ShowRecordSource();
  if (result.chooseSource) {
    TselectRecSourceFrm dialog(recordSource_.Names(), window());
    const int chosen = dialog.Ask();
    if (chosen >= 0) {
      recordSource_.Choose(chosen);
      ShowRecordSource();
    }
  }
}

// fillingSources_ stays set while the combo is refilled, so RecSourceChosen ignores any selection
// signals in the meantime.
void TCDRipPanel::ShowRecordSource() {
  fillingSources_ = true;
  RecSourceComboBox->clear();
  for (const std::string& name : recordSource_.Names()) RecSourceComboBox->addItem(QString::fromStdString(name));
  RecSourceComboBox->setCurrentIndex(recordSource_.Current());
  fillingSources_ = false;
}

void TCDRipPanel::RecSourceChosen(int index) {
  if (fillingSources_ || index < 0) return;
  recordSource_.Select(index);
  if (analogSession_) analogSession_->MixerLevelChanged();
}

// Keeps the combo in line with the mixer when its source changes outside the panel. A level change
// is passed to a running session, and the dialog is redrawn if it is open.
void TCDRipPanel::RipMixerChanged(int controlId) {
  if (!recordSource_.IsSetUp()) return;
  const RecordSource::Change change = recordSource_.MixerChanged(controlId, RecSourceComboBox->currentIndex());
  if (change.showSource) {
    fillingSources_ = true;
    RecSourceComboBox->setCurrentIndex(recordSource_.Current());
    fillingSources_ = false;
  }
  if (change.moveSlider && analogSession_) {
    analogSession_->MixerLevelChanged();
    if (analogDialog_ != nullptr) analogDialog_->ShowView();
  }
}

// The playback and the session are created once and reused for later tracks. The playback is made
// first because the session is built on it. The TOC is set on every call because a listing may
// have changed it.
int TCDRipPanel::RipAnalogTrack(int row, const std::string& path, bool first, bool toBurn) {
  if (!recordSource_.IsSetUp()) SetUpRecordSource();
  if (!analogSession_) {
    analogCd_ = std::make_unique<DriveCdPlayback>(engine_.ripping());
    analogSession_ = std::make_unique<AnalogRipSession>(recordSource_, *analogCd_);
  }
  analogSession_->SetToc(toc_);
  const TTRACKINFO& info = tracks_[static_cast<std::size_t>(row)];
  TrackToRip track;
  track.drive = SelectedDrive();
  track.position = info.EnginePosition;
  track.row = row;
  track.first = first;
  track.caption = TrackListView->topLevelItem(row)->text(0).toStdString();
  track.seconds = info.Seconds;
  track.path = path;
  track.kind = toBurn ? RipKind::ToBurnList : RipKind::ToEditor;
  TAnalogRippingProgressFrm dialog(*analogSession_, window());
  dialog.SetEditFile([this](const std::string& file, const std::string& name) {
    if (handOver_) handOver_({{file, name}});
  });
  // The pointer refers to the stack dialog only while Run is active and is cleared afterwards, so
  // AnalogDialog() never returns a dead dialog.
  analogDialog_ = &dialog;
  const int result = dialog.Run(track);
  analogDialog_ = nullptr;
  return result;
}

// Does nothing unless the source was set up. The level is saved only when analog is chosen and the
// level is not negative; the source is put back in every case.
void TCDRipPanel::CloseAnalog() {
  if (!recordSource_.IsSetUp()) return;
  if (AnalogSelected()) {
    const int level = recordSource_.Level();
    if (level >= 0) arl::SettingsStore(arl::kGroupConfiguration).WriteString(kVolumeSavedSetting, std::to_string(level));
  }
  recordSource_.Restore();
}
