// VTFmtHlp conversions against the sox program at the same settings (very high quality rate
// conversion, plain channel mixing, no dither unless the bit depth drops), the exact frame
// count, cancel in the middle of a run and the argument checks.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ConvertJob.h"
#include "FmtHlpCodes.h"
#include "FmtHlpTestSupport.h"
#include "FormatRecord.h"
#include "TestSupport.h"

namespace {

using namespace arl::fmthlp;

// Polls every 5 ms. The reason is read before closing, because a closed handle reports
// kUnknownHandle.
int WaitAndClose(arltest::FmtHlpLibrary& lib, ArlConvertHandle h) {
  while (lib.isOver(h) != 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const int reason = lib.reason(h);
  EXPECT_EQ(lib.close(h), 0);
  return reason;
}

struct SoxCase {
  const char* name;
  uint32_t inRate;
  uint16_t inBits, inChannels;
  uint32_t outRate;
  uint16_t outBits, outChannels;
  // The lower bound, in dB, that the result must reach.
  double minSnrDb;  // against sox's output
};

class AgainstSox : public ::testing::TestWithParam<SoxCase> {};

// Converts a one-second tone both through the library and with sox. Both lengths must equal
// ConvertedFrames, and the two outputs must agree within the case's SNR.
TEST_P(AgainstSox, SameLengthAndCloseToSox) {
  const SoxCase c = GetParam();
  arltest::FmtHlpLibrary lib;
  ASSERT_NE(lib.convert, nullptr);
  arltest::TempDir dir;
  const auto in = dir.file("in.wav"), ours = dir.file("ours.wav"), sox = dir.file("sox.wav");
  arltest::WriteToneWave(in, c.inRate, c.inBits, c.inChannels, 1.0);
  uint8_t record[kRecordBytes];
  WriteRecord(MakeConvertFormat(c.outRate, c.outBits, c.outChannels), record);
  ArlConvertHandle h = 0;
  ASSERT_EQ(lib.convert(in.c_str(), ours.c_str(), record, &h, 0), 0);
  ASSERT_EQ(WaitAndClose(lib, h), 0);
  // sox with its very high quality rate; without dither where the depth stays (we add none).
  std::vector<std::string> args;
  // "-D" turns sox's dither off, but only where the depth does not drop, which matches when
  // Convert dithers; for 16 → 8 both sides dither.
  if (c.outBits >= c.inBits) args.push_back("-D");
  args.insert(args.end(), {in, "-b", std::to_string(c.outBits), "-c", std::to_string(c.outChannels), sox});
  // "rate -v" is sox's very high quality, matching the default quality 4, which Recipe maps to
  // SOXR_VHQ.
  if (c.inRate != c.outRate) args.insert(args.end(), {"rate", "-v", std::to_string(c.outRate)});
  ASSERT_EQ(arltest::RunProgram("sox", args), 0);
  const auto a = arltest::ReadWave(ours), b = arltest::ReadWave(sox);
  const auto source = arltest::ReadWave(in);
  EXPECT_EQ(a.format.samplesPerSec, c.outRate);
  EXPECT_EQ(a.format.bitsPerSample, c.outBits);
  EXPECT_EQ(a.format.channels, c.outChannels);
  const uint64_t expected = ConvertedFrames(source.frames(), c.inRate, c.outRate);
  EXPECT_EQ(a.frames(), expected);
  EXPECT_EQ(b.frames(), expected);  // sox agrees on the length
  const double snr = arltest::SnrDb(b, a);
  EXPECT_GT(snr, c.minSnrDb);
  RecordProperty("snr_db", std::to_string(snr));
}

// Each instance is named after its `name` field.
INSTANTIATE_TEST_SUITE_P(
    Cases, AgainstSox,
    ::testing::Values(SoxCase{"rate16", 44100, 16, 2, 48000, 16, 2, 90},
                      SoxCase{"rateDown16", 48000, 16, 1, 22050, 16, 1, 90},
                      SoxCase{"bits8to16", 22050, 8, 1, 44100, 16, 1, 90},
                      SoxCase{"bits8to16same", 22050, 8, 2, 22050, 16, 2, 90},
                      SoxCase{"mix2to1", 44100, 16, 2, 44100, 16, 1, 90},
                      SoxCase{"split1to2", 44100, 16, 1, 32000, 16, 2, 90},
                      // An 8-bit result carries 8-bit dither noise in both: about 48 dB each.
                      SoxCase{"bits16to8", 44100, 16, 2, 44100, 8, 2, 35}),
    [](const ::testing::TestParamInfo<SoxCase>& p) { return std::string(p.param.name); });

TEST(FormatHelper, CancelInTheMiddleLeavesNoDestination) {
  arltest::FmtHlpLibrary lib;
  ASSERT_NE(lib.convert, nullptr);
  arltest::TempDir dir;
  const auto in = dir.file("long.wav"), out = dir.file("out.wav");
  // A 30-second tone keeps the job running long enough to see its first percent before it ends.
  arltest::WriteToneWave(in, 44100, 16, 2, 30.0);
  uint8_t record[kRecordBytes];
  WriteRecord(MakeConvertFormat(48000, 16, 2), record);
  ArlConvertHandle h = 0;
  ASSERT_EQ(lib.convert(in.c_str(), out.c_str(), record, &h, 0), 0);
  while (lib.progress(h) < 1 && lib.isOver(h) != 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(lib.reason(h), kStillRunning);
  EXPECT_EQ(lib.cancel(h), 0);
  // The reason after a cancel is kCancelled, and Run has removed the partial destination.
  EXPECT_EQ(WaitAndClose(lib, h), kCancelled);
  EXPECT_FALSE(std::filesystem::exists(out));
  // After the close, the handle behaves as unknown for every call.
  EXPECT_EQ(lib.isOver(h), 1);  // a closed handle is over
  EXPECT_EQ(lib.reason(h), kUnknownHandle);
  EXPECT_EQ(lib.close(h), kUnknownHandle);
}

TEST(FormatHelper, ArgumentAndSourceChecksAnswerAtOnce) {
  arltest::FmtHlpLibrary lib;
  ASSERT_NE(lib.convert, nullptr);
  arltest::TempDir dir;
  const auto good = dir.file("good.wav"), out = dir.file("out.wav"), text = dir.file("text.wav");
  arltest::WriteToneWave(good, 8000, 16, 1, 0.1);
  arltest::WriteBytes(text, {'n', 'o', 't', ' ', 'w', 'a', 'v', 'e'});
  arltest::WriteBytes(dir.file("empty.wav"), {});
  arl::CreateEmptyWaveFile(dir.file("nodata.wav"), 8000, 16, 1);
  uint8_t record[kRecordBytes];
  WriteRecord(MakeConvertFormat(44100, 16, 2), record);
  uint8_t badRecord[kRecordBytes];
  auto bad = MakeConvertFormat(44100, 16, 2);
  // 24 bits fail IsSupportedTarget, so AudioConvert answers kTargetNotSupported before the source
  // is opened.
  bad.format.bitsPerSample = 24;
  WriteRecord(bad, badRecord);
  ArlConvertHandle h = 0;
  struct Case {
    const char* source;
    const char* destination;
    const uint8_t* format;
    int code;
  };
  const std::string missing = dir.file("missing.wav"), empty = dir.file("empty.wav"),
                    nodata = dir.file("nodata.wav"), badFolder = dir.file("no/such/folder/out.wav");
  const Case cases[] = {
      {nullptr, out.c_str(), record, kNoSourceName},
      {good.c_str(), "", record, kNoDestinationName},
      {good.c_str(), out.c_str(), nullptr, kInvalidArgument},
      {good.c_str(), out.c_str(), badRecord, kTargetNotSupported},
      {good.c_str(), good.c_str(), record, kSameFile},
      {missing.c_str(), out.c_str(), record, kSourceCannotOpen},
      {text.c_str(), out.c_str(), record, kSourceNotWave},
      {empty.c_str(), out.c_str(), record, kSourceNotWave},
      {nodata.c_str(), out.c_str(), record, kSourceEmpty},
      {good.c_str(), badFolder.c_str(), record, kDestinationCannotCreate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(lib.convert(c.source, c.destination, c.format, &h, 0), c.code);
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  // A null handle pointer is rejected before any check on the files.
  EXPECT_EQ(lib.convert(good.c_str(), out.c_str(), record, nullptr, 0), kInvalidArgument);
}

TEST(FormatHelper, ABareWaveFormatIsAccepted) {
  arltest::FmtHlpLibrary lib;
  ASSERT_NE(lib.convert, nullptr);
  arltest::TempDir dir;
  const auto in = dir.file("in.wav"), out = dir.file("out.wav");
  arltest::WriteToneWave(in, 11025, 8, 1, 0.2);
  // cbSize 0 makes AudioConvert read only the 18 bytes, and the options take their defaults.
  const auto bare = arl::WaveFormat::Pcm(22050, 16, 2).Serialize();  // cbSize 0: no options
  ArlConvertHandle h = 0;
  ASSERT_EQ(lib.convert(in.c_str(), out.c_str(), bare.data(), &h, 0), 0);
  EXPECT_EQ(WaitAndClose(lib, h), 0);
  const auto result = arltest::ReadWave(out);
  EXPECT_EQ(result.frames(), ConvertedFrames(arltest::ReadWave(in).frames(), 11025, 22050));
  EXPECT_EQ(result.format.channels, 2);
}

TEST(FormatHelper, ConvertedFramesRoundsHalfUp) {
  EXPECT_EQ(ConvertedFrames(44100, 44100, 48000), 48000u);
  EXPECT_EQ(ConvertedFrames(1, 44100, 48000), 1u);
  // (3 × 1 × 2 + 2) / 4 = 2, and (5 × 1 × 2 + 4) / 8 = 1.
  EXPECT_EQ(ConvertedFrames(3, 2, 1), 2u);    // 1.5 → 2
  EXPECT_EQ(ConvertedFrames(5, 4, 1), 1u);    // 1.25 → 1
  // The intermediate 4e9 × 384000 × 2 ≈ 3.1e15 still fits in 64 bits, so the result is exact.
  EXPECT_EQ(ConvertedFrames(4000000000ull, 8000, 384000), 192000000000ull);
}

}  // namespace
