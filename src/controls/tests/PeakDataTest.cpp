// The display's file reading: header checks, the peak build against a plain recomputation,
// cancellation, truncated files, and peak files (layout, round trip, refusals).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>

#include "display/DisplayMath.h"
#include "DisplayTestFiles.h"
#include "display/PeakFile.h"
#include "display/WaveSource.h"

using namespace arl::display;
using displaytest::Pcm16;
using displaytest::RandomBytes;
using displaytest::WriteWav;

namespace {

// Peaks computed the plain way, one frame at a time.
PeakCache Reference(const std::vector<uint8_t>& data, uint16_t bits, uint16_t channels, uint16_t blockAlign) {
  // Integer division drops any trailing partial frame; every case here writes an exact multiple of
  // blockAlign, so the count matches the header's.
  const uint32_t frames = static_cast<uint32_t>(data.size() / blockAlign);
  PeakCache c;
  // One PeakPair per 32-frame block for each channel, frame f falling in block f / 32 below.
  c.channels.assign(channels, PeakList(BlockCount(frames)));
  for (uint16_t ch = 0; ch < channels; ++ch) {
    for (uint32_t f = 0; f < frames; ++f) {
      // A sample's byte offset is the frame start plus the channel index times bytes per sample,
      // so padding at the end of a frame is never read. Example: 16-bit mono with blockAlign 4,
      // frame 3 starts at byte 12 and only bytes 12 and 13 are used.
      const size_t at = static_cast<size_t>(f) * blockAlign + ch * (bits / 8u);
      // 8-bit samples stay as the unsigned byte value 0 to 255; 16-bit samples are assembled
      // little-endian and reinterpreted as signed, so bytes 0xFE 0xFF give -2.
      const int v = bits == 8 ? data[at] : static_cast<int16_t>(static_cast<uint16_t>(data[at] | (data[at + 1] << 8)));
      PeakPair& p = c.channels[ch][f / 32];
      // The first frame of a block seeds both min and max, so whatever the PeakPair held before
      // never enters the result.
      if (f % 32 == 0) {
        p = {static_cast<int16_t>(v), static_cast<int16_t>(v)};
      } else {
        // Compared as int and narrowed back; both sample kinds fit int16, so the narrowing loses
        // nothing.
        p.min = static_cast<int16_t>(std::min<int>(p.min, v));
        p.max = static_cast<int16_t>(std::max<int>(p.max, v));
      }
    }
  }
  return c;
}


}  // namespace

TEST(PeakBuild, MatchesPlainRecomputationForEveryLayout) {
  arltest::TempDir dir;
  struct Case {
    uint16_t bits, channels, blockAlign;
    uint32_t frames;
  };
  // Frame counts cross several 65520-byte buffers and end inside a block; the last case has
  // padding in every frame (block align 4 for 16-bit mono).
  const Case cases[] = {{16, 2, 4, 40001}, {16, 1, 2, 70007}, {8, 1, 1, 131075}, {8, 2, 2, 33}, {16, 1, 4, 20011},
                        {16, 2, 4, 31}};
  // The seed grows per case, giving each case its own noise and its own file name.
  unsigned seed = 1;
  for (const Case& c : cases) {
    const std::string path = dir.file("f" + std::to_string(seed) + ".wav");
    const auto data = RandomBytes(static_cast<size_t>(c.frames) * c.blockAlign, seed++);
    WriteWav(path, 44100, c.bits, c.channels, data, c.blockAlign);
    DisplayFormat format;
    ASSERT_EQ(ReadDisplayFormat(path, format), 0);
    ASSERT_EQ(format.totalFrames, c.frames);
    PeakCache cache;
    PeakBuildControl control;
    ASSERT_EQ(BuildPeakCache(path, format, cache, control), 0);
    EXPECT_EQ(control.progress.load(), 100);
    const PeakCache want = Reference(data, c.bits, c.channels, c.blockAlign);
    ASSERT_EQ(cache.channels.size(), want.channels.size());
    for (size_t ch = 0; ch < want.channels.size(); ++ch) {
      EXPECT_TRUE(cache.channels[ch] == want.channels[ch]) << "bits " << c.bits << " channels " << c.channels;
    }
  }
}

