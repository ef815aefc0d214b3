// The editor window with its Rip and Burn windows, set up as the program does (late
// initialisation done, a work folder of the caller's when given, shown) for widget tests,
// picture tools and benchmarks. The windows go in the reverse order.
#pragma once

#include <QApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <string>

#include "AppBusy.h"
#include "CDBurnForm.h"
#include "CDRipForm.h"
#include "ColorScheme.h"
#include "EditorDocuments.h"
#include "EditorTransport.h"
#include "EditorView.h"
#include "MainForm.h"
#include "SettingsStore.h"
#include "widgets/ARL32CoolForm.h"

namespace arltest {

// The start of a window test: the settings in `settingsFile`, the default colour schemes, nothing
// busy; without a sound server the input level test stays off.
inline void PrepareSettings(const std::string& settingsFile, bool soundServer) {
  arl::SetSettingsFile(settingsFile);
  if (!soundServer) arl::SettingsStore(arl::kGroupSettings).WriteBool("Always Test Levels", false);
  arl::ColorSchemes() = arl::DefaultColorSchemeTable();
  arl::SetAppBusy(false);
}

// Runs the event loop until `done` holds or `ms` milliseconds have passed; the last `done`.
inline bool Pump(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

class EditorWindows {
 public:
  explicit EditorWindows(const std::string& workFolder = {}) {
    TARL32CoolForm::LoadSkinPieces();
    form_ = std::make_unique<TMainForm>();
    burn_ = std::make_unique<TCDBurnForm>();
    rip_ = std::make_unique<TCDRipForm>();
    form_->SetWindows(rip_.get(), burn_.get());
    form_->LateInitialisation();
    if (!workFolder.empty()) form_->Documents()->SetWorkFolder(workFolder);
    form_->show();
    // The mixer start and the first FormShow follow the window's appearance.
    Pump([this] { return form_->StartUpFinished(); }, 5000);
    QApplication::processEvents();
  }
  ~EditorWindows() {
    rip_.reset();
    burn_.reset();
    form_.reset();
  }
  EditorWindows(const EditorWindows&) = delete;
  EditorWindows& operator=(const EditorWindows&) = delete;

  TMainForm& Form() const { return *form_; }
  TEditorDocuments* Files() const { return form_->Documents(); }
  TCDBurnForm& Burn() const { return *burn_; }
  TCDRipForm& Rip() const { return *rip_; }

 private:
  std::unique_ptr<TMainForm> form_;
  std::unique_ptr<TCDBurnForm> burn_;
  std::unique_ptr<TCDRipForm> rip_;
};

}  // namespace arltest
