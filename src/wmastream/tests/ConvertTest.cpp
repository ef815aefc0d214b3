// ConvertWmaFileIntoWave: the WAV it writes against ffmpeg's own decoding, the job words,
// cancelling and the failures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

extern "C" {
#include <libavutil/log.h>
}

#include "TestSupport.h"
#include "WmaStream.h"
#include "WmaTestFiles.h"

namespace {

using arltest::GetU16;
using arltest::GetU32;
using arltest::TempDir;
using wmatest::ToneSpec;

// 12 bytes of RIFF header, plus the "fmt " chunk header (8) and its 18-byte format, plus the
// "data" chunk header (8): 12 + 26 + 8 = 46.
constexpr size_t kHeader = 46;
// Used as the allowed difference between two decoded lengths, counted in sample frames.
constexpr size_t kCodecFrame = 2048;  // sample frames per WMA frame

// percent and status start at -1, so a test can tell whether the library wrote them. cancel at 0
// means no cancel request.
struct Job {
  int32_t cancel = 0;
  int32_t percent = -1;
  int32_t status = -1;
  int rc = -1;
};

Job Convert(const std::string& wma, const std::string& wav) {
  Job job;
  job.rc = ConvertWmaFileIntoWave(wma.c_str(), wav.c_str(), &job.cancel, &job.percent, &job.status);
  return job;
}

// The header must be exactly the 46 bytes this library writes, describing `dataBytes`.
void ExpectHeader(const std::vector<uint8_t>& wav, int channels, uint32_t rate) {
  ASSERT_GE(wav.size(), kHeader);
  std::vector<uint8_t> expected;
  arltest::PutTag(expected, "RIFF");
  // The RIFF size counts every byte after the first eight.
  arltest::PutU32(expected, static_cast<uint32_t>(wav.size() - 8));
  arltest::PutTag(expected, "WAVE");
  arltest::PutTag(expected, "fmt ");
  arltest::PutU32(expected, 18);
  arltest::PutU16(expected, 1);
  arltest::PutU16(expected, static_cast<uint16_t>(channels));
  arltest::PutU32(expected, rate);
  arltest::PutU32(expected, rate * static_cast<uint32_t>(channels) * 2);
  arltest::PutU16(expected, static_cast<uint16_t>(channels * 2));
  arltest::PutU16(expected, 16);
  arltest::PutU16(expected, 0);
  arltest::PutTag(expected, "data");
  arltest::PutU32(expected, static_cast<uint32_t>(wav.size() - kHeader));
  EXPECT_EQ(std::vector<uint8_t>(wav.begin(), wav.begin() + kHeader), expected);
}

class ConvertMatchesFfmpeg : public ::testing::TestWithParam<ToneSpec> {};

TEST_P(ConvertMatchesFfmpeg, HeaderAndSamples) {
  const ToneSpec spec = GetParam();
  TempDir dir;
  const std::string wma = dir.file("in.wma");
  const std::string wav = dir.file("out.wav");
  wmatest::MakeWma(wma, spec);

  const Job job = Convert(wma, wav);
  EXPECT_EQ(job.rc, WMA_OK);
  EXPECT_EQ(job.status, WMA_STATUS_FINISHED);
  // Expected size counts whole seconds, so the percent may pass 100 a little.
  const double wholeSeconds = std::floor(std::stod(wmatest::Probe(wma, "format=duration")));
  // Example: the 2.5-second tone probes at a little over 2.5 s. Floor gives 2, so the expected
  // percent is 125, and the tolerance is 5.
  const double exact = spec.seconds * 100.0 / wholeSeconds;
  EXPECT_NEAR(job.percent, exact, 5.0);

  const std::vector<uint8_t> bytes = arltest::ReadBytes(wav);
  ExpectHeader(bytes, spec.channels, static_cast<uint32_t>(spec.sampleRate));
  const std::vector<uint8_t> reference = wmatest::FfmpegDecode(wma);
  const size_t frameBytes = static_cast<size_t>(spec.channels) * 2;
  // Both lengths are counted in sample frames of channels*2 bytes, and they may differ by at most
  // one codec frame.
  const size_t ours = (bytes.size() - kHeader) / frameBytes;
  const size_t theirs = reference.size() / frameBytes;
  EXPECT_LE(ours > theirs ? ours - theirs : theirs - ours, kCodecFrame);
  // Same decoder, same conversion: the common part is sample for sample the same.
  const size_t common = std::min(bytes.size() - kHeader, reference.size());
  // Only the shared prefix is compared, so a difference in length does not fail this check.
  EXPECT_EQ(std::memcmp(bytes.data() + kHeader, reference.data(), common), 0);
}

// Covers both codecs, mono and stereo, several bitrates and sample rates from 22050 to 44100 Hz.
INSTANTIATE_TEST_SUITE_P(Files, ConvertMatchesFfmpeg,
                         ::testing::Values(ToneSpec{"wmav2", 2, 128, 3.0, 1000, 44100, true},
                                           ToneSpec{"wmav2", 1, 48, 2.5, 1000, 32000, false},
                                           ToneSpec{"wmav1", 2, 96, 3.0, 440, 44100, false},
                                           ToneSpec{"wmav1", 1, 32, 2.0, 1000, 22050, true}),
                         [](const ::testing::TestParamInfo<ToneSpec>& p) { return wmatest::Name(p.param); });

TEST(ConvertWmaFileIntoWave, CancelLeavesShorterValidWave) {
  TempDir dir;
  const std::string wma = dir.file("long.wma");
  const std::string wav = dir.file("out.wav");
  // A 120-second file keeps the conversion running long enough for the cancel to arrive mid-way.
  wmatest::MakeWma(wma, ToneSpec{"wmav2", 2, 128, 120.0});
  Job job;
  // The conversion runs on a worker thread while this thread reads and writes the job words
  // through atomic_ref, matching the library's atomic stores.
  std::thread worker([&] {
    job.rc = ConvertWmaFileIntoWave(wma.c_str(), wav.c_str(), &job.cancel, &job.percent, &job.status);
  });
  // Cancel once a little has been written, as the dialog's Cancel button does.
  for (int i = 0; i < 20000; ++i) {
    const int32_t status = std::atomic_ref<int32_t>(job.status).load();
    if (std::atomic_ref<int32_t>(job.percent).load() >= 1 || status == 0 || status == 2 || status == 3) break;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  std::atomic_ref<int32_t>(job.cancel).store(1);
  worker.join();
  EXPECT_EQ(job.rc, WMA_OK);
  EXPECT_EQ(job.status, WMA_STATUS_CANCELLED);
  const std::vector<uint8_t> bytes = arltest::ReadBytes(wav);
  ExpectHeader(bytes, 2, 44100);
  EXPECT_GT(bytes.size(), kHeader);
  // The bound is half of the full stereo 16-bit data: 120 * 44100 * 4 / 2 = 10,584,000 bytes. The
  // cancel must therefore have stopped the conversion before the halfway point.
  EXPECT_LT(bytes.size() - kHeader, 120u * 44100 * 4 / 2);
  // The data must hold whole stereo frames of 4 bytes each.
  EXPECT_EQ((bytes.size() - kHeader) % 4, 0u);
}

TEST(ConvertWmaFileIntoWave, CancelBeforeStartWritesHeaderOnly) {
  TempDir dir;
  const std::string wma = dir.file("in.wma");
  const std::string wav = dir.file("out.wav");
  wmatest::MakeWma(wma, ToneSpec{});
  Job job;
  // Set before the call, so the first per-block check stops the job. The file then holds only the
  // 46-byte header, and percent is 0.
  job.cancel = 1;
  job.rc = ConvertWmaFileIntoWave(wma.c_str(), wav.c_str(), &job.cancel, &job.percent, &job.status);
  EXPECT_EQ(job.rc, WMA_OK);
  EXPECT_EQ(job.status, WMA_STATUS_CANCELLED);
  EXPECT_EQ(job.percent, 0);
  const std::vector<uint8_t> bytes = arltest::ReadBytes(wav);
  ASSERT_EQ(bytes.size(), kHeader);
  ExpectHeader(bytes, 2, 44100);
}

TEST(ConvertWmaFileIntoWave, FailuresBeforeDecoding) {
  TempDir dir;
  const std::string wma = dir.file("in.wma");
  wmatest::MakeWma(wma, ToneSpec{});
  const std::vector<uint8_t> original = arltest::ReadBytes(wma);
  const std::string notWma = dir.file("text.wma");
  arltest::WriteBytes(notWma, {'n', 'o', 't', ' ', 'w', 'm', 'a'});

  struct Case {
    std::string in;
    std::string out;
  };
  // Each case must fail before decoding: result 8, status FAILED, percent 0, and no output file
  // created. The last case names the input as the output, and the final comparison shows its bytes
  // are unchanged.
  const Case cases[] = {
      {dir.file("missing.wma"), dir.file("a.wav")},
      {"http://127.0.0.1/in.wma", dir.file("b.wav")},
      {notWma, dir.file("d.wav")},
      {wma, dir.file("no/such/folder/e.wav")},
      {wma, wma},  // writing over the input would destroy it
  };
  for (const Case& c : cases) {
    const Job job = Convert(c.in, c.out);
    EXPECT_EQ(job.rc, WMA_ERR_CONVERT_OPEN) << c.in;
    EXPECT_EQ(job.status, WMA_STATUS_FAILED) << c.in;
    EXPECT_EQ(job.percent, 0) << c.in;
    // The in==out case is skipped here because that file exists anyway.
    if (c.out != wma) {
      EXPECT_FALSE(std::filesystem::exists(c.out)) << c.out;
    }
  }
  EXPECT_EQ(arltest::ReadBytes(wma), original);
}

TEST(ConvertWmaFileIntoWave, HttpPrefixIsRefusedEvenForALocalFile) {
  TempDir dir;
  wmatest::MakeWma(dir.file("http.wma"), ToneSpec{});
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  // "http.wma" starts with "http" and is refused, while "./http.wma" names the same local file and
  // is accepted, so the check looks at the raw path string.
  const Job refused = Convert("http.wma", "a.wav");
  const Job accepted = Convert("./http.wma", "b.wav");
  std::filesystem::current_path(previous);
  EXPECT_EQ(refused.status, WMA_STATUS_FAILED);
  EXPECT_EQ(accepted.status, WMA_STATUS_FINISHED);
}

TEST(ConvertWmaFileIntoWave, ListFileReadsTheListedFiles) {
  TempDir dir;
  const std::string wma = dir.file("in.wma");
  wmatest::MakeWma(wma, ToneSpec{});
  const std::string list = dir.file("list.txt");
  const std::string text = wma + "\n";
  arltest::WriteBytes(list, std::vector<uint8_t>(text.begin(), text.end()));
  const Job direct = Convert(wma, dir.file("direct.wav"));
  // A leading '@' names a text file that lists the input path. The output must be byte-identical
  // to converting the input directly, and a missing list file must fail.
  const Job listed = Convert("@" + list, dir.file("listed.wav"));
  EXPECT_EQ(direct.status, WMA_STATUS_FINISHED);
  EXPECT_EQ(listed.status, WMA_STATUS_FINISHED);
  EXPECT_EQ(arltest::ReadBytes(dir.file("direct.wav")), arltest::ReadBytes(dir.file("listed.wav")));
  EXPECT_EQ(Convert("@" + dir.file("nolist.txt"), dir.file("x.wav")).status, WMA_STATUS_FAILED);
}

TEST(ConvertWmaFileIntoWave, TruncatedFileStillGivesWellFormedWave) {
  TempDir dir;
  const std::string wma = dir.file("in.wma");
  wmatest::MakeWma(wma, ToneSpec{"wmav2", 2, 128, 5.0});
  std::vector<uint8_t> bytes = arltest::ReadBytes(wma);
  // Cuts the file to half its length plus 123 bytes.
  bytes.resize(bytes.size() / 2 + 123);
  arltest::WriteBytes(wma, bytes);
  const Job job = Convert(wma, dir.file("out.wav"));
  EXPECT_EQ(job.rc, WMA_OK);
  // A cut file may end as FINISHED or FAILED, but the result code must still be 0 and the WAV must
  // be well-formed.
  EXPECT_TRUE(job.status == WMA_STATUS_FINISHED || job.status == WMA_STATUS_FAILED) << job.status;
  const std::vector<uint8_t> wav = arltest::ReadBytes(dir.file("out.wav"));
  ExpectHeader(wav, 2, 44100);
  // 44100 * 4 = 176400 bytes, which is one second of stereo 16-bit audio.
  EXPECT_GT(wav.size() - kHeader, 44100u * 4);  // about half of the five seconds survived
}

// FFmpeg complains about damaged data on its log; none of that reaches the host's standard
// error, while the host's own use of FFmpeg's log still does.
TEST(ConvertWmaFileIntoWave, DamagedDataStaysOffTheHostsStandardError) {
  TempDir dir;
  const std::string wma = dir.file("in.wma");
  wmatest::MakeWma(wma, ToneSpec{"wmav2", 2, 128, 3.0});
  std::vector<uint8_t> bytes = arltest::ReadBytes(wma);
  uint32_t x = 7;
  // Overwrites every 37th byte of the middle third with values from a fixed recurrence seeded with
  // 7, so each run damages the same bytes.
  for (size_t i = bytes.size() / 3; i < bytes.size() * 2 / 3; i += 37) {
    x = x * 1103515245u + 12345u;
    bytes[i] = static_cast<uint8_t>(x >> 16);
  }
  arltest::WriteBytes(wma, bytes);
  // Standard error is captured across both library calls, and everything FFmpeg logs during them
  // must have been dropped.
  testing::internal::CaptureStderr();
  const Job job = Convert(wma, dir.file("out.wav"));
  WmaFileInfo info{};
  std::snprintf(info.path, sizeof info.path, "%s", wma.c_str());
  GetFileInfo(&info);
  const std::string library = testing::internal::GetCapturedStderr();
  EXPECT_EQ(job.rc, WMA_OK);
  EXPECT_EQ(library, "");

  // After the library calls, the host's own av_log message must still reach standard error, so the
  // library's silencing must not outlast its calls.
  testing::internal::CaptureStderr();
  av_log(nullptr, AV_LOG_ERROR, "the host's own message\n");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("the host's own message"), std::string::npos);
}

}  // namespace
