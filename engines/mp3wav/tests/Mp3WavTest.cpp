// The MP3 decoder's contract on real files made by our LAME layer and on malformed ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>

#include "LameEncode.h"
#include "LameEncLoader.h"
#include "Mp3TestAudio.h"
#include "Mp3Wav.h"
#include "TestSupport.h"

namespace {

namespace mw = arl::mp3wav;

// Counts only regular files directly in the folder. The malformed-input and cancel tests compare
// this count before and after a call to show that no temporary or partial file was left behind.
size_t FilesIn(const std::filesystem::path& folder) {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) n += entry.is_regular_file() ? 1 : 0;
  return n;
}

// Each test loads the encoder library from ARL_LAME_ENC_DIR and gets its own temporary folder.
// MakeMp3 needs the loaded library, so the assertion in SetUp stops the test before any encode is
// tried.
class Mp3WavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = arl::LameEncLibrary::Load(ARL_LAME_ENC_DIR);
    ASSERT_NE(library_, nullptr);
  }
  // An MP3 of `frames` tone frames made by our encoder.
  std::string MakeMp3(const std::string& name, uint32_t rate, uint16_t channels, uint32_t frames, int bitrate) {
    // The source WAV lives only until it is encoded and is then removed, so later FilesIn counts
    // see just the MP3 and the test outputs.
    const std::string wav = dir_.file(name + ".wav"), mp3 = dir_.file(name);
    mp3test::WriteWave(wav, mp3test::MakeTones(rate, channels, 16, frames));
    arl::LameEncodeControl control;
    // EXPECT rather than ASSERT, because this helper returns a value; a failed encode is reported
    // and the test goes on with whatever file exists.
    EXPECT_EQ(arl::LameEncodeFile(&library_->api(), wav, mp3, bitrate, control), arl::kLameEncodeOk);
    std::filesystem::remove(wav);
    return mp3;
  }
  std::unique_ptr<arl::LameEncLibrary> library_;
  arltest::TempDir dir_;
};

// An ID3v2.3 tag with one title frame and padding, as taggers write it.
std::vector<uint8_t> Id3v2Tag() {
  // Frame header: the ID "TIT2", a plain big-endian size of 6 (ID3v2.3 frame sizes are not
  // syncsafe) and two flag bytes, then a text-encoding byte 0 and the five characters of "Title".
  std::vector<uint8_t> frame = {'T', 'I', 'T', '2', 0, 0, 0, 6, 0, 0, 0, 'T', 'i', 't', 'l', 'e'};
  std::vector<uint8_t> body = frame;
  body.resize(body.size() + 1000, 0);  // padding
  const uint32_t size = static_cast<uint32_t>(body.size());
  // A 10-byte tag header followed by the body; the memcpy below fills in "ID3", version bytes 3,0
  // and zero flags.
  std::vector<uint8_t> tag(10 + body.size(), 0);
  std::memcpy(tag.data(), "ID3\x03\x00\x00", 6);
  // The tag size is stored syncsafe, 7 bits per byte, most significant first. The body is 16 +
  // 1000 = 1016 bytes, so the bytes are 0,0,7,120 (7*128 + 120 = 1016), and the decoder must skip
  // 10 + 1016 bytes to reach the audio.
  for (int i = 0; i < 4; ++i) tag[static_cast<size_t>(6 + i)] = static_cast<uint8_t>((size >> (21 - 7 * i)) & 0x7F);
  std::copy(body.begin(), body.end(), tag.begin() + 10);
  return tag;
}

// A fixed 128-byte tag that starts with "TAG" and has the genre index in its last byte. The tests
// put it after the audio or use it alone, so it must never be taken for a frame.
std::vector<uint8_t> Id3v1Tag() {
  std::vector<uint8_t> tag(128, 0);
  std::memcpy(tag.data(), "TAGSome title", 13);
  tag[127] = 12;  // genre
  return tag;
}

