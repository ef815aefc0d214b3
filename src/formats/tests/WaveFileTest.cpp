#include <gtest/gtest.h>

#include <cstring>

#include "WaveBytes.h"
#include "WaveFile.h"

using namespace arl;
using namespace formatstest;
using arltest::GetU16;
using arltest::GetU32;

namespace {

Bytes ReadAllSamples(const std::string& path, int& code) {
  WaveReader r;
  code = OpenWaveForReading(path, r);
  Bytes out;
  if (code != kWaveOk) return out;
  std::vector<uint8_t> block(kWaveBlockBytes);
  uint32_t offset = 0;
  while (offset < r.dataSize) {
    const uint32_t want = std::min<uint32_t>(kWaveBlockBytes, r.dataSize - offset);
    uint32_t got = 0;
    if (ReadWaveData(r, offset, want, got, block.data()) != kWaveOk) break;
    out.insert(out.end(), block.begin(), block.begin() + got);
    offset += got;
  }
  CloseWaveReader(r);
  return out;
}

}  // namespace

TEST(WaveWriter, WritesTheDocumentedLayoutAndReadsBack) {
  arltest::TempDir dir;
  const auto path = dir.file("out.wav");
  const Bytes samples = Ramp(3 * 65520 + 100);  // several blocks, 16-bit stereo frames
  WaveWriteHandle h = CreateWaveFile(path, 44100, 16, 2);
  ASSERT_NE(h, nullptr);
  for (std::size_t at = 0; at < samples.size(); at += 65520) {
    const auto n = static_cast<uint32_t>(std::min<std::size_t>(65520, samples.size() - at));
    ASSERT_TRUE(WriteWaveData(h, samples.data() + at, n));
  }
  ASSERT_TRUE(FinishWaveFile(h));
  EXPECT_EQ(h, nullptr);

  const Bytes file = arltest::ReadBytes(path);
  ASSERT_EQ(file.size(), 46 + samples.size());
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
  EXPECT_EQ(GetU32(file, 4), file.size() - 8);
  EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(GetU32(file, 16), 18u);
  EXPECT_EQ(GetU16(file, 20), 1);
  EXPECT_EQ(GetU16(file, 22), 2);
  EXPECT_EQ(GetU32(file, 24), 44100u);
  EXPECT_EQ(GetU32(file, 28), 44100u * 4);
  EXPECT_EQ(GetU16(file, 32), 4);
  EXPECT_EQ(GetU16(file, 34), 16);
  EXPECT_EQ(GetU16(file, 36), 0);
  EXPECT_EQ(std::string(file.begin() + 38, file.begin() + 42), "data");
  EXPECT_EQ(GetU32(file, 42), samples.size());

  int code = 0;
  EXPECT_EQ(ReadAllSamples(path, code), samples);
  EXPECT_EQ(code, kWaveOk);
  uint32_t frames = 0;
  WaveFormat fmt;
  ASSERT_EQ(GetWaveFileInfo(path, &frames, &fmt), 0);
  EXPECT_EQ(frames, samples.size() / 4);
  EXPECT_EQ(fmt, WaveFormat::Pcm(44100, 16, 2));
}

TEST(WaveWriter, OddEightBitMonoGetsPadByteCountedInRiffSize) {
  arltest::TempDir dir;
  const auto path = dir.file("odd.wav");
  const Bytes samples = Ramp(1001);
  WaveWriteHandle h = CreateWaveFile(path, 8000, 8, 1);
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(WriteWaveData(h, samples.data(), 1001));
  ASSERT_TRUE(FinishWaveFile(h));
  const Bytes file = arltest::ReadBytes(path);
  ASSERT_EQ(file.size(), 46u + 1001 + 1);
  EXPECT_EQ(GetU32(file, 42), 1001u);
  EXPECT_EQ(file.back(), 0);
  EXPECT_EQ(GetU32(file, 4), file.size() - 8);
  uint32_t frames = 0;
  ASSERT_EQ(GetWaveFileInfo(path, &frames, nullptr), 0);
  EXPECT_EQ(frames, 1001u);
}

TEST(WaveWriter, FailuresAndNullHandles) {
  arltest::TempDir dir;
  EXPECT_EQ(CreateWaveFile(dir.file("missing/x.wav"), 44100, 16, 2), nullptr);
  WaveWriteHandle none = nullptr;
  const uint8_t b = 0;
  EXPECT_FALSE(WriteWaveData(none, &b, 1));
  EXPECT_FALSE(FinishWaveFile(none));
  EXPECT_EQ(CreateEmptyWaveFile(dir.file("missing/x.wav"), 44100, 16, 2), 160);
}

