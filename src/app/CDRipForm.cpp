#include "CDRipForm.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>

#include "HelpTopics.h"
#include "WindowHelpMenu.h"
#include "widgets/ARL32RectBtnEx.h"


TCDRipForm::TCDRipForm(QWidget* parent) : TARL32CoolForm(parent) {
  setObjectName(QStringLiteral("CDRipForm"));
  setWindowTitle(QStringLiteral("Veltrane Auralith Rip CD"));
  BuildMenus();
  auto* logo = new QLabel(Surface());
  logo->setObjectName(QStringLiteral("LogoImage"));
  logo->setPixmap(QPixmap(QStringLiteral(":/logo/arl_logo_light.png")));
  logo->setGeometry(0, 4, 248, 28);
  buttons_ = arl::CreateWindowSwitchButtons(Surface(), arl::TopWindow::Rip, QStringLiteral("RipButton"),
                                            QStringLiteral("EditButton"), QStringLiteral("BurnButton"));
  for (TARL32RectBtnEx* b : {buttons_.rip, buttons_.edit, buttons_.burn}) {
    b->SetColor(Qt::transparent);  // the skin shows around the rounded faces
    b->SetDownColor(Qt::transparent);
  }
  connect(buttons_.edit, &TARL32RectBtnEx::clicked, this, [this] { emit editRequested(true); });
  connect(buttons_.burn, &TARL32RectBtnEx::clicked, this, [this] { emit burnRequested(true); });
  setMinimumSize(620, 461);
  resize(660, 480);
}

void TCDRipForm::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("FileMenu"));
  QAction* exit = file->addAction(QStringLiteral("E&xit"));
  exit->setObjectName(QStringLiteral("FileExitMenu"));
  connect(exit, &QAction::triggered, this, &QWidget::close);

  QMenu* info = menuBar()->addMenu(QStringLiteral("CD Info. Download"));
  info->setObjectName(QStringLiteral("CDInfoMenu"));
  // The lookup items work once a disc has been listed.
  for (const char* caption : {"Download CD Information Now! ", "Automatically Download CD Information",
                              "Display/Edit  Extended CD Information"}) {
    QAction* item = info->addAction(QString::fromLatin1(caption));
    item->setEnabled(false);
  }
  info->actions().at(1)->setCheckable(true);

  QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
  window->setObjectName(QStringLiteral("WindowMenu"));
  windowItems_ = arl::AddWindowMenuItems(window, arl::TopWindow::Rip);
  connect(windowItems_.edit, &QAction::triggered, this, [this] { emit editRequested(false); });
  connect(windowItems_.burn, &QAction::triggered, this, [this] { emit burnRequested(false); });

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("HelpMenu"));
  arl::FillWindowHelpMenu(help, this, arl::kHelpRipWindow, "Help &Topics",
                          {{"HelpRipTutorialMenu", "&Ripping Tutorial...", arl::WebPage::RipTutorial},
                           {"HelpTutorialListMenu", "&List of Tutorials...", arl::WebPage::TutorialList},
                           {"HelpSupportMenu", "Contact Veltrane &Support...", arl::WebPage::Support}});
}

bool TCDRipForm::AvailabilityCheck() { return true; }

void TCDRipForm::showEvent(QShowEvent* event) {
  TARL32CoolForm::showEvent(event);
  if (event->spontaneous()) return;
  setWindowTitle(QStringLiteral("Veltrane Auralith Rip CD"));
  windowItems_.rip->setChecked(true);
}

void TCDRipForm::closeEvent(QCloseEvent* event) {
  if (closeHandler_ && !closeHandler_()) {
    event->ignore();
    return;
  }
  event->accept();
}
