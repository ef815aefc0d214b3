#include "SongInfoForm.h"

#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ButtonRow.h"
#include "HelpTopics.h"
#include "HelpWindow.h"
#include "ErrorMessage.h"
#include "ResultCodes.h"

namespace {

QString FromLatin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

std::string ToLatin1(const QString& s) {
  const QByteArray bytes = s.toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool Latin1Only(const QString& s) {
  for (const QChar c : s)
    if (c.unicode() > 0xFF) return false;
  return true;
}


}  // namespace

TSongInfoForm::TSongInfoForm(QWidget* parent) : QDialog(parent) {
  setObjectName("SongInfoForm");
  setWindowTitle("Enter Song Information");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto makeEdit = [this](QLineEdit*& edit, const char* name) {
    edit = new QLineEdit(this);
    edit->setObjectName(name);
    connect(edit, &QLineEdit::textChanged, this, &TSongInfoForm::TextChanged);
  };
  makeEdit(titleEdit, "titleEdit");
  makeEdit(artistEdit, "artistEdit");
  makeEdit(albumEdit, "albumEdit");
  makeEdit(languageEdit, "languageEdit");
  makeEdit(commentEdit, "commentEdit");
  makeEdit(yearEdit, "yearEdit");
  makeEdit(linkEdit, "linkEdit");
  makeEdit(copyrightEdit, "copyrightEdit");
  makeEdit(composerEdit, "composerEdit");
  genreComboBox = new QComboBox(this);
  genreComboBox->setObjectName("genreComboBox");
  genreComboBox->setEditable(true);
  genreComboBox->setInsertPolicy(QComboBox::NoInsert);
  genreComboBox->setMaxVisibleItems(16);
  connect(genreComboBox, &QComboBox::currentTextChanged, this, &TSongInfoForm::TextChanged);

  trackNoEdit = new QLineEdit(this);
  trackNoEdit->setObjectName("trackNoEdit");
  trackNoEdit->installEventFilter(this);
  connect(trackNoEdit, &QLineEdit::textChanged, this, &TSongInfoForm::TrackNoChanged);
  trackSpin = new QWidget(this);
  trackSpin->setObjectName("trackSpin");
  auto* spinLayout = new QVBoxLayout(trackSpin);
  spinLayout->setContentsMargins(0, 0, 0, 0);
  spinLayout->setSpacing(0);
  auto makeArrow = [this, spinLayout](QToolButton*& button, const char* name, Qt::ArrowType arrow, int delta) {
    button = new QToolButton(trackSpin);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFixedSize(17, 11);
    button->setFocusPolicy(Qt::NoFocus);
    spinLayout->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, delta] { StepTrack(delta); });
  };
  makeArrow(trackSpinUp, "trackSpinUp", Qt::UpArrow, 1);
  makeArrow(trackSpinDown, "trackSpinDown", Qt::DownArrow, -1);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setColumnStretch(1, 3);
  grid->setColumnStretch(4, 2);
  grid->setColumnMinimumWidth(2, 16);
  auto addRow = [this, grid](int row, int column, const char* text, QWidget* field, QWidget* buddy = nullptr) {
    auto* label = new QLabel(text, this);
    label->setBuddy(buddy ? buddy : field);
    grid->addWidget(label, row, column);
    grid->addWidget(field, row, column + 1);
  };
  addRow(0, 0, "Title", titleEdit);
  addRow(1, 0, "Artist", artistEdit);
  addRow(2, 0, "Album", albumEdit);
  addRow(3, 0, "Genre", genreComboBox);
  addRow(4, 0, "Language", languageEdit);
  auto* track = new QWidget(this);
  auto* trackLayout = new QHBoxLayout(track);
  trackLayout->setContentsMargins(0, 0, 0, 0);
  trackLayout->setSpacing(1);
  trackLayout->addWidget(trackNoEdit);
  trackLayout->addWidget(trackSpin);
  addRow(0, 3, "Track No", track, trackNoEdit);
  addRow(1, 3, "Year", yearEdit);
  addRow(2, 3, "Link", linkEdit);
  addRow(3, 3, "Copyright", copyrightEdit);
  addRow(4, 3, "Composer", composerEdit);
  auto* commentLabel = new QLabel("Comment", this);
  commentLabel->setBuddy(commentEdit);
  grid->addWidget(commentLabel, 5, 0);
  grid->addWidget(commentEdit, 5, 1, 1, 4);

  auto* buttons = arl::NewButtonRow();
  Button1 = arl::AddRowButton(this, buttons, "OK", "Button1");
  cancelButton = arl::AddRowButton(this, buttons, "Cancel", "cancelButton");
  HelpButton = arl::AddRowButton(this, buttons, "&Help", "HelpButton");

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch();
  layout->addLayout(buttons);

  connect(Button1, &QPushButton::clicked, this, &TSongInfoForm::Button1Click);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  onHelp = [](int context) { arl::ShowHelp(context); };
  connect(HelpButton, &QPushButton::clicked, this, [this] {
    if (onHelp) onHelp(arl::kHelpSongInfo);
  });

  setFixedSize(sizeHint().expandedTo(QSize(584, 257)));
}

