// The second MP3 encoder's contract on tone fixtures, with ffprobe and our decoder reading
// every file it writes.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <thread>

#include "Mp3FrameWriter.h"
#include "Mp3TestAudio.h"
#include "Mp3Wav.h"
#include "TestSupport.h"
#include "WavMp3.h"

namespace {

namespace wm = arl::wavmp3;

// These bitrates are asked about for every case; 20 appears in no expected list, so each case
// expects it refused.
const std::vector<int> kCandidates = {20, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
// Layer III bitrates among the candidates: MPEG-1 (32, 44.1, 48 kHz) and the lower-rate
// extensions (16, 22.05, 24 kHz and 8, 11.025, 12 kHz).
const std::vector<int> kMpeg1 = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
const std::vector<int> kLowRates = {24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160};
// Frames too large for a granule's 4095 bits of main data per channel are left out.
const std::vector<int> k16kMono = {24, 32, 40, 48, 56, 64, 80, 96, 112};
// At 11025 Hz stereo the frame-size check is not what ends the list: 64 kbit/s needs 72 * 64000 /
// 11025 rounded up, 418 bytes, against a capacity of 4 + 17 + 2 * 4095 / 8 = 1044.
const std::vector<int> k11kStereo = {24, 32, 40, 48, 56, 64};  // libshine stops at 64 for 8-12 kHz
// 8000 Hz mono has a capacity of 4 + 9 + 4095 / 8 = 524 bytes; 56 kbit/s needs 504 and 64 needs
// 576, so the list ends at 56.
const std::vector<int> k8kMono = {24, 32, 40, 48, 56};
// At 32000 Hz mono (MPEG-1, two granules, 17 bytes of side info) the capacity is 4 + 17 + 2 * 4095
// / 8 = 1044. 224 kbit/s needs 144 * 224000 / 32000 = 1008 and 256 needs 1152.
const std::vector<int> k32kMono = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224};

size_t FilesIn(const std::filesystem::path& folder) {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) n += entry.is_regular_file() ? 1 : 0;
  return n;
}

// A PCM WAV header for any bit depth and channel count, followed by `dataBytes` zero bytes.
std::vector<uint8_t> RawWave(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t dataBytes) {
  std::vector<uint8_t> out;
  arltest::PutTag(out, "RIFF");
  // The RIFF size covers "WAVE", the 24-byte fmt chunk and the 8-byte data chunk header, 4 + 24 +
  // 8 = 36, plus the data.
  arltest::PutU32(out, 36 + dataBytes);
  arltest::PutTag(out, "WAVE");
  arltest::PutTag(out, "fmt ");
  arltest::PutU32(out, 16);
  arltest::PutU16(out, 1);
  arltest::PutU16(out, channels);
  arltest::PutU32(out, rate);
  arltest::PutU32(out, rate * channels * bits / 8);
  arltest::PutU16(out, static_cast<uint16_t>(channels * bits / 8));
  arltest::PutU16(out, bits);
  arltest::PutTag(out, "data");
  arltest::PutU32(out, dataBytes);
  out.resize(out.size() + dataBytes, 0);
  return out;
}

// For each case, the bitrates the query reports must equal the expected list exactly. Each
// reported one must encode, then probe back with the same rate, channels and bitrate, and decode
// through arl::mp3wav.
TEST(WavMp3Test, EveryListedBitrateMakesAValidFile) {
  if (!mp3test::HaveProgram("ffprobe")) GTEST_SKIP() << "ffprobe missing";
  struct Case {
    uint32_t rate;
    uint16_t channels;
    uint16_t bits;
    const std::vector<int>& expected;
  };
  const Case cases[] = {
      {44100, 2, 16, kMpeg1},   {48000, 1, 16, kMpeg1},   {32000, 2, 8, kMpeg1},    {22050, 2, 16, kLowRates},
      {24000, 1, 16, kLowRates}, {16000, 1, 8, k16kMono},  {11025, 2, 16, k11kStereo}, {8000, 1, 16, k8kMono},
      {32000, 1, 16, k32kMono},
  };
  arltest::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz " << c.channels << " ch " << c.bits << " bit");
    // Half a second plus 11 frames: 22061 at 44100 Hz is 19 passes of 1152 and 173 frames over, so
    // the last pass is filled out with silence.
    const uint32_t frames = c.rate / 2 + 11;
    const std::string wav = dir.file("src.wav"), mp3 = dir.file("out.mp3"), back = dir.file("back.wav");
    mp3test::WriteWave(wav, mp3test::MakeTones(c.rate, c.channels, c.bits, frames));
    ASSERT_EQ(wm::IsValidMP3CodecFound(wav.c_str()), wm::kOk);
    std::vector<int> listed;
    for (int kbps : kCandidates) {
      int supported = -1;
      ASSERT_EQ(wm::IsBitrateSupported(wav.c_str(), static_cast<uint32_t>(kbps) * 1000, &supported), wm::kOk);
      if (supported == 1) listed.push_back(kbps);
    }
    EXPECT_EQ(listed, c.expected);
    for (int kbps : listed) {
      SCOPED_TRACE(kbps);
      ASSERT_EQ(wm::ConvertWaveFileToMp3(wav.c_str(), mp3.c_str(), static_cast<uint32_t>(kbps) * 1000), wm::kOk);
      EXPECT_EQ(wm::GetStatusWavToMP3(), 100);
      const mp3test::ProbeInfo probe = mp3test::FfProbe(mp3);
      ASSERT_TRUE(probe.ok);
      EXPECT_EQ(probe.sampleRate, c.rate);
      EXPECT_EQ(probe.channels, c.channels);
      EXPECT_EQ(probe.bitRate, kbps * 1000);
      EXPECT_GT(probe.decodedFrames, 0);
      EXPECT_EQ(arl::mp3wav::GetBitRateOfMp3File(mp3.c_str()), kbps);
      ASSERT_EQ(arl::mp3wav::ConvertMP3FileIntoWave(mp3.c_str(), back.c_str()), arl::mp3wav::kOk);
      const mp3test::Pcm decoded = mp3test::ReadWave(back);
      EXPECT_EQ(decoded.rate, c.rate);
      EXPECT_EQ(decoded.channels, c.channels);
      // Without an info frame the decoded stream carries the encoder's delay and whole frames.
      EXPECT_GE(decoded.frames(), frames);
      // The bound allows for the encoder delay, the two passes of silence at the end and rounding
      // up to whole frames.
      EXPECT_LE(decoded.frames(), frames + 3 * 1152);
    }
  }
}

