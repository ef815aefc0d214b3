#include "MainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include "AppBusy.h"
#include "CDBurnForm.h"
#include "CDRipForm.h"
#include "DisplayPlaceholder.h"
#include "AudioEngine.h"
#include "QtMessagePoster.h"
#include "BurnNormalize.h"
#include "EditorDocuments.h"
#include "EditorEffects.h"
#include "EditorRecord.h"
#include "EditorTransport.h"
#include "EditorView.h"
#include "ErrorMessage.h"
#include "LongPath.h"
#include "OsFamily.h"
#include "PostedMessages.h"
#include "QtUpdateUi.h"
#include "ResultCodes.h"
#include "SettingsStore.h"
#include "StatusBarText.h"
#include "TraceLog.h"
#include "UpdateService.h"
#include "ColorForm.h"
#include "ColorScheme.h"
#include "widgets/ARL32RectBtnEx.h"
#include "widgets/ARL32VerticalLEDs.h"

namespace {

bool SameTextNoCase(const std::string& a, const char* b) {
  return QString::fromLocal8Bit(a.c_str()).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

QColor FromColorRef(uint32_t color) {
  return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                static_cast<int>((color >> 16) & 0xFFu));
}

}  // namespace

TMainForm::TMainForm(QStringList arguments, QWidget* parent) : QMainWindow(parent), arguments_(std::move(arguments)) {
  setObjectName(QStringLiteral("MainForm"));
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("ClientArea"));
  setCentralWidget(client_);
  CreateMenus();
  ConnectHelpCommands();
  CreateControls();
  arl::InstallQtMessagePoster();
  arl::engine::SetCallbackWindow(this);
  CreateEditor();
  openFile_ = [this](const std::string& path) { return documents_->OpenFile(path); };

  // FormCreate. Menu shortcuts use the window context, so they act only while this window is
  // active; key releases anywhere in the window are previewed by the filter below.
  qApp->installEventFilter(this);
  commandLinePending_ = true;
  initialised_ = EarlyInitialisation();
  if (!initialised_) return;
  // With no file open the song information commands are off.
  Item("songInfoMenu")->setEnabled(false);
  Control("songInfoButton")->setEnabled(false);
  songInfoChanged_ = false;
}

TMainForm::~TMainForm() {
  if (qApp != nullptr) qApp->removeEventFilter(this);
  // The open files go first, while the window they use is still whole.
  DeleteEditor();
}

