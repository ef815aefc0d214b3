/*
 * Builds the analog-ripping review dialogs and the explanation dialogs from the shared texts. The
 * two review forms turn a button press into a Review stored in answer_ and then accept. Ask
 * presets the answer for a dialog that ends without a button, runs exec and returns the answer.
 * The explanation and help dialogs only display text and close on OK.
 */
#include "AnalogReviewForms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "AnalogTexts.h"
#include "FormButtons.h"

using arl::analog::Review;

TclippingDetectedForm::TclippingDetectedForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("clippingDetectedForm"));
  setWindowTitle(QStringLiteral("Clipping Detected"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(arl::analog::WrappedText(arl::analog::kClippingDetectedText1, this));
  layout->addWidget(arl::analog::WrappedText(arl::analog::kClippingDetectedText2, this));
  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  DiscardButton = arl::analog::NamedButton("&Discard", "DiscardButton", this, row);
  EditButton = arl::analog::NamedButton("&Edit", "EditButton", this, row);
  WhatIsClippingButton = arl::analog::NamedButton("&What is Clipping ?", "WhatIsClippingButton", this, row);
  // Discard and Edit both accept, so the answer field, not the exec result, tells them apart.
  connect(DiscardButton, &QPushButton::clicked, this, [this] {
    answer_ = Review::Discard;
    accept();
  });
  connect(EditButton, &QPushButton::clicked, this, [this] {
    answer_ = Review::Keep;
    accept();
  });
  // The explanation dialog runs modally on the stack with this form as parent and returns here
  // when it closes.
  connect(WhatIsClippingButton, &QPushButton::clicked, this, [this] { TwhatIsClippingDialog(this).exec(); });
}

Review TclippingDetectedForm::Ask() {
  // Reset before each exec, so a window closed from its title bar reports Closed even after an
  // earlier answer.
  answer_ = Review::Closed;
  exec();
  return answer_;
}

TAuditionForm::TAuditionForm(std::function<void()> audition, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AuditionForm"));
  setWindowTitle(QStringLiteral("Veltrane Audition"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(arl::analog::WrappedText(arl::analog::kAuditionText1, this));
  layout->addWidget(arl::analog::WrappedText(arl::analog::kAuditionText2, this));
  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  AuditionButton = arl::analog::NamedButton("&Audition", "AuditionButton", this, row);
  DiscardButton = arl::analog::NamedButton("&Discard", "DiscardButton", this, row);
  EditRippedInfoButton = arl::analog::NamedButton("&Edit Ripped Info", "EditRippedInfoButton", this, row);
  AddInBurnListButton = arl::analog::NamedButton("Add in Burn List", "AddInBurnListButton", this, row);
  // The callback is moved into the lambda; if it is empty, the Audition button does nothing.
  connect(AuditionButton, &QPushButton::clicked, this, [audition = std::move(audition)] {
    if (audition) audition();
  });
  connect(DiscardButton, &QPushButton::clicked, this, [this] { Answer(Review::Discard); });
  connect(EditRippedInfoButton, &QPushButton::clicked, this, [this] { Answer(Review::EditRippedInfo); });
  connect(AddInBurnListButton, &QPushButton::clicked, this, [this] { Answer(Review::Keep); });
}

void TAuditionForm::Answer(Review answer) {
  answer_ = answer;
  accept();
}

Review TAuditionForm::Ask() {
  // Keep is the preset, but reject() is overridden to do nothing. Escape and the close box
  // therefore leave the dialog open, and only the three answer buttons end it.
  answer_ = Review::Keep;
  exec();
  return answer_;
}

TwhatIsClippingDialog::TwhatIsClippingDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("whatIsClippingDialog"));
  setWindowTitle(QStringLiteral("What is Clipping ?"));
  auto* layout = new QVBoxLayout(this);
  for (const std::string& paragraph : arl::analog::ClippingExplanation()) layout->addWidget(arl::analog::WrappedText(paragraph.c_str(), this));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignRight);
  resize(460, 260);
}

TanalogRippingHelpFrm::TanalogRippingHelpFrm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("analogRippingHelpFrm"));
  setWindowTitle(QStringLiteral("Analog Ripping Help"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QTextBrowser(this);
  // Each text is HTML-escaped before it enters the markup, so quotes, ampersands or angle brackets
  // in the texts show literally.
  QString html = QStringLiteral("<p><i>%1</i></p>").arg(QString::fromUtf8(arl::analog::kHelpNotice).toHtmlEscaped());
  for (const auto& [heading, body] : arl::analog::HelpSections()) {
    html += QStringLiteral("<h3>%1</h3><p>%2</p>")
                .arg(QString::fromStdString(heading).toHtmlEscaped(), QString::fromStdString(body).toHtmlEscaped());
  }
  text->setHtml(html);
  layout->addWidget(text);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignRight);
  resize(560, 480);
}