TEST(WavMp3Test, FrameHeadersGetThePaddingTheirFramesHave) {
  struct Case {
    const char* what;
    std::array<unsigned char, 4> header;
    uint32_t length;
    unsigned char byte2;  // after correction
  };
  // The bitrate index is byte 2's high nibble and the rate index its next two bits. For 0x3A that
  // is index 3 (48 kbit/s) and index 2 (32000 Hz). Since 144 * 48000 / 32000 = 216 exactly, the
  // set padding bit 0x02 is cleared to give 0x38.
  const Case cases[] = {
      // 32 kHz, 48 kbit/s: 216 bytes exactly, so a set padding bit is wrong.
      {"32 kHz padded", {0xFF, 0xFB, 0x3A, 0x04}, 216, 0x38},
      {"48 kHz unpadded", {0xFF, 0xFB, 0x94, 0x04}, 384, 0x94},
      // 44.1 kHz, 128 kbit/s: 417.96 bytes, padding is real.
      {"44.1 kHz padded", {0xFF, 0xFB, 0x92, 0x04}, 418, 0x92},
      {"44.1 kHz unpadded", {0xFF, 0xFB, 0x90, 0x04}, 417, 0x90},
      // MPEG-2, 16 kHz, 64 kbit/s: 288 bytes exactly.
      {"16 kHz padded", {0xFF, 0xF3, 0x8A, 0x04}, 288, 0x88},
      {"no sync", {0x00, 0xFB, 0x90, 0x04}, 0, 0x90},
      {"layer II", {0xFF, 0xFD, 0x90, 0x04}, 0, 0x90},
      {"free format", {0xFF, 0xFB, 0x00, 0x04}, 0, 0x00},
      {"reserved rate", {0xFF, 0xFB, 0x9C, 0x04}, 0, 0x9C},
  };
  // FrameLength corrects the copy in place, so byte 2 is checked afterwards; headers it rejects
  // come back unchanged.
  for (const auto& c : cases) {
    auto header = c.header;
    EXPECT_EQ(wm::Mp3FrameWriter::FrameLength(header.data()), c.length) << c.what;
    EXPECT_EQ(header[2], c.byte2) << c.what;
  }
}

TEST(WavMp3Test, EightBitSourcesAreWidened) {
  arltest::TempDir dir;
  const mp3test::Pcm source = mp3test::MakeTones(44100, 2, 8, 44100);
  const std::string wav = dir.file("eight.wav"), mp3 = dir.file("eight.mp3"), back = dir.file("back.wav");
  mp3test::WriteWave(wav, source);
  ASSERT_EQ(wm::ConvertWaveFileToMp3(wav.c_str(), mp3.c_str(), 192000), wm::kOk);
  ASSERT_EQ(arl::mp3wav::ConvertMP3FileIntoWave(mp3.c_str(), back.c_str()), arl::mp3wav::kOk);
  const mp3test::Snr snr = mp3test::BestSnr(source, mp3test::ReadWave(back), 2400);
  // Unsigned bytes taken as samples would decode to a large offset and noise.
  EXPECT_GE(snr.db, 15.0);
}

