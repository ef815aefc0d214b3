// The encoder library's C interface: configuration checks, handle checks, chunk sizes, the
// binding's missing-library path and the bitrate lists per source format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "LameBitrates.h"
#include "LameEncLoader.h"
#include "Mp3TestAudio.h"
#include "TestSupport.h"

namespace {

// Each test loads its own library instance from the build folder, bypassing the shared binding and
// its folder override.
class LameEncInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = arl::LameEncLibrary::Load(ARL_LAME_ENC_DIR);
    ASSERT_NE(library_, nullptr) << "the encoder library is built beside the program";
    api_ = &library_->api();
  }
  std::unique_ptr<arl::LameEncLibrary> library_;
  const arl::LameEncApi* api_ = nullptr;
};

// Walks one stream through init, encode, flush and close, then checks that every call on the dead
// handle is refused.
TEST_F(LameEncInterfaceTest, StreamLifecycleReportsChunkAndBufferSizes) {
  const BE_CONFIG stereo = arl::MakeLameConfig(44100, 2, 128);
  uint32_t samples = 0, buffer = 0;
  HBE_STREAM stream = 0;
  ASSERT_EQ(api_->beInitStream(&stereo, &samples, &buffer, &stream), BE_ERR_SUCCESSFUL);
  EXPECT_NE(stream, 0u);
  // The chunk size counts interleaved 16-bit values, so one MPEG-1 frame of 1152 samples in two
  // channels gives 2304.
  EXPECT_EQ(samples, 1152u * 2);
  // This is the usual worst-case MP3 buffer bound of 1.25 × samples + 7200; for 2304 samples that
  // is 2880 + 7200 = 10080 bytes.
  EXPECT_GE(buffer, samples * 5 / 4 + 7200);

  std::vector<int16_t> pcm(samples, 1000);
  std::vector<uint8_t> out(buffer);
  // Written is preset to a nonzero value so the check below proves the call stored its own count.
  uint32_t written = 12345;
  EXPECT_EQ(api_->beEncodeChunk(stream, samples, pcm.data(), out.data(), &written), BE_ERR_SUCCESSFUL);
  EXPECT_LE(written, buffer);
  // Stereo data comes in pairs.
  EXPECT_EQ(api_->beEncodeChunk(stream, 3, pcm.data(), out.data(), &written), BE_ERR_INVALID_FORMAT_PARAMETERS);
  EXPECT_EQ(api_->beDeinitStream(stream, out.data(), &written), BE_ERR_SUCCESSFUL);
  EXPECT_GT(written, 0u);
  // A flushed stream takes no more samples.
  EXPECT_EQ(api_->beEncodeChunk(stream, samples, pcm.data(), out.data(), &written), BE_ERR_INVALID_HANDLE);
  EXPECT_EQ(api_->beCloseStream(stream), BE_ERR_SUCCESSFUL);
  // A closed stream is gone.
  EXPECT_EQ(api_->beCloseStream(stream), BE_ERR_INVALID_HANDLE);
  EXPECT_EQ(api_->beEncodeChunk(stream, samples, pcm.data(), out.data(), &written), BE_ERR_INVALID_HANDLE);
  EXPECT_EQ(api_->beDeinitStream(stream, out.data(), &written), BE_ERR_INVALID_HANDLE);

  const BE_CONFIG mono = arl::MakeLameConfig(22050, 1, 64);
  ASSERT_EQ(api_->beInitStream(&mono, &samples, &buffer, &stream), BE_ERR_SUCCESSFUL);
  EXPECT_EQ(samples, 576u);  // MPEG-2 frames hold 576 samples
  EXPECT_EQ(api_->beCloseStream(stream), BE_ERR_SUCCESSFUL);
}