void TSongInfoForm::Prepare(const std::string& filePath, arl::SongTags& tags, int& modificationState) {
  tags_ = &tags;
  modificationState_ = &modificationState;
  kind_ = arl::EditedTagKind(tags);
  filling_ = true;

  setWindowTitle("Enter Song Information : " + QFileInfo(QString::fromStdString(filePath)).fileName());
  const bool v1 = kind_ == arl::SongTagKind::Id3v1;
  for (QWidget* w : {static_cast<QWidget*>(composerEdit), static_cast<QWidget*>(copyrightEdit),
                     static_cast<QWidget*>(linkEdit), static_cast<QWidget*>(languageEdit)})
    w->setEnabled(!v1);
  for (QLineEdit* e : {titleEdit, artistEdit, albumEdit, languageEdit, commentEdit, yearEdit, linkEdit,
                       copyrightEdit, composerEdit, trackNoEdit})
    e->clear();
  genreComboBox->clear();
  for (int i = 0; i < arl::kId3v1GenreCount; ++i)
    genreComboBox->addItem(FromLatin1(arl::Id3v1GenreName(static_cast<unsigned>(i))));
  ApplyLimits();

  const arl::SongInfoFields f = arl::SongInfoFieldsOf(tags, QDate::currentDate().year());
  titleEdit->setText(FromLatin1(f.title));
  artistEdit->setText(FromLatin1(f.artist));
  albumEdit->setText(FromLatin1(f.album));
  const int genreIndex = genreComboBox->findText(FromLatin1(f.genre), Qt::MatchFixedString | Qt::MatchCaseSensitive);
  genreComboBox->setCurrentIndex(genreIndex);
  genreComboBox->setEditText(FromLatin1(f.genre));
  yearEdit->setText(FromLatin1(f.year));
  trackNoEdit->setText(FromLatin1(f.track));
  commentEdit->setText(FromLatin1(f.comment));
  composerEdit->setText(FromLatin1(f.composer));
  languageEdit->setText(FromLatin1(f.language));
  linkEdit->setText(FromLatin1(f.link));
  copyrightEdit->setText(FromLatin1(f.copyright));

  titleEdit->setFocus();
  modified_ = false;
  filling_ = false;
}

int TSongInfoForm::Execute(const std::string& filePath, arl::SongTags& tags, int& modificationState) {
  Prepare(filePath, tags, modificationState);
  return exec();
}

void TSongInfoForm::ApplyLimits() {
  const arl::SongInfoLimits l = arl::SongInfoLimitsFor(kind_);
  auto limit = [](QLineEdit* e, int n) { e->setMaxLength(n > 0 ? n : 32767); };
  limit(titleEdit, l.title);
  limit(artistEdit, l.artist);
  limit(albumEdit, l.album);
  limit(genreComboBox->lineEdit(), l.genre);
  limit(languageEdit, l.language);
  limit(commentEdit, l.comment);
  limit(yearEdit, l.year);
  limit(linkEdit, l.link);
  limit(copyrightEdit, l.copyright);
  limit(composerEdit, l.composer);
  trackNoEdit->setMaxLength(12);
}

void TSongInfoForm::TextChanged() {
  if (!filling_) modified_ = true;
}

void TSongInfoForm::TrackNoChanged() {
  if (filling_) return;
  if (!arl::ParseTrackNumber(ToLatin1(trackNoEdit->text())))
    arl::ShowText(kInvalidTrackWhileEditing, arl::kAppTitle, arl::PromptIcon::Error);
}

void TSongInfoForm::StepTrack(int delta) {
  const auto value = arl::ParseTrackNumber(ToLatin1(trackNoEdit->text()));
  if (!value) {
    arl::ShowText(kInvalidTrackWhileEditing, arl::kAppTitle, arl::PromptIcon::Error);
    return;
  }
  const int next = *value + delta;
  if (next < 0 || next > arl::kMaxTrackNumber) return;
  trackNoEdit->setText(QString::number(next));
}

bool TSongInfoForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == trackNoEdit && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      StepTrack(key == Qt::Key_Up ? 1 : -1);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

QWidget* TSongInfoForm::FieldOutsideLatin1() const {
  const std::pair<QWidget*, QString> fields[] = {
      {titleEdit, titleEdit->text()},         {artistEdit, artistEdit->text()},
      {albumEdit, albumEdit->text()},         {genreComboBox, genreComboBox->currentText()},
      {languageEdit, languageEdit->text()},   {commentEdit, commentEdit->text()},
      {yearEdit, yearEdit->text()},           {linkEdit, linkEdit->text()},
      {copyrightEdit, copyrightEdit->text()}, {composerEdit, composerEdit->text()}};
  for (const auto& [widget, text] : fields)
    if (widget->isEnabled() && !Latin1Only(text)) return widget;
  return nullptr;
}

arl::SongInfoFields TSongInfoForm::Fields() const {
  arl::SongInfoFields f;
  f.title = ToLatin1(titleEdit->text());
  f.artist = ToLatin1(artistEdit->text());
  f.album = ToLatin1(albumEdit->text());
  f.genre = ToLatin1(genreComboBox->currentText());
  f.language = ToLatin1(languageEdit->text());
  f.comment = ToLatin1(commentEdit->text());
  f.track = ToLatin1(trackNoEdit->text());
  f.year = ToLatin1(yearEdit->text());
  f.link = ToLatin1(linkEdit->text());
  f.copyright = ToLatin1(copyrightEdit->text());
  f.composer = ToLatin1(composerEdit->text());
  return f;
}

void TSongInfoForm::Button1Click() {
  const auto track = arl::ParseTrackNumber(ToLatin1(trackNoEdit->text()));
  if (!track) {
    arl::ShowText(kInvalidTrackOnOk, arl::kAppTitle, arl::PromptIcon::Error);
    trackNoEdit->setFocus();
    return;
  }
  if (QWidget* field = FieldOutsideLatin1()) {
    arl::ShowText(kSongInfoNotLatin1, arl::kAppTitle, arl::PromptIcon::Error);
    field->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
    return;
  }
  if (!tags_) {
    reject();
    return;
  }
  arl::StoreSongInfoFields(*tags_, Fields(), static_cast<uint8_t>(*track));
  if (modificationState_) *modificationState_ = arl::ModificationStateAfterSongInfo(*modificationState_, modified_);
  accept();
}
