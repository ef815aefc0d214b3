/*
 * The burn window puts a burn-list panel under a logo and the window-switch buttons, and connects
 * the menus directly to the panel's actions. The burn command reads the panel's list into an
 * input, and builds a hook set whose callbacks set the busy flag, stop auditions, open the decode
 * and encode dialogs and handle ripped files. InstallBurnWriter adds the writing callbacks only
 * when BurnWriting.h is present. Switching windows, closing and destruction all stop auditions
 * first. An event filter keeps the panel sized to the surface.
 */
#include "CDBurnForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QThread>

#include "AppBusy.h"
#include "Artwork.h"
#include "BurnListPanel.h"
#include "CdEngine.h"
#include "ErrorMessage.h"
#include "HelpTopics.h"
#include "Mp3ToWaveForm.h"
#include "Mp3Wav.h"
#include "SettingsStore.h"
#include "TraceLog.h"
#include "VendorPages.h"
#include "WMAExportFormForBurn.h"
#include "WaveToMp3ConversionForm.h"
#include "WindowHelpMenu.h"
#include "WmatoWaveForm.h"
#include "widgets/ARL32RectBtnEx.h"

#if __has_include("BurnWriting.h")
#include "BurnWriting.h"
// Decides which body InstallBurnWriter is compiled with.
#define ARL_HAVE_BURN_WRITING 1
#else
#define ARL_HAVE_BURN_WRITING 0
#endif

namespace {
constexpr int kPanelTop = 36;  // below the logo and the window-switch buttons
}

TCDBurnForm::TCDBurnForm(QWidget* parent) : TARL32CoolForm(parent) {
  setObjectName(QStringLiteral("CDBurnForm"));
  setWindowTitle(QStringLiteral("Veltrane Auralith CD Burn"));
  panel_ = new TBurnListPanel(Surface());
  // The panel's busy changes go straight to the process-wide flag.
  panel_->SetBusyFlag([](bool busy) { arl::SetAppBusy(busy); });
  panel_->SetBurnCommand([this] { BurnCommand(); });
  BuildMenus();
  auto* logo = new QLabel(Surface());
  logo->setObjectName(QStringLiteral("LogoImage"));
  logo->setPixmap(arl::LogoPicture(QStringLiteral("arl_logo_light.png")));
  logo->setGeometry(0, 4, 248, 28);
  // The buttons are created with Burn marked as the current window.
  buttons_ = arl::CreateWindowSwitchButtons(Surface(), arl::TopWindow::Burn, QStringLiteral("RipBitBtn"),
                                            QStringLiteral("EditBitBtn"), QStringLiteral("BurnBitBtn"));
  for (TARL32RectBtnEx* b : {buttons_.rip, buttons_.edit, buttons_.burn}) {
    b->SetColor(Qt::transparent);  // the skin shows around the rounded faces
    b->SetDownColor(Qt::transparent);
  }
  // The button path emits true and the menu path emits false; both stop auditions first.
  connect(buttons_.rip, &TARL32RectBtnEx::clicked, this, [this] {
    panel_->StopAuditions();
    emit ripRequested(true);
  });
  connect(buttons_.edit, &TARL32RectBtnEx::clicked, this, [this] {
    panel_->StopAuditions();
    emit editRequested(true);
  });
  // Needed so eventFilter can resize the panel whenever the surface changes size.
  Surface()->installEventFilter(this);
  setMinimumSize(620, 462);
  resize(660, 480);
}

// Auditions are stopped before the CD engine is cleaned up.
TCDBurnForm::~TCDBurnForm() {
  panel_->StopAuditions();
  CleanupECDEngine();
}