// Wraps a real MP3 in an ID3v2 tag in front and an ID3v1 tag behind, then requires the same
// samples, length, bitrate and decodability as the untagged file.
TEST_F(Mp3WavTest, TagsAtBothEndsAreSkipped) {
  // One second plus an odd tail of 99 frames, so the decoder has to drop encoder padding exactly
  // and return 44199 frames rather than a whole number of MP3 frames.
  const std::string plain = MakeMp3("plain.mp3", 44100, 2, 44100 + 99, 128);
  std::vector<uint8_t> bytes = Id3v2Tag();
  const std::vector<uint8_t> audio = arltest::ReadBytes(plain);
  bytes.insert(bytes.end(), audio.begin(), audio.end());
  const std::vector<uint8_t> v1 = Id3v1Tag();
  bytes.insert(bytes.end(), v1.begin(), v1.end());
  const std::string tagged = dir_.file("tagged.mp3");
  arltest::WriteBytes(tagged, bytes);

  ASSERT_EQ(mw::ConvertMP3FileIntoWave(plain.c_str(), dir_.file("plain.wav").c_str()), mw::kOk);
  ASSERT_EQ(mw::ConvertMP3FileIntoWave(tagged.c_str(), dir_.file("tagged.wav").c_str()), mw::kOk);
  const mp3test::Pcm a = mp3test::ReadWave(dir_.file("plain.wav"));
  const mp3test::Pcm b = mp3test::ReadWave(dir_.file("tagged.wav"));
  EXPECT_EQ(a.frames(), 44100u + 99);
  // Comparing every sample, not just the counts, catches a tag decoded as noise or a frame lost at
  // the join.
  EXPECT_EQ(a.samples, b.samples) << "the tags add no sound and take none away";
  EXPECT_EQ(mw::GetLengthOfMp3File(tagged.c_str()), mw::GetLengthOfMp3File(plain.c_str()));
  EXPECT_EQ(mw::GetBitRateOfMp3File(tagged.c_str()), 128);
  EXPECT_EQ(mw::IsConversionPossible(tagged.c_str()), 1);
}

// Constant-bitrate files at several rates and channel counts; each must report the bitrate it was
// encoded with and its length rounded to the millisecond.
TEST_F(Mp3WavTest, QueriesOnRealFiles) {
  struct Case {
    uint32_t rate;
    uint16_t channels;
    uint32_t frames;
    int bitrate;
  };
  // Lengths of three seconds, a little over two seconds and 100 ms, so that rounding and very
  // short files are both covered.
  const Case cases[] = {{44100, 2, 44100 * 3, 320}, {22050, 1, 22050 * 2 + 7, 64}, {48000, 2, 4800, 128}};
  for (const auto& c : cases) {
    const std::string mp3 = MakeMp3("q.mp3", c.rate, c.channels, c.frames, c.bitrate);
    EXPECT_EQ(mw::IsMP3CodecFound(), 1);
    EXPECT_EQ(mw::IsConversionPossible(mp3.c_str()), 1);
    EXPECT_EQ(mw::GetBitRateOfMp3File(mp3.c_str()), c.bitrate);
    // Rounds to the nearest millisecond in 64 bits: 22050*2 + 7 = 44107 frames at 22050 Hz give
    // (44107000 + 11025) / 22050 = 2000; 4800 frames at 48000 Hz give 100.
    EXPECT_EQ(mw::GetLengthOfMp3File(mp3.c_str()), static_cast<uint32_t>((c.frames * 1000ull + c.rate / 2) / c.rate));
  }
}

