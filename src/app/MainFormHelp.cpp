// The editor's help, web, About and update commands: the Help and Internet menus, Check For
// Update, and the update steps of shutdown.
#include <QAction>

#include "AboutBox.h"
#include "HelpTopics.h"
#include "HelpWindow.h"
#include "MainForm.h"
#include "QtUpdateUi.h"
#include "UpdateService.h"
#include "WebPages.h"

// Connects the Help and Internet items to their actions and creates the update service. It must
// run after CreateMenus, because every item it looks up by name is one that CreateMenus registered
// under that name.
void TMainForm::ConnectHelpCommands() {
  // Support and Tutorials each appear twice, so an Internet item and a Help item open the same
  // page.
  const std::pair<const char*, arl::WebPage> pages[] = {
      {"InternetFindMusicMenu", arl::WebPage::FindMusic},
      {"InternetDownloadNewEffectsMenu", arl::WebPage::NewEffects},
      {"InternetVeltraneHomeMenu", arl::WebPage::Home},
      {"InternetVeltraneProductsMenu", arl::WebPage::Products},
      {"InternetVeltraneFreeDownloadsMenu", arl::WebPage::FreeDownloads},
      {"InternetVeltraneSupportMenu", arl::WebPage::Support},
      {"InternetVeltraneTutorialsMenu", arl::WebPage::Tutorials},
      {"InternetVeltraneDiscussionsMenu", arl::WebPage::Discussions},
      {"HelpSupportMenu", arl::WebPage::Support},
      {"HelpOnlineTutorialsMenu", arl::WebPage::Tutorials},
  };
  for (const auto& [name, page] : pages) {
    // A named copy is captured by value, so each handler keeps the page of its own row after the
    // loop's bindings are gone.
    const arl::WebPage which = page;
    connect(Item(name), &QAction::triggered, this, [which] { arl::OpenWebPage(which); });
  }
  connect(Item("HelpHelpIndexMenu"), &QAction::triggered, this, [] { arl::ShowHelp(arl::kHelpEditor); });
  connect(Item("HelpContents1"), &QAction::triggered, this, [] { arl::ShowHelpContents(); });
  connect(Item("HelpAboutMenu"), &QAction::triggered, this, [this] { arl::ShowAboutBox(this); });

  // The update UI is created before the service that receives it.
  updateUi_ = std::make_unique<arl::TQtUpdateUi>();
  arl::UpdateService::Options options;
  // Without the update component's data library the program cannot go on: it closes.
  options.endApplication = [this] { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); };
  // The close is queued, so it runs later from the event loop rather than inside the service call
  // that reports the problem.
  update_ = std::make_unique<arl::UpdateService>(std::move(options), *updateUi_);
  connect(Item("CheckForUpdateMenu"), &QAction::triggered, this, [this] { update_->CheckForUpdate(); });
}

// This and InstallUpdateAtExit do nothing until ConnectHelpCommands has created the service.
void TMainForm::StopUpdateCheck() {
  if (update_) update_->StopCheck();
}

void TMainForm::InstallUpdateAtExit() {
  if (update_) update_->InstallAtExit();
}