void TCDBurnForm::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("FileMenu"));
  QAction* open = file->addAction(QStringLiteral("&Open Burn List..."));
  open->setObjectName(QStringLiteral("FileOpenBurnListMenu"));
  connect(open, &QAction::triggered, panel_, &TBurnListPanel::OpenListClick);
  QAction* save = file->addAction(QStringLiteral("&Save Burn List..."));
  save->setObjectName(QStringLiteral("FileSaveBurnListMenu"));
  connect(save, &QAction::triggered, panel_, &TBurnListPanel::SaveListClick);
  QAction* clear = file->addAction(QStringLiteral("&Clear Burn List"));
  clear->setObjectName(QStringLiteral("FileClearBurnListMenu"));
  connect(clear, &QAction::triggered, panel_, &TBurnListPanel::ClearListClick);
  file->addSeparator();
  QAction* exit = file->addAction(QStringLiteral("E&xit"));
  exit->setObjectName(QStringLiteral("FileExitMenu"));
  connect(exit, &QAction::triggered, this, &QWidget::close);

  QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
  window->setObjectName(QStringLiteral("WindowMenu"));
  // The Burn item is checked in showEvent.
  windowItems_ = arl::AddWindowMenuItems(window, arl::TopWindow::Burn);
  connect(windowItems_.rip, &QAction::triggered, this, [this] {
    panel_->StopAuditions();
    emit ripRequested(false);
  });
  connect(windowItems_.edit, &QAction::triggered, this, [this] {
    panel_->StopAuditions();
    emit editRequested(false);
  });

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("HelpMenu"));
  arl::FillWindowHelpMenu(help, this, arl::kHelpBurnWindow, "Help &Topics",
                          {{"HelpOnlineTutorialsMenu", "Online &Tutorials...", arl::WebPage::Tutorials},
                           {"HelpSupportMenu", "Contact Veltrane &Support...", arl::WebPage::Support}});
}

bool TCDBurnForm::AvailabilityCheck() { return true; }

bool TCDBurnForm::AddFile(const QString& path, bool ripped) {
  arl::Trace("burn-add " + path.toStdString() + (ripped ? " ripped" : ""));
  // The path is converted to std::string, and the panel decides the result.
  return panel_->AddFile(path.toStdString(), ripped);
}

QStringList TCDBurnForm::BurnListFiles() const {
  QStringList files;
  // The paths are copied in list order.
  for (const std::string& p : panel_->List().Paths()) files.append(QString::fromStdString(p));
  return files;
}

void TCDBurnForm::SetWorkFolderSource(std::function<std::string()> source) {
  panel_->SetWorkFolderSource(std::move(source));
}

void TCDBurnForm::SetOutputDeviceSource(std::function<int()> source) {
  panel_->SetOutputDeviceSource(std::move(source));
}

// Built fresh for each burn command. The lambdas capture this, so the hooks must not outlive the
// form.
arl::BurnPrepareHooks TCDBurnForm::PreparationHooks() {
  arl::BurnPrepareHooks hooks;
  hooks.setBusy = [](bool busy) { arl::SetAppBusy(busy); };
  hooks.stopAuditions = [this] { panel_->StopAuditions(); };
  hooks.mp3DecoderFound = [] { return arl::mp3wav::IsMP3CodecFound() == 1; };
  hooks.openMp3CodecPage = [] { arl::OpenVendorPage(arl::VendorPage::Mp3Codec); };
  hooks.decodeMp3 = [this](const std::string& mp3, const std::string& wav) {
    Tmp3towaveForm form(this);
    // A dialog is created on the stack for each file, and its result code is passed back.
    return form.DecodeMp3(mp3, wav, arl::kPreparingCaption);
  };
  hooks.mp3BitRate = [](const std::string& mp3) { return arl::mp3wav::GetBitRateOfMp3File(mp3.c_str()); };
  hooks.decodeWma = [this](const std::string& wma, const std::string& wav) {
    TWmatoWaveForm form(this);
    // DecodeWma takes the wav path first, unlike the hook, which takes the wma path first.
    const int code = form.DecodeWma(wav, wma, arl::kPreparingCaption);
    // The missing-library code first offers the codec download and is then returned unchanged.
    if (code == arl::kMsgWmaLibraryMissing) arl::OfferWmaCodecDownload();
    return code;
  };
  // normalize_ and copy_ are copied in as they are; if unset, these hooks stay empty.
  hooks.normalize = normalize_;
  hooks.encodeMp3 = [this](const std::string& wav, const std::string& destination, int32_t kbps) {
    TWaveToMP3ConversionForm form(this);
    // A failed Prepare gives 1. Otherwise Show's true maps to 1 and false to 0.
    if (form.Prepare(wav, destination) != 0) return 1;
    return form.Show("Save", kbps) ? 1 : 0;
  };
  hooks.exportWma = [this](const std::string& wav, const std::string& destination) {
    TWMAExportFormForBurn form(this);
    return form.Export(destination, wav) ? 1 : 0;
  };
  hooks.copyFile = copy_;
  hooks.deleteRippedFilesSetting = [] {
    // The setting counts only when the stored value is exactly 1; a missing key reads as 0.
    return arl::SettingsStore(arl::kGroupSettings).ReadInt("Delete Ripped Files", 0) == 1;
  };
  hooks.deleteRippedFiles = [this] {
    if (removeRippedFiles_) removeRippedFiles_();
    // Removes the files through the callback, if one is set, then always drops the ripped entries
    // from the list.
    panel_->RemoveRippedEntries();
  };
  // Blocks the calling thread for the given milliseconds.
  hooks.pause = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
  // The writer callbacks are added last, after every preparation hook is set.
  InstallBurnWriter(this, *panel_, hooks);
  return hooks;
}