// Each bad source must give the same code from both queries and from the conversion. Each bad
// bitrate must give a 0 answer and 406, each bad destination 408, and dest.mp3 must keep its three
// bytes throughout.
TEST(WavMp3Test, SourcesAndBitratesItCannotUse) {
  arltest::TempDir dir;
  const std::string good = dir.file("good.wav");
  mp3test::WriteWave(good, mp3test::MakeTones(44100, 2, 16, 2000));
  arltest::WriteBytes(dir.file("24bit.wav"), RawWave(44100, 2, 24, 600));
  arltest::WriteBytes(dir.file("3ch.wav"), RawWave(44100, 3, 16, 600));
  arltest::WriteBytes(dir.file("96k.wav"), RawWave(96000, 2, 16, 600));
  // 300 bytes of text lack the RIFF header, so opening fails before any format check.
  arltest::WriteBytes(dir.file("text.wav"), std::vector<uint8_t>(300, 'x'));
  struct Case {
    const char* what;
    std::string source;
    int expected;
  };
  const Case cases[] = {
      {"missing", dir.file("none.wav"), wm::kCannotOpenInput},
      {"not a WAV", dir.file("text.wav"), wm::kCannotOpenInput},
      {"24-bit", dir.file("24bit.wav"), wm::kNoOutputFormat},
      {"three channels", dir.file("3ch.wav"), wm::kNoOutputFormat},
      {"96 kHz", dir.file("96k.wav"), wm::kNoOutputFormat},
  };
  const std::string dest = dir.file("dest.mp3");
  arltest::WriteBytes(dest, {'o', 'l', 'd'});
  for (const auto& c : cases) {
    EXPECT_EQ(wm::IsValidMP3CodecFound(c.source.c_str()), c.expected) << c.what;
    int supported = -1;
    EXPECT_EQ(wm::IsBitrateSupported(c.source.c_str(), 128000, &supported), c.expected) << c.what;
    EXPECT_EQ(supported, 0) << c.what;
    EXPECT_EQ(wm::ConvertWaveFileToMp3(c.source.c_str(), dest.c_str(), 128000), c.expected) << c.what;
  }
  // Each of these breaks a different rule at 44.1 kHz. 0 is refused outright. 24 and 144 kbit/s
  // are no MPEG-1 bitrates, 128500 is not a multiple of 1000, and 448000 is above the 320000 cap.
  for (uint32_t bps : {0u, 24000u, 128500u, 144000u, 448000u}) {
    int supported = -1;
    EXPECT_EQ(wm::IsBitrateSupported(good.c_str(), bps, &supported), wm::kOk);
    EXPECT_EQ(supported, 0) << bps;
    EXPECT_EQ(wm::ConvertWaveFileToMp3(good.c_str(), dest.c_str(), bps), wm::kBitrateNotSupported) << bps;
  }
  EXPECT_EQ(wm::ConvertWaveFileToMp3(good.c_str(), dir.file("no/such/folder/x.mp3").c_str(), 128000),
            wm::kCannotCreateOutput);
  EXPECT_EQ(wm::ConvertWaveFileToMp3(good.c_str(), dir.path().string().c_str(), 128000), wm::kCannotCreateOutput);
  EXPECT_EQ(wm::ConvertWaveFileToMp3(nullptr, dest.c_str(), 128000), wm::kCannotOpenInput);
  EXPECT_EQ(arltest::ReadBytes(dest), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

// Covers the single slot. A stop with nothing running has no effect. A second conversion is
// refused as busy while the first runs. A stop ends the first with 431, without replacing the
// destination or leaving its temporary file.
TEST(WavMp3Test, ProgressStopAndBusy) {
  arltest::TempDir dir;
  const std::string wav = dir.file("long.wav"), mp3 = dir.file("keep.mp3");
  mp3test::WriteWave(wav, mp3test::MakeTones(44100, 2, 16, 44100 * 120));
  arltest::WriteBytes(mp3, {'o', 'l', 'd'});
  const size_t before = FilesIn(dir.path());
  wm::StopConversionWavToMP3();  // nothing runs: no effect on the next conversion
  EXPECT_EQ(wm::ConvertWaveFileToMp3(dir.file("none.wav").c_str(), mp3.c_str(), 128000), wm::kCannotOpenInput);
  EXPECT_EQ(wm::GetStatusWavToMP3(), 0);

  int code = -1;
  std::thread worker([&] { code = wm::ConvertWaveFileToMp3(wav.c_str(), mp3.c_str(), 128000); });
  while (wm::GetStatusWavToMP3() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // By now the worker has reported 2 percent, so it holds the slot and this call is refused as
  // busy.
  EXPECT_EQ(wm::ConvertWaveFileToMp3(wav.c_str(), dir.file("second.mp3").c_str(), 128000), wm::kBusy);
  wm::StopConversionWavToMP3();
  worker.join();
  EXPECT_EQ(code, wm::kCancelled);
  // The stop came well before the last pass of the 120-second source, so the percent never reached
  // 100.
  EXPECT_LT(wm::GetStatusWavToMP3(), 100);
  EXPECT_EQ(arltest::ReadBytes(mp3), (std::vector<uint8_t>{'o', 'l', 'd'}));
  // The temporary file was removed, so the folder has as many files as before the conversion
  // started.
  EXPECT_EQ(FilesIn(dir.path()), before) << "no partial file is left behind";
}

}  // namespace
