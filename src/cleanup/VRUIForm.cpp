/*
 * A wizard dialog laid out with fixed absolute geometry; the confirmation panel sits below the try
 * row and is hidden by shrinking the dialog by kPanelHeight. Buttons forward to
 * VocalReducerWizard, and Try and PlayAgain call back into this form through VocalReducerUi to
 * play the result and show the panel. Yes and No close the dialog with a wizard result, while
 * Cancel and Escape go through reject, which discards the try result first.
 */
#include "VRUIForm.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "FormParts.h"
#include "PlaybackForm.h"

namespace cu = arl::cleanup;

namespace {

constexpr int kWidth = 520;
constexpr int kPanelHeight = 96;

const char* const kInformation =
    "The Veltrane Vocal Reducer will help you reduce or even remove vocals or other \n"
    "sounds from a stereo recording.\n"
    "\n"
    "This wizard leads you through three tools: the Center Channel Remover, the Mono to Stereo "
    "converter and the Note Scrubber. Each of them is also available on its own from the Effects "
    "menu.\n"
    "\n"
    "A lead vocal is usually mixed into the center of a stereo recording, equally loud in both "
    "channels. The first step checks whether the sound you want to remove sits in that center "
    "channel: it removes the center once, with standard settings, and plays the result to you. "
    "Press the button below to start.";

// Turning auto-default off stops a focused button from becoming the default, so Enter does not
// press it.
QPushButton* Button(QWidget* parent, const char* text, const char* name, QRect where) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  b->setGeometry(where);
  return b;
}

}  // namespace

TVRUIForm::TVRUIForm(cu::VocalReducerWizard& wizard, cu::PlaybackEndRoute& route, cu::PlayRange range,
                     QWidget* parent)
    : QDialog(parent), wizard_(wizard), route_(route), range_(range) {
  setObjectName(QStringLiteral("TVRUIForm"));
  setWindowTitle(QStringLiteral("Veltrane Voice Reduction Wizard"));
  setModal(true);
  HeadingLabel = MakeVocalReducerHeading(this);
  HeadingLabel->setGeometry(16, 10, kWidth - 32, 30);
  InfoMemo = new QPlainTextEdit(QString::fromUtf8(kInformation), this);
  InfoMemo->setObjectName(QStringLiteral("InfoMemo"));
  InfoMemo->setReadOnly(true);
  InfoMemo->setGeometry(16, 46, kWidth - 32, 200);
  TryButton = Button(this, "&See if Center Channel Removal will help this recording", "TryButton",
                     QRect(16, 258, 340, 30));
  HelpButton = Button(this, "&Help", "HelpButton", QRect(kWidth - 160, 258, 68, 30));
  CancelButton = Button(this, "&Cancel", "CancelButton", QRect(kWidth - 84, 258, 68, 30));

  ConfirmPanel = new QFrame(this);
  ConfirmPanel->setObjectName(QStringLiteral("ConfirmPanel"));
  ConfirmPanel->setFrameShape(QFrame::StyledPanel);
  // The panel is 88 pixels high (96 − 8), leaving an 8-pixel margin below it inside the full
  // height.
  ConfirmPanel->setGeometry(16, kPanelTop, kWidth - 32, kPanelHeight - 8);
  ConfirmLabel = new QLabel(QStringLiteral("Did Center Channel Removal reduce the vocal in this recording?"), ConfirmPanel);
  ConfirmLabel->setObjectName(QStringLiteral("ConfirmLabel"));
  ConfirmLabel->setGeometry(10, 8, kWidth - 52, 24);
  PlayAgainButton = Button(ConfirmPanel, "&Play Again", "PlayAgainButton", QRect(10, 44, 110, 30));
  YesButton = Button(ConfirmPanel, "&Yes", "YesButton", QRect(kWidth - 232, 44, 90, 30));
  NoButton = Button(ConfirmPanel, "&No", "NoButton", QRect(kWidth - 134, 44, 90, 30));
  // fullHeight_ is 311 + 96 = 407; the collapsed height of 311 ends exactly at the panel's top, so
  // the hidden panel lies outside the dialog.
  fullHeight_ = kPanelTop + kPanelHeight;
  ConfirmPanel->hide();
  setFixedSize(kWidth, fullHeight_ - kPanelHeight);

  connect(TryButton, &QPushButton::clicked, this, [this] { wizard_.Try(*this); });
  connect(PlayAgainButton, &QPushButton::clicked, this, [this] { wizard_.PlayAgain(*this); });
  // Yes and No call done directly and bypass reject, so the try result survives until the wizard's
  // Finish discards it.
  connect(YesButton, &QPushButton::clicked, this, [this] { done(cu::kWizardYes); });
  connect(NoButton, &QPushButton::clicked, this, [this] { done(cu::kWizardNo); });
  connect(CancelButton, &QPushButton::clicked, this, &TVRUIForm::reject);
  connect(HelpButton, &QPushButton::clicked, this, [this] {
    if (onHelp) onHelp();
  });
}

int TVRUIForm::Run() { return exec(); }

// Cancel and Escape both arrive here, so the try file is deleted before the dialog closes with
// kWizardNone.
void TVRUIForm::reject() {
  wizard_.DiscardTry();
  done(cu::kWizardNone);
}

int TVRUIForm::PlayInDialog(const std::string& file) {
  TPlaybackForm dialog(route_, file, range_, QString::fromUtf8(cu::kCentreRemovedLabel), this);
  dialog.adjustSize();
  // Centred on the information text.
  const QPoint centre = InfoMemo->mapToGlobal(InfoMemo->rect().center());
  // The dialog's centre is placed on the memo's centre; for example, a 300×120 dialog is moved 150
  // left and 60 up from that point.
  dialog.move(centre - QPoint(dialog.width() / 2, dialog.height() / 2));
  return dialog.Run();
}

void TVRUIForm::ShowConfirmation(bool shown) {
  ConfirmPanel->setVisible(shown);
  // Showing the panel also resets its top to kPanelTop, matching the full height set on the next
  // line.
  if (shown) ConfirmPanel->move(ConfirmPanel->x(), kPanelTop);
  setFixedSize(kWidth, shown ? fullHeight_ : fullHeight_ - kPanelHeight);
}
