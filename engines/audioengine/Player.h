// One playback of a range of a WAV file on its own thread. The position is what is heard now
// (the device's latency accounted for); levels are those of the block being heard.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "AudioBackend.h"
#include "WaveIo.h"

namespace arl::engine {

class Player {
 public:
  Player() = default;
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Opens the file and the output and starts the thread: 0 or an engine code.
  int Start(const std::string& file, uint32_t first, uint32_t last, const std::string& device, void* notify);
  uint32_t Position();
  void MoveTo(uint32_t sample);
  int Pause();
  int Resume();
  // Stops and joins: 0, or the code of a failure the thread met.
  int Stop();
  void Levels(int& left, int& right);
  // The thread still plays (it has neither finished nor failed).
  bool Active() const { return !finished_.load(); }

 private:
  void Run();
  uint32_t HeardPosition();

  static constexpr uint32_t kSegmentFrames = 1024;
  static constexpr std::size_t kSegments = 512;
  struct Segment {
    std::atomic<uint32_t> tag{UINT32_MAX};
    std::atomic<int> left{0};
    std::atomic<int> right{0};
  };

  SourceWave wave_;
  std::unique_ptr<audio::OutputStream> stream_;
  std::thread thread_;
  void* notify_ = nullptr;
  uint32_t first_ = 0;
  uint32_t last_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  std::atomic<bool> ended_{false};
  std::atomic<int> failure_{0};
  std::atomic<int64_t> moveTo_{-1};
  std::mutex baseMutex_;
  uint32_t base_ = 0;          // file frame heard at stream time heardBase_
  uint64_t heardBase_ = 0;
  std::array<Segment, kSegments> segments_{};
};

}  // namespace arl::engine
