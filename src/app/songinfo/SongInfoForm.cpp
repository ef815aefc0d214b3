/*
 * Builds and runs the song-information dialog. The constructor makes the widgets and layout once,
 * and each Prepare refills them from one file's tag objects. Prepare sets filling_ so the change
 * handlers ignore its own setText calls, then clears modified_, which from then on records user
 * edits to the texts or the genre. The track field is checked on every edit and is stepped by its
 * arrows or by the Up and Down keys. On OK, Button1Click validates the track, stores the fields
 * through StoreSongInfoFields and updates the caller's modification state through the remembered
 * pointers.
 */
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

// The fields' texts are UTF-8.
QString FromText(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::string ToText(const QString& s) {
  const QByteArray bytes = s.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

TSongInfoForm::TSongInfoForm(QWidget* parent) : QDialog(parent) {
  setObjectName("SongInfoForm");
  setWindowTitle("Enter Song Information");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  // Every text edit reports to TextChanged, which sets modified_. The track edit is wired
  // separately below, so changing only the track leaves modified_ false.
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
  // currentTextChanged fires both for typing and for picking a list entry, so either one counts as
  // a change.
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
    // Auto-repeat makes a held arrow keep stepping; NoFocus keeps keyboard focus in the track
    // edit.
    button->setAutoRepeat(true);
    button->setFixedSize(17, 11);
    button->setFocusPolicy(Qt::NoFocus);
    spinLayout->addWidget(button);
    // Up adds 1 and down subtracts 1; StepTrack ignores a step that would leave the range 0..255.
    connect(button, &QToolButton::clicked, this, [this, delta] { StepTrack(delta); });
  };
  makeArrow(trackSpinUp, "trackSpinUp", Qt::UpArrow, 1);
  makeArrow(trackSpinDown, "trackSpinDown", Qt::DownArrow, -1);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  // There are two label/field column pairs, 0-1 and 3-4, with column 2 as a gap of at least 16
  // pixels. The left fields get more of any extra width.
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
  // The track row's field is the container holding the arrows, so the label's buddy is the edit
  // inside it.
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
  // By default Help opens the help page. A caller may replace onHelp, and an empty function makes
  // Help do nothing.
  onHelp = [](int context) { arl::ShowHelp(context); };
  connect(HelpButton, &QPushButton::clicked, this, [this] {
    if (onHelp) onHelp(arl::kHelpSongInfo);
  });

  // The dialog is fixed at its layout's preferred size, but never smaller than 584 by 257.
  setFixedSize(sizeHint().expandedTo(QSize(584, 257)));
}

void TSongInfoForm::Prepare(const std::string& filePath, arl::SongTags& tags, int& modificationState) {
  tags_ = &tags;
  modificationState_ = &modificationState;
  kind_ = arl::EditedTagKind(tags);
  // This is set before any field is touched, so the clear and setText calls below neither mark the
  // dialog modified nor show the track error box for the emptied track field.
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
    genreComboBox->addItem(FromText(arl::Id3v1GenreName(static_cast<unsigned>(i))));
  // The limits are applied before the texts, so a stored text longer than its limit is shown cut
  // to that limit.
  ApplyLimits();

  const arl::SongInfoFields f = arl::SongInfoFieldsOf(tags, QDate::currentDate().year());
  titleEdit->setText(FromText(f.title));
  artistEdit->setText(FromText(f.artist));
  albumEdit->setText(FromText(f.album));
  // The lookup is exact and case-sensitive. A genre not in the list gives -1, which selects no
  // entry, and setEditText then shows the text itself, for example a hand-typed or empty genre.
  const int genreIndex = genreComboBox->findText(FromText(f.genre), Qt::MatchFixedString | Qt::MatchCaseSensitive);
  genreComboBox->setCurrentIndex(genreIndex);
  genreComboBox->setEditText(FromText(f.genre));
  yearEdit->setText(FromText(f.year));
  trackNoEdit->setText(FromText(f.track));
  commentEdit->setText(FromText(f.comment));
  composerEdit->setText(FromText(f.composer));
  languageEdit->setText(FromText(f.language));
  linkEdit->setText(FromText(f.link));
  copyrightEdit->setText(FromText(f.copyright));

  titleEdit->setFocus();
  // modified_ is reset after filling and filling_ is cleared last, so from here on only the user's
  // edits count.
  modified_ = false;
  filling_ = false;
}

int TSongInfoForm::Execute(const std::string& filePath, arl::SongTags& tags, int& modificationState) {
  Prepare(filePath, tags, modificationState);
  return exec();
}

void TSongInfoForm::ApplyLimits() {
  const arl::SongInfoLimits l = arl::SongInfoLimitsFor(kind_);
  // A limit of 0 means no limit and becomes 32767, the line edit's default maximum length.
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
  // The box appears on every edit that leaves an invalid text, including an emptied field or a
  // lone sign.
  if (filling_) return;
  if (!arl::ParseTrackNumber(ToText(trackNoEdit->text())))
    arl::ShowText(kInvalidTrackWhileEditing, arl::kAppTitle, arl::PromptIcon::Error);
}

void TSongInfoForm::StepTrack(int delta) {
  const auto value = arl::ParseTrackNumber(ToText(trackNoEdit->text()));
  if (!value) {
    arl::ShowText(kInvalidTrackWhileEditing, arl::kAppTitle, arl::PromptIcon::Error);
    return;
  }
  const int next = *value + delta;
  // Steps out of range are ignored silently: 255 + 1 = 256 and 0 - 1 = -1 leave the text
  // unchanged.
  if (next < 0 || next > arl::kMaxTrackNumber) return;
  // The new text is a plain number, so " 7 " stepped up becomes "8", which TrackNoChanged accepts.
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

arl::SongInfoFields TSongInfoForm::Fields() const {
  arl::SongInfoFields f;
  f.title = ToText(titleEdit->text());
  f.artist = ToText(artistEdit->text());
  f.album = ToText(albumEdit->text());
  f.genre = ToText(genreComboBox->currentText());
  f.language = ToText(languageEdit->text());
  f.comment = ToText(commentEdit->text());
  // StoreSongInfoFields ignores this text and stores the parsed track it is given instead.
  f.track = ToText(trackNoEdit->text());
  f.year = ToText(yearEdit->text());
  f.link = ToText(linkEdit->text());
  f.copyright = ToText(copyrightEdit->text());
  f.composer = ToText(composerEdit->text());
  return f;
}

void TSongInfoForm::Button1Click() {
  const auto track = arl::ParseTrackNumber(ToText(trackNoEdit->text()));
  if (!track) {
    arl::ShowText(kInvalidTrackOnOk, arl::kAppTitle, arl::PromptIcon::Error);
    trackNoEdit->setFocus();
    return;
  }
  // Without a prior Prepare there is no object to store into, so the dialog closes as cancelled.
  if (!tags_) {
    reject();
    return;
  }
  arl::StoreSongInfoFields(*tags_, Fields(), static_cast<uint8_t>(*track));
  if (modificationState_) *modificationState_ = arl::ModificationStateAfterSongInfo(*modificationState_, modified_);
  accept();
}
