/*
 * Loads the PCMtoWMA shared library with dlopen and drives it through its three C exports:
 * counting formats, reading a format's description, and converting a file. IndexOf finds a
 * format's index by its description text. Each conversion is then checked with ffprobe and with
 * the project's own WMA reader, including decoding it back to WAV. The tests also check the job
 * words (progress, status, cancel, result), cancellation part-way, and the codes each failure
 * returns.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include "ID3v2.h"
#include "Mp3TestAudio.h"
#include "PCMtoWMA.h"
#include "TestSupport.h"
#include "WaveFile.h"
#include "WmaStream.h"

namespace {

// Function pointers for the exports, which stay null when the library or a symbol cannot be found.
struct Api {
  int (*count)(const char*, const void*, int32_t*) = nullptr;
  int (*detail)(const char*, const void*, int32_t, char*) = nullptr;
  int (*convert)(const char*, const char*, int32_t, const char*, int32_t*, int32_t*, int32_t*, int32_t*) = nullptr;
};

const Api& Library() {
  // The library is opened and its symbols are resolved once, on first use, and the handle is never
  // closed.
  static Api api = [] {
    Api a;
    void* handle = dlopen(ARL_PCMTOWMA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return a;
    a.count = reinterpret_cast<decltype(a.count)>(dlsym(handle, "GetNumDestFormatsSupported"));
    a.detail = reinterpret_cast<decltype(a.detail)>(dlsym(handle, "GetDestFormatDetail"));
    a.convert = reinterpret_cast<decltype(a.convert)>(dlsym(handle, "ConvertFileToWMA"));
    return a;
  }();
  return api;
}

struct Words {
  // Progress starts at -1 so that the cancel test's wait for 5 cannot be met before the library
  // writes to it.
  int32_t progress = -1, status = 0, cancel = 0, result = -1;
};

// The 18-byte serialized format block is what the count and detail exports take to describe the
// source.
std::array<uint8_t, 18> FormatBlock(uint32_t rate, uint16_t bits, uint16_t channels) {
  return arl::WaveFormat::Pcm(rate, bits, channels).Serialize();
}

// The index of the format described as `text`, -1 when not listed.
int IndexOf(const std::array<uint8_t, 18>& block, const std::string& text) {
  int32_t count = 0;
  // The format list depends on the source block, so the same block must be given here as the one
  // the conversion's WAV carries.
  if (Library().count(PCMTOWMA_CODEC_NAME, block.data(), &count) != 0) return -1;
  for (int32_t i = 0; i < count; ++i) {
    char buffer[PCMTOWMA_DETAIL_SIZE];
    // The library fills at most PCMTOWMA_DETAIL_SIZE bytes, and only a successful call is compared
    // with the wanted text.
    if (Library().detail(PCMTOWMA_CODEC_NAME, block.data(), i, buffer) == 0 && text == buffer) return i;
  }
  return -1;
}

class WmaExportLibrary : public ::testing::Test {
 protected:
  // Every test needs the convert export, and dlerror explains a failed load or lookup.
  void SetUp() override { ASSERT_NE(Library().convert, nullptr) << dlerror(); }
  // The tests compare this count with 2, meaning only their own source and destination are in the
  // folder, with no temporary file left behind.
  size_t FilesInDir() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir.path()), {}));
  }
  int Convert(const std::string& src, const std::string& dst, int index, Words& w) {
    return Library().convert(src.c_str(), dst.c_str(), index, PCMTOWMA_CODEC_NAME, &w.progress, &w.status, &w.cancel,
                             &w.result);
  }
  arltest::TempDir dir;
};

TEST_F(WmaExportLibrary, EncodesAtTheChosenFormatWithSongInformation) {
  const std::string wav = dir.file("song.wav"), wma = dir.file("song.wma");
  // Three seconds of 44.1 kHz 16-bit stereo tones, so the expected duration is 3.0 seconds.
  const mp3test::Pcm pcm = mp3test::MakeTones(44100, 2, 16, 3 * 44100);
  mp3test::WriteWave(wav, pcm);
  arl::TID3v2 tag;
  tag.SetTitle("Caf\xc3\xa9 Song");  // texts are UTF-8
  tag.SetArtist("The Band");
  tag.SetAlbum("First Album");
  // The tag goes into the WAV's "id3 " chunk, which is the first place ReadSongInfo looks.
  ASSERT_EQ(arl::WriteId3Chunk(wav, arl::BuildId3ChunkData(tag)), 0);

  // Describe divides by 1000, so 44100 Hz shows as "44 kHz".
  const int index = IndexOf(FormatBlock(44100, 16, 2), "128 kbps, 44 kHz, stereo");
  ASSERT_GE(index, 0);
  Words w;
  ASSERT_EQ(Convert(wav, wma, index, w), 0);
  EXPECT_EQ(w.status, PCMTOWMA_STATUS_FINISHED);
  EXPECT_EQ(w.result, 0);
  EXPECT_EQ(w.progress, 100);
  EXPECT_EQ(FilesInDir(), 2u);  // no temporary file left beside it

  // ffprobe's view: codec, bit rate, duration and the song information.
  EXPECT_EQ(mp3test::ProbeValue(wma, "stream=codec_name"), "wmav2");
  // Bit rate is checked to within 5%, here 128000 ± 6400.
  EXPECT_NEAR(std::stod(mp3test::ProbeValue(wma, "stream=bit_rate")), 128000.0, 128000.0 * 0.05);
  EXPECT_NEAR(std::stod(mp3test::ProbeValue(wma, "format=duration")), 3.0, 0.05);
  EXPECT_EQ(mp3test::ProbeValue(wma, "format_tags=title"), "Caf\xc3\xa9 Song");
  EXPECT_EQ(mp3test::ProbeValue(wma, "format_tags=artist"), "The Band");
  EXPECT_EQ(mp3test::ProbeValue(wma, "format_tags=album"), "First Album");

  // Our own reader: file information and a decode whose sound matches the source.
  WmaFileInfo info;
  // Zeroing the struct and copying at most size - 1 bytes keeps the path NUL-terminated.
  std::memset(&info, 0, sizeof info);
  std::strncpy(info.path, wma.c_str(), sizeof info.path - 1);
  ASSERT_EQ(GetFileInfo(&info), 0);
  EXPECT_NEAR(static_cast<double>(info.bitrate), 128000.0, 128000.0 * 0.05);
  EXPECT_NEAR(static_cast<double>(info.duration), 3000.0, 50.0);
  const std::string back = dir.file("back.wav");
  // Status starts at 1 so the check below proves that the decoder wrote WMA_STATUS_FINISHED.
  int32_t cancel = 0, percent = 0, status = 1;
  ASSERT_EQ(ConvertWmaFileIntoWave(wma.c_str(), back.c_str(), &cancel, &percent, &status), 0);
  ASSERT_EQ(status, WMA_STATUS_FINISHED);
  const mp3test::Pcm decoded = mp3test::ReadWave(back);
  EXPECT_EQ(decoded.rate, 44100u);
  EXPECT_NEAR(static_cast<double>(decoded.frames()), 3.0 * 44100, 0.05 * 44100);
  // Compares the decoded sound with the source; the offset it found is printed only when the check
  // fails.
  const auto snr = mp3test::BestSnr(pcm, decoded, 4096);
  EXPECT_GT(snr.db, 20.0) << "offset " << snr.offset;
}

TEST_F(WmaExportLibrary, ResamplesAndMixesDownToLowerFormats) {
  struct Case {
    uint16_t bits, channels;
    const char* format;
    uint32_t rate;
    int outChannels;
  };
  // Each case takes a 44.1 kHz source down to a lower listed format, including 8-bit stereo to
  // mono. The expected text follows Describe's rounding: 22050 Hz shows as "22 kHz".
  for (const Case c : {Case{8, 2, "32 kbps, 22 kHz, mono", 22050, 1}, Case{16, 1, "48 kbps, 32 kHz, mono", 32000, 1},
                       Case{16, 2, "64 kbps, 22 kHz, stereo", 22050, 2}}) {
    SCOPED_TRACE(c.format);
    // The same two paths are reused in every case, so each case overwrites the previous files.
    const std::string wav = dir.file("in.wav"), wma = dir.file("out.wma");
    mp3test::WriteWave(wav, mp3test::MakeTones(44100, c.channels, c.bits, 2 * 44100));
    const int index = IndexOf(FormatBlock(44100, c.bits, c.channels), c.format);
    ASSERT_GE(index, 0);
    Words w;
    ASSERT_EQ(Convert(wav, wma, index, w), 0);
    EXPECT_EQ(mp3test::ProbeValue(wma, "stream=sample_rate"), std::to_string(c.rate));
    EXPECT_EQ(mp3test::ProbeValue(wma, "stream=channels"), std::to_string(c.outChannels));
    // Resampling must keep the length: 2 * 44100 frames stay 2.0 seconds at any rate.
    EXPECT_NEAR(std::stod(mp3test::ProbeValue(wma, "format=duration")), 2.0, 0.05);
  }
}

TEST_F(WmaExportLibrary, CancelLeavesNoFileAndTheOldDestinationUntouched) {
  const std::string wav = dir.file("long.wav"), wma = dir.file("long.wma");
  // One minute of audio leaves time to cancel after 5% and before the end.
  mp3test::WriteWave(wav, mp3test::MakeTones(44100, 2, 16, 60 * 44100));
  // A destination that already exists, which a cancelled encode must leave byte for byte.
  arltest::WriteBytes(wma, {'o', 'l', 'd'});
  Words w;
  std::thread canceller([&w] {
    while (std::atomic_ref<int32_t>(w.progress).load() < 5) std::this_thread::yield();
    // The library reads the cancel word while the encode runs, so it is written through atomic_ref
    // to match the progress loads.
    std::atomic_ref<int32_t>(w.cancel).store(1);
  });
  // Index 0 is the first listed format. A cancel still returns 0, and the outcome is reported
  // through the status word.
  EXPECT_EQ(Convert(wav, wma, 0, w), 0);
  canceller.join();
  EXPECT_EQ(w.status, PCMTOWMA_STATUS_CANCELLED);
  EXPECT_LT(w.progress, 100);
  EXPECT_EQ(arltest::ReadBytes(wma), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(FilesInDir(), 2u);
}

TEST_F(WmaExportLibrary, FailuresGiveTheirCodes) {
  const std::string wav = dir.file("tone.wav");
  mp3test::WriteWave(wav, mp3test::MakeTones(44100, 2, 16, 4410));
  const std::string notWav = dir.file("text.wav");
  // One hundred 'x' bytes form no valid WAV file, so opening fails the same way as for a missing
  // file.
  arltest::WriteBytes(notWav, std::vector<uint8_t>(100, 'x'));
  struct Case {
    std::string source, destination, codec;
    int index, code;
  };
  // A missing source, a source that is not WAV, and a destination folder that does not exist all
  // give PCMTOWMA_ERR_OPEN. Index 999 is past every list, and any codec name other than
  // PCMTOWMA_CODEC_NAME gives PCMTOWMA_ERR_CODEC.
  const std::vector<Case> cases = {
      {dir.file("missing.wav"), dir.file("a.wma"), PCMTOWMA_CODEC_NAME, 0, PCMTOWMA_ERR_OPEN},
      {notWav, dir.file("a.wma"), PCMTOWMA_CODEC_NAME, 0, PCMTOWMA_ERR_OPEN},
      {wav, dir.file("no-folder/a.wma"), PCMTOWMA_CODEC_NAME, 0, PCMTOWMA_ERR_OPEN},
      {wav, dir.file("a.wma"), PCMTOWMA_CODEC_NAME, 999, PCMTOWMA_ERR_NO_FORMAT},
      {wav, dir.file("a.wma"), "Some Other Codec", 0, PCMTOWMA_ERR_CODEC},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source + " -> " + c.destination);
    Words w;
    EXPECT_EQ(Library().convert(c.source.c_str(), c.destination.c_str(), c.index, c.codec.c_str(), &w.progress,
                                &w.status, &w.cancel, &w.result),
              c.code);
    // Every failure also sets the status word to failed and copies the code into the result word.
    EXPECT_EQ(w.status, PCMTOWMA_STATUS_FAILED);
    EXPECT_EQ(w.result, c.code);
  }
  // Still only tone.wav and text.wav: no failed call may leave a.wma or a temporary file.
  EXPECT_EQ(FilesInDir(), 2u);

  // Count starts at 7 so the check shows that a refused call writes 0.
  int32_t count = 7;
  const auto block = FormatBlock(44100, 16, 2);
  EXPECT_EQ(Library().count("Some Other Codec", block.data(), &count), PCMTOWMA_ERR_CODEC);
  EXPECT_EQ(count, 0);
  // 24-bit PCM is refused by IsUsableSource, so it has no formats at all.
  const auto wide = FormatBlock(44100, 24, 2);
  EXPECT_EQ(Library().count(PCMTOWMA_CODEC_NAME, wide.data(), &count), PCMTOWMA_ERR_NO_FORMAT);
  char text[PCMTOWMA_DETAIL_SIZE];
  EXPECT_EQ(Library().detail(PCMTOWMA_CODEC_NAME, block.data(), -1, text), PCMTOWMA_ERR_NO_FORMAT);
  // A refused detail call still leaves the buffer as an empty string.
  EXPECT_STREQ(text, "");
}

}  // namespace
