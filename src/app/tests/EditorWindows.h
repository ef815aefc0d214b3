// The editor window with its Rip and Burn windows, set up as the program does (late
// initialisation done, a work folder of the caller's when given, shown) for widget tests,
// picture tools and benchmarks. The windows go in the reverse order.
#pragma once

#include <QApplication>

#include <memory>
#include <string>

#include "CDBurnForm.h"
#include "CDRipForm.h"
#include "EditorDocuments.h"
#include "EditorTransport.h"
#include "EditorView.h"
#include "MainForm.h"
#include "widgets/ARL32CoolForm.h"

namespace arltest {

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
