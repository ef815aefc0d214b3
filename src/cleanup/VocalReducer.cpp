/*
 * Holds the path of the quick centre-removal result in tryResult_ across Try, PlayAgain and
 * Finish. DiscardTry deletes that file at the start of each try, on a failed try, in Finish and in
 * the destructor, so at most one try file exists at a time. Finish passes the same request to the
 * full Center Channel Removal or Note Scrubber flow.
 */
#include "VocalReducer.h"

#include "CleanUpEngines.h"
#include "ResultCodes.h"

namespace arl::cleanup {

void VocalReducerWizard::DiscardTry() {
  DeleteResult(tryResult_);
  tryResult_.clear();
}

int VocalReducerWizard::Try(VocalReducerUi& ui) {
  DiscardTry();
  ui.ShowConfirmation(false);
  const CleanUpFile file = host_.CurrentFile();
  // A one-channel file is refused before any engine runs.
  if (file.channels == 1) {
    host_.ShowError(kStereoOnly);
    return kStereoOnly;
  }
  request_.inputFilePath = file.workspace;
  const TryOutcome out = TryEngine(request_, kKindQuickCenterRemoval, host_);
  int code = out.code;
  if (code == 0) {
    tryResult_ = request_.outputFilePath;
    code = ui.PlayInDialog(tryResult_);
  } else {
    // After a failed try, whatever output path TryEngine left behind is deleted, since tryResult_
    // was never set.
    DeleteResult(request_.outputFilePath);
  }
  if (code != 0) {
    DiscardTry();
    if (code != kCancelled) host_.ShowError(code);
    return code;
  }
  ui.ShowConfirmation(true);
  return 0;
}

int VocalReducerWizard::PlayAgain(VocalReducerUi& ui) {
  const int code = ui.PlayInDialog(tryResult_);
  if (code != 0 && code != kCancelled) host_.ShowError(code);
  return code;
}

int VocalReducerWizard::Finish(int answer) {
  // The try file is deleted before the full flow starts; that flow makes its own result from the
  // workspace.
  DiscardTry();
  switch (answer) {
    case kWizardYes:
      return RunCenterChannelRemoval(request_, host_);
    case kWizardNo:
      return RunNoteScrubber(request_, host_);
    default:
      return kCancelled;
  }
}

}  // namespace arl::cleanup
