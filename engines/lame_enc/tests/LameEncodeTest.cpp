// The WAV-to-MP3 encode loop through the real encoder library: gapless round trips through our
// decoder, peers reading our files, 8-bit widening, progress, stop and the error codes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "LameEncode.h"
#include "LameEncLoader.h"
#include "Mp3TestAudio.h"
#include "Mp3Wav.h"
#include "TestSupport.h"

namespace {

// Counts only regular files, so a leftover temporary from an encoding shows up as an extra file.
size_t FilesIn(const std::filesystem::path& folder) {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) n += entry.is_regular_file() ? 1 : 0;
  return n;
}

// Each test gets a fresh temporary folder along with its own library instance.
class LameEncodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = arl::LameEncLibrary::Load(ARL_LAME_ENC_DIR);
    ASSERT_NE(library_, nullptr);
    api_ = &library_->api();
  }
  std::unique_ptr<arl::LameEncLibrary> library_;
  const arl::LameEncApi* api_ = nullptr;
  arltest::TempDir dir_;
};

// One encode-and-decode case, where minSnr is the lowest signal-to-noise ratio in dB the decoded
// audio must reach.
struct RoundTrip {
  uint32_t rate;
  uint16_t channels;
  uint16_t bits;
  int bitrate;
  double minSnr;
};

