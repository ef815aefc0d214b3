#include "CDBurnForm.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>

#include "HelpTopics.h"
#include "TraceLog.h"
#include "WindowHelpMenu.h"
#include "widgets/ARL32RectBtnEx.h"

TCDBurnForm::TCDBurnForm(QWidget* parent) : TARL32CoolForm(parent) {
  setObjectName(QStringLiteral("CDBurnForm"));
  setWindowTitle(QStringLiteral("Veltrane Auralith CD Burn"));
  BuildMenus();
  auto* logo = new QLabel(Surface());
  logo->setObjectName(QStringLiteral("LogoImage"));
  logo->setPixmap(QPixmap(QStringLiteral(":/logo/arl_logo_light.png")));
  logo->setGeometry(0, 4, 248, 28);
  buttons_ = arl::CreateWindowSwitchButtons(Surface(), arl::TopWindow::Burn, QStringLiteral("RipBitBtn"),
                                            QStringLiteral("EditBitBtn"), QStringLiteral("BurnBitBtn"));
  for (TARL32RectBtnEx* b : {buttons_.rip, buttons_.edit, buttons_.burn}) {
    b->SetColor(Qt::transparent);  // the skin shows around the rounded faces
    b->SetDownColor(Qt::transparent);
  }
  connect(buttons_.rip, &TARL32RectBtnEx::clicked, this, [this] { emit ripRequested(true); });
  connect(buttons_.edit, &TARL32RectBtnEx::clicked, this, [this] { emit editRequested(true); });
  setMinimumSize(620, 462);
  resize(660, 480);
}

void TCDBurnForm::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("FileMenu"));
  for (const char* caption : {"&Open Burn List...", "&Save Burn List...", "&Clear Burn List"}) {
    QAction* item = file->addAction(QString::fromLatin1(caption));
    item->setEnabled(false);  // the burn list commands come with the burn list
  }
  file->addSeparator();
  QAction* exit = file->addAction(QStringLiteral("E&xit"));
  exit->setObjectName(QStringLiteral("FileExitMenu"));
  connect(exit, &QAction::triggered, this, &QWidget::close);

  QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
  window->setObjectName(QStringLiteral("WindowMenu"));
  windowItems_ = arl::AddWindowMenuItems(window, arl::TopWindow::Burn);
  connect(windowItems_.rip, &QAction::triggered, this, [this] { emit ripRequested(false); });
  connect(windowItems_.edit, &QAction::triggered, this, [this] { emit editRequested(false); });

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("HelpMenu"));
  arl::FillWindowHelpMenu(help, this, arl::kHelpBurnWindow, "Help &Topics",
                          {{"HelpOnlineTutorialsMenu", "Online &Tutorials...", arl::WebPage::Tutorials},
                           {"HelpSupportMenu", "Contact Veltrane &Support...", arl::WebPage::Support}});
}

bool TCDBurnForm::AvailabilityCheck() { return true; }

bool TCDBurnForm::AddFile(const QString& path, bool ripped) {
  arl::Trace("burn-add " + path.toStdString() + (ripped ? " ripped" : ""));
  pending_.append(path);
  return true;
}

void TCDBurnForm::showEvent(QShowEvent* event) {
  TARL32CoolForm::showEvent(event);
  if (event->spontaneous()) return;
  setWindowTitle(QStringLiteral("Veltrane Auralith CD Burn"));
  windowItems_.burn->setChecked(true);
}

void TCDBurnForm::closeEvent(QCloseEvent* event) {
  if (closeHandler_ && !closeHandler_()) {
    event->ignore();
    return;
  }
  event->accept();
}
