/*
 * Carries an effect's result into the current file. The commit renames the workspace to the undo
 * name and the result to the workspace name, and renames the workspace back if the second step
 * fails. The worker bodies build a run input from the target and run the engine. The plug-in body
 * commits at once; the clean-up body puts the result path in the request for a later
 * DoVREffectSave. A process-wide resolver, guarded by a mutex, turns a clean-up request into
 * engine calls.
 */
#include "EffectCommit.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

#include "ResultCodes.h"

namespace arl {

namespace fs = std::filesystem;

int CommitEffectResult(EffectTarget& target, const std::string& resultPath) {
  std::error_code ec;
  // The remove's error is ignored, because the rename below writes over ec and alone decides
  // failure.
  fs::remove(target.undoPath, ec);
  fs::rename(target.workspacePath, target.undoPath, ec);
  if (ec) return kEffectUndoFailed;
  // This is set before the second rename, so after a failure it still shows that the undo step
  // happened.
  target.undoReady = true;
  fs::remove(target.workspacePath, ec);  // the name is free already; nothing should be there
  fs::rename(resultPath, target.workspacePath, ec);
  if (ec) {
    std::error_code back;
    // A separate error code keeps the first failure visible; if this rename back also fails,
    // undoReady stays true and the workspace keeps the undo name.
    fs::rename(target.undoPath, target.workspacePath, back);
    if (!back) {
      target.undoReady = false;
      // The file keeps owning its undo name, as an empty file.
      std::ofstream(target.undoPath, std::ios::binary | std::ios::trunc).close();
    }
    // 137 is returned whether or not the workspace could be put back.
    return kEffectFileInUse;
  }
  return 0;
}

EffectRunInput RunInputOf(const EffectTarget& target, const std::string& inputPath) {
  EffectRunInput in;
  in.inputPath = inputPath;
  in.format = target.format;
  in.selectionStart = target.selectionStart;
  in.selectionEnd = target.selectionEnd;
  in.caret = target.caret;
  in.tempFolder = target.tempFolder;
  in.isPlayingOrRecording = target.isPlayingOrRecording;
  in.resultObserver = target.resultObserver;
  return in;
}

namespace {

int CommitAndFinish(EffectTarget& target, const std::string& result, Job& job) {
  const int code = CommitEffectResult(target, result);
  if (code != 0) {
    std::error_code ec;
    fs::remove(result, ec);  // the result could not take the workspace's place
    return code;
  }
  job.progress = 100;
  job.state = JobState::Finished;
  return 0;
}

// Function-local statics are built on first use, so the mutex and the resolver exist before any
// caller uses them, whatever order static objects are set up in.
std::mutex& ResolverMutex() {
  static std::mutex m;
  return m;
}
BuiltInEngineResolver& Resolver() {
  static BuiltInEngineResolver r;
  return r;
}

}  // namespace

int DoEffectProcessing(TEffectLibraryInfoStruct& record, Job& job, EffectTarget& target) {
  std::string result;
  const int code = RunEffect(EngineCallsOf(record), RunInputOf(target, target.workspacePath), job, result);
  // Code 0 with an empty result means nothing was produced, so nothing is committed.
  if (code != 0 || result.empty()) return code;
  return CommitAndFinish(target, result, job);
}

void SetBuiltInEngineResolver(BuiltInEngineResolver resolver) {
  std::lock_guard lock(ResolverMutex());
  Resolver() = std::move(resolver);
}

bool ResolveBuiltInEngine(TVOCREDUCER_PARAMS_STRUCT& request, EffectEngineCalls& calls) {
  std::lock_guard lock(ResolverMutex());
  // An empty resolver counts as not found. The lock is held during the call, so a resolver that
  // calls these functions again would deadlock on the non-recursive mutex.
  return Resolver() && Resolver()(request, calls);
}

int DoVREffectProcessing(TVOCREDUCER_PARAMS_STRUCT& request, Job& job, EffectTarget& target) {
  EffectEngineCalls calls;
  if (!ResolveBuiltInEngine(request, calls)) {
    // The output path is cleared on every failure, so callers can tell failure from it alone.
    request.outputFilePath.clear();
    return kEffectUnknownError;
  }
  calls.builtIn = true;
  // The engine is told the format of the file it reads (a mono file's two-channel copy, or the
  // result of a previous stage), not that of the file on display.
  EffectRunInput input = RunInputOf(target, request.inputFilePath);
  if (request.format.formatTag != 0) input.format = request.format;
  std::string result;
  const int code = RunEffect(calls, input, job, result);
  if (code != 0) {
    request.outputFilePath.clear();
    return code;
  }
  if (result.empty()) return 0;  // playback or recording was going on
  request.outputFilePath = result;
  job.progress = 100;
  job.state = JobState::Finished;
  return 0;
}

int DoVREffectSave(TVOCREDUCER_PARAMS_STRUCT& request, Job& job, EffectTarget& target) {
  // When playback or recording is going on, this returns 0 without touching the job; an unset
  // callback counts as not playing.
  if (target.isPlayingOrRecording && target.isPlayingOrRecording()) return 0;
  job.progress = 0;
  job.state = JobState::Running;
  const int code = CommitEffectResult(target, request.outputFilePath);
  if (code != 0) return code;
  job.progress = 100;
  job.state = JobState::Finished;
  return 0;
}

}  // namespace arl
