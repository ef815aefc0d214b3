/*
 * Builds the Preferences dialog as two tabs over a PreferencesLogic that it references but does
 * not own: a temporary-files folder with a test-levels switch, and playback and recording device
 * boxes. The dialog keeps no preference state of its own. FromLogic copies the logic's edit text,
 * check state, device lists and selections into the widgets, ToLogic copies the widgets back, and
 * showEvent refreshes the widgets each time the dialog appears. OK writes the widgets into the
 * logic before asking it to commit, and the dialog closes only when the logic agrees. Cancel and
 * the other close routes go through reject, which has the logic restore the committed values.
 */
#include "PreferencesForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ButtonRow.h"
#include "HelpTopics.h"
#include "HelpWindow.h"

// Every widget is parented to the dialog or to one of its pages, so Qt deletes them with the
// dialog. The object names let the widgets be looked up by name.
TPreferencesForm::TPreferencesForm(arl::PreferencesLogic& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setWindowTitle("Preferences");
  auto* tabs = new QTabWidget(this);

  auto* general = new QWidget(tabs);
  auto* group = new QGroupBox("Temporary Files", general);
  auto* label = new QLabel("Create &Temporary Files In :", group);
  TempPathEdit = new QLineEdit(group);
  TempPathEdit->setObjectName("TempPathEdit");
  // The buddy makes the '&' mnemonic in the label text (Alt+T) move focus to the edit.
  label->setBuddy(TempPathEdit);
  DefaultTempPathButton = new QPushButton("&Default", group);
  DefaultTempPathButton->setObjectName("DefaultTempPathButton");
  auto* row = new QHBoxLayout;
  row->addWidget(TempPathEdit);
  row->addWidget(DefaultTempPathButton);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(label);
  groupLayout->addLayout(row);
  TestLevelsCheckBox = new QCheckBox("&Always Show Test Levels", general);
  TestLevelsCheckBox->setObjectName("TestLevelsCheckBox");
  // This is only the state before the first showEvent, where FromLogic replaces it with the
  // logic's value.
  TestLevelsCheckBox->setChecked(true);
  auto* generalLayout = new QVBoxLayout(general);
  generalLayout->addWidget(group);
  generalLayout->addWidget(TestLevelsCheckBox);
  generalLayout->addStretch();
  tabs->addTab(general, "General");

  auto* devices = new QWidget(tabs);
  auto* playbackLabel = new QLabel("&Playback Device", devices);
  OutputDevicesComboBox = new QComboBox(devices);
  OutputDevicesComboBox->setObjectName("OutputDevicesComboBox");
  playbackLabel->setBuddy(OutputDevicesComboBox);
  auto* recordingLabel = new QLabel("&Recording Device", devices);
  InputDevicesComboBox = new QComboBox(devices);
  InputDevicesComboBox->setObjectName("InputDevicesComboBox");
  recordingLabel->setBuddy(InputDevicesComboBox);
  auto* devicesLayout = new QVBoxLayout(devices);
  devicesLayout->addWidget(playbackLabel);
  devicesLayout->addWidget(OutputDevicesComboBox);
  devicesLayout->addWidget(recordingLabel);
  devicesLayout->addWidget(InputDevicesComboBox);
  devicesLayout->addStretch();
  tabs->addTab(devices, "Devices");

  auto* buttons = arl::NewButtonRow();
  OkButton = arl::AddRowButton(this, buttons, "Ok", "OkButton");
  CancelButton = arl::AddRowButton(this, buttons, "Cancel", "CancelButton");
  HelpButton = arl::AddRowButton(this, buttons, "&Help", "HelpButton");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addLayout(buttons);

  // Only the edit is refreshed, so unconfirmed changes in the other controls survive pressing
  // Default. The new path stays uncommitted until OK.
  connect(DefaultTempPathButton, &QPushButton::clicked, this, [this] {
    logic_.DefaultTempPathClicked();
    TempPathEdit->setText(QString::fromStdString(logic_.tempPathEdit));
  });
  // ToLogic must run first so that the logic checks what the user sees. FromLogic afterwards shows
  // the path as the logic normalised it ('/data/work' becomes '/data/work/'). It also runs when
  // the folder is rejected and the dialog stays open.
  connect(OkButton, &QPushButton::clicked, this, [this] {
    ToLogic();
    const bool close = logic_.OkClicked();
    FromLogic();
    if (close) accept();
  });
  // Cancel is routed to the reject override, so it restores the logic as closing does.
  connect(CancelButton, &QPushButton::clicked, this, &TPreferencesForm::reject);
  onHelp = [](int context) { arl::ShowHelp(context); };
  connect(HelpButton, &QPushButton::clicked, this, [this] {
    if (onHelp) onHelp(arl::kHelpPreferences);
  });
}

void TPreferencesForm::FromLogic() {
  TempPathEdit->setText(QString::fromStdString(logic_.tempPathEdit));
  TestLevelsCheckBox->setChecked(logic_.testLevelsCheck);
  // The box is cleared and refilled, and a selection of -1 leaves no entry current. Box positions
  // equal positions in the logic's lists, which is what inputSelection and outputSelection hold.
  auto fill = [](QComboBox* box, const std::vector<arl::TDeviceStruct>& list, int selection) {
    box->clear();
    for (const auto& entry : list) box->addItem(QString::fromStdString(entry.name));
    box->setCurrentIndex(selection);
  };
  fill(OutputDevicesComboBox, logic_.outputDevices(), logic_.outputSelection);
  fill(InputDevicesComboBox, logic_.inputDevices(), logic_.inputSelection);
}

void TPreferencesForm::ToLogic() {
  logic_.tempPathEdit = TempPathEdit->text().toStdString();
  logic_.testLevelsCheck = TestLevelsCheckBox->isChecked();
  logic_.outputSelection = OutputDevicesComboBox->currentIndex();
  logic_.inputSelection = InputDevicesComboBox->currentIndex();
}

// The widgets are refreshed before every show, so they reflect Create and any earlier OK or
// Cancel.
void TPreferencesForm::showEvent(QShowEvent* event) {
  FromLogic();
  QDialog::showEvent(event);
}

// Reached from Cancel and from closing the window or pressing Escape. The logic restores the
// committed values and the widgets are refreshed to them before the dialog hides.
void TPreferencesForm::reject() {
  logic_.CancelClicked();
  FromLogic();
  QDialog::reject();
}
