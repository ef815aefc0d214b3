// Mute, trim and insert over small WAV files through the audio engine, and the position and
// selection arithmetic of the commands.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "AudioEngine.h"
#include "SilenceOps.h"
#include "TestSupport.h"
#include "WaveFile.h"

namespace {

using namespace arl::tools;

// Writes 16-bit samples (interleaved) at 8 kHz.
void Write16(const std::string& path, uint16_t channels, const std::vector<int16_t>& samples) {
  // Written at 8000 frames per second; the data size is in bytes, two per sample.
  auto w = arl::CreateWaveFile(path, 8000, 16, channels);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(arl::WriteWaveData(w, samples.data(), static_cast<uint32_t>(samples.size() * 2)));
  ASSERT_TRUE(arl::FinishWaveFile(w));
}

std::vector<int16_t> Read16(const std::string& path) {
  arl::WaveReader r;
  // A file that cannot be opened gives an empty vector, which then fails the size checks.
  if (arl::OpenWaveForReading(path, r) != arl::kWaveOk) return {};
  std::vector<int16_t> s(r.dataSize / 2);
  uint32_t got = 0;
  arl::ReadWaveData(r, 0, r.dataSize, got, s.data());
  arl::CloseWaveReader(r);
  // Cut down to the bytes actually read, two per sample.
  s.resize(got / 2);
  return s;
}

std::vector<int16_t> Ramp(std::size_t n, int16_t base) {
  std::vector<int16_t> s(n);
  // Values run from base + 1 to base + 1000 and repeat, so with the bases used here no sample is 0
  // and a muted one is easy to spot.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<int16_t>(base + static_cast<int>(i % 1000) + 1);
  return s;
}

class SilenceOps : public ::testing::Test {
 protected:
  arltest::TempDir dir;
  arl::Job job;
  // The engine is shut down after each test, so no engine state carries into the next test.
  void TearDown() override { arl::engine::AudioEngineShutdown(); }
};

TEST_F(SilenceOps, MutePerChannel) {
  struct Case {
    uint16_t channels;
    int option;
    bool leftMuted, rightMuted;
  };
  // A one-channel file is muted whole whatever the option, so both mono cases expect their single
  // channel muted.
  const Case cases[] = {{2, 3, true, true}, {2, 1, true, false}, {2, 2, false, true}, {1, 1, true, true},
                        {1, 3, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, option " << c.option);
    const auto in = dir.file("in.wav"), out = dir.file("out.wav");
    const auto samples = Ramp(4000u * c.channels, 100);
    Write16(in, c.channels, samples);
    // ToolRange(1000, 3000, 4000) covers frames 1000 up to 3000, with the end excluded, as the
    // loop below checks.
    ASSERT_EQ(MuteWave(in, out, ToolRange(1000, 3000, 4000), c.option, job), 0);
    const auto result = Read16(out);
    ASSERT_EQ(result.size(), samples.size());
    for (std::size_t f = 0; f < 4000; ++f) {
      for (uint16_t ch = 0; ch < c.channels; ++ch) {
        // Samples are interleaved: channel 0 is the left one.
        const std::size_t i = f * c.channels + ch;
        const bool inRange = f >= 1000 && f < 3000;
        const bool muted = inRange && (ch == 0 ? c.leftMuted : c.rightMuted);
        ASSERT_EQ(result[i], muted ? 0 : samples[i]) << "frame " << f << " channel " << ch;
      }
    }
    // Removed so each case writes a new output file.
    std::filesystem::remove(out);
  }
}

TEST_F(SilenceOps, TrimRemovesOnlyWhatIsAtOrBelowTheThreshold) {
  // 1000 frames at ±50 (0.15 % of full scale), 2000 loud frames, 1000 frames at ±50.
  std::vector<int16_t> s;
  for (int i = 0; i < 1000; ++i) s.push_back(static_cast<int16_t>(i % 2 ? 50 : -50));
  for (int i = 0; i < 2000; ++i) s.push_back(static_cast<int16_t>(10000 + i));
  for (int i = 0; i < 1000; ++i) s.push_back(static_cast<int16_t>(i % 2 ? 50 : -50));
  const auto in = dir.file("in.wav");
  Write16(in, 1, s);
  struct Case {
    double percent;
    std::size_t frames;
  };
  for (const Case c : {Case{0.2, 2000}, Case{0.1, 4000}, Case{0.03, 4000}}) {
    SCOPED_TRACE(c.percent);
    const auto out = dir.file("trim.wav");
    // Percent × 100 rounded, as the trim threshold is formed: 0.2 % gives 20, 0.1 % gives 10 and
    // 0.03 % gives 3 hundredths.
    const int threshold = static_cast<int>(std::lround(c.percent * 100));
    ASSERT_EQ(TrimSilenceWave(in, out, ToolRange(0, 0, 4000), threshold, job), 0);
    const auto r = Read16(out);
    // Only 0.2 % lies above the quiet parts' 0.15 %, so only that case trims both quiet ends and
    // leaves the 2000 loud frames; the other two keep all 4000.
    ASSERT_EQ(r.size(), c.frames);
    if (c.frames == 2000) {
      // The first frame kept is the first loud one.
      EXPECT_EQ(r.front(), 10000);
    }
    std::filesystem::remove(out);
  }
}

TEST_F(SilenceOps, InsertPutsSilenceAtThePositionAndSelectsIt) {
  const auto in = dir.file("in.wav"), out = dir.file("out.wav");
  const auto samples = Ramp(8000, 200);
  Write16(in, 1, samples);
  // With no selection the position comes from the box: frame 3000.
  const uint32_t position = InsertPosition(0, 0, 3000);
  // 500 ms at 8000 frames per second is 4000 frames, so 8000 frames become 12000.
  ASSERT_EQ(InsertSilenceWave(in, out, position, 500, job), 0);
  EXPECT_EQ(job.progress.load(), 100);
  const auto r = Read16(out);
  ASSERT_EQ(r.size(), 12000u);
  for (std::size_t i = 0; i < 12000; ++i) {
    // Frames 0 to 2999 are unchanged, 3000 to 6999 are silence, and the rest are the original
    // frames moved up by 4000.
    const int16_t expected = i < 3000 ? samples[i] : i < 7000 ? int16_t{0} : samples[i - 4000];
    ASSERT_EQ(r[i], expected) << i;
  }
  // The selection spans the 4000 inserted frames, with the caret at their start.
  const SelectionAfter sel = SelectionAfterInsert(position, 8000, 12000);
  EXPECT_EQ(sel.start, 3000u);
  EXPECT_EQ(sel.end, 7000u);
  EXPECT_EQ(sel.caret, 3000u);
}

TEST_F(SilenceOps, AFailedRunLeavesNoOutput) {
  const auto out = dir.file("out.wav");
  arltest::WriteBytes(out, {});  // the temporary name the command made
  // A missing source fails, and the empty file already at the output name is removed too.
  EXPECT_NE(MuteWave(dir.file("missing.wav"), out, {0, 0}, 3, job), 0);
  EXPECT_FALSE(std::filesystem::exists(out));
  const auto in = dir.file("in.wav");
  Write16(in, 1, Ramp(100, 0));
  EXPECT_NE(InsertSilenceWave(in, out, 101, 10, job), 0);  // beyond the end
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(SilenceRanges, RangePositionAndSelection) {
  EXPECT_EQ(ToolRange(0, 0, 500).end, 500u);
  EXPECT_EQ(ToolRange(300, 100, 500).start, 100u);
  EXPECT_EQ(ToolRange(300, 100, 500).end, 300u);
  // Only 0/0 means no selection, so (0, 40) stays the range 0 to 40.
  EXPECT_EQ(ToolRange(0, 40, 500).start, 0u);
  EXPECT_EQ(InsertPosition(0, 0, 77), 77u);
  EXPECT_EQ(InsertPosition(90, 10, 77), 90u);
  // With one end at 0 the selection still counts, and its larger end, 10, is the position.
  EXPECT_EQ(InsertPosition(0, 10, 77), 10u);
  // 100 → 150 frames is a growth of 50, so frames 100 to 150 are selected.
  const SelectionAfter s = SelectionAfterInsert(100, 100, 150);
  EXPECT_EQ(s.start, 100u);
  EXPECT_EQ(s.end, 150u);
  EXPECT_EQ(s.caret, 100u);
}

}  // namespace
