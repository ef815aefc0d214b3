/*
 * Builds the Rip window: a logo, the three window-switch buttons, the ripping panel filling the
 * area below them, and a menu bar made mostly of the panel's own actions. Every switch to another
 * window goes through LeaveFor, which stops any audition and may record the drive before emitting
 * editRequested or burnRequested. Files ripped for the editor are adopted only after the editor
 * has been requested. Closing is refused while a rip runs or when the close handler declines; only
 * after both checks pass is the panel told that the window is closing.
 */
#include "CDRipForm.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>

#include "Artwork.h"
#include "ErrorMessage.h"
#include "RipPanel.h"
#include "SettingsStore.h"
#include "HelpTopics.h"
#include "WindowHelpMenu.h"
#include "widgets/ARL32RectBtnEx.h"

namespace {

// The logo spans y 4 to 32 (top 4, height 28), so 36 leaves a small gap above the panel.
constexpr int kPanelTop = 36;  // below the logo and the window-switch buttons

// The page address is read from the settings group on every call; the built-in address is used
// when the key is absent.
std::string AspiInformationPage() {
  return arl::SettingsStore(arl::kGroupSettings)
      .ReadString("Ripping Engine Page", "https://www.veltrane.example/auralith/cd-ripping");
}

std::string CdPluginPage() {
  return arl::SettingsStore(arl::kGroupSettings)
      .ReadString("CD Plug-in Page", "https://www.veltrane.example/auralith/cd-plugin");
}

}  // namespace

TCDRipForm::TCDRipForm(QWidget* parent) : TARL32CoolForm(parent) {
  setObjectName(QStringLiteral("CDRipForm"));
  setWindowTitle(QStringLiteral("Veltrane Auralith Rip CD"));
  auto* logo = new QLabel(Surface());
  logo->setObjectName(QStringLiteral("LogoImage"));
  logo->setPixmap(arl::LogoPicture(QStringLiteral("arl_logo_light.png")));
  logo->setGeometry(0, 4, 248, 28);
  // The buttons are created with Rip as the current window, so the Rip button stands for this
  // window and the other two leave it.
  buttons_ = arl::CreateWindowSwitchButtons(Surface(), arl::TopWindow::Rip, QStringLiteral("RipButton"),
                                            QStringLiteral("EditButton"), QStringLiteral("BurnButton"));
  for (TARL32RectBtnEx* b : {buttons_.rip, buttons_.edit, buttons_.burn}) {
    b->SetColor(Qt::transparent);  // the skin shows around the rounded faces
    b->SetDownColor(Qt::transparent);
  }
  panel_ = new TCDRipPanel(Surface());
  // LeaveFor(true, false) requests the editor without placement first; only then does adopt_ run
  // for each (path, name) pair. If adopt_ is unset, the files are not opened anywhere.
  panel_->SetHandOver([this](const std::vector<std::pair<std::string, std::string>>& files) {
    // The editor comes up first, then each ripped file opens there as a new document.
    LeaveFor(true, false);
    for (const auto& [path, name] : files)
      if (adopt_) adopt_(path, name);
  });
  // Resizes of the surface reach eventFilter, which keeps the panel laid out below the buttons.
  Surface()->installEventFilter(this);
  BuildMenus();
  // The buttons pass placeHere true, so the target window takes this window's position; the Window
  // menu items pass false.
  connect(buttons_.edit, &TARL32RectBtnEx::clicked, this, [this] { LeaveFor(true, true); });
  connect(buttons_.burn, &TARL32RectBtnEx::clicked, this, [this] { LeaveFor(false, true); });
  setMinimumSize(620, 461);
  resize(660, 480);
}

TCDRipForm::~TCDRipForm() = default;

void TCDRipForm::SetWorkFolderSource(std::function<std::string()> source) {
  panel_->SetWorkFolderSource(std::move(source));
}