void TCDBurnForm::BurnCommand() {
  arl::BurnPrepareInput input;
  // A snapshot of the panel's state at the moment the command starts.
  input.entries = panel_->List().Entries();
  input.totalMs = panel_->List().TotalMs();
  input.normalizeAll = panel_->NormalizeAll();
  input.truncationGuard = panel_->List().TruncationGuard();
  input.workFolder = panel_->WorkFolder();
  const arl::BurnPrepareOutcome outcome = arl::RunBurnCommand(input, PreparationHooks());
  // deleteRipped_ changes only when something was written; closeEvent reads it.
  if (outcome.wrote) deleteRipped_ = outcome.deleteRipped;
}

void TCDBurnForm::showEvent(QShowEvent* event) {
  TARL32CoolForm::showEvent(event);
  // Shows that come from the window system skip the refresh. Only shows the program asks for reset
  // the title, check the Burn item and notify the panel.
  if (event->spontaneous()) return;
  setWindowTitle(QStringLiteral("Veltrane Auralith CD Burn"));
  windowItems_.burn->setChecked(true);
  panel_->WindowShown();
}

bool TCDBurnForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Surface() && event->type() == QEvent::Resize)
    panel_->setGeometry(0, kPanelTop, Surface()->width(), std::max(0, Surface()->height() - kPanelTop));
  return TARL32CoolForm::eventFilter(watched, event);
}

void TCDBurnForm::keyPressEvent(QKeyEvent* event) {
  // Only Shift, Ctrl and Alt are passed on. A key the panel handles never reaches the base class.
  if (panel_->HandleKey(event->key(), event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
    return;
  TARL32CoolForm::keyPressEvent(event);
}

void TCDBurnForm::closeEvent(QCloseEvent* event) {
  panel_->StopAuditions();
  // Ripped files are removed when the last burn asked for it, even if the close is then refused.
  if (deleteRipped_ && removeRippedFiles_) removeRippedFiles_();
  if (closeHandler_ && !closeHandler_()) {
    // A close handler that returns false keeps the window open.
    event->ignore();
    return;
  }
  event->accept();
}

// The writer's side of the burn command is joined here. Without the writing library the hooks
// stay empty, which the command treats as a cancelled speed choice.
void InstallBurnWriter(QWidget* parent, TBurnListPanel& panel, arl::BurnPrepareHooks& hooks) {
#if ARL_HAVE_BURN_WRITING
  // The speed and guard are copied into the settings and copied back after the dialog, even when
  // it is cancelled. Guard toggles reach the panel while the dialog is still open.
  hooks.chooseSpeed = [parent, &panel](int32_t& speedCode, bool& guard) {
    arl::BurnSettings settings;
    settings.speedCode = speedCode;
    settings.truncationGuard = guard;
    const bool ok = arl::ShowBurnSpeedDialog(parent, settings, [&panel](bool on) { panel.SetTruncationGuard(on); });
    speedCode = settings.speedCode;
    guard = settings.truncationGuard;
    return ok;
  };
  hooks.usesExternalBurner = [] { return arl::UsesExternalBurner(); };
  hooks.preCheck = [](int rows, const std::vector<std::string>& files, int32_t speedCode) {
    return arl::PreCheckBurn(rows, files, speedCode);
  };
  // Each burn builds its settings from the chosen speed and guard, and runs with the form as
  // parent.
  hooks.burn = [parent](const std::vector<std::string>& files, int32_t speedCode, bool guard) {
    arl::BurnSettings settings;
    settings.speedCode = speedCode;
    settings.truncationGuard = guard;
    return arl::BurnPreparedFiles(parent, files, settings);
  };
#else
  (void)parent;
  (void)panel;
  (void)hooks;
#endif
}
