// The vocal reducer's help dialog: caption and heading "Veltrane Vocal Reducer", one page for each
// clean-up tool (the user guide's pages, read-only) and "&Close".
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;
class QTextBrowser;

class TVOCReducerHelpForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kCenterChannelRemovalPage = 0;
  static constexpr int kNoteScrubberPage = 1;
  static constexpr int kMonoToStereoPage = 2;

  explicit TVOCReducerHelpForm(QWidget* parent = nullptr);
  // Shows the dialog modally on `page`.
  void ShowPage(int page);
  int CurrentPage() const;

  QLabel* HeadingLabel = nullptr;
  QTabWidget* Pages = nullptr;
  QTextBrowser* PageTexts[3] = {};
  QPushButton* CloseButton = nullptr;
};
