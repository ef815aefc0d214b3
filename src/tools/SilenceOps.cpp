/*
 * Runs the mute, trim-silence and insert-silence edits through the audio engine, and does the
 * range, position and selection arithmetic the commands use. Each run makes one engine call and
 * passes its start code and handle to FinishEngineJob. That function polls the job to its end,
 * copies progress into the shared Job, forwards a cancel request once, and deletes the output file
 * whenever the run did not succeed.
 */
#include "SilenceOps.h"

#include <algorithm>
#include <cstdio>

#include "AudioEngine.h"
#include "CodeTables.h"
#include "EngineCodes.h"
#include "ResultCodes.h"

namespace arl::tools {

using namespace arl::engine;

FrameRange ToolRange(uint32_t selectionStart, uint32_t selectionEnd, uint32_t totalFrames) {
  // Only start = end = 0 means no selection. (0, 40) is a real selection giving {0, 40}, and (300,
  // 100) is ordered into {100, 300}.
  if (selectionStart == 0 && selectionEnd == 0) return {0, totalFrames};
  return {std::min(selectionStart, selectionEnd), std::max(selectionStart, selectionEnd)};
}

uint32_t InsertPosition(uint32_t selectionStart, uint32_t selectionEnd, uint32_t positionBox) {
  if (selectionStart == 0 && selectionEnd == 0) return positionBox;
  return std::max(selectionStart, selectionEnd);
}

SelectionAfter SelectionAfterInsert(uint32_t position, uint32_t oldTotal, uint32_t newTotal) {
  // A file that shrank or stayed the same gives growth 0. Example: position 3000 and 8000 → 12000
  // frames select 3000..7000, with the caret at 3000.
  const uint32_t growth = newTotal > oldTotal ? newTotal - oldTotal : 0;
  return {position, position + growth, std::min(position, newTotal)};
}

namespace {

// Polls a started engine job to its end, passing progress and cancel through `job`.
int FinishEngineJob(int startCode, EditHandle handle, const std::string& output, Job& job) {
  if (startCode != 0) {
    // A run that fails to start may leave a file already created under the output name, so it is
    // removed here as well.
    std::remove(output.c_str());
    return EngineCodeToMessage(startCode);
  }
  bool cancelSent = false;
  while (AudioEditWaitForProcess(handle, 10) != 1) {
    job.progress = AudioEditGetProcessProgress(handle);
    // The cancel is sent to the engine only once, however many more polls still see the flag set.
    if (job.cancelRequested.load() && !cancelSent) {
      AudioEditCancelPressed(handle);
      cancelSent = true;
    }
  }
  const int reason = AudioEditGetReasonForProcessExit(handle);
  AudioEditCloseHandle(&handle);
  job.reason = reason;
  if (reason != 0) std::remove(output.c_str());
  // The output is already gone for an aborted run; only the returned message differs from other
  // failures.
  if (reason == kEditAborted) return arl::kCancelled;
  if (reason == 0) job.progress = 100;
  return reason == 0 ? 0 : EngineCodeToMessage(reason);
}

}  // namespace

int MuteWave(const std::string& source, const std::string& output, FrameRange range, int channelOption, Job& job) {
  EditHandle handle = 0;
  const int rc = AudioEditMute(source.c_str(), range.start, range.end, 1, &handle, 0, channelOption, output.c_str());
  return FinishEngineJob(rc, handle, output, job);
}

int TrimSilenceWave(const std::string& source, const std::string& output, FrameRange range, int threshold, Job& job) {
  EditHandle handle = 0;
  const int rc =
      AudioEditTrimSilence(source.c_str(), range.start, range.end, 1, &handle, 0, threshold, output.c_str());
  return FinishEngineJob(rc, handle, output, job);
}

int InsertSilenceWave(const std::string& source, const std::string& output, uint32_t position, uint32_t lengthMs,
                      Job& job) {
  EditHandle handle = 0;
  const int rc = AudioInsertSilence(source.c_str(), position, 1, &handle, 0, lengthMs, output.c_str());
  return FinishEngineJob(rc, handle, output, job);
}

}  // namespace arl::tools