// Each case edits one field of an otherwise valid 48 kHz stereo 128 kbit/s configuration and
// expects a specific refusal.
TEST_F(LameEncInterfaceTest, RefusesBadConfigurationsAndHandles) {
  struct Case {
    const char* what;
    void (*edit)(BE_CONFIG&);
    BE_ERR expected;
  };
  const Case cases[] = {
      {"unknown kind", [](BE_CONFIG& c) { c.dwConfig = 7; }, BE_ERR_INVALID_FORMAT},
      {"struct size", [](BE_CONFIG& c) { c.format.LHV1.dwStructSize = 330; }, BE_ERR_INVALID_FORMAT_PARAMETERS},
      {"struct version", [](BE_CONFIG& c) { c.format.LHV1.dwStructVersion = 2; }, BE_ERR_INVALID_FORMAT_PARAMETERS},
      {"sample rate", [](BE_CONFIG& c) { c.format.LHV1.dwSampleRate = 0; }, BE_ERR_INVALID_FORMAT_PARAMETERS},
      {"mode", [](BE_CONFIG& c) { c.format.LHV1.nMode = 9; }, BE_ERR_INVALID_FORMAT_PARAMETERS},
      {"bitrate", [](BE_CONFIG& c) { c.format.LHV1.dwBitrate = c.format.LHV1.dwMaxBitrate = 1000; },
       BE_ERR_INVALID_FORMAT_PARAMETERS},
      // 48 kHz has no MPEG-1 frame at 24 kbit/s and a constant bitrate is never moved.
      {"bitrate of the rate", [](BE_CONFIG& c) { c.format.LHV1.dwBitrate = c.format.LHV1.dwMaxBitrate = 144; },
       BE_ERR_INVALID_FORMAT_PARAMETERS},
  };
  for (const auto& test : cases) {
    BE_CONFIG config = arl::MakeLameConfig(48000, 2, 128);
    test.edit(config);
    uint32_t samples = 0, buffer = 0;
    // The handle starts nonzero so the check below proves a refused init writes 0 back rather than
    // leaving it untouched.
    HBE_STREAM stream = 99;
    EXPECT_EQ(api_->beInitStream(&config, &samples, &buffer, &stream), test.expected) << test.what;
    EXPECT_EQ(stream, 0u) << test.what;
  }
  uint32_t samples = 0, buffer = 0;
  HBE_STREAM stream = 0;
  // A null configuration is refused with the parameters error, not a crash.
  EXPECT_EQ(api_->beInitStream(nullptr, &samples, &buffer, &stream), BE_ERR_INVALID_FORMAT_PARAMETERS);
  uint8_t out[16];
  uint32_t written = 0;
  int16_t pcm[4] = {};
  // Handle 0 is the value a refused init leaves, and it is never accepted as a stream.
  EXPECT_EQ(api_->beEncodeChunk(0, 4, pcm, out, &written), BE_ERR_INVALID_HANDLE);
  EXPECT_EQ(api_->beEncodeChunk(0xDEADBEEF, 4, pcm, out, &written), BE_ERR_INVALID_HANDLE);
  EXPECT_EQ(api_->beCloseStream(0xDEADBEEF), BE_ERR_INVALID_HANDLE);
  EXPECT_EQ(api_->beWriteInfoTag(0xDEADBEEF, "x.mp3"), BE_ERR_INVALID_HANDLE);
}

TEST_F(LameEncInterfaceTest, VersionNamesTheEngine) {
  BE_VERSION version;
  // Filling the struct with a non-zero pattern makes any field the call leaves unset show up in
  // the checks below.
  std::memset(&version, 0xAB, sizeof version);
  api_->beVersion(&version);
  EXPECT_EQ(version.byMajorVersion, 3);
  EXPECT_GE(version.byMinorVersion, 99);
  EXPECT_NE(std::strlen(version.zHomepage), 0u);
  // A length below the array size proves the string is terminated inside the field.
  EXPECT_LT(std::strlen(version.zHomepage), sizeof version.zHomepage);
}

// Runs without the fixture, since it covers the case where no library can be loaded.
TEST(LameEncBinding, MissingLibraryMeansNotAvailable) {
  arltest::TempDir empty;
  EXPECT_EQ(arl::LameEncLibrary::Load(empty.path().string()), nullptr);
  // An empty folder is turned away before any path is built.
  EXPECT_EQ(arl::LameEncLibrary::Load(""), nullptr);
  // A file of that name that is no library.
  arltest::WriteBytes(empty.file(arl::kLameEncLibraryName), {'n', 'o', 't', ' ', 'E', 'L', 'F'});
  // A file with the right name but no loadable content fails in OpenSharedLibrary, not in the
  // file-exists check.
  EXPECT_EQ(arl::LameEncLibrary::Load(empty.path().string()), nullptr);

  const std::string wav = empty.file("tone.wav");
  mp3test::WriteWave(wav, mp3test::MakeTones(44100, 2, 16, 4410));
  // With no API, the bitrate list is empty and a probe answers NotSupported rather than failing.
  EXPECT_TRUE(arl::LameBitrateList(nullptr, wav).empty());
  EXPECT_EQ(arl::ProbeLameBitrate(nullptr, wav, 128), arl::LameProbe::NotSupported);
}

