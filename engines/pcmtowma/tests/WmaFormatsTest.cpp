/*
 * Checks the format list that OutputFormatsFor builds for several PCM sources, and the Describe
 * text for each entry. The tests cover order (best last), sample-rate and channel limits that
 * follow the source, and empty lists for sources the encoder cannot take.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WmaFormats.h"

using pcmtowma::Describe;
using pcmtowma::OutputFormatsFor;

namespace {

// Descriptions let the tests look up formats by the same text the library lists.
std::vector<std::string> Descriptions(uint32_t rate, uint16_t bits, uint16_t channels) {
  std::vector<std::string> out;
  for (const auto& f : OutputFormatsFor(arl::WaveFormat::Pcm(rate, bits, channels))) out.push_back(Describe(f));
  return out;
}

TEST(WmaFormats, CdQualityStereoOffersTheUsualChoicesBestLast) {
  const auto formats = OutputFormatsFor(arl::WaveFormat::Pcm(44100, 16, 2));
  // 44.1 kHz stereo offers the rates 44100, 32000 and 22050, each with mono and stereo, so at
  // least six formats are expected.
  ASSERT_GE(formats.size(), 6u);
  const auto list = Descriptions(44100, 16, 2);
  EXPECT_NE(std::find(list.begin(), list.end(), "128 kbps, 44 kHz, stereo"), list.end());
  EXPECT_NE(std::find(list.begin(), list.end(), "64 kbps, 44 kHz, mono"), list.end());
  EXPECT_NE(std::find(list.begin(), list.end(), "48 kbps, 22 kHz, stereo"), list.end());
  // At 44.1 kHz stereo the PCM rate is 1411200 bit/s, and a seventh of that is 201600, so the
  // stereo cap of 192000 decides the last entry.
  EXPECT_EQ(list.back(), "192 kbps, 44 kHz, stereo");
  for (const auto& f : formats) {
    EXPECT_LE(f.sampleRate, 44100u);
    EXPECT_GE(f.bitRate, 24000u);
  }
}

TEST(WmaFormats, RatesAndChannelsFollowTheSource) {
  struct Case {
    uint32_t rate;
    uint16_t bits, channels;
    uint32_t highestRate;
  };
  // Sources above 48 kHz fall to 48000, the highest rate the encoder takes, as in 96000 → 48000.
  // An 8000 Hz source has no lower usual rate, so it offers 8000 alone.
  for (const Case c : {Case{22050, 8, 1, 22050}, Case{96000, 16, 2, 48000}, Case{8000, 16, 1, 8000},
                       Case{48000, 16, 1, 48000}}) {
    SCOPED_TRACE(c.rate);
    const auto formats = OutputFormatsFor(arl::WaveFormat::Pcm(c.rate, c.bits, c.channels));
    ASSERT_FALSE(formats.empty());
    EXPECT_EQ(formats.back().sampleRate, c.highestRate);
    EXPECT_EQ(formats.back().channels, c.channels);
    // Channel counts run from 1 up to the source's, so mono sources never get stereo.
    for (const auto& f : formats) EXPECT_LE(f.channels, c.channels);
  }
}

TEST(WmaFormats, UnusableSourcesGetNoFormat) {
  // Tag 3 is not PCM (1), so the list is empty even though the rest of the block is valid.
  arl::WaveFormat notPcm = arl::WaveFormat::Pcm(44100, 16, 2);
  notPcm.formatTag = 3;
  EXPECT_TRUE(OutputFormatsFor(notPcm).empty());
  EXPECT_TRUE(OutputFormatsFor(arl::WaveFormat::Pcm(44100, 24, 2)).empty());
  EXPECT_TRUE(OutputFormatsFor(arl::WaveFormat::Pcm(44100, 16, 6)).empty());
  // A default-constructed block must give no formats.
  EXPECT_TRUE(OutputFormatsFor(arl::WaveFormat{}).empty());
}

}  // namespace
