// "Enter Song Information": the modal dialog in which the user edits the song information of an
// open file. It works on the file's tag objects and its modification state; it writes no file.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "SongInfoFields.h"
#include "SongTags.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class TSongInfoForm : public QDialog {
  Q_OBJECT
 public:
  explicit TSongInfoForm(QWidget* parent = nullptr);

  // Fills the fields for a file (its path gives the caption) and remembers what OK stores into:
  // `tags` (the file's tag objects; OK may create the ID3v2 object) and `modificationState`
  // (1 modified, 2 unchanged, 3 new). Both must outlive the dialog's run.
  void Prepare(const std::string& filePath, arl::SongTags& tags, int& modificationState);
  // Prepare, then the modal run. Returns QDialog::Accepted when closed with OK.
  int Execute(const std::string& filePath, arl::SongTags& tags, int& modificationState);

  // Whether a text field changed since the fields were filled.
  bool modified() const { return modified_; }
  // The tag object the dialog is working on.
  arl::SongTagKind editedKind() const { return kind_; }

  std::function<void(int)> onHelp;  // called with help context 58; shows its help page unless replaced

  QLineEdit* titleEdit = nullptr;
  QLineEdit* artistEdit = nullptr;
  QLineEdit* albumEdit = nullptr;
  QComboBox* genreComboBox = nullptr;
  QLineEdit* languageEdit = nullptr;
  QLineEdit* commentEdit = nullptr;
  QLineEdit* trackNoEdit = nullptr;
  QWidget* trackSpin = nullptr;
  QToolButton* trackSpinUp = nullptr;
  QToolButton* trackSpinDown = nullptr;
  QLineEdit* yearEdit = nullptr;
  QLineEdit* linkEdit = nullptr;
  QLineEdit* copyrightEdit = nullptr;
  QLineEdit* composerEdit = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* cancelButton = nullptr;
  QPushButton* HelpButton = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Button1Click();
  void TrackNoChanged();
  void StepTrack(int delta);
  void TextChanged();
  void ApplyLimits();
  arl::SongInfoFields Fields() const;

  arl::SongTags* tags_ = nullptr;
  int* modificationState_ = nullptr;
  arl::SongTagKind kind_ = arl::SongTagKind::None;
  bool modified_ = false;
  bool filling_ = false;
};

// The error boxes of the dialog.
inline constexpr const char* kInvalidTrackWhileEditing = "Error: Invalid Track No.";
inline constexpr const char* kInvalidTrackOnOk = "Error: Invalid Track No.!";
