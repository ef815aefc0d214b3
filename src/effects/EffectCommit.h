// Committing an effect's result as the new workspace (the old one becomes the undo file), and the
// worker bodies of plug-in runs and of the clean-up tools' runs and commits.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "EffectRun.h"
#include "Job.h"
#include "WaveFormat.h"

namespace arl {

inline constexpr int kEffectUndoFailed = 177;
inline constexpr int kEffectFileInUse = 137;

// The current file as a run and its commit see it.
struct EffectTarget {
  std::string workspacePath;
  std::string undoPath;
  WaveFormat format;
  uint32_t selectionStart = 0;
  uint32_t selectionEnd = 0;
  uint32_t caret = 0;
  std::string tempFolder;
  std::function<bool()> isPlayingOrRecording;
  EffectResultObserver* resultObserver = nullptr;  // watches the result of a plug-in run (optional)
  // Set by the commit once the old workspace is the undo file (the window enables Undo after the
  // job); cleared again when the workspace had to be put back.
  std::atomic<bool> undoReady{false};
};

// What a run over `inputPath` of the target works with.
EffectRunInput RunInputOf(const EffectTarget& target, const std::string& inputPath);

// Undo step and swap: workspace → undo file (177), result → workspace (on failure the undo file is
// renamed back to the workspace, 137). 0 on success.
int CommitEffectResult(EffectTarget& target, const std::string& resultPath);

// Worker body of a plug-in run: the run, then the commit; progress 100 and state 2 on success.
int DoEffectProcessing(TEffectLibraryInfoStruct& record, Job& job, EffectTarget& target);

// The request of a clean-up tool's run (one shared by the clean-up wizards).
struct TVOCREDUCER_PARAMS_STRUCT {
  int32_t kind = 0;         // 16, 256, 4096 or 65536
  WaveFormat format;        // of the input file
  std::string outputFilePath;
  std::string inputFilePath;
  std::vector<uint8_t> centerChannelRemovalParams;
  std::vector<uint8_t> monoToStereoParams;
  std::vector<uint8_t> noteScrubberParams;
};

// The statically linked clean-up engine for a request's kind, with the request's parameter block;
// nullptr when none is known. Filled in by the clean-up tools.
using BuiltInEngineResolver = std::function<bool(TVOCREDUCER_PARAMS_STRUCT& request, EffectEngineCalls& calls)>;
void SetBuiltInEngineResolver(BuiltInEngineResolver resolver);
bool ResolveBuiltInEngine(TVOCREDUCER_PARAMS_STRUCT& request, EffectEngineCalls& calls);

// Worker body of a clean-up run over the request's input file; on success the request's output
// file path names the result, after a failure it is empty.
int DoVREffectProcessing(TVOCREDUCER_PARAMS_STRUCT& request, Job& job, EffectTarget& target);
// Worker body of the commit of the request's result.
int DoVREffectSave(TVOCREDUCER_PARAMS_STRUCT& request, Job& job, EffectTarget& target);

}  // namespace arl