// For each source format the listed bitrates must match the expected table, and probing each
// candidate alone must agree with that list.
TEST_F(LameEncInterfaceTest, BitrateListsFollowTheSourceRate) {
  struct Case {
    uint32_t rate;
    uint16_t channels;
    uint16_t bits;
    std::vector<int> expected;
  };
  // The MPEG-1 rates start at 32, while the rates at 22050 Hz and below start at 24 and stop at
  // 160.
  const std::vector<int> mpeg1 = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  const std::vector<int> upTo160 = {24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160};
  const Case cases[] = {
      {44100, 2, 16, mpeg1},
      {44100, 1, 8, mpeg1},
      {48000, 2, 16, mpeg1},
      {22050, 2, 16, upTo160},
      {22050, 1, 8, upTo160},
      {16000, 1, 16, upTo160},
  };
  arltest::TempDir dir;
  for (const auto& test : cases) {
    const std::string wav = dir.file("src.wav");
    mp3test::WriteWave(wav, mp3test::MakeTones(test.rate, test.channels, test.bits, 1000));
    // The problem starts as NotOpened so the check proves the call overwrote it with Supported.
    arl::LameProbe problem = arl::LameProbe::NotOpened;
    const std::vector<int> list = arl::LameBitrateList(api_, wav, &problem);
    EXPECT_EQ(problem, arl::LameProbe::Supported);
    EXPECT_EQ(list, test.expected) << test.rate << " Hz, " << test.channels << " channel(s)";
    // 20 kbit/s is never offered, whatever the rate.
    EXPECT_EQ(std::count(list.begin(), list.end(), 20), 0);
    for (int bitrate : arl::kMp3CandidateBitrates) {
      const bool listed = std::find(list.begin(), list.end(), bitrate) != list.end();
      EXPECT_EQ(arl::ProbeLameBitrate(api_, wav, bitrate) == arl::LameProbe::Supported, listed) << bitrate;
    }
  }
}

// LameBitrateAllowed takes only a rate and a bitrate, so these rules hold without consulting the
// encoder.
TEST_F(LameEncInterfaceTest, BitrateRulesHoldWhateverTheLibrarySays) {
  for (int bitrate : arl::kMp3CandidateBitrates) {
    // For example, 24 is allowed at 22050 and 32000 Hz but not at 44100 Hz, where the floor is
    // above 24.
    EXPECT_EQ(arl::LameBitrateAllowed(22050, bitrate), bitrate > 20 && bitrate <= 160) << bitrate;
    EXPECT_EQ(arl::LameBitrateAllowed(8000, bitrate), bitrate > 20 && bitrate <= 160) << bitrate;
    EXPECT_EQ(arl::LameBitrateAllowed(44100, bitrate), bitrate > 24) << bitrate;
    EXPECT_EQ(arl::LameBitrateAllowed(32000, bitrate), bitrate > 20) << bitrate;
  }
}

TEST_F(LameEncInterfaceTest, UnreadableSourcesAreReported) {
  arltest::TempDir dir;
  EXPECT_EQ(arl::ProbeLameBitrate(api_, dir.file("missing.wav"), 128), arl::LameProbe::NotOpened);
  // 43 bytes is one short of a canonical 44-byte WAV header, which yields a read error rather than
  // a format refusal.
  arltest::WriteBytes(dir.file("short.wav"), std::vector<uint8_t>(43, 0));
  EXPECT_EQ(arl::ProbeLameBitrate(api_, dir.file("short.wav"), 128), arl::LameProbe::ReadError);
  std::vector<uint8_t> notWave(44, 0);
  // A RIFF container whose form type is not WAVE is readable but refused as unsupported.
  std::memcpy(notWave.data(), "RIFF\0\0\0\0AVI ", 12);
  arltest::WriteBytes(dir.file("avi.wav"), notWave);
  EXPECT_EQ(arl::ProbeLameBitrate(api_, dir.file("avi.wav"), 128), arl::LameProbe::NotSupported);
  // This starts as Supported so the check proves a missing file overwrites it with NotOpened.
  arl::LameProbe problem = arl::LameProbe::Supported;
  EXPECT_TRUE(arl::LameBitrateList(api_, dir.file("missing.wav"), &problem).empty());
  EXPECT_EQ(problem, arl::LameProbe::NotOpened);
}

}  // namespace
