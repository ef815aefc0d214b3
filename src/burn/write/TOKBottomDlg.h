// TOKBottomDlg: the modal "Choose CD Writing Speed" dialog — the speed list, the "Prevent
// Truncation" check box (hidden with the XP burner and the external burner), OK and Cancel.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class TOKBottomDlg : public QDialog {
  Q_OBJECT
 public:
  // `xpBurner` adds "Default"; `hideGuard` hides the check box (XP or external burner).
  TOKBottomDlg(QWidget* parent, bool xpBurner, bool hideGuard);

  int32_t speedCode() const { return speedCode_; }
  bool accepted() const { return accepted_; }
  bool truncationGuard() const { return guard_; }
  void SetTruncationGuard(bool on);
  // Called after each click on the check box with the new guard.
  void SetGuardChanged(std::function<void(bool)> handler) { guardChanged_ = std::move(handler); }

  QComboBox* burnSpeedDropDownBox = nullptr;
  QLabel* SpeedLabel = nullptr;
  QCheckBox* preventClipping = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  // Escape and the window's close button cancel as Cancel does.
  void reject() override;

 private:
  void OKBtnClick();
  void CancelBtnClick();
  void PreventClippingClick();

  bool hideGuard_ = false;
  bool accepted_ = false;
  bool guard_ = false;
  int32_t speedCode_ = 0;
  std::function<void(bool)> guardChanged_;
};