void TCDRipForm::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("FileMenu"));
  file->addAction(panel_->ImageFolderAction);
  file->addSeparator();
  QAction* exit = file->addAction(QStringLiteral("E&xit"));
  exit->setObjectName(QStringLiteral("FileExitMenu"));
  // Exit does nothing while a rip runs; closeEvent refuses the close in that case as well.
  connect(exit, &QAction::triggered, this, [this] {
    if (!panel_->RipRunning()) close();
  });

  QMenu* info = menuBar()->addMenu(QStringLiteral("CD Info. Download"));
  info->setObjectName(QStringLiteral("CDInfoMenu"));
  info->addAction(panel_->DownloadNowAction);
  info->addAction(panel_->AutoLookupAction);
  info->addAction(panel_->ExtendedInfoAction);
  info->addSeparator();
  info->addAction(panel_->OptionsAction);
  info->addAction(panel_->AboutAction);

  QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
  window->setObjectName(QStringLiteral("WindowMenu"));
  // The Rip entry of these items is checked again in showEvent every time the window is shown by
  // the program.
  windowItems_ = arl::AddWindowMenuItems(window, arl::TopWindow::Rip);
  connect(windowItems_.edit, &QAction::triggered, this, [this] { LeaveFor(true, false); });
  connect(windowItems_.burn, &QAction::triggered, this, [this] { LeaveFor(false, false); });

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("HelpMenu"));
  arl::FillWindowHelpMenu(help, this, arl::kHelpRipWindow, "Help &Topics",
                          {{"HelpRipTutorialMenu", "&Ripping Tutorial...", arl::WebPage::RipTutorial},
                           {"HelpTutorialListMenu", "&List of Tutorials...", arl::WebPage::TutorialList},
                           {"HelpSupportMenu", "Contact Veltrane &Support...", arl::WebPage::Support}});
}

void TCDRipForm::SetBurnList(std::function<bool()> writerCheck, std::function<bool(const std::string&, bool)> addFile) {
  // A finished rip to the burn list emits burnRequested(false), the same request the Window menu
  // makes, so no audition stop, drive record or placement happens here.
  panel_->SetBurnHandOver(std::move(writerCheck), std::move(addFile), [this] { emit burnRequested(false); });
}

void TCDRipForm::DeleteRippedTrackFiles() { panel_->DeleteRippedTrackFiles(); }

void TCDRipForm::LeaveFor(bool editor, bool placeHere) {
  // The audition is stopped on every exit. The drive is remembered except when the Burn menu item
  // is used (editor false, placeHere false).
  panel_->StopAudition();
  if (editor || placeHere) panel_->RememberDrive();
  if (editor) emit editRequested(placeHere);
  else emit burnRequested(placeHere);
}

// When the engine is not ready, the prompt depends on which engine the panel uses. A Yes answer
// opens the matching page. The result is false whatever the answer.
bool TCDRipForm::AvailabilityCheck() {
  if (panel_->EngineReady()) return true;
  if (panel_->UsesRippingEngine()) {
    if (arl::AskMessage(363, {}, arl::PromptIcon::Question, arl::PromptButtons::YesNo) == arl::PromptAnswer::Yes)
      arl::Prompts().OpenUrl(AspiInformationPage());
  } else if (arl::AskMessage(425, {}, arl::PromptIcon::Question, arl::PromptButtons::YesNo) == arl::PromptAnswer::Yes) {
    arl::Prompts().OpenUrl(CdPluginPage());
  }
  return false;
}

void TCDRipForm::showEvent(QShowEvent* event) {
  TARL32CoolForm::showEvent(event);
  // A spontaneous show comes from the window system, for example a restore; in that case the
  // title, the menu check and the panel are left alone.
  if (event->spontaneous()) return;
  setWindowTitle(QStringLiteral("Veltrane Auralith Rip CD"));
  windowItems_.rip->setChecked(true);
  panel_->WindowShown();
}

bool TCDRipForm::eventFilter(QObject* watched, QEvent* event) {
  // The panel fills the surface below the window-switch buttons.
  if (watched == Surface() && event->type() == QEvent::Resize)
    panel_->setGeometry(0, kPanelTop, Surface()->width(), std::max(0, Surface()->height() - kPanelTop));
  // The event still goes on to the base class, so its own handling of the resize is kept.
  return TARL32CoolForm::eventFilter(watched, event);
}

void TCDRipForm::closeEvent(QCloseEvent* event) {
  // The running rip is checked first, so the close handler, which closes the editor and may show a
  // save prompt, is not asked while ripping.
  if (panel_->RipRunning()) {
    event->ignore();
    return;
  }
  if (closeHandler_ && !closeHandler_()) {
    event->ignore();
    return;
  }
  // The panel is told only once both checks have passed, just before the close is accepted.
  panel_->WindowClosing();
  event->accept();
}
