// The calibration dialogs of analog ripping: TCalibrateFrm (runs a calibration through the
// session), TCalibrationNotFoundFrm and TneedToCalibrateFrm (offer one), and TselectRecSourceFrm
// (the record source when no CD line was found).
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "AnalogRipSession.h"

class QLabel;
class QListWidget;
class QPushButton;

class TCalibrateFrm : public QDialog {
  Q_OBJECT
 public:
  // `refresh` shows the session's state in the progress dialog too.
  TCalibrateFrm(arl::analog::AnalogRipSession& session, std::function<void()> refresh, QWidget* parent = nullptr);
  void ShowView();

  QLabel* CalibratingLabel = nullptr;
  QPushButton* StopButton = nullptr;
  QPushButton* RestartButton = nullptr;
  QPushButton* AcceptButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int r) override;

 private:
  arl::analog::AnalogRipSession& session_;
  std::function<void()> refresh_;
  bool started_ = false;
};

// Both boxes: "Calibrate &Now" (true) or "&Don't Calibrate" / closed (false).
class TCalibrationNotFoundFrm : public QDialog {
  Q_OBJECT
 public:
  explicit TCalibrationNotFoundFrm(QWidget* parent = nullptr, const char* text = nullptr);
  bool Ask();

  QPushButton* CalibrateNowButton = nullptr;
  QPushButton* DontCalibrateButton = nullptr;
};

class TneedToCalibrateFrm : public TCalibrationNotFoundFrm {
  Q_OBJECT
 public:
  explicit TneedToCalibrateFrm(QWidget* parent = nullptr);
};

class TselectRecSourceFrm : public QDialog {
  Q_OBJECT
 public:
  TselectRecSourceFrm(const std::vector<std::string>& names, QWidget* parent = nullptr);
  // The chosen source, or -1.
  int Ask();

  QListWidget* SourceList = nullptr;
  QPushButton* OkButton = nullptr;
};
