/*
 * Collects the batch export choices (output format, destination folder, tag editing and overwrite)
 * in a modal dialog. Execute copies the Settings member into the widgets and runs the dialog. Only
 * NextButtonClick writes the widgets back into Settings, and only after the folder has been
 * checked; Cancel leaves Settings untouched. While the folder picker is open the browsing_ flag is
 * set, and Next, Cancel and a second folder request then do nothing. The tag checkbox is enabled
 * only while the first format entry is selected.
 */
#include "BatchProcessParamSelectionForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

#include "ButtonRow.h"
#include "ErrorMessage.h"
#include "ResultCodes.h"

TBatchProcessParamSelectionForm::TBatchProcessParamSelectionForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("BatchProcessParamSelectionForm"));
  setWindowTitle(QStringLiteral("Veltrane Auralith Batch Processing"));
  // A caption without its buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Batch Export will save all the currently opened files to selected format:"),
                             this),
                  0, 0, 1, 3);
  FormatSelectionComboBox = new QComboBox(this);
  FormatSelectionComboBox->setObjectName(QStringLiteral("FormatSelectionComboBox"));
  // The item order matters: index 0 is the MP3 entry, and both the tag checkbox rule and
  // Settings.formatIndex rely on that.
  FormatSelectionComboBox->addItems({QStringLiteral("MP3"), QStringLiteral("WMA")});
  grid->addWidget(FormatSelectionComboBox, 1, 0, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Destination Folder:"), this), 2, 0);
  SaveLocationEditBox = new QLineEdit(this);
  SaveLocationEditBox->setObjectName(QStringLiteral("SaveLocationEditBox"));
  SaveLocationEditBox->setMinimumWidth(300);
  grid->addWidget(SaveLocationEditBox, 2, 1);
  FolderButton = new QPushButton(QStringLiteral("..."), this);
  FolderButton->setObjectName(QStringLiteral("FolderButton"));
  grid->addWidget(FolderButton, 2, 2);
  EditMp3TagInfoCheckBox = new QCheckBox(QStringLiteral("Edit &ID3 Tag for each file"), this);
  EditMp3TagInfoCheckBox->setObjectName(QStringLiteral("EditMp3TagInfoCheckBox"));
  grid->addWidget(EditMp3TagInfoCheckBox, 3, 0, 1, 3);
  Overwrightcheckbox = new QCheckBox(QStringLiteral("&Overwrite existing files"), this);
  Overwrightcheckbox->setObjectName(QStringLiteral("Overwrightcheckbox"));
  grid->addWidget(Overwrightcheckbox, 4, 0, 1, 3);
  QHBoxLayout* row = arl::NewButtonRow();
  NextButton = arl::AddRowButton(this, row, "&Next", "NextButton");
  CancelButton = arl::AddRowButton(this, row, "&Cancel", "CancelButton");
  grid->addLayout(row, 5, 0, 1, 3);

  // Keeps the tag option usable only for index 0. Execute sets the same state directly, because
  // setCurrentIndex emits no change signal when the index is already current.
  connect(FormatSelectionComboBox, &QComboBox::currentIndexChanged, this,
          [this](int index) { EditMp3TagInfoCheckBox->setEnabled(index == 0); });
  connect(FolderButton, &QPushButton::clicked, this, &TBatchProcessParamSelectionForm::FolderButtonClick);
  connect(NextButton, &QPushButton::clicked, this, &TBatchProcessParamSelectionForm::NextButtonClick);
  // Ignored while the folder picker is running, so the dialog is not closed underneath it.
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (!browsing_) reject();
  });
}

bool TBatchProcessParamSelectionForm::Execute(const std::string& tempFolder) {
  // The fallback is written into Settings itself, so after a cancelled run Settings.folder still
  // holds tempFolder.
  if (Settings.folder.empty()) Settings.folder = tempFolder;
  FormatSelectionComboBox->setCurrentIndex(Settings.formatIndex);
  SaveLocationEditBox->setText(QString::fromStdString(Settings.folder));
  EditMp3TagInfoCheckBox->setChecked(Settings.editSongInfo);
  EditMp3TagInfoCheckBox->setEnabled(Settings.formatIndex == 0);
  Overwrightcheckbox->setChecked(Settings.overwrite);
  return exec() == QDialog::Accepted;
}

void TBatchProcessParamSelectionForm::FolderButtonClick() {
  // A second click while the picker is still open returns at once instead of opening another
  // picker.
  if (browsing_) return;
  browsing_ = true;
  arl::FileDialogRequest request;
  request.kind = arl::FileDialogKind::ChooseFolder;
  request.title = "Select a folder to save your files.";
  // The picker starts at whatever text the edit box holds, even if that text is not a folder.
  request.folder = SaveLocationEditBox->text().toStdString();
  const arl::FileDialogAnswer answer = arl::Prompts().FileDialog(request);
  browsing_ = false;
  // A cancelled picker or an empty answer leaves the edit box unchanged; when several paths come
  // back, only the first is used.
  if (answer.accepted && !answer.paths.empty()) SaveLocationEditBox->setText(QString::fromStdString(answer.paths.front()));
}

void TBatchProcessParamSelectionForm::NextButtonClick() {
  if (browsing_) return;
  const std::string folder = SaveLocationEditBox->text().toStdString();
  std::error_code ec;
  // Empty text is rejected before the filesystem check. The error_code overload makes a failed
  // check count as "not a folder" instead of throwing. On this path the dialog stays open.
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
    arl::ShowText("Error: Output file path does not exist, please choose another location.", arl::kAppTitle,
                  arl::PromptIcon::Error);
    return;
  }
  // Settings are written only after the folder check passes, so a rejected Next keeps the previous
  // settings.
  Settings.formatIndex = FormatSelectionComboBox->currentIndex();
  Settings.folder = folder;
  Settings.editSongInfo = EditMp3TagInfoCheckBox->isChecked();
  Settings.overwrite = Overwrightcheckbox->isChecked();
  accept();
}
