// State the engine's calls share: the callback receiver, the temporary folder, the selected
// devices, the running playback and recording, and the clipboard.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Player.h"
#include "Recorder.h"
#include "WaveFormat.h"

namespace arl::engine {

struct Clipboard {
  std::string path;  // a WAV file in the temporary folder; empty when the clipboard is empty
  WaveFormat format;
  uint32_t frames = 0;
};

struct EngineState {
  std::mutex mutex;
  void* callbackWindow = nullptr;
  std::string tempPath;
  int outputDevice = -1;  // -1: the server's default
  int inputDevice = -1;
  std::unique_ptr<Player> player;
  std::unique_ptr<Recorder> recorder;   // a recording
  std::unique_ptr<Recorder> levelTest;  // metering only
  std::mutex clipMutex;
  Clipboard clip;
};

EngineState& State();
// The temporary folder in use (the system's until SetTempPath named one).
std::string TempFolder();
// True while a playback thread runs.
bool PlaybackActive();

}  // namespace arl::engine
