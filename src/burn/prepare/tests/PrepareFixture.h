// The burn command's test bench: a source folder of short WAV and MP3 files, a work folder, the
// real decoders and Normalize plug-in, and a writer that records what it was given (no disc
// writer exists here).
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "BurnPreparation.h"
#include "EffectLibrary.h"
#include "Job.h"
#include "Prompt.h"
#include "TestSupport.h"

namespace burntest {

struct WriterCall {
  std::vector<std::string> files;
  int32_t speedCode = 0;
  bool guard = false;
  std::vector<std::vector<uint8_t>> contents;  // the files' bytes at the time of writing
};

class PrepareBench {
 public:
  PrepareBench();

  // A short 44.1 kHz stereo tone WAV (quiet, so normalising changes it) in the source folder.
  std::string Wav(const std::string& name, uint32_t frames = 4410);
  // A short MP3 made from such a WAV by the MP3 encoder.
  std::string Mp3(const std::string& name);

  arl::BurnPrepareInput Input(const std::vector<std::string>& paths, uint32_t entryMs = 1000) const;
  arl::BurnPrepareOutcome Run(const arl::BurnPrepareInput& input) { return arl::RunBurnCommand(input, hooks); }

  // Files in the work folder, and every source file's bytes.
  std::vector<std::string> WorkFiles() const;
  std::vector<std::string> SourceFiles() const;
  std::map<std::string, std::vector<uint8_t>> Snapshot() const;

  arltest::TempDir source, work;
  arl::ScriptedPrompts prompts;
  arl::BurnPrepareHooks hooks;
  std::vector<WriterCall> writes;
  int speedDialogs = 0, preChecks = 0;
  std::vector<bool> busy;
  arl::TEffectLibraryList effects;
  std::atomic<arl::Job*> currentJob{nullptr};
};

}  // namespace burntest
