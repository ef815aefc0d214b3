// One effect run over a WAV file (worker thread): the unselected head is copied, the selection goes
// through the engine block by block (then the engine is drained), the unselected tail is copied, all
// into a new temporary WAV file. Memory stays at two 65520-byte buffers whatever the file size.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "EffectLibrary.h"
#include "EffectPluginApi.h"
#include "Job.h"
#include "WaveFormat.h"

namespace arl {

inline constexpr uint32_t kEffectBlockBytes = ARL_FX_MAX_BLOCK;
inline constexpr int kEffectReadFailed = 398;
inline constexpr int kEffectWriteFailed = 369;
inline constexpr int kEffectNoMemory = 104;
inline constexpr int kEffectUnknownError = 399;

// The engine entry points and parameter block of one run.
struct EffectEngineCalls {
  PFN_QueryEffectInterface QueryEffectInterface = nullptr;
  PFN_SetEffectParams SetEffectParams = nullptr;
  PFN_ApplyEffect ApplyEffect = nullptr;
  PFN_FreeEffectBuffers FreeEffectBuffers = nullptr;
  PFN_AbortEffectProcessing AbortEffectProcessing = nullptr;
  void* params = nullptr;
  std::string* sourcePath = nullptr;  // kept source path (copied only when the flags are > 0)
  bool builtIn = false;               // a clean-up engine: code 4 from the query is success, and the
                                      // block alignment comes from the input's own fmt chunk
};
EffectEngineCalls EngineCallsOf(TEffectLibraryInfoStruct& record);

// Sees a run's result file as it is written (worker thread): every byte of its data chunk in
// order, then the end of the run.
class EffectResultObserver {
 public:
  virtual ~EffectResultObserver() = default;
  virtual void ResultData(const uint8_t* data, uint32_t bytes) = 0;
  // The result file is complete (`complete`), or the run failed or was cancelled.
  virtual void ResultEnded(bool complete) = 0;
};

// What a run works on. Positions are sample frames; the selection may be given in either order;
// start = end = 0 means the whole file.
struct EffectRunInput {
  std::string inputPath;
  WaveFormat format;        // the current file's format (handed to the engine)
  uint32_t selectionStart = 0;
  uint32_t selectionEnd = 0;
  uint32_t caret = 0;
  std::string tempFolder;   // where the result file is made ("ARL32" prefix)
  std::function<bool()> isPlayingOrRecording;
  EffectResultObserver* resultObserver = nullptr;  // optional
};

ArlWaveFormatEx ToPluginFormat(const WaveFormat& format);

// Rounds num / den to the nearest integer, halves to even (den > 0).
uint32_t RoundHalfEven(uint64_t num, uint64_t den);
// The share of the progress bar a stage of `stageBytes` owns in a run over `totalBytes`.
uint32_t StageShare(uint64_t stageBytes, uint64_t totalBytes);
// Progress during a stage that began at `base`.
int32_t StageProgress(int32_t base, uint32_t share, uint64_t doneBytes, uint64_t stageBytes);

// The WAV header check: 0 or 103, 108, 161, 109, 111, 164.
int CheckEffectInputHeader(const std::string& path);

// Runs the engine over the input into a new temporary file named in `resultPath`. Returns 0 (with
// `resultPath` set; also 0 with it empty when playback or recording is going on), 129 when
// cancelled, or a message number. On any failure the temporary file is removed and `resultPath`
// cleared. Sets progress 100 and state 5 when it fails after the engine was prepared.
int RunEffect(const EffectEngineCalls& engine, const EffectRunInput& input, Job& job, std::string& resultPath);

// Translates an engine's result code into a message number (0 for success).
int EngineResultToMessage(int32_t code);

}  // namespace arl
