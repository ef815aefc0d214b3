/*
 * Edits the program-wide scheme table from ColorSchemes() in place. Choosing a list row shows that
 * element's flag and colour, and the radio buttons and Change Color write the selected element's
 * entry at once. Ok and Apply save the whole table to the settings, and Apply also runs the apply
 * callback. Cancel, Escape and closing reload the table from the settings, so edits that were not
 * saved are lost.
 */
#include "ColorForm.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ColorScheme.h"
#include "ErrorMessage.h"
#include "Prompt.h"
#include "ResultCodes.h"

TColorForm::TColorForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ColorForm"));
  setWindowTitle(QStringLiteral("Set Colors"));
  auto* group = new QGroupBox(QStringLiteral("[ Color Scheme ]"), this);
  auto* listLabel = new QLabel(QStringLiteral("Display Elements"), group);
  list_ = new QListWidget(group);
  list_->setObjectName(QStringLiteral("DisplayElementsListBox"));
  auto* radio = new QGroupBox(QStringLiteral("Color"), group);
  radio->setObjectName(QStringLiteral("ColorRadioGroup"));
  defaultRadio_ = new QRadioButton(QStringLiteral("Default"), radio);
  customRadio_ = new QRadioButton(QStringLiteral("Customize"), radio);
  auto* radioLayout = new QVBoxLayout(radio);
  radioLayout->addWidget(defaultRadio_);
  radioLayout->addWidget(customRadio_);
  auto* change = new QPushButton(QStringLiteral("Change &Color..."), group);
  change->setObjectName(QStringLiteral("ChangeColor"));
  sample_ = new QFrame(group);
  sample_->setObjectName(QStringLiteral("SampleColorPanel"));
  sample_->setFrameShape(QFrame::Panel);
  sample_->setFrameShadow(QFrame::Sunken);
  sample_->setAutoFillBackground(true);
  sample_->setMinimumSize(90, 40);

  auto* grid = new QGridLayout(group);
  grid->addWidget(listLabel, 0, 0);
  grid->addWidget(list_, 1, 0, 3, 1);
  grid->addWidget(radio, 1, 1);
  grid->addWidget(change, 2, 1);
  grid->addWidget(sample_, 3, 1);

  auto* ok = new QPushButton(QStringLiteral("Ok"), this);
  ok->setObjectName(QStringLiteral("OkButton"));
  ok->setDefault(true);
  auto* applyButton = new QPushButton(QStringLiteral("Apply"), this);
  applyButton->setObjectName(QStringLiteral("ApplyButton"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  auto* help = new QPushButton(QStringLiteral("&Help"), this);
  help->setObjectName(QStringLiteral("HelpButton"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {ok, applyButton, cancel, help}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);

  // Every change of row refreshes the radio buttons and sample. ShowElement ignores -1, the row of
  // an empty list.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int) { ShowElement(); });
  connect(defaultRadio_, &QRadioButton::clicked, this, &TColorForm::ChooseDefault);
  connect(customRadio_, &QRadioButton::clicked, this, &TColorForm::ChooseCustomize);
  connect(change, &QPushButton::clicked, this, &TColorForm::ChangeColorClick);
  connect(ok, &QPushButton::clicked, this, &TColorForm::OkClick);
  connect(applyButton, &QPushButton::clicked, this, &TColorForm::ApplyClick);
  connect(cancel, &QPushButton::clicked, this, &TColorForm::CancelClick);

  LoadAndFill();
}

void TColorForm::SetApplyScheme(std::function<void()> apply) {
  apply_ = std::move(apply);
  if (apply_) apply_();  // creation applies the scheme as loaded
}

void TColorForm::LoadAndFill() {
  // A load error is shown, but the list is still filled, from the table as it stood before.
  const int result = arl::LoadColorScheme(arl::ColorSchemes());
  if (result != arl::kOk) arl::ShowErrorMessage(result);
  list_->clear();
  for (const arl::TColorScheme& e : arl::ColorSchemes()) list_->addItem(QString::fromStdString(e.name));
  // Each load, including the one on cancel, returns the selection to the first element.
  list_->setCurrentRow(0);
  ShowElement();
}

void TColorForm::SelectElement(int element) { list_->setCurrentRow(element); }

int TColorForm::SelectedElement() const { return list_->currentRow(); }

void TColorForm::ShowElement() {
  const int element = SelectedElement();
  if (element < 0 || element >= arl::kColorElementCount) return;
  const arl::TColorScheme& e = arl::ColorSchemes()[static_cast<std::size_t>(element)];
  (e.useDefault ? defaultRadio_ : customRadio_)->setChecked(true);
  ShowSample(arl::GetSchemeColor(element));
}

void TColorForm::ShowSample(uint32_t color) {
  sampleColor_ = color;
  QPalette pal = sample_->palette();
  // Colours are 0x00BBGGRR with red in the low byte: 0x00FFB56A shows red 106, green 181 and blue
  // 255.
  pal.setColor(QPalette::Window, QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                                        static_cast<int>((color >> 16) & 0xFFu)));
  sample_->setPalette(pal);
}

void TColorForm::ChooseDefault() {
  const int element = SelectedElement();
  if (element < 0 || element >= arl::kColorElementCount) return;
  arl::TColorScheme& e = arl::ColorSchemes()[static_cast<std::size_t>(element)];
  // Only the flag changes. The custom colour is kept, so choosing Customize again brings it back.
  e.useDefault = true;
  defaultRadio_->setChecked(true);
  ShowSample(e.defaultColor);
}

void TColorForm::ChooseCustomize() {
  const int element = SelectedElement();
  if (element < 0 || element >= arl::kColorElementCount) return;
  arl::TColorScheme& e = arl::ColorSchemes()[static_cast<std::size_t>(element)];
  e.useDefault = false;
  customRadio_->setChecked(true);
  ShowSample(e.customColor);
}

void TColorForm::ChangeColorClick() {
  const int element = SelectedElement();
  // The chooser starts from the colour on show. Cancelling it gives nullopt and changes nothing.
  const std::optional<uint32_t> chosen = arl::Prompts().ChooseColor(sampleColor_);
  if (!chosen || element < 0 || element >= arl::kColorElementCount) return;
  arl::TColorScheme& e = arl::ColorSchemes()[static_cast<std::size_t>(element)];
  customRadio_->setChecked(true);
  // A chosen colour always makes the element custom, even when it equals the default. In that case
  // the next load sets the flag again, since loading derives it from custom = default.
  e.useDefault = false;
  e.customColor = *chosen;
  ShowSample(*chosen);
}

void TColorForm::OkClick() {
  // Ok saves and closes. Unlike Apply, it does not call apply_ itself.
  arl::SaveColorScheme(arl::ColorSchemes());
  accept();
}

void TColorForm::ApplyClick() {
  // The saved values are what a later Cancel reloads, so Cancel after Apply keeps the applied
  // colours.
  arl::SaveColorScheme(arl::ColorSchemes());
  if (apply_) apply_();
}

// Goes through the reject override, so Cancel discards changes just as Escape does.
void TColorForm::CancelClick() { reject(); }

void TColorForm::reject() {
  // Unsaved changes go: the table is read again from the settings.
  LoadAndFill();
  QDialog::reject();
}

uint32_t TColorForm::SampleColor() const { return sampleColor_; }

// Reads the radio button, not the table.
bool TColorForm::DefaultChosen() const { return defaultRadio_->isChecked(); }
