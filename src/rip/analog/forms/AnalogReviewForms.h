// The review and explanation dialogs of analog ripping: TclippingDetectedForm (rip to the
// editor), TAuditionForm (rip to the burn list), TwhatIsClippingDialog and TanalogRippingHelpFrm.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "AnalogRipSession.h"

class QPushButton;

class TclippingDetectedForm : public QDialog {
  Q_OBJECT
 public:
  explicit TclippingDetectedForm(QWidget* parent = nullptr);
  // Shows the dialog modally: Keep ("&Edit"), Discard, or Closed without a button.
  arl::analog::Review Ask();

  QPushButton* DiscardButton = nullptr;
  QPushButton* EditButton = nullptr;
  QPushButton* WhatIsClippingButton = nullptr;

 private:
  arl::analog::Review answer_ = arl::analog::Review::Closed;
};

class TAuditionForm : public QDialog {
  Q_OBJECT
 public:
  // `audition` toggles playing the recorded file.
  TAuditionForm(std::function<void()> audition, QWidget* parent = nullptr);
  // Keep ("Add in Burn List"), Discard or EditRippedInfo; closing the window leaves it open.
  arl::analog::Review Ask();

  QPushButton* AuditionButton = nullptr;
  QPushButton* DiscardButton = nullptr;
  QPushButton* EditRippedInfoButton = nullptr;
  QPushButton* AddInBurnListButton = nullptr;

 protected:
  void reject() override {}

 private:
  void Answer(arl::analog::Review answer);
  arl::analog::Review answer_ = arl::analog::Review::Keep;
};

class TwhatIsClippingDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TwhatIsClippingDialog(QWidget* parent = nullptr);
};

class TanalogRippingHelpFrm : public QDialog {
  Q_OBJECT
 public:
  explicit TanalogRippingHelpFrm(QWidget* parent = nullptr);
};
