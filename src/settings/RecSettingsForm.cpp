/*
 * Builds the Choose Format dialog from three labelled combo boxes (sampling rate, bit depth and
 * channels) over a RecSettingsLogic that owns the lists and their selections. A rate or depth
 * change writes the new position into the logic, lets it refill the dependent lists, and mirrors
 * all three lists back into the boxes. A channel change only stores the position. OK commits the
 * boxes through the logic's OkClicked, while Cancel closes without touching the chosen format.
 */
#include "RecSettingsForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "ButtonRow.h"
#include "HelpTopics.h"
#include "HelpWindow.h"

TRecSettingsForm::TRecSettingsForm(arl::RecSettingsLogic& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setWindowTitle("Choose Format");
  auto* grid = new QGridLayout;
  // The box is taken by reference to the member pointer, so each call fills the matching member.
  auto addRow = [&](int row, const char* text, QComboBox*& box, const char* name) {
    auto* label = new QLabel(text, this);
    box = new QComboBox(this);
    box->setObjectName(name);
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
  };
  addRow(0, "&Sampling Rate", RecordingSamplingRateComboBox, "RecordingSamplingRateComboBox");
  addRow(1, "&Bit Rate", RecordingBitRateComboBox, "RecordingBitRateComboBox");
  addRow(2, "&Channels", RecordingChannelComboBox, "RecordingChannelComboBox");
  auto* buttons = arl::NewButtonRow();
  OkButton = arl::AddRowButton(this, buttons, "Ok", "OkButton");
  CancelButton = arl::AddRowButton(this, buttons, "Cancel", "CancelButton");
  HelpButton = arl::AddRowButton(this, buttons, "&Help", "HelpButton");
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  connect(RecordingSamplingRateComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
    logic_.rateIndex = index;
    logic_.RateChanged();
    FromLogic();
  });
  connect(RecordingBitRateComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
    logic_.bitIndex = index;
    logic_.BitsChanged();
    FromLogic();
  });
  connect(RecordingChannelComboBox, &QComboBox::currentIndexChanged, this,
          [this](int index) { logic_.channelIndex = index; });
  connect(OkButton, &QPushButton::clicked, this, [this] {
    logic_.OkClicked();
    accept();
  });
  // Plain QDialog::reject, so chosen() keeps its earlier value.
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  onHelp = [](int context) { arl::ShowHelp(context); };
  connect(HelpButton, &QPushButton::clicked, this, [this] {
    if (onHelp) onHelp(arl::kHelpRecordingFormat);
  });
  // Before BuildLists the logic's lists are whatever it holds, which is empty for a new logic.
  FromLogic();
}

void TRecSettingsForm::BuildLists(int device) {
  logic_.Build(device);
  FromLogic();
}

void TRecSettingsForm::FromLogic() {
  auto fill = [](QComboBox* box, const std::vector<std::string>& items, int index) {
    // Blocking signals stops clear() and setCurrentIndex from firing the currentIndexChanged
    // handlers. Those handlers would write -1 into the logic and start another refill partway
    // through this one.
    const QSignalBlocker block(box);
    box->clear();
    for (const auto& item : items) box->addItem(QString::fromStdString(item));
    box->setCurrentIndex(index);
  };
  fill(RecordingSamplingRateComboBox, logic_.rateItems, logic_.rateIndex);
  fill(RecordingBitRateComboBox, logic_.bitItems, logic_.bitIndex);
  fill(RecordingChannelComboBox, logic_.channelItems, logic_.channelIndex);
}
