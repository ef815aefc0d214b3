// TAnalogRippingProgressFrm: the modal dialog of one analog rip: meters, the record-level slider,
// the clipping light, progress, and the buttons of the rip and the calibration. Thin: the
// session holds the state and this dialog shows its view after every step.
#pragma once

#include <QDialog>
#include <QTimer>

#include <functional>
#include <string>

#include "AnalogRipSession.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class TARL32VerticalLEDs;
class TCalibrateFrm;

class TAnalogRippingProgressFrm : public QDialog, public arl::analog::AnalogRipHost {
  Q_OBJECT
 public:
  using EditFile = std::function<void(const std::string& path, const std::string& name)>;

  TAnalogRippingProgressFrm(arl::analog::AnalogRipSession& session, QWidget* parent = nullptr);
  ~TAnalogRippingProgressFrm() override;

  void SetEditFile(EditFile edit) { editFile_ = std::move(edit); }
  // Rips one track; returns the rip result (0 kept, 5 cancelled, 10 left without a kept track).
  int Run(const arl::analog::TrackToRip& track);
  // Shows the session's state.
  void ShowView();

  // AnalogRipHost
  arl::analog::Review ReviewClipping() override;
  arl::analog::Review ReviewAudition(const std::string& path) override;
  void EditRippedFile(const std::string& path, const std::string& documentName) override;
  void ShowCalibrationNotFound() override;
  void ShowNeedToCalibrate() override;
  void ShowCalibrateForm() override;
  void CloseCalibrateForm() override;
  void CloseDialog() override;

  TARL32VerticalLEDs* ledRowLeft = nullptr;
  TARL32VerticalLEDs* ledRowRight = nullptr;
  QSlider* recVolumeControl = nullptr;
  QCheckBox* UseCalibrationCheckBox = nullptr;
  QLabel* RecommendedLabel = nullptr;
  QLabel* ClippingLight = nullptr;
  QProgressBar* RippingProgressBar = nullptr;
  QPushButton* StartButton = nullptr;
  QPushButton* CalibrateButton = nullptr;
  QPushButton* StopButton = nullptr;
  QPushButton* AuditionButton = nullptr;
  QPushButton* ExitButton = nullptr;
  QPushButton* HelpButton = nullptr;
  QPushButton* WhatIsClippingButton = nullptr;
  QTimer RippingTimer;
  TCalibrateFrm* CalibrateForm = nullptr;  // while it is shown

 protected:
  void done(int r) override;

 private:
  void Act(void (arl::analog::AnalogRipSession::*call)());
  void OfferCalibration(bool notFound);

  arl::analog::AnalogRipSession& session_;
  EditFile editFile_;
  bool closing_ = false;
  bool closePending_ = false;  // the track has ended; no button acts until the dialog has closed
  bool showingView_ = false;
};
