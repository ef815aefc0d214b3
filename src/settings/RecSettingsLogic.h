// The recording-format choice behind TRecSettingsForm ("Choose Format"): the formats the
// recording device records directly, three dependent lists (rate, bits, channels) and the
// chosen format. The form only mirrors the lists and their selections.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace arl {

struct RecordingFormat {
  uint32_t rate = 44100;
  uint8_t bits = 16;
  uint8_t channels = 2;
  bool operator==(const RecordingFormat&) const = default;
};

class RecSettingsLogic {
 public:
  // Whether device `device` (-1: default) records a format directly.
  using SupportQuery = std::function<bool(int device, uint32_t rate, int bits, int channels)>;
  explicit RecSettingsLogic(SupportQuery query) : query_(std::move(query)) {}

  // Lists the supported candidates of `device` and chooses 44100 Hz, 16 Bit, Stereo where offered.
  void Build(int device);
  void RateChanged();
  void BitsChanged();
  // OK: the chosen format from the boxes. Cancel keeps the chosen format.
  void OkClicked();

  const std::vector<RecordingFormat>& supported() const { return supported_; }
  const RecordingFormat& chosen() const { return chosen_; }

  std::vector<std::string> rateItems, bitItems, channelItems;
  int rateIndex = -1, bitIndex = -1, channelIndex = -1;

 private:
  void FillBits(int rememberBits, int rememberChannels);
  void FillChannels(int rememberChannels);
  uint32_t SelectedRate() const;
  int SelectedBits() const;

  SupportQuery query_;
  std::vector<RecordingFormat> supported_;
  RecordingFormat chosen_;
};

}  // namespace arl
