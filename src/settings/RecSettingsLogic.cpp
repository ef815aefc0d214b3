/*
 * Works out which recording formats a device records directly and offers them as three dependent
 * lists: rates, then the bit depths of the selected rate, then the channel counts of the selected
 * rate and depth. Build probes every combination through the query, fills the rate list and
 * cascades through RateChanged, FillBits and FillChannels. Each refill keeps a remembered position
 * while it is still in range and otherwise falls back to the first entry. Selections are read back
 * by parsing the leading number of the item text. OkClicked turns them into chosen_, with 44100
 * Hz, 16 bits and stereo standing in for anything unselected.
 */
#include "RecSettingsLogic.h"

#include <algorithm>
#include <cstdlib>

namespace arl {
namespace {

// Probed in ascending order, so the rate list comes out sorted.
constexpr uint32_t kRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000};

int Find(const std::vector<std::string>& items, const std::string& item) {
  const auto it = std::find(items.begin(), items.end(), item);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

template <typename T>
void AddOnce(std::vector<T>& list, const T& value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

}  // namespace

void RecSettingsLogic::Build(int device) {
  supported_.clear();
  rateItems.clear();
  bitItems.clear();
  channelItems.clear();
  rateIndex = bitIndex = channelIndex = -1;
  for (uint32_t rate : kRates) {
    // 12 rates × 2 depths × 2 channel counts gives 48 queries per Build. Putting 8 before 16 and
    // mono before stereo fixes the order of the dependent lists.
    for (int bits : {8, 16}) {
      for (int channels : {1, 2}) {
        if (query_(device, rate, bits, channels)) {
          supported_.push_back({rate, static_cast<uint8_t>(bits), static_cast<uint8_t>(channels)});
        }
      }
    }
  }
  for (const RecordingFormat& f : supported_) AddOnce(rateItems, std::to_string(f.rate) + " Hz");
  RateChanged();
  // Prefer 44100 Hz, 16 Bit, Stereo. The dependent lists are refilled for the rate chosen here,
  // so the bit and channel lists only ever offer what that rate supports.
  const int rate = Find(rateItems, "44100 Hz");
  // Skipped when 44100 Hz is already selected, for example when it is the first supported rate.
  if (rate >= 0 && rate != rateIndex) {
    rateIndex = rate;
    RateChanged();
  }
  if (const int bits = Find(bitItems, "16 Bit"); bits >= 0 && bits != bitIndex) {
    bitIndex = bits;
    BitsChanged();
  }
  if (const int channels = Find(channelItems, "Stereo"); channels >= 0) channelIndex = channels;
  OkClicked();
}

void RecSettingsLogic::RateChanged() {
  if (rateItems.empty()) return;
  // With no rate chosen yet, as after Build clears the indices, the first rate is taken.
  if (rateIndex < 0) rateIndex = 0;
  FillBits(std::max(bitIndex, 0), std::max(channelIndex, 0));
}

void RecSettingsLogic::BitsChanged() { FillChannels(std::max(channelIndex, 0)); }

void RecSettingsLogic::FillBits(int rememberBits, int rememberChannels) {
  bitItems.clear();
  const uint32_t rate = SelectedRate();
  for (const RecordingFormat& f : supported_) {
    if (f.rate == rate) AddOnce(bitItems, std::to_string(f.bits) + " Bit");
  }
  // The position is kept, not the value. Example: with ['8 Bit', '16 Bit'] at position 1 and a new
  // rate offering only '16 Bit', 1 is out of range, so position 0 is selected.
  bitIndex = bitItems.empty() ? -1 : (rememberBits < static_cast<int>(bitItems.size()) ? rememberBits : 0);
  FillChannels(rememberChannels);
}

void RecSettingsLogic::FillChannels(int rememberChannels) {
  channelItems.clear();
  const uint32_t rate = SelectedRate();
  const int bits = SelectedBits();
  for (const RecordingFormat& f : supported_) {
    if (f.rate == rate && f.bits == bits) AddOnce(channelItems, std::string(f.channels == 1 ? "Mono" : "Stereo"));
  }
  channelIndex =
      channelItems.empty() ? -1 : (rememberChannels < static_cast<int>(channelItems.size()) ? rememberChannels : 0);
}

uint32_t RecSettingsLogic::SelectedRate() const {
  if (rateIndex < 0 || rateIndex >= static_cast<int>(rateItems.size())) return 0;
  // strtoul stops at the space, so '44100 Hz' gives 44100.
  return static_cast<uint32_t>(std::strtoul(rateItems[static_cast<std::size_t>(rateIndex)].c_str(), nullptr, 10));
}

int RecSettingsLogic::SelectedBits() const {
  if (bitIndex < 0 || bitIndex >= static_cast<int>(bitItems.size())) return 0;
  return std::atoi(bitItems[static_cast<std::size_t>(bitIndex)].c_str());
}

void RecSettingsLogic::OkClicked() {
  const uint32_t rate = SelectedRate();
  const int bits = SelectedBits();
  // 0 means nothing is selected, as when Build found no format at all.
  chosen_.rate = rate == 0 ? 44100 : rate;
  chosen_.bits = static_cast<uint8_t>(bits == 0 ? 16 : bits);
  const bool mono = channelIndex >= 0 && channelIndex < static_cast<int>(channelItems.size()) &&
                    channelItems[static_cast<std::size_t>(channelIndex)] == "Mono";
  chosen_.channels = mono ? 1 : 2;
}

}  // namespace arl