QAction* TMainForm::Item(const std::string& name) const {
  const auto it = items_.find(name);
  return it == items_.end() ? nullptr : it->second;
}
QMenu* TMainForm::Menu(const std::string& name) const {
  const auto it = menus_.find(name);
  return it == menus_.end() ? nullptr : it->second;
}
QWidget* TMainForm::Control(const std::string& name) const {
  const auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

bool TMainForm::EarlyInitialisation() {
  arl::SetOsFamily(arl::ComputeOsFamily());
  Control("ARLImage")->show();
  Control("WCImage")->hide();
  arl::SetAppBusy(false);
  setWindowTitle(QString::fromLatin1(arl::kAppTitle));
  Item("HelpAboutMenu")->setText(QStringLiteral("About Auralith..."));

  // The design size is the minimum size; the window opens centred on the desktop.
  client_->setMinimumSize(kDesignWidth, kDesignHeight);
  const int menuHeight = menuBar()->sizeHint().height();
  resize(kDesignWidth, kDesignHeight + menuHeight);
  setMinimumSize(kDesignWidth, kDesignHeight + menuHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desk = screen->availableGeometry();
    move(desk.center() - QPoint(width() / 2, height() / 2));
  }

  Control("RecordingLabel")->hide();
  // The open-file list, the audio engine's callback window and the recent files are set up here
  // by their subsystems; the effect plug-ins load once the window is up (FinishStartUp).

  UpdateStatusBar(QString(), 0, true, 0, 0, 0);
  ledRowLeft_->SetProgress(0.0f);
  ledRowRight_->SetProgress(0.0f);
  SetControlState(1);
  PositionDisplayMode = Item("ViewPositionDisplaySamplesMenu")->isChecked() ? 1 : 0;
  PaintClippingLights();
  return true;
}

void TMainForm::SetWindows(TCDRipForm* rip, TCDBurnForm* burn) {
  if (rip != nullptr) WireRip(rip);
  if (burn != nullptr) WireBurn(burn);
}

void TMainForm::SetWindowMakers(std::function<TCDRipForm*()> makeRip, std::function<TCDBurnForm*()> makeBurn) {
  makeRip_ = std::move(makeRip);
  makeBurn_ = std::move(makeBurn);
}

TCDRipForm* TMainForm::Rip() {
  if (rip_ == nullptr && makeRip_) WireRip(makeRip_());
  return rip_;
}

TCDBurnForm* TMainForm::Burn() {
  if (burn_ == nullptr && makeBurn_) WireBurn(makeBurn_());
  return burn_;
}

void TMainForm::WireRip(TCDRipForm* rip) {
  rip_ = rip;
  if (rip_ == nullptr) return;
  connect(rip_, &TCDRipForm::editRequested, this, [this](bool place) { ShowFrom(rip_, place); });
  connect(rip_, &TCDRipForm::burnRequested, this, [this](bool place) {
    TCDBurnForm* burn = Burn();
    if (burn == nullptr || !burn->AvailabilityCheck()) return;
    if (place) burn->move(rip_->pos());
    rip_->hide();
    arl::SetAppBusy(false);  // the Rip window is no longer up
    burn->show();
  });
  rip_->SetCloseHandler([this] { return close(); });
  // Ripped tracks open here as new documents; the rip works in the editor's work folder.
  rip_->SetAdoptFile([this](const std::string& path, const std::string& name) { return documents_->AdoptFile(path, name); });
  rip_->SetWorkFolderSource([this] { return documents_->WorkFolder(); });
  rip_->SetBurnList([this] { return Burn() != nullptr && burn_->AvailabilityCheck(); },
                    [this](const std::string& path, bool ripped) {
                      return Burn() != nullptr && burn_->AddFile(QString::fromStdString(path), ripped);
                    });
}

void TMainForm::WireBurn(TCDBurnForm* burn) {
  burn_ = burn;
  if (burn_ == nullptr) return;
  connect(burn_, &TCDBurnForm::editRequested, this, [this](bool place) { ShowFrom(burn_, place); });
  connect(burn_, &TCDBurnForm::ripRequested, this, [this](bool place) {
    TCDRipForm* rip = Rip();
    if (rip == nullptr || !rip->AvailabilityCheck()) return;
    if (place) rip->move(burn_->pos());
    arl::SetAppBusy(true);
    burn_->hide();
    rip->show();
  });
  burn_->SetCloseHandler([this] { return close(); });
  // The burn list works in the editor's work folder, auditions WMA on the Preferences device,
  // normalises with the editor's plug-ins and saves with its copy service.
  burn_->SetWorkFolderSource([this] { return documents_->WorkFolder(); });
  burn_->SetOutputDeviceSource([this] { return transport_ != nullptr ? transport_->OutputDevice() : -1; });
  burn_->SetNormalizer([this](const std::string& in, const std::string& out) {
    return arl::NormalizeForBurn(effects_->Libraries(), in, out, documents_->WorkFolder(), effects_->CurrentJob(),
                                 [this](const std::string& c, const arl::EffectJobPollFunction& poll) {
                                   effects_->ShowJobProgress(c, poll);
                                 });
  });
  burn_->SetCopyService([this](const std::string& from, const std::string& to) {
    return documents_->CopyWithProgress(from, to, QStringLiteral("Saving..."));
  });
  // Only a Rip window that exists can have ripped anything.
  burn_->SetRippedFilesRemover([this] {
    if (rip_ != nullptr) rip_->DeleteRippedTrackFiles();
  });
}

// ---- showing, closing, resizing ---------------------------------------------------------------

void TMainForm::closeEvent(QCloseEvent* event) {
  if (!FormClose()) {
    event->ignore();
    return;
  }
  event->accept();
  if (rip_ != nullptr) rip_->hide();
  if (burn_ != nullptr) burn_->hide();
  QCoreApplication::quit();
}

bool TMainForm::FormClose() {
  // Closed before the start-up finished: the mixer still starts, so the record source written
  // below is the one in use.
  FinishStartUp(false);
  arl::SetAppBusy(true);
  if (IsPlaying) StopPlayback();
  if (IsRecording && transport_ != nullptr) {
    transport_->StopRecording();
    arl::SetAppBusy(true);
  }
  StopUpdateCheck();
  // Every open file is closed, the last first; a cancelled save prompt keeps the window open.
  if (documents_ != nullptr && !documents_->CloseAll()) {
    arl::SetAppBusy(false);
    return false;
  }
  if (IsTestingLevels) StopLevelTest();
  {
    arl::SettingsStore store(arl::kGroupSettings);
    if (store.openResult() != arl::kOk) {
      arl::ShowErrorMessage(store.openResult());
    } else {
      store.WriteInt("Last Record Source Selected", RecordSourceIndex);  // a failed write is not reported
    }
  }
  // Last: a downloaded update that still verifies replaces the update component's data library.
  InstallUpdateAtExit();
  arl::SetAppBusy(false);
  return true;
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

void TMainForm::FormResize() {
  if (client_ == nullptr) return;
  const int w = std::max(client_->width(), kDesignWidth);
  const int h = std::max(client_->height(), kDesignHeight);
  const int dw = w - kDesignWidth;
  const int dh = h - kDesignHeight;
  auto place = [this](const char* name, int dx, int dy, int dWidth, int dHeight) {
    QWidget* control = Control(name);
    const QRect r = designGeometry_[name];
    control->setGeometry(r.x() + dx, r.y() + dy, r.width() + dWidth, r.height() + dHeight);
  };
  place("WaveformBase", 0, 0, dw, dh);                 // anchored to all four sides
  place("WaveformBevel", 0, 0, dw, 0);                 // left, top, right
  place("OverviewBase", 0, dh, dw, 0);                 // left, right, bottom
  place("Scale", 0, dh, dw, 0);
  place("WaveformLeftScrollButton", 0, dh, 0, 0);      // left, bottom
  place("WaveformRightScrollButton", dw, dh, 0, 0);    // right, bottom
  for (const char* zoom : {"ZoomToSelectionButton", "ZoomToExtentsButton", "ZoomOutButton", "ZoomInButton"})
    place(zoom, dw, 0, 0, 0);                          // top, right
  Control("Panel1")->setGeometry(0, h - 24, w, 24);    // bottom-aligned panels
  Control("ButtonBarPanel")->setGeometry(0, h - 24 - 23, w, 23);
  // The file displays, buttons, zoom panel, overview frame and time scale follow.
  if (view_ != nullptr) view_->Layout();
}

// ---- posted messages and keys -----------------------------------------------------------------

bool TMainForm::event(QEvent* event) {
  // The editor's parts take their posted messages (while they are being made, some are not yet there).
  if (documents_ != nullptr && documents_->HandleEvent(event)) return true;
  if (view_ != nullptr && view_->HandleEvent(event)) return true;
  if (transport_ != nullptr && transport_->HandleEvent(event)) return true;
  if (event->type() == arl::MessageEventType(arl::kMsgProcessParamBlock)) {
    auto* message = static_cast<arl::TParamBlockMessage*>(event);
    ProcessCommandLine(message->TakeBlock());
    return true;
  }
  return QMainWindow::event(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  NoteExposure(watched, event);
  if (event->type() == QEvent::KeyRelease && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0 &&
                       QGuiApplication::mouseButtons() == Qt::NoButton;
    const int code = key->key();
    if (plain && !key->isAutoRepeat() &&
        (code == Qt::Key_P || code == Qt::Key_Space || code == Qt::Key_R || code == Qt::Key_Escape)) {
      HandleKey(code);
      // Escape also belongs to a typed-position box: it closes the box unchanged there (and the
      // box's own handler takes it, so it does not travel on to the parents).
      if (code == Qt::Key_Escape && qobject_cast<QLineEdit*>(watched) != nullptr) return false;
      return true;  // seen once, not again on its way up the parents
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::HandleKey(int key) {
  switch (key) {
    case Qt::Key_P: PostClick(IsPlaying ? pauseButton_ : playButton_); break;
    case Qt::Key_Space: PostClick(IsPlaying ? stopButton_ : playButton_); break;
    case Qt::Key_R: PostClick(IsRecording ? stopButton_ : recordButton_); break;
    case Qt::Key_Escape: PostClick(stopButton_); break;
    default: break;
  }
}

void TMainForm::PostClick(QWidget* button) {
  const QPointF local(1, 0);
  const QPointF global = button->mapToGlobal(local);
  QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                      Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                      Qt::NoButton, Qt::NoModifier));
}

// ---- control states, status bar, colours ------------------------------------------------------

void TMainForm::SetControlState(int state) { arl::ApplyControlState(state, *this); }

void TMainForm::SetItemEnabled(const std::string& name, bool enabled) {
  if (QAction* item = Item(name)) {
    item->setEnabled(enabled);
  } else if (QWidget* control = Control(name)) {
    if (auto* button = qobject_cast<TARL32RectBtnEx*>(control)) button->SetEnabled(enabled);
    else control->setEnabled(enabled);
  }
}

void TMainForm::SetItemVisible(const std::string& name, bool visible) {
  if (QAction* item = Item(name)) item->setVisible(visible);
  else if (QWidget* control = Control(name)) control->setVisible(visible);
}

void TMainForm::SetMenuItemsEnabled(const std::string& menuName, bool enabled) {
  if (QMenu* menu = Menu(menuName))
    for (QAction* item : menu->actions())
      if (!item->isSeparator()) item->setEnabled(enabled);
}

void TMainForm::UpdateStatusBar(const QString& path, quint64 durationMs, bool clear, int channels, int bits,
                                quint32 rate) {
  arl::StatusBarInput input;
  input.path = path.toStdString();
  input.durationMs = durationMs;
  input.clear = clear;
  input.channels = channels;
  input.bits = bits;
  input.rate = rate;
  input.zoom = view_ != nullptr ? view_->CurrentZoom() : 1;
  const auto texts = arl::StatusBarTexts(input);
  for (std::size_t i = 0; i < texts.size(); ++i) statusPanels_[i]->setText(QString::fromStdString(texts[i]));
}

QString TMainForm::StatusPanelText(int panel) const {
  if (panel < 0 || panel >= arl::kStatusPanelCount) return {};
  return statusPanels_[static_cast<std::size_t>(panel)]->text();
}

void TMainForm::PaintClippingLights() {
  for (auto [light, leds] : {std::pair{leftClipping_, ledRowLeft_}, std::pair{rightClipping_, ledRowRight_}}) {
    QPalette pal = light->palette();
    pal.setColor(QPalette::Window, leds->Progress() > 0.95f ? ClipOnColor : ClipOffColor);
    light->setPalette(pal);
  }
}

void TMainForm::ApplyColorScheme() {
  auto color = [](int element) { return FromColorRef(arl::GetSchemeColor(element)); };
  for (TARL32VerticalLEDs* leds : {ledRowLeft_, ledRowRight_}) {
    leds->SetColor(color(8));
    leds->SetLEDOffColor(color(10));
    leds->SetLEDOnColor(color(9));
  }
  ClipOnColor = color(11);
  ClipOffColor = color(12);
  PaintClippingLights();
  // WaveformBase: background 0, waveform 1, axis 2, caret 3, selection background 4, selection
  // waveform 5; OverviewBase: background 6, waveform 7. Every open file's display and overview get
  // the same colours and are redrawn at their zoom and first sample, the time scale following.
  if (view_ != nullptr) view_->ApplyColors();
  auto* waveform = static_cast<TDisplayPlaceholder*>(Control("WaveformBase"));
  waveform->SetBackground(color(0));
  waveform->SetForeground(color(1));
  static_cast<TDisplayPlaceholder*>(Control("OverviewBase"))->SetBackground(color(6));
}

void TMainForm::ShowColorForm() {
  arl::AppBusyScope busy;
  TColorForm form(this);
  form.SetApplyScheme([this] { ApplyColorScheme(); });
  if (form.exec() == QDialog::Accepted) ApplyColorScheme();
}

// ---- transport seams --------------------------------------------------------------------------

void TMainForm::StopPlayback() {
  if (transport_ != nullptr) transport_->StopPlayback();
}

void TMainForm::StopLevelTest() {
  if (transport_ != nullptr) transport_->StopLevelTest();
  else IsTestingLevels = false;
}

// ---- window switching -------------------------------------------------------------------------

void TMainForm::SwitchToRip() {
  if (IsRecording || Rip() == nullptr) return;
  if (IsPlaying) StopPlayback();
  if (IsTestingLevels) StopLevelTest();
  if (!rip_->AvailabilityCheck()) return;
  rip_->move(pos());
  arl::SetAppBusy(true);
  hide();
  rip_->show();
}

void TMainForm::SwitchToBurn(bool offerCurrentFile) {
  if (IsRecording || Burn() == nullptr) return;
  StopPlayback();
  if (IsTestingLevels) StopLevelTest();
  if (!burn_->AvailabilityCheck()) return;
  if (offerCurrentFile && !OfferCurrentFileToBurn()) return;
  burn_->move(pos());
  hide();
  burn_->show();
}

bool TMainForm::OfferCurrentFileToBurn() {
  TLoadedFilesInfoStruct* file = documents_ != nullptr ? documents_->CurrentFile() : nullptr;
  if (file == nullptr) return true;
  arl::PromptAnswer last = arl::AskMessage(426, {file->Path}, arl::PromptIcon::Warning, arl::PromptButtons::YesNo);
  if (last != arl::PromptAnswer::Yes) return true;
  if (file->ModificationState == 1 || file->ModificationState == 3) {
    const std::string name = QFileInfo(QString::fromStdString(file->Path)).fileName().toStdString();
    last = arl::AskMessage(427, {name}, arl::PromptIcon::Warning, arl::PromptButtons::YesNoCancel);
    if (last == arl::PromptAnswer::Cancel) return false;
    if (last == arl::PromptAnswer::Yes) documents_->SaveFile(*file, file->ModificationState == 3 ? 2 : 1);
  }
  if (last == arl::PromptAnswer::Yes && file->ModificationState == 2 && Burn() != nullptr)
    burn_->AddFile(QString::fromStdString(file->Path), false);
  return true;
}

void TMainForm::ShowFrom(QWidget* from, bool place) {
  if (place) move(from->pos());
  from->hide();
  show();
}

void TMainForm::RaiseVisibleWindow() {
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(rip_), static_cast<QWidget*>(burn_)}) {
    if (w != nullptr && w->isVisible()) {
      w->raise();
      w->activateWindow();
      return;
    }
  }
}

// ---- command line -----------------------------------------------------------------------------

bool TMainForm::ReceiveHandOver(std::unique_ptr<arl::ParamBlock> block) {
  if (arl::AppBusy() || block == nullptr) {
    arl::Trace("handover refused busy");
    return false;
  }
  const std::vector<std::string> params = arl::ReadParamBlock(*block);
  const bool burn = !params.empty() && SameTextNoCase(params.front(), "/Burn");
  if (!burn && !isVisible()) {
    arl::Trace("handover refused hidden");
    return false;
  }
  QCoreApplication::postEvent(this, new arl::TParamBlockMessage(std::move(block)));
  arl::Trace("handover accepted");
  QTimer::singleShot(0, this, [this] { RaiseVisibleWindow(); });
  return true;
}

void TMainForm::ProcessCommandLine(std::unique_ptr<arl::ParamBlock> block) {
  if (block == nullptr || arl::AppBusy()) return;
  arl::AppBusyScope busy;
  const std::vector<std::string> params = arl::ReadParamBlock(*block);
  arl::Trace("process " + std::to_string(params.size()));
  for (std::size_t i = 0; i < params.size(); ++i) arl::Trace("param " + std::to_string(i) + " " + params[i]);
  auto longForm = [](const std::string& text) {
    std::string path = arl::LongPathForm(text);
    return path.empty() ? text : path;
  };

  if (!params.empty() && SameTextNoCase(params.front(), "/Burn")) {
    if (isVisible()) SwitchToBurn(false);
    for (std::size_t i = 1; i < params.size(); ++i) {
      const QString path = QString::fromLocal8Bit(longForm(params[i]).c_str());
      if (QFileInfo(path).isFile() && Burn() != nullptr) burn_->AddFile(path, false);
    }
    return;
  }

  int opened = 0;
  for (const std::string& param : params) {
    const std::string path = longForm(param);
    const QString suffix = QFileInfo(QString::fromLocal8Bit(path.c_str())).suffix().toLower();
    if (suffix != QLatin1String("wav")) continue;  // only WAV files open from the command line
    arl::Trace("open " + path);
    const int result = openFile_ ? openFile_(path) : -1;
    if (result == arl::kOk) ++opened;
    // After a failed open the file that was current before (or the empty display) shows again.
  }
  if (opened > 0) Control("WaveformBase")->hide();
}
