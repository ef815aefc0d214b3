// One mixer on the sound server: selected devices, recording lines, volumes in 0..65535, the
// mute of a line, and a watcher that posts a message whenever a volume or the selected line
// changes (whoever changed it). The editor's and the analog-ripping component each own one.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PulseConnection.h"
#include "PulseDevices.h"

namespace arl::mixer {

inline constexpr uint32_t kVolumeMaximum = 65535;

class MixerCore {
 public:
  // ripStyle: post $03D1 with a control id instead of the editor's three messages.
  explicit MixerCore(bool ripStyle);
  ~MixerCore();
  MixerCore(const MixerCore&) = delete;
  MixerCore& operator=(const MixerCore&) = delete;

  void SetWindow(void* window);
  int StartWatching();
  void StopWatching();
  void Release();

  int DeviceCount(bool output);
  int SelectDevice(bool output, int index);
  void Deselect(bool output);

  int LineCount(int* count);
  int LineName(int index, char* name, std::size_t size);
  int MicrophoneLine(int* index);
  int CdLine();
  int SelectLine(int index);
  bool LineSelected(int index);

  int GetVolume(bool output, int channels, uint32_t* values);
  int SetVolume(bool output, int channels, const uint32_t* values);
  int GetLineMute(int line, bool& muted);
  int SetLineMute(int line, bool mute);

 private:
  struct Seen {
    bool valid = false;
    std::vector<uint32_t> output, input, cd;
    int line = -1;
    int cdMute = -1;
  };

  // Loop NOT locked; mutex_ held.
  bool Read(audio::PulseSnapshot& snapshot);
  const audio::PulseDevice* OutputDevice(const audio::PulseSnapshot& snapshot) const;
  const audio::PulseDevice* RecordDevice(const audio::PulseSnapshot& snapshot) const;
  Seen Observe(const audio::PulseSnapshot& snapshot) const;
  bool Subscribe();
  void Watch();
  void Post(uint32_t message, intptr_t lParam);

  static void SubscribeCallback(pa_context*, pa_subscription_event_type_t, uint32_t, void* self);

  const bool ripStyle_;
  std::mutex mutex_;
  audio::PulseConnection connection_;
  int input_ = kNone;
  int output_ = kNone;
  static constexpr int kNone = -2;

  std::mutex watchMutex_;
  std::condition_variable watchCv_;
  bool dirty_ = false;
  bool stopping_ = false;
  void* window_ = nullptr;
  std::thread watcher_;
  Seen seen_;
  pa_context* subscribed_ = nullptr;  // the context the subscription was made on
};

// Volume conversions between the 0..65535 scale and the server's.
uint32_t ToMixerVolume(pa_volume_t volume);
pa_volume_t ToServerVolume(uint32_t value);

}  // namespace arl::mixer