TEST_F(LameEncodeTest, RoundTripKeepsTheExactLengthAndTheSignal) {
  // The 8-bit and low-rate cases accept 20 dB instead of 25.
  const RoundTrip cases[] = {
      {44100, 2, 16, 128, 25.0}, {44100, 1, 16, 128, 25.0}, {44100, 2, 8, 128, 20.0},
      {48000, 2, 16, 192, 25.0}, {22050, 2, 16, 96, 20.0},  {32000, 1, 16, 64, 20.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz " << c.channels << " ch " << c.bits << " bit @" << c.bitrate);
    // An odd length, so the last frame is padded.
    const mp3test::Pcm source = mp3test::MakeTones(c.rate, c.channels, c.bits, c.rate * 2 + 333);
    const std::string wav = dir_.file("source.wav"), mp3 = dir_.file("out.mp3"), back = dir_.file("back.wav");
    mp3test::WriteWave(wav, source);
    arl::LameEncodeControl control;
    // Percent must reach exactly 100, which the encoder sets only after the file is committed.
    ASSERT_EQ(arl::LameEncodeFile(api_, wav, mp3, c.bitrate, control), arl::kLameEncodeOk);
    EXPECT_EQ(control.percent.load(), 100);
    // Decodes the MP3 with the program's own decoder, which is expected to trim the encoder delay
    // and padding.
    ASSERT_EQ(arl::mp3wav::ConvertMP3FileIntoWave(mp3.c_str(), back.c_str()), arl::mp3wav::kOk);
    const mp3test::Pcm decoded = mp3test::ReadWave(back);
    EXPECT_EQ(decoded.rate, c.rate);
    EXPECT_EQ(decoded.channels, c.channels);
    EXPECT_EQ(decoded.bits, 16);
    EXPECT_EQ(decoded.frames(), source.frames()) << "gapless decoding gives back every frame, no more";
    // Searches for the best alignment within 1200 frames and requires it at offset 0, so no delay
    // is left at the start.
    const mp3test::Snr snr = mp3test::BestSnr(source, decoded, 1200);
    EXPECT_EQ(snr.offset, 0);
    EXPECT_GE(snr.db, c.minSnr);
    EXPECT_EQ(arl::mp3wav::GetBitRateOfMp3File(mp3.c_str()), c.bitrate);
    // The length in milliseconds is rounded to nearest. For example, 44100 × 2 + 333 = 88533
    // frames gives (88533000 + 22050) / 44100 = 2008.
    EXPECT_EQ(arl::mp3wav::GetLengthOfMp3File(mp3.c_str()),
              static_cast<uint32_t>((source.frames() * 1000ull + c.rate / 2) / c.rate));
  }
}

// Skips unless all three external tools are on the path, since it checks that other decoders
// honour the info frame.
TEST_F(LameEncodeTest, PeerProgramsReadOurFiles) {
  if (!mp3test::HaveProgram("ffprobe") || !mp3test::HaveProgram("ffmpeg") || !mp3test::HaveProgram("mpg123"))
    GTEST_SKIP() << "ffprobe, ffmpeg or mpg123 missing";
  const mp3test::Pcm source = mp3test::MakeTones(44100, 2, 16, 44100 * 3 + 17);
  const std::string wav = dir_.file("source.wav"), mp3 = dir_.file("out.mp3"), peer = dir_.file("peer.wav");
  mp3test::WriteWave(wav, source);
  arl::LameEncodeControl control;
  ASSERT_EQ(arl::LameEncodeFile(api_, wav, mp3, 192, control), arl::kLameEncodeOk);

  const mp3test::ProbeInfo probe = mp3test::FfProbe(mp3);
  ASSERT_TRUE(probe.ok);
  EXPECT_EQ(probe.sampleRate, 44100u);
  EXPECT_EQ(probe.channels, 2);
  // ffprobe reports the bitrate in bit/s, so 192 kbit/s reads as 192000.
  EXPECT_EQ(probe.bitRate, 192000);
  // The info frame tells the encoder delay (576 + 529 decoder samples) ...
  EXPECT_NEAR(probe.startTime, 1105.0 / 44100.0, 1e-4);
  const double exact = static_cast<double>(source.frames()) / 44100.0;
  EXPECT_GE(probe.duration, exact);
  // The reported duration may exceed the exact length by at most the delay plus two frames of 1152
  // samples.
  EXPECT_LE(probe.duration, exact + probe.startTime + 2 * 1152.0 / 44100.0);
  // The frame count must match the duration in samples, rounded, then divided by 1152 samples per
  // frame.
  EXPECT_EQ(probe.decodedFrames, static_cast<long>((probe.duration * 44100.0 + 0.5) / 1152.0));
  // ... and the padding, so the peer decoder trims both.
  const mp3test::RunResult ff = mp3test::Run({"ffmpeg", "-v", "error", "-y", "-i", mp3, peer});
  ASSERT_EQ(ff.exitCode, 0) << ff.output;
  EXPECT_EQ(mp3test::ReadWave(peer).frames(), source.frames());

  const mp3test::RunResult r = mp3test::Run({"mpg123", "-q", "-w", peer, mp3});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const mp3test::Pcm decoded = mp3test::ReadWave(peer);
  EXPECT_EQ(decoded.frames(), source.frames()) << "the info frame lets the peer trim delay and padding";
  EXPECT_GE(mp3test::BestSnr(source, decoded, 0).db, 25.0);
}

// A new file never recorded into: the data chunk is empty, the encoding succeeds with no audio
// and decoders read the result as empty.
TEST_F(LameEncodeTest, EmptyDataChunkEncodesAsAnEmptyMp3) {
  // Covers mono and stereo because the stream is set up per channel count even when no chunk is
  // encoded.
  for (const uint16_t channels : {uint16_t{1}, uint16_t{2}}) {
    SCOPED_TRACE(channels);
    const std::string wav = dir_.file("empty.wav"), mp3 = dir_.file("empty.mp3"), back = dir_.file("back.wav");
    // A length of 0 writes a WAV whose data chunk is empty, which the encoder accepts through its
    // empty-data probe path.
    mp3test::WriteWave(wav, mp3test::MakeTones(44100, channels, 16, 0));
    arl::LameEncodeControl control;
    ASSERT_EQ(arl::LameEncodeFile(api_, wav, mp3, 128, control), arl::kLameEncodeOk);
    // With no chunks the loop never runs, so the 100 comes only from the final step.
    EXPECT_EQ(control.percent.load(), 100);
    ASSERT_TRUE(std::filesystem::exists(mp3));
    ASSERT_EQ(arl::mp3wav::ConvertMP3FileIntoWave(mp3.c_str(), back.c_str()), arl::mp3wav::kOk);
    EXPECT_EQ(mp3test::ReadWave(back).frames(), 0u);
    if (mp3test::HaveProgram("mpg123")) {
      const mp3test::RunResult r = mp3test::Run({"mpg123", "-q", "-w", dir_.file("peer.wav"), mp3});
      ASSERT_EQ(r.exitCode, 0) << r.output;
      EXPECT_EQ(mp3test::ReadWave(dir_.file("peer.wav")).frames(), 0u);
    }
  }
}

TEST_F(LameEncodeTest, EightBitSourcesAreWidenedAndCountedInSourceBytes) {
  // The extra 5 samples give an odd byte count, so the last 8-bit chunk is short.
  const mp3test::Pcm source = mp3test::MakeTones(22050, 1, 8, 22050 + 5);
  const std::string wav = dir_.file("eight.wav"), mp3 = dir_.file("eight.mp3"), back = dir_.file("back.wav");
  mp3test::WriteWave(wav, source);
  arl::LameEncodeControl control;
  // 64 kbit/s stays within the 160 kbit/s limit for 22050 Hz sources.
  ASSERT_EQ(arl::LameEncodeFile(api_, wav, mp3, 64, control), arl::kLameEncodeOk);
  EXPECT_EQ(control.percent.load(), 100);
  ASSERT_EQ(arl::mp3wav::ConvertMP3FileIntoWave(mp3.c_str(), back.c_str()), arl::mp3wav::kOk);
  const mp3test::Pcm decoded = mp3test::ReadWave(back);
  EXPECT_EQ(decoded.frames(), source.frames());
  // Read as unsigned bytes without widening, the tone would sit at a large offset and fail this.
  EXPECT_GE(mp3test::BestSnr(source, decoded, 0).db, 20.0);
}

TEST_F(LameEncodeTest, StopEndsWith507AndKeepsTheDestination) {
  const std::string wav = dir_.file("long.wav"), mp3 = dir_.file("keep.mp3");
  // A 120-second source makes sure the stop arrives while chunks are still being encoded.
  mp3test::WriteWave(wav, mp3test::MakeTones(44100, 2, 16, 44100 * 120));
  // The destination already holds three bytes, which must survive the stop.
  arltest::WriteBytes(mp3, {'o', 'l', 'd'});
  // Taken after both files exist, so any extra file afterwards is a leftover temporary.
  const size_t before = FilesIn(dir_.path());
  arl::LameEncodeControl control;
  int code = -1;
  std::thread worker([&] { code = arl::LameEncodeFile(api_, wav, mp3, 128, control); });
  while (control.percent.load() < 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  control.stop = true;
  worker.join();
  EXPECT_EQ(code, arl::kLameStopped);
  // A stopped run never reports completion.
  EXPECT_LT(control.percent.load(), 100);
  EXPECT_EQ(arltest::ReadBytes(mp3), (std::vector<uint8_t>{'o', 'l', 'd'}));
  // The session destructor removes the temporary file, so the folder holds the same number of
  // files as before.
  EXPECT_EQ(FilesIn(dir_.path()), before) << "no partial file is left behind";
}

// Each case must fail with its code and leave dest.mp3 as it was; a final clean run then shows the
// same destination can be replaced.
TEST_F(LameEncodeTest, ErrorCodes) {
  const std::string wav16k = dir_.file("low.wav"), wav = dir_.file("ok.wav");
  mp3test::WriteWave(wav16k, mp3test::MakeTones(22050, 2, 16, 1000));
  mp3test::WriteWave(wav, mp3test::MakeTones(44100, 2, 16, 1000));
  // 100 bytes with no RIFF header cannot be opened or probed as WAV.
  arltest::WriteBytes(dir_.file("text.wav"), std::vector<uint8_t>(100, 'x'));
  mp3test::Pcm wide = mp3test::MakeTones(44100, 2, 16, 100);
  mp3test::WriteWave(dir_.file("float.wav"), wide);
  auto bytes = arltest::ReadBytes(dir_.file("float.wav"));
  // Byte 20 is the format tag in the canonical header (RIFF, size, WAVE, "fmt ", chunk size, then
  // the tag), so only the PCM check rejects this file.
  bytes[20] = 3;  // format tag 3: floating point
  arltest::WriteBytes(dir_.file("float.wav"), bytes);
  // A folder named like the destination is caught by the is_directory test before any temporary
  // file is made.
  std::filesystem::create_directory(dir_.file("folder.mp3"));
  arltest::WriteBytes(dir_.file("dest.mp3"), {'o', 'l', 'd'});

  struct Case {
    const char* what;
    const arl::LameEncApi* api;
    std::string source, destination;
    int bitrate;
    int expected;
  };
  const Case cases[] = {
      {"no library", nullptr, wav, dir_.file("dest.mp3"), 128, arl::kLameNotLoaded},
      {"missing source", api_, dir_.file("none.wav"), dir_.file("dest.mp3"), 128, arl::kLameSourceMissing},
      {"not a WAV", api_, dir_.file("text.wav"), dir_.file("dest.mp3"), 128, arl::kLameNotWave},
      {"not PCM", api_, dir_.file("float.wav"), dir_.file("dest.mp3"), 128, arl::kLameNotWave},
      {"22050 Hz above 160", api_, wav16k, dir_.file("dest.mp3"), 192, arl::kLameBitrateTooHigh},
      {"bitrate the encoder refuses", api_, wav, dir_.file("dest.mp3"), 20, arl::kLameInitFailed},
      {"destination is a folder", api_, wav, dir_.file("folder.mp3"), 128, arl::kLameDestinationBusy},
      {"destination folder missing", api_, wav, dir_.file("no/such/dir/x.mp3"), 128, arl::kLameDestinationBusy},
  };
  for (const auto& c : cases) {
    arl::LameEncodeControl control;
    control.stop = true;  // a pending stop never hides the failure that comes first
    EXPECT_EQ(arl::LameEncodeFile(c.api, c.source, c.destination, c.bitrate, control), c.expected) << c.what;
    // Every failure, including those after the temporary file was made, leaves the three old bytes
    // in place.
    EXPECT_EQ(arltest::ReadBytes(dir_.file("dest.mp3")), (std::vector<uint8_t>{'o', 'l', 'd'})) << c.what;
  }
  arl::LameEncodeControl control;
  EXPECT_EQ(arl::LameEncodeFile(api_, wav, dir_.file("dest.mp3"), 128, control), arl::kLameEncodeOk);
  // A real encoding is far larger than the three placeholder bytes, showing the commit replaced
  // them.
  EXPECT_GT(arltest::ReadBytes(dir_.file("dest.mp3")).size(), 1000u);
}

}  // namespace
