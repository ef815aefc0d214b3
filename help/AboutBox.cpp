/*
 * Builds the modal About dialog: a centred picture from compiled-in resources, the bold product
 * name, a version line and an OK button that accepts the dialog. ShowAboutBox passes the
 * compiled-in version, sizes the box, centres it on the primary screen's free area and runs it
 * modally. AboutVersionText picks the version line.
 */
#include "AboutBox.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ArlVersion.h"

// The picture is compiled into this library; a static library's resources are registered by hand.
static void InitAboutResources() { Q_INIT_RESOURCE(help); }

namespace arl {

QString AboutVersionText(const QString& version) {
  // A version of only whitespace counts as missing, so "  " gives the fallback text.
  if (version.trimmed().isEmpty()) return QStringLiteral("No Version Information Found");
  return QStringLiteral("Version ") + version;
}

TAboutBox::TAboutBox(QWidget* parent, const QString& version) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About Auralith"));
  setModal(true);
  // Registers the resources before the picture's ":/about" path is read.
  InitAboutResources();
  auto* layout = new QVBoxLayout(this);
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("ProgramIcon"));
  picture->setPixmap(QPixmap(QStringLiteral(":/about/auralith.png")));
  picture->setAlignment(Qt::AlignCenter);
  layout->addWidget(picture);
  auto* product = new QLabel(QStringLiteral("Veltrane Auralith"), this);
  product->setObjectName(QStringLiteral("ProductName"));
  product->setAlignment(Qt::AlignCenter);
  QFont bold = product->font();
  bold.setBold(true);
  // Scales the inherited size by 1.3, so a 9-point font becomes 11.7.
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  product->setFont(bold);
  layout->addWidget(product);
  auto* versionLabel = new QLabel(AboutVersionText(version), this);
  versionLabel->setObjectName(QStringLiteral("Version"));
  versionLabel->setAlignment(Qt::AlignCenter);
  layout->addWidget(versionLabel);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

void ShowAboutBox(QWidget* parent) {
  TAboutBox box(parent, QString::fromLatin1(kProductVersion));
  // Sizing first makes width() and height() final before the centre is computed.
  box.adjustSize();
  // With no primary screen, the box keeps its default position.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // The top-left is the area's centre minus half the box. A 400x300 box in a 1920x1040 area at
    // the origin has centre (959, 519) and goes to (759, 369).
    box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
  }
  // Blocks until OK or close; the stack object is destroyed on return.
  box.exec();
}

}  // namespace arl
