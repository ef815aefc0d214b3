// One recording (or level test) on its own thread: captures from an input in the requested
// format, writes whole frames to the file (none for a level test) and keeps the levels of the
// newest block.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudioBackend.h"
#include "WaveIo.h"

namespace arl::engine {

class Recorder {
 public:
  Recorder() = default;
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // `file` empty: a level test. 0 or an engine code.
  int Start(const std::string& file, const audio::PcmSpec& spec, const std::string& device);
  uint32_t Position() const { return frames_.load(); }
  void Levels(int& left, int& right) const;
  // Stops, joins and completes the file: 0, or the code of a failure met while recording (the
  // file then holds what was recorded before it).
  int Stop();
  bool Active() const { return thread_.joinable(); }
  // While paused nothing is written or counted; the levels go on, and the file's header is
  // brought up to date so that what was recorded can be played meanwhile.
  // Pausing waits (briefly) for the header to be written.
  void SetPaused(bool paused);

 private:
  void Run();
  void Drain(std::vector<uint8_t>& buffer);
  void Store(std::vector<uint8_t>& buffer);

  audio::PcmSpec spec_;
  std::unique_ptr<audio::InputStream> stream_;
  std::unique_ptr<WaveOut> out_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> paused_{false};
  std::atomic<bool> sizesWritten_{false};
  std::atomic<int> failure_{0};
  std::atomic<uint32_t> frames_{0};
  std::atomic<int> left_{0};
  std::atomic<int> right_{0};
};

}  // namespace arl::engine
