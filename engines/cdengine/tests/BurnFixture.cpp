/*
 * Test helpers for burning. The fixture points the settings at a private file and creates the
 * image folder, and TearDown shuts the engine down and clears the settings file. Tone WAV files
 * are generated with an optional ID3 chunk. UseWriter and SetImageFolder store the settings the
 * engine reads, and Start and WaitForEnd drive the engine's public calls the way the progress
 * dialog does.
 */
#include "BurnFixture.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "BurnTarget.h"
#include "CdDrives.h"
#include "ID3v2.h"
#include "SettingsStore.h"
#include "WaveFile.h"

namespace burntest {

void WriteToneFile(const std::string& path, const ToneFile& tone, int seed) {
  arl::WaveWriteHandle w = arl::CreateWaveFile(path, tone.rate, 16, tone.channels);
  ASSERT_NE(w, nullptr);
  std::vector<int16_t> block;
  // A linear congruential generator seeded per file, so each file gets different noise.
  uint32_t noise = 777u + static_cast<uint32_t>(seed);
  for (uint32_t i = 0; i < tone.frames; ++i) {
    const double t = static_cast<double>(i) / tone.rate;
    for (uint16_t c = 0; c < tone.channels; ++c) {
      noise = noise * 1103515245u + 12345u;
      // Frequencies differ by file and channel: seed 1, channel 1 gives 600 + 150 = 750 Hz.
      const double f = 300.0 * (seed + 1) + 150.0 * c;
      // The noise term is 0 to 63 minus 32, so -32 to 31 is added to a sine of amplitude 8000.
      block.push_back(static_cast<int16_t>(8000.0 * std::sin(2 * M_PI * f * t) + static_cast<double>((noise >> 16) & 0x3F) - 32));
    }
    // Samples are flushed every 16384 values and at the last frame; the byte count is two per
    // 16-bit sample.
    if (block.size() >= 16384 || i + 1 == tone.frames) {
      ASSERT_TRUE(arl::WriteWaveData(w, block.data(), static_cast<uint32_t>(block.size() * 2)));
      block.clear();
    }
  }
  ASSERT_TRUE(arl::FinishWaveFile(w));
  // A tag chunk is added only when at least one text is set.
  if (!tone.title.empty() || !tone.artist.empty() || !tone.album.empty()) {
    arl::TID3v2 tag;
    tag.SetTitle(tone.title);
    tag.SetArtist(tone.artist);
    tag.SetAlbum(tone.album);
    ASSERT_EQ(arl::WriteId3Chunk(path, arl::BuildId3ChunkData(tag)), 0);
  }
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void BurnTest::SetUp() {
  arl::SetSettingsFile(dir_.file("settings.ini"));
  std::filesystem::create_directories(images());
}

void BurnTest::TearDown() {
  EXPECT_EQ(CleanupECDEngine(), 0);
  arl::SetSettingsFile("");
}

void BurnTest::UseWriter(const std::string& writer) {
  arl::SettingsStore(arl::kGroupBurnSetting).WriteString(arl::burn::kWriterSetting, writer);
}

void BurnTest::SetImageFolder(const std::string& folder) {
  arl::SettingsStore(arl::kGroupConfiguration).WriteString(arl::cd::kImageFolderSetting, folder);
}

int BurnTest::Start(const std::vector<std::string>& files, bool guard) {
  std::vector<const char*> list;
  for (const std::string& f : files) list.push_back(f.c_str());
  return StartCDBurning(static_cast<int>(list.size()), list.data(), 0, guard ? 1 : 0, 0);
}

TBURNSTATUS BurnTest::WaitForEnd() {
  TBURNSTATUS s{};
  // 30000 polls at 2 ms bound the wait at about a minute.
  for (int i = 0; i < 30000; ++i) {
    EXPECT_EQ(GetCDBurningStatus(&s), 0);
    // States 5 and 6 end a burn: 5 after completion, 6 after a stop.
    if (s.state == 5 || s.state == 6) return s;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ADD_FAILURE() << "the burn did not end";
  return s;
}

}  // namespace burntest
