// The About box of the editor, the Rip window and the Burn window: the product picture,
// "Version " and the product version, and an OK button.
#pragma once

#include <QDialog>
#include <QString>

namespace arl {

// The text under the picture: "Version " + version, or "No Version Information Found" when the
// version is empty.
QString AboutVersionText(const QString& version);

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr, const QString& version = {});
};

// Shows the box modally, centred on the screen, with the version compiled into the program.
void ShowAboutBox(QWidget* parent = nullptr);

}  // namespace arl
