// Drives an engine library through its entry points the way the editor does: blocks of at most
// the block size, drain calls with an input count of 0 until the output count is 0. Used by the
// dialogs' Preview and by the tests.
#pragma once

#include <cstdint>
#include <string>

#include "EffectPluginApi.h"

namespace arl::fx {

class EngineLibrary {
 public:
  EngineLibrary() = default;
  ~EngineLibrary();
  EngineLibrary(const EngineLibrary&) = delete;
  EngineLibrary& operator=(const EngineLibrary&) = delete;

  // Loads the library at `path` (a full path) and resolves the five engine entry points.
  bool Open(const std::string& path);
  bool IsOpen() const { return handle_ != nullptr; }

  PFN_QueryEffectInterface query = nullptr;
  PFN_SetEffectParams setParams = nullptr;
  PFN_ApplyEffect apply = nullptr;
  PFN_FreeEffectBuffers free = nullptr;
  PFN_AbortEffectProcessing abort = nullptr;

 private:
  void* handle_ = nullptr;
};

struct EngineJob {
  std::string source;        // the WAV file worked on
  std::string output;        // the WAV file written
  uint32_t startFrame = 0;   // selection; both 0 for the whole file
  uint32_t endFrame = 0;
  bool copyRest = true;      // also copy the frames before and after the selection
};

// 0, an engine code, ARL_FX_READ_FAILED (source) or ARL_FX_NO_DESTINATION (output).
int32_t RunEngine(const EngineLibrary& engine, void* params, const EngineJob& job);

// Folder of the shared library (or program) that holds this code, with a trailing '/'.
std::string OwnFolder();

}  // namespace arl::fx
