// Loads a clean-up effect the way the host does (the user-interface library from the program
// folder, then the engine library it names, from the same folder) and runs its engine over
// 16-bit samples with the host's block loop: 65520-byte blocks, the last one shorter, then
// calls with no input until the engine produces nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "EffectPluginApi.h"

namespace arltest {

class LoadedEffect {
 public:
  // `folder`: where the libraries lie; `uiFile`: the user-interface library's file name.
  LoadedEffect(const std::string& folder, const std::string& uiFile);
  ~LoadedEffect();
  LoadedEffect(const LoadedEffect&) = delete;
  LoadedEffect& operator=(const LoadedEffect&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& name() const { return name_; }
  const std::string& engineFile() const { return engineFile_; }
  uint32_t paramsSize() const { return size_; }

  PFN_ShowEffectDialog showDialog = nullptr;
  PFN_QueryEffectInterface query = nullptr;
  PFN_SetEffectParams set = nullptr;
  PFN_ApplyEffect apply = nullptr;
  PFN_FreeEffectBuffers free = nullptr;
  PFN_AbortEffectProcessing abort = nullptr;

 private:
  void* ui_ = nullptr;
  void* engine_ = nullptr;
  std::string error_, name_, engineFile_;
  uint32_t size_ = 0;
};

struct EngineRunResult {
  int32_t code = 0;  // the first non-zero result of an entry point, else 0
  std::vector<int16_t> samples;
  int applyCalls = 0;
};

ArlWaveFormatEx Pcm16(uint32_t rate, uint16_t channels);

// Runs the engine over `samples` (interleaved 16-bit). When `abortAfterBlocks` >= 0 the abort
// entry point is called after that many blocks, as the host's Cancel would.
EngineRunResult RunEngine(const LoadedEffect& fx, void* params, const ArlWaveFormatEx& format,
                          const std::vector<int16_t>& samples, int abortAfterBlocks = -1);

// The folder the build puts the plug-in libraries in (ARL_PLUGIN_DIR of the test target).
inline std::string PluginFolder() {
#ifdef ARL_PLUGIN_DIR
  return ARL_PLUGIN_DIR;
#else
  return ".";
#endif
}

// Plays the host before a settings dialog: the mode word at 16 and the input format at 20.
void WriteHostDefaults(void* params, int32_t mode, const ArlWaveFormatEx& format);

}  // namespace arltest
