// A clean-up host over a workspace file in a folder: runs on this thread without a progress
// dialog, answers the audition pages from a script, keeps results with the effect host's commit
// and records what was shown. The engines' settings dialogs are real and answered by DialogScript.
#pragma once

#include <QDialog>

#include <deque>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CleanUpFlow.h"
#include "VocalReducer.h"

namespace cleanuptest {

class TestHost : public arl::cleanup::CleanUpHost {
 public:
  TestHost(const std::filesystem::path& folder, const std::string& workspace);

  bool ReadyForEffect() override { return true; }
  arl::cleanup::CleanUpFile CurrentFile() override;
  ArlWindowHandle DialogParent() override { return nullptr; }
  int ApplyEffect(arl::TVOCREDUCER_PARAMS_STRUCT& request) override;
  int Audition(int32_t kind, const std::string& result, int& playback) override;
  int KeepResult(const std::string& result) override;
  std::string NewTempFile() override;
  int MakeTwoChannelCopy(const std::string& source, const std::string& output) override;
  void ShowError(int message) override { shown.push_back(message); }

  // The names in the folder now.
  std::set<std::string> Files() const;

  std::filesystem::path folder;
  std::string workspace, undo;
  std::deque<int> pages;                  // answers of the audition pages, in order
  std::vector<int> auditionKinds;         // the kinds of the pages shown
  std::vector<std::string> auditionInputs;  // the request's input at each page
  std::vector<std::string> results;       // the result file of each page
  std::vector<int> shown;                 // messages shown
  std::vector<std::string> prepared;      // two-channel copies made
  int keeps = 0;
  arl::TVOCREDUCER_PARAMS_STRUCT* request = nullptr;
  std::function<void(const std::string& result)> atAudition;
};

// A wizard dialog stand-in: the playback dialog answers with `playResult`.
class TestWizardUi : public arl::cleanup::VocalReducerUi {
 public:
  int PlayInDialog(const std::string& file) override;
  void ShowConfirmation(bool shown) override { confirmation = shown; }
  std::vector<std::string> played;
  bool confirmation = false;
  int playResult = 0;
};

// Answers the engines' settings dialogs ("CleanupSettingsDialog") in order as they come up: each
// step gets the dialog and says whether to accept it.
class DialogScript {
 public:
  DialogScript();
  ~DialogScript();
  void Then(std::function<bool(QDialog&)> step) { steps_.push_back(std::move(step)); }
  void Accept(int times = 1);
  void Reject() {
    Then([](QDialog&) { return false; });
  }
  int answered() const { return answered_; }
  bool done() const { return steps_.empty(); }

 private:
  std::deque<std::function<bool(QDialog&)>> steps_;
  int answered_ = 0;
  class QTimer* timer_ = nullptr;
};

// The value of a spin box of a settings dialog.
double SpinValue(QDialog& dialog, const char* name);
void SetSpinValue(QDialog& dialog, const char* name, double value);

}  // namespace cleanuptest