// In a variable-bitrate file the reported bitrate must be the file's average, while the length and
// the decoded frame count stay exact.
TEST_F(Mp3WavTest, VariableBitrateFilesReportTheirAverage) {
  // Variable-bitrate encoding with -V 2 runs through the external lame program, so the test is
  // skipped where that program is not found.
  if (!mp3test::HaveProgram("lame")) GTEST_SKIP() << "lame missing";
  const uint32_t frames = 44100 * 4 + 10;
  const std::string wav = dir_.file("v.wav"), mp3 = dir_.file("v.mp3");
  // Silence, then tones: the frame bitrates differ widely.
  mp3test::Pcm pcm = mp3test::MakeTones(44100, 2, 16, frames);
  // 44100 * 2 * 2 = 176400 samples, two seconds of stereo at 44100 Hz, become silence.
  std::fill(pcm.samples.begin(), pcm.samples.begin() + 44100 * 2 * 2, int16_t{0});
  mp3test::WriteWave(wav, pcm);
  const mp3test::RunResult r = mp3test::Run({"lame", "--quiet", "-V", "2", wav, mp3});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const double seconds = static_cast<double>(frames) / 44100.0;
  // The expected average counts every byte of the file over the exact duration, in kbps; the
  // reported value may differ from it by at most 1.
  const double average = static_cast<double>(std::filesystem::file_size(mp3)) * 8.0 / seconds / 1000.0;
  EXPECT_NEAR(mw::GetBitRateOfMp3File(mp3.c_str()), average, 1.0);
  EXPECT_EQ(mw::GetLengthOfMp3File(mp3.c_str()), static_cast<uint32_t>(std::lround(seconds * 1000.0)));
  ASSERT_EQ(mw::ConvertMP3FileIntoWave(mp3.c_str(), dir_.file("v_back.wav").c_str()), mw::kOk);
  EXPECT_EQ(mp3test::ReadWave(dir_.file("v_back.wav")).frames(), frames);
}

// Each malformed input must be refused by all four calls: 0 from the queries, kBadInput from the
// conversion, the existing output left unchanged and no new file left in the folder.
TEST_F(Mp3WavTest, MalformedFilesAreRefusedAndLeaveTheOutputAlone) {
  const std::string mp3 = MakeMp3("real.mp3", 44100, 2, 44100, 128);
  const std::vector<uint8_t> real = arltest::ReadBytes(mp3);
  // All four size bytes are 0x7F, a syncsafe size of 2^28 - 1 = 268435455 bytes, in a file that is
  // only 10 bytes long.
  std::vector<uint8_t> bogusId3 = {'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F};
  std::vector<uint8_t> wav;
  {
    mp3test::WriteWave(dir_.file("w.wav"), mp3test::MakeTones(44100, 2, 16, 300));
    wav = arltest::ReadBytes(dir_.file("w.wav"));
  }
  std::vector<uint8_t> text(5000, 'a');
  // Frame headers with nothing valid behind them: a header sync repeated.
  std::vector<uint8_t> syncs;
  // 600 copies of FF FB 00 00; the third byte's upper four bits are the bitrate index, which is 0
  // in every header.
  for (int i = 0; i < 600; ++i) syncs.insert(syncs.end(), {0xFF, 0xFB, 0x00, 0x00});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"zeros", std::vector<uint8_t>(8192, 0)},
      {"text", text},
      {"WAV file", wav},
      {"ID3v2 header claiming more than there is", bogusId3},
      {"ID3v1 tag only", Id3v1Tag()},
      {"headers with bad bitrate index", syncs},
      {"first four bytes of a real file", std::vector<uint8_t>(real.begin(), real.begin() + 4)},
  };
  const std::string out = dir_.file("out.wav");
  for (const auto& c : cases) {
    const std::string bad = dir_.file("bad.mp3");
    arltest::WriteBytes(bad, c.bytes);
    // Rewritten before each case, so the check after the conversion shows that the refused call
    // did not touch it.
    arltest::WriteBytes(out, {'k', 'e', 'e', 'p'});
    // Counted after both files are written, so any extra file left by a refused call raises the
    // count.
    const size_t before = FilesIn(dir_.path());
    EXPECT_EQ(mw::IsConversionPossible(bad.c_str()), 0) << c.what;
    EXPECT_EQ(mw::GetBitRateOfMp3File(bad.c_str()), 0) << c.what;
    EXPECT_EQ(mw::GetLengthOfMp3File(bad.c_str()), 0u) << c.what;
    EXPECT_EQ(mw::ConvertMP3FileIntoWave(bad.c_str(), out.c_str()), mw::kBadInput) << c.what;
    EXPECT_EQ(arltest::ReadBytes(out), (std::vector<uint8_t>{'k', 'e', 'e', 'p'})) << c.what;
    EXPECT_EQ(FilesIn(dir_.path()), before) << c.what;
  }
  // A path that does not exist: the queries return 0 as for bad data, but the conversion reports
  // kCannotOpenInput instead of kBadInput, and so does a null input path.
  const std::string missing = dir_.file("missing.mp3");
  EXPECT_EQ(mw::IsConversionPossible(missing.c_str()), 0);
  EXPECT_EQ(mw::GetBitRateOfMp3File(missing.c_str()), 0);
  EXPECT_EQ(mw::GetLengthOfMp3File(missing.c_str()), 0u);
  EXPECT_EQ(mw::ConvertMP3FileIntoWave(missing.c_str(), out.c_str()), mw::kCannotOpenInput);
  EXPECT_EQ(mw::ConvertMP3FileIntoWave(nullptr, out.c_str()), mw::kCannotOpenInput);
  // A valid input with an output in a folder that does not exist, or with the output being the
  // test folder itself, gives kCannotCreateOutput.
  EXPECT_EQ(mw::ConvertMP3FileIntoWave(mp3.c_str(), dir_.file("no/such/folder/x.wav").c_str()),
            mw::kCannotCreateOutput);
  EXPECT_EQ(mw::ConvertMP3FileIntoWave(mp3.c_str(), dir_.path().string().c_str()), mw::kCannotCreateOutput);

  // A cut-off file decodes what is there.
  const std::string cut = dir_.file("cut.mp3");
  // The first half of the bytes of a one-second file still converts; the frame count must lie
  // between a third of a second and one full second.
  arltest::WriteBytes(cut, std::vector<uint8_t>(real.begin(), real.begin() + static_cast<long>(real.size() / 2)));
  EXPECT_EQ(mw::IsConversionPossible(cut.c_str()), 1);
  ASSERT_EQ(mw::ConvertMP3FileIntoWave(cut.c_str(), out.c_str()), mw::kOk);
  const mp3test::Pcm half = mp3test::ReadWave(out);
  EXPECT_GT(half.frames(), 44100u / 3);
  EXPECT_LT(half.frames(), 44100u);
}

