#include "Startup.h"

#include <QApplication>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <functional>

#include <memory>

#include "AppBusy.h"
#include "ArlApplication.h"
#include "CDBurnForm.h"
#include "CDRipForm.h"
#include "EditorDocuments.h"
#include "EditorTransport.h"
#include "EditorView.h"
#include "ErrorMessage.h"
#include "MainForm.h"
#include "PreferencesLogic.h"
#include "QtPromptHost.h"
#include "RecordingPromptHost.h"
#include "ResultCodes.h"
#include "SettingsEngine.h"
#include "SingleInstance.h"
#include "StartUpWarmUp.h"
#include "TempFiles.h"
#include "TermSignal.h"
#include "TraceLog.h"
#include "widgets/ARL32CoolForm.h"

namespace arl {
namespace {

constexpr int kMsgBusy = 434;

// The running instance has a working folder of its own: a relative path that names something
// here travels as an absolute path.
std::vector<std::string> HandOverParams(const QStringList& list) {
  std::vector<std::string> out;
  for (const QString& s : list) {
    const QFileInfo info(s);
    const QString param = info.isRelative() && info.exists() ? info.absoluteFilePath() : s;
    out.push_back(param.toLocal8Bit().toStdString());
  }
  return out;
}

// The Rip and Burn windows: their skin pieces load with the first of them.
template <typename Window>
Window* MakeSkinnedWindow(std::unique_ptr<Window>& window) {
  if (!TARL32CoolForm::SkinPiecesLoaded()) TARL32CoolForm::LoadSkinPieces();
  window = std::make_unique<Window>();
  return window.get();
}

}  // namespace

void ShowBusyMessage() {
  const MessageArgs args = {std::string(kProductName), std::string(kProductName)};
  MessageBoxRequest request;
  request.number = kMsgBusy;
  request.text = MessageString(kMsgBusy, args);
  request.title = kAppTitle;
  request.icon = PromptIcon::None;
  request.buttons = PromptButtons::Ok;
  Prompts().MessageBox(request);  // owned by the desktop: no parent window
}

void RunHandOver(const QStringList& params) {
  if (params.isEmpty()) {
    Trace("second instance without parameters");
    return;
  }
  switch (SendHandOver(HandOverParams(params))) {
    case HandOverResult::Accepted: Trace("second instance accepted"); break;
    case HandOverResult::Refused:
      Trace("second instance refused");
      ShowBusyMessage();
      break;
    case HandOverResult::NoInstance: Trace("second instance found no window"); break;
  }
}

int RunProgram(int argc, char** argv) {
  // The fonts are made ready while the application object is made, the pictures after it.
  const TFontWarmUp fonts;
  TArlApplication app(argc, argv);
  const TPicturePreload pictures;

  std::unique_ptr<PromptHost> host;
  const QByteArray promptLog = qgetenv("ARL_PROMPT_LOG");
  if (!promptLog.isEmpty()) host = std::make_unique<RecordingPromptHost>(promptLog.toStdString());
  else host = std::make_unique<QtPromptHost>();
  SetPromptHost(host.get());
  struct Restore {
    ~Restore() { SetPromptHost(nullptr); }
  } restoreHost;

  const QStringList params = QCoreApplication::arguments().mid(1);
  InstanceServer server;
  if (server.Listen() == InstanceServer::Start::AnotherRunning) {
    RunHandOver(params);
    return 0;
  }
  // Without a usable channel the program still runs, as a first instance that cannot be reached.

  TMainForm mainForm(params);
  TPicturePreload::WindowMade();
  if (!mainForm.initialised()) return 1;
  // The preferences: read at start-up, written back at exit. Their device lists come from the
  // sound server once the window is up, just before the mixer starts.
  EngineSettingsBackend settingsEngine;
  PreferencesLogic preferences(settingsEngine);
  preferences.ReadSettings();
  // The only instance: temporary files of earlier runs that ended without cleaning up (a crash, a
  // kill) are removed; their names tell the process that made them.
  const std::string workFolder = preferences.GetTempFolder();
  const int stale = RemoveStaleTempFiles(workFolder, kTempPrefixEditor);
  if (stale > 0) Trace("removed stale temporary files " + std::to_string(stale));
  mainForm.Documents()->SetWorkFolder(workFolder);
  mainForm.Transport()->SetPreferences(&preferences);
  // The Rip and Burn windows are made when first needed: the editor comes up without them.
  std::unique_ptr<TCDBurnForm> burnForm;
  std::unique_ptr<TCDRipForm> ripForm;
  mainForm.SetWindowMakers([&ripForm] { return MakeSkinnedWindow(ripForm); },
                           [&burnForm] { return MakeSkinnedWindow(burnForm); });
  server.SetReceiver([&mainForm](std::unique_ptr<ParamBlock> block) { return mainForm.ReceiveHandOver(std::move(block)); });
  mainForm.LateInitialisation();
  // SIGTERM closes the program as File > Exit does (files closed, their temporary files removed),
  // and like the menu only from the main loop: while a modal box or a progress loop runs (a file
  // still being opened, say), the close waits for it to end.
  std::function<void()> closeWhenIdle = [&mainForm, &closeWhenIdle] {
    if (QThread::currentThread()->loopLevel() > 1 || QApplication::activeModalWidget() != nullptr) {
      QTimer::singleShot(50, &mainForm, closeWhenIdle);
      return;
    }
    mainForm.close();
  };
  TTermSignal term([&closeWhenIdle] {
    Trace("terminate requested");
    closeWhenIdle();
  });
  mainForm.show();
  // Once the loop has run with the window up (its first paint done), it counts as shown.
  QTimer::singleShot(0, [] { Trace("shown"); });
  const int rc = QApplication::exec();
  server.SetReceiver(nullptr);
  preferences.Destroy();
  mainForm.Transport()->SetPreferences(nullptr);
  TARL32CoolForm::ReleaseSkinPieces();
  return rc;
}

}  // namespace arl
