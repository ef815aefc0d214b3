// "Veltrane Voice Reduction Wizard": the information text, the try button, Help and Cancel, and
// the confirmation panel shown once a try has played (Play Again, Yes, No). The steps are
// VocalReducerWizard's; this dialog only shows them. Escape cancels.
#pragma once

#include <QDialog>

#include <functional>

#include "AuditionPlayback.h"
#include "VocalReducer.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TVRUIForm : public QDialog, public arl::cleanup::VocalReducerUi {
  Q_OBJECT
 public:
  static constexpr int kPanelTop = 311;

  TVRUIForm(arl::cleanup::VocalReducerWizard& wizard, arl::cleanup::PlaybackEndRoute& route,
            arl::cleanup::PlayRange range, QWidget* parent = nullptr);

  // Shows the wizard modally: kWizardYes, kWizardNo, or kWizardNone when cancelled.
  int Run();

  // arl::cleanup::VocalReducerUi
  int PlayInDialog(const std::string& file) override;
  void ShowConfirmation(bool shown) override;

  // Help pressed: the help dialog on its current page.
  std::function<void()> onHelp;

  QLabel* HeadingLabel = nullptr;
  QPlainTextEdit* InfoMemo = nullptr;
  QPushButton* TryButton = nullptr;
  QPushButton* HelpButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QFrame* ConfirmPanel = nullptr;
  QLabel* ConfirmLabel = nullptr;
  QPushButton* PlayAgainButton = nullptr;
  QPushButton* YesButton = nullptr;
  QPushButton* NoButton = nullptr;

  void reject() override;

 private:
  arl::cleanup::VocalReducerWizard& wizard_;
  arl::cleanup::PlaybackEndRoute& route_;
  arl::cleanup::PlayRange range_;
  int fullHeight_ = 0;
};
