// The help window: the user guide's pages in a browser with Contents, Index, Back and Forward.
// One window serves the whole program; it is created on first use and reused afterwards.
#pragma once

#include <QWidget>

class QTextBrowser;

namespace arl {

class THelpForm : public QWidget {
  Q_OBJECT
 public:
  explicit THelpForm(QWidget* parent = nullptr);

  // Shows a page of the help folder by file name; false when the file is missing.
  bool ShowPage(const QString& page);
  // The file name of the page on show (empty before any).
  QString CurrentPage() const;

  QTextBrowser* Browser() const { return browser_; }

 private:
  QTextBrowser* browser_ = nullptr;
};

// Opens the page of a help context (F1 and every Help button). 0 on success; a context without a
// page or a missing page file tells the user that the help is missing and returns 1.
int ShowHelp(int context);
// Help Contents: the contents page, which also leads to the index.
int ShowHelpContents();
// The keyword index of the guide.
int ShowHelpIndex();

// The help window if it has been opened (tests look at what it shows).
THelpForm* HelpWindowIfOpen();

}  // namespace arl
