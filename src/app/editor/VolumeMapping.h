// The arithmetic between the editor's volume and balance bars (range 0..100; the volume bars are
// vertical with 0 at the top = loudest, the balance bars have the centre at 50) and the mixer's
// channel volumes (0..maximum). No widgets and no mixer calls here.
#pragma once

#include <cstdint>

namespace arl::editor {

struct ChannelVolumes {
  uint32_t left = 0;
  uint32_t right = 0;
  bool operator==(const ChannelVolumes&) const = default;
};

inline constexpr int kBarMin = 0;
inline constexpr int kBarMax = 100;

// Volume bar (and balance bar) → the two channel values written to the mixer.
uint32_t BarToVolume(uint32_t maximum, int volumePosition);
ChannelVolumes BarsToChannels(uint32_t maximum, int volumePosition, int balancePosition);
// A balance bar change keeps the louder channel's value and lowers the other one.
ChannelVolumes BalanceToChannels(const ChannelVolumes& current, int balancePosition);
// Mixer → bar positions.
int ChannelsToVolumeBar(uint32_t maximum, const ChannelVolumes& volumes);
int ChannelsToBalanceBar(const ChannelVolumes& volumes);

}  // namespace arl::editor
