// The plug-in effect flow of the editor (user-interface thread): checks, the effect's own dialog,
// the run behind the progress dialog, and what the window does with the result. The window is
// reached through EffectFlowHost, so the flow itself carries no widgets.
#pragma once

#include <atomic>
#include <string>

#include "EffectCommit.h"
#include "EffectJob.h"
#include "EffectLibrary.h"

namespace arl {

inline constexpr const char* kApplyingEffectCaption = "Applying effect...";
inline constexpr const char* kSavingEffectCaption = "Saving effect...";
// Where message 387 sends users of an incompatible effect library.
inline constexpr const char* kEffectSupportAddress = "https://www.veltrane.com/support";

// Shows an effect message with ShowErrorMessage (387 gets the support address).
void ShowEffectError(int message);

class EffectFlowHost {
 public:
  virtual ~EffectFlowHost() = default;
  // No playback or recording, a file is current and its workspace is ready (it may be prepared
  // first); false ends the flow silently.
  virtual bool ReadyForEffect() = 0;
  // The current file: workspace, undo file, format, selection, caret, temporary folder.
  virtual void DescribeCurrentFile(EffectTarget& target) = 0;
  // The window effect dialogs are shown over.
  virtual ArlWindowHandle DialogParent() = 0;
  virtual bool AtMaximumZoom() = 0;
  virtual void ShowProgress(const std::string& caption, const EffectJobPollFunction& poll) = 0;
  // Called on the worker thread as soon as a job's body has returned, so that the progress
  // dialog can close without waiting for its next poll.
  virtual void JobEnded() {}
  // Makes the finished `result` the current file's content on the window's thread: the undo step
  // and rename (177, or 137 with the workspace put back, shown by the window), then the redisplay
  // (peaks; the new whole file when `wasMaximumZoom`, else the zoom kept; the caret at the old
  // selection end, the selection restored; status bar; the file modified; Undo on, Redo off).
  // False when the result could not become the content (the result file is gone then).
  virtual bool CommitResult(const std::string& result, bool wasMaximumZoom) = 0;
  // After a cancel: the display shows the workspace again.
  virtual void ShowWorkspaceAgain() = 0;
  virtual void SetUndoEnabled(bool enabled) = 0;
};

// Worker body of the plug-in flow: the run into a new temporary file named in `result` (committed
// afterwards by the window); progress 100 and state 2 on success.
int RunPluginEffect(TEffectLibraryInfoStruct& record, Job& job, const EffectTarget& target, std::string& result);

// Runs the effect of `record` over the current file. Returns 0, 129 or the message number shown
// (0 also when the flow did not start; 137 when the window could not commit the result).
int RunPluginEffectFlow(TEffectLibraryInfoStruct& record, EffectFlowHost& host, std::atomic<Job*>& currentJob);

// Runs DoVREffectProcessing behind the progress dialog ("Applying effect..."); shows nothing; on 129
// Undo is disabled.
int ApplyBuiltInEffect(TVOCREDUCER_PARAMS_STRUCT& request, EffectFlowHost& host, std::atomic<Job*>& currentJob);
// Runs DoVREffectSave behind the progress dialog with `caption`; 104 and 386 are shown.
int DoVREffectSaveWithProgressBar(TVOCREDUCER_PARAMS_STRUCT& request, const std::string& caption,
                                  EffectFlowHost& host, std::atomic<Job*>& currentJob);

}  // namespace arl
