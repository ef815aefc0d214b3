/*
 * Converts between the 0..100 bar positions and the mixer's channel volumes, using 64-bit integer
 * arithmetic or half-even rounding and clamping results to the uint32 range. BarToVolume and
 * BarsToChannels go from bars to channels. BalanceToChannels reshapes an existing pair for a new
 * balance. The two ChannelsTo functions map the mixer's values back to bar positions.
 */
#include "VolumeMapping.h"

#include <algorithm>
#include <cmath>

#include "TimeText.h"

namespace arl::editor {

namespace {
// 50 with the 0..100 range; the balance functions measure distance from the centre in units of
// this.
constexpr int kHalf = (kBarMax - kBarMin) / 2;
uint32_t Clamp(int64_t v) { return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, UINT32_MAX)); }
}  // namespace

uint32_t BarToVolume(uint32_t maximum, int volumePosition) {
  const int position = std::clamp(volumePosition, kBarMin, kBarMax);
  // Position 0 gives maximum and 100 gives 0; the 64-bit product avoids overflow, e.g. maximum
  // 65535 at position 25 gives 65535*75/100 = 49151.
  return static_cast<uint32_t>(static_cast<uint64_t>(maximum) * static_cast<uint64_t>(kBarMax - position) /
                               static_cast<uint64_t>(kBarMax - kBarMin));
}

ChannelVolumes BarsToChannels(uint32_t maximum, int volumePosition, int balancePosition) {
  const uint32_t volume = BarToVolume(maximum, volumePosition);
  // x runs from -1 at balance 0 to +1 at balance 100, e.g. balance 25 gives -0.5.
  const double x = (static_cast<double>(balancePosition) - (kBarMin + kBarMax) / 2.0) / kHalf;
  const int64_t shift = RoundHalfEven(static_cast<double>(volume) * x);
  ChannelVolumes out;
  // Left of centre the right channel is lowered by the negative shift, e.g. volume 1000 at balance
  // 25 gives left 1000 and right 500; at 50 the shift is 0 and both get volume.
  if (balancePosition < kHalf) {
    out.left = volume;
    out.right = Clamp(static_cast<int64_t>(volume) + shift);
  } else {
    out.right = volume;
    out.left = Clamp(static_cast<int64_t>(volume) - shift);
  }
  return out;
}

ChannelVolumes BalanceToChannels(const ChannelVolumes& current, int balancePosition) {
  const uint32_t loud = std::max(current.left, current.right);
  // l is the percent distance from the centre, e.g. balance 75 or 25 gives 50, and 50 gives 0,
  // which keeps both channels at the louder value.
  const int64_t l = RoundHalfEven(std::fabs(static_cast<double>(balancePosition - kHalf)) / kHalf * 100.0);
  if (l == 0) return {loud, loud};
  // The quieter channel drops by l percent of the louder one, e.g. loud 1000 and l 50 give 500;
  // balance above 50 lowers the left channel.
  const uint32_t lowered = Clamp(static_cast<int64_t>(loud) - static_cast<int64_t>(static_cast<uint64_t>(loud) * static_cast<uint64_t>(l) / 100));
  if (balancePosition > kHalf) return {lowered, loud};
  return {loud, lowered};
}

int ChannelsToVolumeBar(uint32_t maximum, const ChannelVolumes& volumes) {
  // A zero maximum returns the quietest position instead of dividing by zero.
  if (maximum == 0) return kBarMax;
  const uint32_t loud = std::max(volumes.left, volumes.right);
  const int64_t value = RoundHalfEven(static_cast<double>(kBarMax) * loud / maximum);
  return static_cast<int>(std::llabs(kBarMax - value));
}

int ChannelsToBalanceBar(const ChannelVolumes& v) {
  const int mid = (kBarMax - kBarMin) / 2;
  if (v.left == v.right) return mid;
  if (v.left > v.right) {
    // The percent drop of the right channel below the left maps onto the left half, e.g. left 1000
    // and right 500 give e = 50 and bar 50 - 25 = 25.
    const int64_t e = RoundHalfEven(static_cast<double>(v.left - v.right) / v.left * 100.0);
    return static_cast<int>(mid - mid * e / 100);
  }
  const int64_t e = RoundHalfEven(static_cast<double>(v.right - v.left) / v.right * 100.0);
  return static_cast<int>(mid + mid * e / 100);
}

}  // namespace arl::editor