TEST(PeakBuild, CancelledTruncatedAndUnsupported) {
  arltest::TempDir dir;
  const std::string path = dir.file("a.wav");
  WriteWav(path, 44100, 16, 2, RandomBytes(400000, 7));
  DisplayFormat format;
  ASSERT_EQ(ReadDisplayFormat(path, format), 0);
  PeakCache cache;
  PeakBuildControl control;
  // Cancel is set before the build starts: the build must still return kDisplayCancelled, leave
  // the cache empty and report progress 100.
  control.cancel = true;
  EXPECT_EQ(BuildPeakCache(path, format, cache, control), kDisplayCancelled);
  EXPECT_TRUE(cache.Empty());
  EXPECT_EQ(control.progress.load(), 100);

  // A data chunk claiming more than the file holds cannot be read; nothing is allocated for it.
  auto bytes = arltest::ReadBytes(path);
  // Dropping the last 1000 bytes leaves the data chunk size in the header, and in the format read
  // earlier, larger than what the file holds.
  bytes.resize(bytes.size() - 1000);
  arltest::WriteBytes(path, bytes);
  PeakBuildControl control2;
  EXPECT_EQ(BuildPeakCache(path, format, cache, control2), kDisplayReadFailed);
  EXPECT_TRUE(cache.Empty());

  struct Case {
    uint16_t bits, channels, blockAlign;
    int code;
  };
  // Refused layouts: block align 0, block align 2 below the 4 that 16-bit stereo needs, 8-bit
  // stereo with align 1, 24-bit samples and three channels; only 8-bit mono with align 1 is
  // accepted. Each case overwrites the same file.
  const Case cases[] = {{16, 2, 0, kDisplayUnsupported}, {16, 2, 2, kDisplayUnsupported},
                        {8, 2, 1, kDisplayUnsupported},  {24, 1, 3, kDisplayUnsupported},
                        {16, 3, 6, kDisplayUnsupported}, {8, 1, 1, 0}};
  for (const Case& c : cases) {
    WriteWav(path, 8000, c.bits, c.channels, std::vector<uint8_t>(64, 1), c.blockAlign);
    EXPECT_EQ(ReadDisplayFormat(path, format), c.code) << c.bits << "/" << c.channels << "/" << c.blockAlign;
  }
  EXPECT_EQ(ReadDisplayFormat(dir.file("missing.wav"), format), kDisplayCannotOpen);
}

TEST(PeakBuild, ColumnScanOfTheCloseView) {
  arltest::TempDir dir;
  const std::string path = dir.file("s.wav");
  std::vector<int16_t> samples;
  for (int f = 0; f < 1000; ++f) {
    samples.push_back(static_cast<int16_t>(f));
    samples.push_back(static_cast<int16_t>(-f));
  }
  WriteWav(path, 44100, 16, 2, Pcm16(samples));
  DisplayFormat format;
  ASSERT_EQ(ReadDisplayFormat(path, format), 0);
  std::vector<std::vector<ColumnPeak>> cols;
  int filled = 0;
  ASSERT_EQ(ScanColumns(path, format, 990, 3, 10, cols, filled), 0);
  EXPECT_EQ(filled, 4);  // frames 990–999: three full columns and one of a single frame
  // The left channel holds frame numbers and the right their negation, so column 0 (frames 990 to
  // 992) spans 990..992 on the left and -992..-990 on the right; the last column holds frame 999
  // alone.
  EXPECT_EQ(cols[0][0].min, 990);
  EXPECT_EQ(cols[0][0].max, 992);
  EXPECT_EQ(cols[1][0].min, -992);
  EXPECT_EQ(cols[1][3].max, -999);
}