TEST(WaveWriter, EmptyWaveFileHasHeaderOnly) {
  arltest::TempDir dir;
  const auto path = dir.file("empty.wav");
  ASSERT_EQ(CreateEmptyWaveFile(path, 22050, 8, 1), 0);
  const Bytes file = arltest::ReadBytes(path);
  ASSERT_EQ(file.size(), 46u);
  EXPECT_EQ(GetU32(file, 4), 38u);
  EXPECT_EQ(GetU32(file, 42), 0u);
  WaveReader r;
  EXPECT_EQ(OpenWaveForReading(path, r), kWaveEmptyData);
  EXPECT_EQ(r.file, nullptr);
  EXPECT_EQ(GetWaveFileInfo(path, nullptr, nullptr), 164);
}

// One table for the chunk rules of every reader: OpenWaveForReading, ProbeWaveFormat,
// GetWaveFileInfo and the display header.
struct LayoutCase {
  const char* name;
  Bytes file;
  int reader, probe, info, display;
};

TEST(WaveReaders, ChunkRulesAndResultCodes) {
  const Bytes pcm = Ramp(400);
  const Bytes list = Chunk("LIST", Bytes{'I', 'N', 'F', 'O', 'I', 'S', 'F', 'T', 3, 0, 0, 0, 'a', 'b', 0, 0});
  const std::vector<LayoutCase> cases = {
      {"fmt16", Riff({Chunk("fmt ", FmtBody(1, 2, 44100, 16, 16)), Chunk("data", pcm)}), 5000, 5000, 0, 0},
      {"fmt18", Riff({Chunk("fmt ", FmtBody(1, 2, 44100, 16, 18)), Chunk("data", pcm)}), 5000, 5000, 0, 0},
      {"listBetween", Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 8)), list, Chunk("fact", Bytes(4, 1)), Chunk("data", pcm)}),
       5000, 5000, 0, 0},
      {"dataBeforeFmt", Riff({Chunk("data", pcm), Chunk("fmt ", FmtBody(1, 2, 44100, 16))}), 5003, 5003, 111, 105},
      {"nonPcm", Riff({Chunk("fmt ", FmtBody(3, 2, 44100, 16)), Chunk("data", pcm)}), 5005, 5005, 0, 0},
      {"nonPcm24bit", Riff({Chunk("fmt ", FmtBody(0xFFFE, 2, 44100, 24, 40)), Chunk("data", pcm)}), 5005, 5005, 0, 113},
      {"threeChannels", Riff({Chunk("fmt ", FmtBody(1, 3, 44100, 16)), Chunk("data", Ramp(600))}), 5000, 5000, 0, 113},
      {"noData", Riff({Chunk("fmt ", FmtBody(1, 2, 44100, 16))}), 5003, 5003, 111, 105},
      {"emptyData", Riff({Chunk("fmt ", FmtBody(1, 2, 44100, 16)), Chunk("data", {})}), 5004, 5004, 164, 0},
      {"noFmt", Riff({Chunk("data", pcm)}), 265, 265, 161, 103},
      {"notRiff", Bytes(64, 'x'), 265, 265, 108, 102},
      {"riffNotWave", [] { Bytes b = Riff({Chunk("data", Bytes(4))}); std::memcpy(&b[8], "AVI ", 4); return b; }(), 265, 265,
       108, 102},
      {"blockAlignZero", Riff({Chunk("fmt ", FmtBody(1, 2, 44100, 16, 16, 0)), Chunk("data", pcm)}), 5003, 5003, 109, 113},
      {"nonPcmBlockAlignZero", Riff({Chunk("fmt ", FmtBody(2, 2, 44100, 4, 16, 0)), Chunk("data", pcm)}), 5005, 5005, 109,
       113},
      {"channelsZero", Riff({Chunk("fmt ", FmtBody(1, 0, 44100, 16)), Chunk("data", pcm)}), 5003, 5003, 109, 113},
      {"tinyFmt", Riff({Chunk("fmt ", Bytes{1, 0, 2, 0}), Chunk("data", pcm)}), 5003, 5003, 109, 113},
      {"fmtCutOff", [&] { Bytes b = Riff({Chunk("fmt ", FmtBody(1, 2, 44100, 16, 40))}); b.resize(30); return b; }(), 5003,
       5003, 109, 104},
      {"fmtSizeBeyondFile", [&] {
         Bytes b = Riff({Chunk("fmt ", FmtBody(1, 2, 44100, 16, 18)), Chunk("data", pcm)});
         b[16] = 0xF0; b[17] = 0xFF;  // fmt claims ~64 KB; the first 18 bytes are there
         return b; }(), 5003, 5003, 109, 104},
      {"riffSizeZero", [&] { Bytes b = Riff({Chunk("fmt ", FmtBody(1, 2, 44100, 16)), Chunk("data", pcm)});
         b[4] = b[5] = b[6] = b[7] = 0; return b; }(), 265, 265, 161, 103},
  };
  arltest::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir.file(std::string(c.name) + ".wav");
    arltest::WriteBytes(path, c.file);
    WaveReader r;
    EXPECT_EQ(OpenWaveForReading(path, r), c.reader);
    EXPECT_EQ(r.file != nullptr, c.reader == 5000);
    CloseWaveReader(r);
    WaveFormat f;
    EXPECT_EQ(ProbeWaveFormat(path, f), c.probe);
    uint32_t frames = 0;
    EXPECT_EQ(GetWaveFileInfo(path, &frames, nullptr), c.info);
    WaveDisplayHeader h;
    EXPECT_EQ(ReadWaveDisplayHeader(path, h), c.display);
  }
}

