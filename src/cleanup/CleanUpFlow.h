// The clean-up tools' flows (user-interface thread): a try (the engine's settings dialog, the run
// into a separate result file, the audition page), the engine loop that repeats the try while the
// page asks to try again, and the Effects-menu flows of Center Channel Removal, Note Scrubber and
// Mono to Stereo with keeping, discarding and the continuation into Mono to Stereo. The window,
// the pages and the progress dialog are reached through CleanUpHost, so this carries no widgets.
#pragma once

#include <cstdint>
#include <string>

#include "EffectCommit.h"
#include "EffectPluginApi.h"

namespace arl::cleanup {

// What an audition page closed with.
enum PageResult : int { kPageNone = 0, kPageKeep = 1, kPageCancel = 2, kPageTryAgain = 4, kPageConvertToStereo = 5 };

inline constexpr int kMissingResult = 103;
inline constexpr int kStereoOnly = 477;
inline constexpr const char* kPreparingCaption = "Preparing File for Effect Processing";

// The current file as the flows see it.
struct CleanUpFile {
  std::string workspace;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t bitsPerSample = 0;
};

class CleanUpHost {
 public:
  virtual ~CleanUpHost() = default;
  // No playback or recording, a file is current and its workspace ready (prepared if need be).
  virtual bool ReadyForEffect() = 0;
  virtual CleanUpFile CurrentFile() = 0;
  // The window the engines' settings dialogs are shown over.
  virtual ArlWindowHandle DialogParent() = 0;
  // Runs the request's engine over its input behind "Applying effect..." (0, 129 or a number;
  // shows nothing).
  virtual int ApplyEffect(TVOCREDUCER_PARAMS_STRUCT& request) = 0;
  // Shows the audition page of `kind` playing `result`; returns the page result. `playback`
  // receives the number of the page's last playback action (0 when it played).
  virtual int Audition(int32_t kind, const std::string& result, int& playback) = 0;
  // Makes `result` the current file's content in one undo step ("Saving effect..."); 0 or the
  // number already shown. The result file is gone afterwards either way.
  virtual int KeepResult(const std::string& result) = 0;
  // A new empty temporary file name in the work folder.
  virtual std::string NewTempFile() = 0;
  // Writes a two-channel copy of `source` (same rate and bits) to `output` through the audio
  // engine behind kPreparingCaption; 0, or the engine's code after showing its message.
  virtual int MakeTwoChannelCopy(const std::string& source, const std::string& output) = 0;
  // Shows a message number (never 129).
  virtual void ShowError(int message) = 0;
};

struct TryOutcome {
  int code = 0;        // 0, 129 or a message number
  int page = kPageNone;
};

// One pass of settings dialog (skipped for the quick kind 65536), run and audition page over the
// request's input. On return the request's output file path names the result (also after the
// page asked to try again or to cancel; the caller deletes it).
TryOutcome TryEngine(TVOCREDUCER_PARAMS_STRUCT& request, int32_t kind, CleanUpHost& host);

// Repeats the try while the page asks to try again, deleting each discarded result. Kinds 16 and
// 256 take the workspace as input; Mono to Stereo keeps the input its caller set.
TryOutcome EngineLoop(TVOCREDUCER_PARAMS_STRUCT& request, int32_t kind, CleanUpHost& host);

// The Effects-menu flows by kind (16, 256, 4096). Nothing happens (0) while playing or recording,
// without a current file, or when the workspace cannot be made ready. Returns 0 when a result was
// kept, 129 when cancelled, else the number shown.
int RunMenuFlow(TVOCREDUCER_PARAMS_STRUCT& request, int32_t kind, CleanUpHost& host);

// The bodies behind the menu flows (the vocal reducer wizard runs them too), once the workspace
// is ready.
int RunCenterChannelRemoval(TVOCREDUCER_PARAMS_STRUCT& request, CleanUpHost& host);
int RunNoteScrubber(TVOCREDUCER_PARAMS_STRUCT& request, CleanUpHost& host);
int RunMonoToStereo(TVOCREDUCER_PARAMS_STRUCT& request, CleanUpHost& host);

// Deletes a result file (nothing for an empty name).
void DeleteResult(const std::string& path);

}  // namespace arl::cleanup
