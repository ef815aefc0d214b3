/*
 * Runs the clean-up tools as passes of dialog, run and audition, and decides what happens to each
 * result file. TryEngine reads the input header, writes the defaults, shows the engine dialog
 * (skipped for the quick kind), applies the effect, checks that the result exists and auditions
 * it. EngineLoop repeats that pass while the page asks to try again, and the Run functions wrap
 * the loops and pass the final outcome to Conclude, which keeps, deletes or reports it. The
 * request's outputFilePath is the shared hand-off, so each step copies it before the next try
 * overwrites it.
 */
#include "CleanUpFlow.h"

#include <filesystem>
#include <system_error>

#include "CleanUpEngines.h"
#include "EffectRun.h"
#include "ResultCodes.h"

namespace arl::cleanup {

namespace fs = std::filesystem;

// The error_code overload makes a missing file or a failed removal pass silently.
void DeleteResult(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  fs::remove(path, ec);
}

TryOutcome TryEngine(TVOCREDUCER_PARAMS_STRUCT& request, int32_t kind, CleanUpHost& host) {
  TryOutcome out;
  request.kind = kind;
  // Clearing the path first means a failure before the run leaves an empty path, which
  // DeleteResult skips.
  request.outputFilePath.clear();
  if (out.code = ReadInputFormat(request); out.code != 0) return out;
  WriteDefaults(request, kind);
  const bool quick = kind == kKindQuickCenterRemoval;
  if (!quick) {
    std::string engineName;
    out.code = QueryEffectInfo(kind, engineName);
    if (out.code == 0) out.code = ShowSettingsDialog(request, kind, host.DialogParent(), engineName);
  }
  if (out.code == 0) out.code = host.ApplyEffect(request);
  if (out.code != 0) {
    if (kind == kKindNoteScrubber) out.page = kPageCancel;
    return out;
  }
  // The quick kind returns with code 0 and kPageNone and skips the existence check and the
  // audition.
  if (quick) return out;  // the wizard plays the quick result in its own dialog
  std::error_code ec;
  // An empty path, a file that is not there, or a failed check all give kMissingResult (103).
  if (request.outputFilePath.empty() || !fs::exists(request.outputFilePath, ec)) {
    out.code = kMissingResult;
    return out;
  }
  int playback = 0;
  out.page = host.Audition(kind, request.outputFilePath, playback);
  // A failed playback makes the code non-zero, so EngineLoop stops even when the page asked to try
  // again.
  out.code = playback;
  return out;
}

TryOutcome EngineLoop(TVOCREDUCER_PARAMS_STRUCT& request, int32_t kind, CleanUpHost& host) {
  // Mono to Stereo keeps the input its caller set, which is either the centre-removed result or
  // the two-channel copy.
  if (kind != kKindMonoToStereo) request.inputFilePath = host.CurrentFile().workspace;
  for (;;) {
    const TryOutcome out = TryEngine(request, kind, host);
    // The loop ends on any failure or any page result other than kPageTryAgain; for example, code
    // 0 with page 4 deletes that result and tries again.
    if (out.code != 0 || out.page != kPageTryAgain) return out;
    DeleteResult(request.outputFilePath);
    request.outputFilePath.clear();
  }
}

namespace {

// Acts on the page result of a finished loop whose result is `result`: keep, cancel or discard.
int Conclude(const TryOutcome& out, const std::string& result, CleanUpHost& host) {
  // KeepResult consumes the file. Every other outcome deletes it: code 0 with any page other than
  // keep returns kCancelled, and a non-zero code is shown unless it is 129, then returned.
  if (out.code == 0 && out.page == kPageKeep) return host.KeepResult(result);
  DeleteResult(result);
  if (out.code == 0 && out.page == kPageCancel) return kCancelled;
  if (out.code != 0 && out.code != kCancelled) host.ShowError(out.code);
  return out.code != 0 ? out.code : kCancelled;
}

}  // namespace

int RunCenterChannelRemoval(TVOCREDUCER_PARAMS_STRUCT& request, CleanUpHost& host) {
  const TryOutcome out = EngineLoop(request, kKindCenterChannelRemoval, host);
  // The path is copied because the stereo loop overwrites request.outputFilePath.
  const std::string centreRemoved = request.outputFilePath;
  if (out.code != 0 || out.page != kPageConvertToStereo) return Conclude(out, centreRemoved, host);
  // Mono to Stereo continues on the centre-removed result; keeping its result commits both.
  request.inputFilePath = centreRemoved;
  const TryOutcome stereo = EngineLoop(request, kKindMonoToStereo, host);
  const std::string stereoResult = request.outputFilePath;
  // The centre-removed file is deleted whatever the stereo loop ended with, so only the stereo
  // result can be kept.
  DeleteResult(centreRemoved);
  return Conclude(stereo, stereoResult, host);
}

int RunNoteScrubber(TVOCREDUCER_PARAMS_STRUCT& request, CleanUpHost& host) {
  const TryOutcome out = EngineLoop(request, kKindNoteScrubber, host);
  return Conclude(out, request.outputFilePath, host);
}

int RunMonoToStereo(TVOCREDUCER_PARAMS_STRUCT& request, CleanUpHost& host) {
  const CleanUpFile file = host.CurrentFile();
  request.inputFilePath = file.workspace;
  std::string prepared;
  // A one-channel file is first copied into a new two-channel temporary file, which becomes the
  // engine's input.
  if (file.channels == 1) {
    prepared = host.NewTempFile();
    if (prepared.empty()) {
      host.ShowError(kEffectReadFailed);
      return kEffectReadFailed;
    }
    if (const int code = host.MakeTwoChannelCopy(file.workspace, prepared); code != 0) {
      DeleteResult(prepared);
      return code;
    }
    request.inputFilePath = prepared;
  }
  const TryOutcome out = EngineLoop(request, kKindMonoToStereo, host);
  const int code = Conclude(out, request.outputFilePath, host);
  // For a file that already has two channels, prepared is empty and nothing is deleted.
  DeleteResult(prepared);  // the two-channel copy was only the input of the results
  return code;
}

int RunMenuFlow(TVOCREDUCER_PARAMS_STRUCT& request, int32_t kind, CleanUpHost& host) {
  if (!host.ReadyForEffect()) return 0;
  switch (kind) {
    case kKindCenterChannelRemoval:
      return RunCenterChannelRemoval(request, host);
    case kKindNoteScrubber:
      return RunNoteScrubber(request, host);
    case kKindMonoToStereo:
      return RunMonoToStereo(request, host);
    // Kinds other than these three, including the quick kind 65536, return 0 without running
    // anything.
    default:
      return 0;
  }
}

}  // namespace arl::cleanup
