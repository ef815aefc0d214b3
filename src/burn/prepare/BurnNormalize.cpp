/*
 * Normalises one WAV file into `output` with the loaded "Normalize" effect plug-in, run as a job
 * behind the effect progress dialog. The plug-in's parameter block is set up first, the input
 * header is checked, and the job's body runs the engine into a temporary result that is then
 * renamed onto `output`. On every path that does not return 0, `output` is deleted.
 */
#include "BurnNormalize.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "EffectFlow.h"
#include "EffectRun.h"
#include "ErrorMessage.h"
#include "ResultCodes.h"
#include "WaveFile.h"

namespace arl {
namespace {

void Put32(void* block, std::size_t at, uint32_t v) { std::memcpy(static_cast<uint8_t*>(block) + at, &v, 4); }
void Put16(void* block, std::size_t at, uint16_t v) { std::memcpy(static_cast<uint8_t*>(block) + at, &v, 2); }

}  // namespace

int NormalizeForBurn(const TEffectLibraryList& effects, const std::string& input, const std::string& output,
                     const std::string& workFolder, std::atomic<Job*>& currentJob, const ShowEffectProgress& showProgress) {
  // Deleting with an error_code means a missing `output` is not an error, so every failure path
  // can call this.
  auto discard = [&output] {
    std::error_code ec;
    std::filesystem::remove(output, ec);
  };
  TEffectLibraryInfoStruct* record = effects.FindByName("Normalize");
  // No plug-in, or a parameter block too small for the writes below, counts as a cancel and shows
  // nothing. The last write is two bytes at offset 42, so 44 bytes are the minimum.
  if (record == nullptr || record->params == nullptr || record->paramsSize < 44) {
    discard();
    return kCancelled;
  }
  Put32(record->params, 16, 3);
  Put16(record->params, 38, 0);
  Put16(record->params, 40, 0);
  Put16(record->params, 42, 1);

  WaveFormat format;
  if (const int header = CheckEffectInputHeader(input); header != 0) {
    ShowEffectError(header);
    discard();
    return header;
  }
  // Only a header that passes the check reaches this point, so the format read here is the one the
  // engine runs with.
  ProbeWaveFormat(input, format);
  std::string result;
  EffectJobRequest request;
  request.kind = JobKind::EffectProcessing;
  request.object = record;
  // Cancelling the job calls the plug-in's own abort with the same parameter block the settings
  // were written into.
  request.abort = [record] {
    if (record->AbortEffectProcessing != nullptr) record->AbortEffectProcessing(record->params);
  };
  request.body = [&](Job& job) {
    EffectRunInput run;
    run.inputPath = input;
    run.format = format;
    run.tempFolder = workFolder;
    const int code = RunEffect(EngineCallsOf(*record), run, job, result);
    // The job is marked finished only when the engine returned 0 and named a result file. A 0 with
    // no result falls through to message 137 below.
    if (code == 0 && !result.empty()) {
      job.progress = 100;
      job.state = JobState::Finished;
    }
    return code;
  };
  const int code = RunEffectJob(currentJob, request, kApplyingEffectCaption, showProgress);
  // Success needs all three: the engine's 0, a result file, and a rename onto `output`. A failed
  // rename also leads to 137 below.
  if (code == 0 && !result.empty() && std::rename(result.c_str(), output.c_str()) == 0) return 0;
  // The engine's temporary result is removed on every failing path, so only `output` could ever
  // hold the normalised audio.
  if (!result.empty()) std::remove(result.c_str());
  discard();
  if (code == 0) {
    ShowErrorMessage(137);
    return 137;
  }
  // A cancel returns 129 without a message; any other engine code is shown before it is returned.
  if (code != kCancelled) ShowEffectError(code);
  return code;
}

}  // namespace arl