// GetStatus reports progress as a percentage. While one conversion runs on another thread, a
// second start returns kBusy, and StopConversion ends the first with kCancelled, leaving the old
// output and no extra file.
TEST_F(Mp3WavTest, ProgressStopAndBusy) {
  // 120 seconds of audio, so the decode lasts long enough for the main thread to act while it
  // runs.
  const std::string mp3 = MakeMp3("long.mp3", 44100, 2, 44100 * 120, 128);
  const std::string out = dir_.file("out.wav");
  arltest::WriteBytes(out, {'k', 'e', 'e', 'p'});
  const size_t before = FilesIn(dir_.path());

  // A stop request while nothing runs does not touch the next conversion; a failed start
  // resets the status.
  mw::StopConversion();
  EXPECT_EQ(mw::ConvertMP3FileIntoWave(dir_.file("missing.mp3").c_str(), out.c_str()), mw::kCannotOpenInput);
  EXPECT_EQ(mw::GetStatus(), 0);
  int code = -1;
  // `code` is written by the worker and read only after join, so the two threads never touch it at
  // the same time.
  std::thread worker([&] { code = mw::ConvertMP3FileIntoWave(mp3.c_str(), out.c_str()); });
  while (mw::GetStatus() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // One conversion at a time.
  EXPECT_EQ(mw::ConvertMP3FileIntoWave(mp3.c_str(), dir_.file("second.wav").c_str()), mw::kBusy);
  mw::StopConversion();
  worker.join();
  EXPECT_EQ(code, mw::kCancelled);
  // Below 100, because the run stopped before the end of the input.
  EXPECT_LT(mw::GetStatus(), 100);
  EXPECT_EQ(arltest::ReadBytes(out), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
  EXPECT_EQ(FilesIn(dir_.path()), before) << "no partial file is left behind";

  // The next conversion runs to the end and replaces the old file.
  ASSERT_EQ(mw::ConvertMP3FileIntoWave(mp3.c_str(), out.c_str()), mw::kOk);
  // A run that finishes leaves the status at 100.
  EXPECT_EQ(mw::GetStatus(), 100);
  EXPECT_EQ(mp3test::ReadWave(out).frames(), 44100u * 120);
}

}  // namespace
