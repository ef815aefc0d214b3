#include "EffectFlow.h"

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

namespace {

// The job procedure around a body that works on the current file.
int RunJob(JobKind kind, void* object, const std::string& caption, EffectFlowHost& host,
           std::atomic<Job*>& currentJob, const std::function<int(Job&, EffectTarget&)>& body,
           const std::function<void()>& abort, EffectTarget& target) {
  EffectJobRequest request;
  request.kind = kind;
  request.object = object;
  request.body = [&body, &target](Job& job) { return body(job, target); };
  request.abort = abort;
  return RunEffectJob(currentJob, request, caption,
                      [&host](const std::string& c, const EffectJobPollFunction& poll) { host.ShowProgress(c, poll); });
}

}  // namespace

int RunPluginEffectFlow(TEffectLibraryInfoStruct& record, EffectFlowHost& host, std::atomic<Job*>& currentJob) {
  if (currentJob.load() != nullptr || !host.ReadyForEffect()) return 0;
  auto target = std::make_unique<EffectTarget>();
  host.DescribeCurrentFile(*target);

  if (int c = CheckEffectInputHeader(target->workspacePath); c != 0) {
    ShowEffectError(c);
    return c;
  }
  const ArlWindowHandle parent = host.DialogParent();
  const int dialog = EngineResultToMessage(record.ShowEffectDialog(
      parent, parent, record.engineLibraryName, ToPluginFormat(target->format), record.params));
  if (dialog == kCancelled) return kCancelled;
  if (dialog != 0) {
    ShowEffectError(dialog);
    return dialog;
  }

  const bool wasMaximumZoom = host.AtMaximumZoom();
  const int code = RunJob(
      JobKind::EffectProcessing, &record, kApplyingEffectCaption, host, currentJob,
      [&record](Job& job, EffectTarget& t) { return DoEffectProcessing(record, job, t); },
      [&record] { record.AbortEffectProcessing(record.params); }, *target);
  if (code != 0) ShowEffectError(code);
  if (code == 0) {
    if (target->undoReady) host.SetUndoEnabled(true);
    host.Redisplay(wasMaximumZoom);
  } else if (code == kCancelled) {
    host.ShowWorkspaceAgain();
    host.SetUndoEnabled(false);
  } else if (code == kEffectFileInUse) {
    host.SetUndoEnabled(false);  // the workspace is back; the previous undo file is gone
  }
  return code;
}

namespace {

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
  if (code == 104 || code == kEffectThreadFailed) ShowEffectError(code);
  if (code == 0 && target.undoReady) host.SetUndoEnabled(true);
  if (code == kCancelled) host.SetUndoEnabled(false);
  return code;
}

}  // namespace arl
