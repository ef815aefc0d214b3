// The vocal reducer wizard's steps (user-interface thread, no widgets): the settings-free try of
// Center Channel Removal played in the playback dialog, Play Again, Cancel, and what follows the
// wizard's answer: the full Center Channel Removal flow on Yes, Note Scrubber on No.
#pragma once

#include <string>

#include "CleanUpFlow.h"

namespace arl::cleanup {

// The wizard dialog's answer.
enum WizardResult : int { kWizardNone = 0, kWizardYes = 1, kWizardNo = 2 };

inline constexpr const char* kCentreRemovedLabel = "Now playing back your file with center channel completely removed.";

// What the wizard's steps need of its dialog.
class VocalReducerUi {
 public:
  virtual ~VocalReducerUi() = default;
  // Plays `file` in the playback dialog until Exit or Escape: 0, 103 for a missing file, or the
  // number of a failed start.
  virtual int PlayInDialog(const std::string& file) = 0;
  // Shows or hides the confirmation panel.
  virtual void ShowConfirmation(bool shown) = 0;
};

class VocalReducerWizard {
 public:
  VocalReducerWizard(TVOCREDUCER_PARAMS_STRUCT& request, CleanUpHost& host) : request_(request), host_(host) {}
  ~VocalReducerWizard() { DiscardTry(); }
  VocalReducerWizard(const VocalReducerWizard&) = delete;
  VocalReducerWizard& operator=(const VocalReducerWizard&) = delete;

  // The try button: 0 when the quick result played and the confirmation panel is up; 477 for a
  // one-channel file; else the failure (shown unless 129), with no result left behind.
  int Try(VocalReducerUi& ui);
  // Play Again: the try result in the playback dialog; a failure other than 129 is shown.
  int PlayAgain(VocalReducerUi& ui);
  // After the wizard closed with `answer`: the try result goes, then Yes runs Center Channel
  // Removal and No Note Scrubber on the workspace. 0 when a result was kept, 129 when cancelled.
  int Finish(int answer);
  // Deletes the try result (Cancel, and every end).
  void DiscardTry();
  const std::string& TryResult() const { return tryResult_; }

 private:
  TVOCREDUCER_PARAMS_STRUCT& request_;
  CleanUpHost& host_;
  std::string tryResult_;
};

}  // namespace arl::cleanup