TEST(WaveReaders, SixteenByteFmtLeavesCbSizeZeroAndFindsDataAfterList) {
  arltest::TempDir dir;
  const auto path = dir.file("list.wav");
  const Bytes pcm = Ramp(1000);
  Bytes fmt = FmtBody(1, 1, 11025, 16, 16);
  arltest::WriteBytes(path, Riff({Chunk("fmt ", fmt), Chunk("LIST", Ramp(33)), Chunk("data", pcm)}));
  WaveReader r;
  ASSERT_EQ(OpenWaveForReading(path, r), kWaveOk);
  EXPECT_EQ(r.format, WaveFormat::Pcm(11025, 16, 1));
  EXPECT_EQ(r.fmt.size, 16u);
  EXPECT_EQ(r.dataSize, 1000u);
  EXPECT_EQ(r.data.dataOffset, 86u);  // 12 + fmt 24 + LIST 8+33+pad + data header 8
  Bytes got(1000);
  uint32_t n = 0;
  ASSERT_EQ(ReadWaveData(r, 10, 990, n, got.data()), kWaveOk);
  EXPECT_EQ(n, 990u);
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + 990, pcm.begin() + 10));
  EXPECT_EQ(ReadWaveData(r, 1001, 10, n, got.data()), kWaveReadNothing);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(ReadWaveData(r, 1000, 10, n, got.data()), kWaveReadNothing);  // nothing left at the end
  CloseWaveReader(r);

  WaveDisplayHeader h;
  ASSERT_EQ(ReadWaveDisplayHeader(path, h), 0);
  EXPECT_EQ(h.totalFrames, 500u);
  EXPECT_EQ(h.dataOffset, 86u);
  WaveFormat probed;
  EXPECT_EQ(ProbeWaveFormat(path, probed), kWaveOk);
  EXPECT_EQ(probed, WaveFormat::Pcm(11025, 16, 1));
}

TEST(WaveReaders, NamesThatCannotBeOpened) {
  arltest::TempDir dir;
  WaveReader r;
  EXPECT_EQ(OpenWaveForReading("", r), kWaveNoName);
  EXPECT_EQ(OpenWaveForReading(dir.file("none.wav"), r), kWaveCannotOpen);
  EXPECT_EQ(OpenWaveForReading(dir.path().string(), r), kWaveCannotOpen);
  WaveFormat f;
  EXPECT_EQ(ProbeWaveFormat("", f), kWaveNoName);
  EXPECT_EQ(ProbeWaveFormat(dir.file("none.wav"), f), 0);
  EXPECT_EQ(GetWaveFileInfo(dir.file("none.wav"), nullptr, nullptr), 103);
  WaveDisplayHeader h;
  EXPECT_EQ(ReadWaveDisplayHeader(dir.file("none.wav"), h), 101);
}

TEST(WaveReaders, NonPcmIsDescribedByFileInfo) {
  arltest::TempDir dir;
  const auto path = dir.file("float.wav");
  arltest::WriteBytes(path, Riff({Chunk("fmt ", FmtBody(3, 2, 48000, 32, 18)), Chunk("data", Ramp(800))}));
  uint32_t frames = 0;
  WaveFormat f;
  ASSERT_EQ(GetWaveFileInfo(path, &frames, &f), 0);
  EXPECT_EQ(frames, 100u);
  EXPECT_EQ(f.formatTag, 3);
  EXPECT_EQ(f.bitsPerSample, 32);
  WaveFormat probed;
  EXPECT_EQ(ProbeWaveFormat(path, probed), kWaveNotPcm);
  EXPECT_EQ(probed.formatTag, 3);
}
