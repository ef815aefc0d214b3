// Peaks worked out while the data is written: the peak file equals the peaks built from the
// finished WAV file for every layout and however the data arrives; unfinished spools leave
// nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "DisplayTestFiles.h"
#include "display/DisplayMath.h"
#include "display/PeakFile.h"
#include "display/PeakSpool.h"
#include "display/WaveSource.h"

using namespace arl::display;
using displaytest::RandomBytes;
using displaytest::WriteWav;

TEST(PeakSpool, EqualsThePeaksBuiltFromTheFinishedFile) {
  arltest::TempDir dir;
  struct Case {
    uint16_t bits, channels, blockAlign;
    uint32_t frames;
    uint32_t extraBytes;  // bytes of a frame that never completes
  };
  // Lengths ending inside a block and on a block boundary, across many pending lists; padded
  // frames (block align 4 for 16-bit mono); a last frame cut short.
  const Case cases[] = {{16, 2, 4, 600001, 0}, {16, 1, 2, 70007, 1}, {8, 1, 1, 131075, 0}, {8, 2, 2, 33, 1},
                        {16, 1, 4, 20011, 3},  {16, 2, 4, 31, 2},    {16, 2, 4, 64, 0},     {8, 2, 2, 1, 0}};
  unsigned seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.channels << " channels, align " << c.blockAlign
                                    << ", " << c.frames << " frames");
    const std::string wav = dir.file("f" + std::to_string(seed) + ".wav");
    const auto data = RandomBytes(static_cast<size_t>(c.frames) * c.blockAlign + c.extraBytes, seed);
    WriteWav(wav, 44100, c.bits, c.channels, data, c.blockAlign);
    DisplayFormat format;
    ASSERT_EQ(ReadDisplayFormat(wav, format), 0);
    ASSERT_EQ(format.totalFrames, c.frames);
    PeakCache built;
    PeakBuildControl control;
    ASSERT_EQ(BuildPeakCache(wav, format, built, control), 0);

    // The data arrives in pieces of every size, from a single byte to more than a buffer.
    const std::string vtp = dir.file("f" + std::to_string(seed) + ".vtp");
    PeakSpool spool;
    ASSERT_EQ(spool.Open(vtp, c.channels, c.bits, c.blockAlign), 0);
    std::mt19937 rng(seed++);
    for (size_t at = 0; at < data.size();) {
      const size_t n = std::min<size_t>(data.size() - at, rng() % 3 == 0 ? rng() % 7 + 1 : rng() % 70000 + 1);
      spool.Add(data.data() + at, n);
      at += n;
    }
    uint32_t frames = 0;
    ASSERT_EQ(spool.Finish(frames), 0);
    EXPECT_EQ(frames, c.frames);
    PeakCache read;
    ASSERT_EQ(ReadPeakFile(vtp, c.channels, BlockCount(c.frames), read), 0);
    ASSERT_EQ(read.channels.size(), built.channels.size());
    for (size_t ch = 0; ch < built.channels.size(); ++ch) EXPECT_TRUE(read.channels[ch] == built.channels[ch]) << ch;
  }
}

TEST(PeakSpool, RefusesLayoutsTheDisplayCannotShowAndCleansUp) {
  arltest::TempDir dir;
  PeakSpool spool;
  EXPECT_EQ(spool.Open(dir.file("a.vtp"), 1, 24, 3), kDisplayUnsupported);
  EXPECT_EQ(spool.Open(dir.file("a.vtp"), 3, 16, 6), kDisplayUnsupported);
  EXPECT_EQ(spool.Open(dir.file("a.vtp"), 2, 16, 2), kDisplayUnsupported);
  EXPECT_EQ(spool.Open(dir.file("none/a.vtp"), 2, 16, 4), kDisplayPeakCannotCreate);
  {
    // Given up before the end: neither the peak file nor its side file stays.
    PeakSpool unfinished;
    ASSERT_EQ(unfinished.Open(dir.file("b.vtp"), 2, 16, 4), 0);
    const auto data = RandomBytes(100000, 3);
    unfinished.Add(data.data(), data.size());
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  // Nothing added: a valid file of no blocks.
  ASSERT_EQ(spool.Open(dir.file("c.vtp"), 2, 16, 4), 0);
  uint32_t frames = 7;
  ASSERT_EQ(spool.Finish(frames), 0);
  EXPECT_EQ(frames, 0u);
  EXPECT_EQ(std::filesystem::file_size(dir.file("c.vtp")), kPeakFileHeaderBytes);
  uint32_t again = 7;
  EXPECT_EQ(spool.Finish(again), kDisplayPeakWriteFailed);  // nothing open any more
}
