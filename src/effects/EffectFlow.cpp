/*
 * Runs effects from the window's thread. RunPluginEffectFlow checks the host and the input header,
 * shows the effect's own dialog, runs the effect as a job behind the host's progress dialog, then
 * hands the result to the host to commit. The clean-up paths use the same RunJob wrapper around
 * DoVREffectProcessing or DoVREffectSave. RunPluginEffectFlow will not start while the shared
 * current-job pointer is set, and failure codes are shown through ShowEffectError.
 */
#include "EffectFlow.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "ErrorMessage.h"
#include "ResultCodes.h"

namespace arl {

void ShowEffectError(int message) {
  if (message == 387) {
    ShowErrorMessage(message, {std::string(kEffectSupportAddress)});
  } else {
    ShowErrorMessage(message);
  }
}

int RunPluginEffect(TEffectLibraryInfoStruct& record, Job& job, const EffectTarget& target, std::string& result) {
  const int code = RunEffect(EngineCallsOf(record), RunInputOf(target, target.workspacePath), job, result);
  if (code == 0 && !result.empty()) {
    job.progress = 100;
    job.state = JobState::Finished;
  }
  return code;
}

namespace {

// The job procedure around a body that works on the current file.
int RunJob(JobKind kind, void* object, const std::string& caption, EffectFlowHost& host,
           std::atomic<Job*>& currentJob, const std::function<int(Job&, EffectTarget&)>& body,
           const std::function<void()>& abort, EffectTarget& target) {
  EffectJobRequest request;
  request.kind = kind;
  request.object = object;
  // These captures by reference rely on RunEffectJob joining the worker before it returns, so
  // body, target and host stay alive through every call.
  request.body = [&body, &target](Job& job) { return body(job, target); };
  request.abort = abort;
  // This runs on the worker thread right after the body, so the host's JobEnded must work when
  // called from there.
  request.ended = [&host] { host.JobEnded(); };
  return RunEffectJob(currentJob, request, caption,
                      [&host](const std::string& c, const EffectJobPollFunction& poll) { host.ShowProgress(c, poll); });
}

}  // namespace

int RunPluginEffectFlow(TEffectLibraryInfoStruct& record, EffectFlowHost& host, std::atomic<Job*>& currentJob) {
  // When a job is running or the host is not ready, the flow ends with 0 and shows no message.
  if (currentJob.load() != nullptr || !host.ReadyForEffect()) return 0;
  // The target stays alive until the flow returns, which is after the worker has been joined.
  auto target = std::make_unique<EffectTarget>();
  host.DescribeCurrentFile(*target);

  if (int c = CheckEffectInputHeader(target->workspacePath); c != 0) {
    ShowEffectError(c);
    return c;
  }
  const ArlWindowHandle parent = host.DialogParent();
  // The engine's return value becomes a message number before it is compared with kCancelled and
  // 0.
  const int dialog = EngineResultToMessage(record.ShowEffectDialog(
      parent, parent, record.engineLibraryName, ToPluginFormat(target->format), record.params));
  if (dialog == kCancelled) return kCancelled;
  if (dialog != 0) {
    ShowEffectError(dialog);
    return dialog;
  }

  // This is read before the run so the commit knows whether the view showed the whole file when
  // the effect started.
  const bool wasMaximumZoom = host.AtMaximumZoom();
  std::string result;
  int code = RunJob(
      JobKind::EffectProcessing, &record, kApplyingEffectCaption, host, currentJob,
      [&record, &result](Job& job, EffectTarget& t) { return RunPluginEffect(record, job, t, result); },
      [&record] { record.AbortEffectProcessing(record.params); }, *target);
  if (code != 0) {
    // A run that ended after its result was made (a cancel racing the end) leaves nothing behind.
    if (!result.empty()) std::remove(result.c_str());
    ShowEffectError(code);
    // Only a cancel shows the workspace again and turns Undo off; other failures only show their
    // message.
    if (code == kCancelled) {
      host.ShowWorkspaceAgain();
      host.SetUndoEnabled(false);
    }
    return code;
  }
  if (result.empty()) return 0;  // playback or recording started meanwhile: nothing was run
  // If the window cannot commit and the result file is still there, the file is deleted and 137 is
  // returned.
  if (!host.CommitResult(result, wasMaximumZoom)) {
    if (std::filesystem::exists(result)) std::remove(result.c_str());
    return kEffectFileInUse;
  }
  return code;
}

namespace {

// The engine is looked up again when the abort comes, so the abort only reaches the engine if a
// resolver is set and the engine has an abort call.
std::function<void()> BuiltInAbort(TVOCREDUCER_PARAMS_STRUCT& request) {
  return [&request] {
    EffectEngineCalls calls;
    if (ResolveBuiltInEngine(request, calls) && calls.AbortEffectProcessing != nullptr) {
      calls.AbortEffectProcessing(calls.params);
    }
  };
}

}  // namespace

int ApplyBuiltInEffect(TVOCREDUCER_PARAMS_STRUCT& request, EffectFlowHost& host, std::atomic<Job*>& currentJob) {
  EffectTarget target;
  host.DescribeCurrentFile(target);
  const int code = RunJob(
      JobKind::BuiltInEffect, &request, kApplyingEffectCaption, host, currentJob,
      [&request](Job& job, EffectTarget& t) { return DoVREffectProcessing(request, job, t); },
      BuiltInAbort(request), target);
  // Only a cancel changes Undo here; on success Undo is left to the later save.
  if (code == kCancelled) host.SetUndoEnabled(false);
  return code;
}

int DoVREffectSaveWithProgressBar(TVOCREDUCER_PARAMS_STRUCT& request, const std::string& caption,
                                  EffectFlowHost& host, std::atomic<Job*>& currentJob) {
  EffectTarget target;
  host.DescribeCurrentFile(target);
  const int code = RunJob(
      JobKind::BuiltInEffect, &request, caption, host, currentJob,
      [&request](Job& job, EffectTarget& t) { return DoVREffectSave(request, job, t); },
      BuiltInAbort(request), target);
  // Only out-of-memory (104) and thread-start failures are shown here; other codes are left to the
  // caller.
  if (code == 104 || code == kEffectThreadFailed) ShowEffectError(code);
  // Undo is turned on only when the commit moved the old workspace to the undo name.
  if (code == 0 && target.undoReady) host.SetUndoEnabled(true);
  if (code == kCancelled) host.SetUndoEnabled(false);
  return code;
}

}  // namespace arl