TEST(PeakFile, ExactByteLayout) {
  arltest::TempDir dir;
  PeakCache cache;
  // Two channels of two blocks each; the expected bytes show every value little-endian with min
  // before max, -2 as FE FF and 0x1234 as 34 12.
  cache.channels = {{{-2, 3}, {-32768, 32767}}, {{0, 1}, {-1, 0x1234}}};
  const std::string path = dir.file("p.vtp");
  ASSERT_EQ(WritePeakFile(path, cache), 0);
  const std::vector<uint8_t> want = {
      0x02, 0x00,                                      // channels
      0x02, 0x00, 0x00, 0x00,                          // blocks per channel
      0xFE, 0xFF, 0x03, 0x00, 0x00, 0x80, 0xFF, 0x7F,  // channel 1
      0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0x34, 0x12,  // channel 2
  };
  EXPECT_EQ(arltest::ReadBytes(path), want);
  // Only the peak file is left in the folder (the temporary name was moved over it).
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(PeakFile, RoundTripAndRefusals) {
  arltest::TempDir dir;
  PeakCache cache;
  cache.channels.assign(2, {});
  for (int k = 0; k < 50000; ++k) {
    cache.channels[0].push_back({static_cast<int16_t>(-k), static_cast<int16_t>(k)});
    cache.channels[1].push_back({static_cast<int16_t>(k), static_cast<int16_t>(k + 1)});
  }
  const std::string path = dir.file("p.vtp");
  ASSERT_EQ(WritePeakFile(path, cache), 0);
  PeakCache back;
  // The channel and block counts passed must match what the file holds.
  ASSERT_EQ(ReadPeakFile(path, 2, 50000, back), 0);
  EXPECT_TRUE(back.channels == cache.channels);

  EXPECT_EQ(ReadPeakFile(path, 2, 49999, back), kDisplayPeakStale);  // block count differs
  // The refused read leaves back empty, although the previous read had filled it.
  EXPECT_TRUE(back.Empty());
  EXPECT_EQ(ReadPeakFile(path, 1, 50000, back), kDisplayPeakStale);  // channel count differs
  EXPECT_EQ(ReadPeakFile(dir.file("none.vtp"), 2, 50000, back), kDisplayPeakCannotOpen);

  // Counts that promise more (or less) than the file holds.
  auto bytes = arltest::ReadBytes(path);
  auto shorter = bytes;
  // Four bytes short: the header still promises 50000 blocks, so the mismatch counts as stale, as
  // does one extra byte below; the body size must match the header exactly.
  shorter.resize(shorter.size() - 4);
  arltest::WriteBytes(path, shorter);
  EXPECT_EQ(ReadPeakFile(path, 2, 50000, back), kDisplayPeakStale);
  auto longer = bytes;
  longer.push_back(0);
  arltest::WriteBytes(path, longer);
  EXPECT_EQ(ReadPeakFile(path, 2, 50000, back), kDisplayPeakStale);
  // Three bytes cannot hold the header, which is a read failure rather than a stale file.
  arltest::WriteBytes(path, {0x02, 0x00, 0x01});
  EXPECT_EQ(ReadPeakFile(path, 2, 50000, back), kDisplayPeakReadFailed);
  // A huge block count in a tiny file is refused before anything is allocated.
  arltest::WriteBytes(path, {0x02, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4});
  // The expected block count equals the header's, so the refusal can come only from the file being
  // far too small for it.
  EXPECT_EQ(ReadPeakFile(path, 2, 0xFFFFFFFFu, back), kDisplayPeakStale);
}

TEST(PeakFile, OlderThanTheWaveFileIsRefused) {
  namespace fs = std::filesystem;
  arltest::TempDir dir;
  const std::string wav = dir.file("a.wav");
  const std::string vtp = dir.file("a.vtp");
  WriteWav(wav, 8000, 8, 1, std::vector<uint8_t>(64, 128));
  PeakCache cache;
  cache.channels = {{{128, 128}, {128, 128}}};
  ASSERT_EQ(WritePeakFile(vtp, cache), 0);
  const auto waveTime = fs::last_write_time(wav);
  fs::last_write_time(vtp, waveTime);
  EXPECT_EQ(CheckPeakFileTime(vtp, wav), 0);  // same time: usable
  // Five seconds older than the wave file makes the peak file stale.
  fs::last_write_time(vtp, waveTime - std::chrono::seconds(5));
  EXPECT_EQ(CheckPeakFileTime(vtp, wav), kDisplayPeakStale);
  // A missing peak file also counts as stale, while a missing wave file gives kDisplayFileTimes
  // instead.
  EXPECT_EQ(CheckPeakFileTime(dir.file("none.vtp"), wav), kDisplayPeakStale);
  EXPECT_EQ(CheckPeakFileTime(vtp, dir.file("none.wav")), kDisplayFileTimes);
}

TEST(PeakFile, CutCacheEqualsTheRebuiltCacheOfTheCutFile) {
  // Removing a block-aligned range from the cache must give exactly the peaks of the file with
  // those frames removed (every later peak stays in place).
  arltest::TempDir dir;
  const auto data = RandomBytes(4 * 2000, 11);
  struct Case {
    uint32_t lo, hi;
  };
  // Each lo and hi is a multiple of 32 except the last hi, 2000, which is the file's end, so the
  // final partial block goes with the range.
  for (const Case c : {Case{64, 128}, Case{0, 32}, Case{320, 1984}, Case{1024, 2000}}) {
    // Four bytes per frame for 16-bit stereo, so 4 × lo is the byte offset of frame lo.
    std::vector<uint8_t> cut(data.begin(), data.begin() + 4 * c.lo);
    cut.insert(cut.end(), data.begin() + 4 * c.hi, data.end());
    WriteWav(dir.file("whole.wav"), 44100, 16, 2, data);
    WriteWav(dir.file("cut.wav"), 44100, 16, 2, cut);
    DisplayFormat whole, after;
    ASSERT_EQ(ReadDisplayFormat(dir.file("whole.wav"), whole), 0);
    ASSERT_EQ(ReadDisplayFormat(dir.file("cut.wav"), after), 0);
    PeakCache a, b;
    PeakBuildControl ca, cb;
    ASSERT_EQ(BuildPeakCache(dir.file("whole.wav"), whole, a, ca), 0);
    ASSERT_EQ(BuildPeakCache(dir.file("cut.wav"), after, b, cb), 0);
    uint32_t newTotal = 0;
    // CutCache edits a in place and reports the new frame count, e.g. 2000 − (1984 − 320) = 336
    // for the third case.
    ASSERT_TRUE(CutCache(a, c.lo, c.hi, whole.totalFrames, newTotal));
    EXPECT_EQ(newTotal, after.totalFrames);
    EXPECT_TRUE(a.channels == b.channels) << c.lo << ".." << c.hi;
  }
}
