/*
 * Shows the speed choices and the truncation guard check box and records the user's picks. The
 * speed code follows every change of the list. The guard follows each click on the check box and
 * is stored and reported at once. OK stores the chosen speed before accepting. accepted_ is set on
 * each show and cleared by reject, so it tells OK apart from Cancel, Escape or closing.
 */
#include "TOKBottomDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "BurnSpeed.h"

TOKBottomDlg::TOKBottomDlg(QWidget* parent, bool xpBurner, bool hideGuard) : QDialog(parent), hideGuard_(hideGuard) {
  setObjectName(QStringLiteral("OKBottomDlg"));
  setWindowTitle(QStringLiteral("Choose CD Writing Speed"));
  setModal(true);
  setFixedSize(300, 150);
  SpeedLabel = new QLabel(QStringLiteral("CD Writing Speed"), this);
  SpeedLabel->setGeometry(16, 18, 120, 20);
  burnSpeedDropDownBox = new QComboBox(this);
  burnSpeedDropDownBox->setObjectName(QStringLiteral("burnSpeedDropDownBox"));
  burnSpeedDropDownBox->setGeometry(140, 16, 140, 24);
  const auto items = arl::SpeedItems(xpBurner);
  for (const std::string& item : items) burnSpeedDropDownBox->addItem(QString::fromStdString(item));
  // "Maximum" first, then the stored item when the list offers it.
  const QString stored = QString::fromStdString(arl::StoredSpeedItem(items));
  burnSpeedDropDownBox->setCurrentIndex(burnSpeedDropDownBox->findText(QString::fromLatin1(arl::kSpeedMaximum)));
  burnSpeedDropDownBox->setCurrentIndex(burnSpeedDropDownBox->findText(stored));
  // The code is set here because the change handler is connected only below, after the initial
  // selection.
  speedCode_ = arl::SpeedCodeOf(burnSpeedDropDownBox->currentText().toStdString());
  preventClipping = new QCheckBox(QStringLiteral("Prevent Truncation"), this);
  preventClipping->setObjectName(QStringLiteral("preventClipping"));
  preventClipping->setGeometry(16, 56, 260, 22);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setGeometry(60, 104, 80, 28);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn->setGeometry(160, 104, 80, 28);
  // Cancel is the default button, so Enter cancels rather than accepts.
  OKBtn->setAutoDefault(false);
  CancelBtn->setDefault(true);
  connect(burnSpeedDropDownBox, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { speedCode_ = arl::SpeedCodeOf(text.toStdString()); });
  connect(OKBtn, &QPushButton::clicked, this, &TOKBottomDlg::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &TOKBottomDlg::CancelBtnClick);
  connect(preventClipping, &QCheckBox::clicked, this, &TOKBottomDlg::PreventClippingClick);
}

void TOKBottomDlg::SetTruncationGuard(bool on) {
  guard_ = on;
  // setChecked does not emit clicked, so presetting the guard neither calls the handler nor writes
  // the setting.
  preventClipping->setChecked(on);
}

void TOKBottomDlg::showEvent(QShowEvent* event) {
  accepted_ = true;
  preventClipping->setVisible(!hideGuard_);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  QDialog::showEvent(event);
}

void TOKBottomDlg::OKBtnClick() {
  arl::StoreSpeedItem(burnSpeedDropDownBox->currentText().toStdString());
  accept();
}

void TOKBottomDlg::CancelBtnClick() { reject(); }

void TOKBottomDlg::reject() {
  accepted_ = false;
  QDialog::reject();
}

void TOKBottomDlg::PreventClippingClick() {
  guard_ = preventClipping->isChecked();
  // The guard is stored as soon as the box is clicked, so a later Cancel does not undo it.
  if (guardChanged_) guardChanged_(guard_);
  arl::StoreTruncationGuard(guard_);
}
