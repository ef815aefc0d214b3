// TColorForm: the "Set Colors" dialog. Lists the thirteen display elements, lets each use its
// default or a custom colour chosen through the prompt seam's colour chooser, and saves, applies
// or discards the scheme.
#pragma once

#include <QDialog>

#include <functional>

class QButtonGroup;
class QFrame;
class QListWidget;
class QPushButton;
class QRadioButton;

class TColorForm : public QDialog {
  Q_OBJECT
 public:
  // Loads the scheme (messages 183 / 185 when the settings cannot be opened), fills the list,
  // selects the first element and applies the scheme through the callback set below.
  explicit TColorForm(QWidget* parent = nullptr);

  // The editor's ApplyColorScheme; called at creation and by Apply.
  void SetApplyScheme(std::function<void()> apply);

  void SelectElement(int element);
  int SelectedElement() const;
  void ChooseDefault();
  void ChooseCustomize();
  void ChangeColorClick();
  void OkClick();
  void ApplyClick();
  void CancelClick();

  // The colour shown by the sample panel (0x00BBGGRR).
  uint32_t SampleColor() const;
  bool DefaultChosen() const;

 protected:
  // Escape, the close button and Cancel all discard unsaved changes.
  void reject() override;

 private:
  void LoadAndFill();
  void ShowElement();
  void ShowSample(uint32_t color);

  std::function<void()> apply_;
  QListWidget* list_ = nullptr;
  QRadioButton* defaultRadio_ = nullptr;
  QRadioButton* customRadio_ = nullptr;
  QFrame* sample_ = nullptr;
  uint32_t sampleColor_ = 0;
};
