/*
 * Builds the "Wave Mute" dialog over a MuteChoice. Turning a radio button on checks its option in
 * the choice. OK stores the checked option and accepts; Cancel puts the stored option back,
 * re-checks its button and rejects. With one channel the three buttons are disabled, yet the
 * choice still starts at 3 and Both shows as checked.
 */
#include "MuteForm.h"

#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "HelpTopics.h"
#include "HelpWindow.h"
#include "SpinValueForm.h"

TMuteForm::TMuteForm(int channels, QWidget* parent) : QDialog(parent), choice_(channels) {
  setWindowTitle("Wave Mute");
  auto* layout = new QVBoxLayout(this);
  auto add = [&](QRadioButton*& button, const char* caption, const char* name, int option) {
    button = new QRadioButton(caption, this);
    button->setObjectName(name);
    button->setEnabled(choice_.channelButtonsEnabled());
    layout->addWidget(button);
    connect(button, &QRadioButton::toggled, this, [this, option](bool on) {
      // Only the button that turns on acts here; the button switched off in the same exclusive
      // group reports false and is ignored.
      if (on) choice_.Check(option);
    });
  };
  add(BothRadioButton, "Apply to &Both Channels", "BothRadioButton", 3);
  add(LeftRadioButton, "Apply to &Left Channel Only", "LeftRadioButton", 1);
  add(RightRadioButton, "Apply to &Right Channel Only", "RightRadioButton", 2);
  // AddOkCancelHelp appends its row only when the dialog already has a box layout, so this call
  // must follow the QVBoxLayout created above.
  arl::tools::AddOkCancelHelp(this, OkButton, CancelButton, HelpButton);
  connect(OkButton, &QPushButton::clicked, this, [this] {
    choice_.Ok();
    accept();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    choice_.Cancel();
    // Cancel must run before ShowChecked, so the button re-checked is the stored option and not
    // the one just clicked.
    ShowChecked();
    reject();
  });
  onHelp = [](int context) { arl::ShowHelp(context); };
  connect(HelpButton, &QPushButton::clicked, this, [this] {
    if (onHelp) onHelp(arl::kHelpMute);
  });
  ShowChecked();
}

void TMuteForm::ShowChecked() {
  switch (choice_.checked()) {
    case 1: LeftRadioButton->setChecked(true); break;
    case 2: RightRadioButton->setChecked(true); break;
    default: BothRadioButton->setChecked(true); break;
  }
}
