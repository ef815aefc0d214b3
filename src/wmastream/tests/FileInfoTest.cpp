// GetFileInfo against ffprobe, the record's layout and the files it must refuse.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "TestSupport.h"
#include "WmaStream.h"
#include "WmaTestFiles.h"

namespace {

using arltest::TempDir;
using wmatest::Probe;
using wmatest::ToneSpec;

// Fills the whole record with 0xAB so that untouched fields can be recognised. It then zeroes the
// path field and copies the path into it; the zeroed bytes provide the terminator.
WmaFileInfo InfoFor(const std::string& path) {
  WmaFileInfo info;
  std::memset(&info, 0xAB, sizeof info);
  std::memset(info.path, 0, sizeof info.path);
  std::memcpy(info.path, path.data(), path.size());
  return info;
}

// The bytes after a text field's terminator are the character '0'.
void ExpectFilledWithZeroCharacters(const char* field, size_t size) {
  // strnlen stops at the field's end, and the ASSERT requires a terminator inside the field before
  // the remaining bytes are checked.
  const size_t length = strnlen(field, size);
  ASSERT_LT(length, size);
  for (size_t i = length + 1; i < size; ++i) ASSERT_EQ(field[i], '0') << "byte " << i;
}

// Pins the 2328-byte record to the header's offsets; reserved0 fills offset 4 and reserved1 fills
// offset 2324.
TEST(WmaFileInfo, RecordLayout) {
  EXPECT_EQ(sizeof(WmaFileInfo), 2328u);
  EXPECT_EQ(offsetof(WmaFileInfo, bitrate), 0u);
  EXPECT_EQ(offsetof(WmaFileInfo, duration), 8u);
  EXPECT_EQ(offsetof(WmaFileInfo, codecName), 16u);
  EXPECT_EQ(offsetof(WmaFileInfo, path), 1040u);
  EXPECT_EQ(offsetof(WmaFileInfo, codecDescription), 1300u);
  EXPECT_EQ(offsetof(WmaFileInfo, reserved1), 2324u);
}

struct InfoCase {
  ToneSpec spec;
  const char* codecName;
};

void PrintTo(const InfoCase& c, std::ostream* out) { wmatest::PrintTo(c.spec, out); }

class WmaFileInfoAgreesWithProbe : public ::testing::TestWithParam<InfoCase> {};

TEST_P(WmaFileInfoAgreesWithProbe, BitrateDurationAndCodec) {
  TempDir dir;
  const std::string path = dir.file("tone.wma");
  wmatest::MakeWma(path, GetParam().spec);
  WmaFileInfo info = InfoFor(path);
  // reserved0 still holds the 0xAB pattern and must be unchanged after the call.
  const uint32_t untouched = info.reserved0;

  ASSERT_EQ(GetFileInfo(&info), WMA_OK);
  // The bitrate must equal ffprobe's stream bit_rate exactly, and the duration must be within 1 ms
  // of ffprobe's seconds times 1000.
  EXPECT_EQ(info.bitrate, std::stoul(Probe(path, "stream=bit_rate")));
  const double seconds = std::stod(Probe(path, "format=duration"));
  EXPECT_NEAR(static_cast<double>(info.duration), seconds * 1000.0, 1.0);
  EXPECT_STREQ(info.codecName, GetParam().codecName);
  ExpectFilledWithZeroCharacters(info.codecName, sizeof info.codecName);
  // Files made by ffmpeg carry no codec description: an empty text, not a failure.
  EXPECT_STREQ(info.codecDescription, "");
  ExpectFilledWithZeroCharacters(info.codecDescription, sizeof info.codecDescription);
  EXPECT_EQ(std::string(info.path), path);
  EXPECT_EQ(info.reserved0, untouched);
}

// The expected names: "Windows Media Audio V8" for wmav2 files and "wmav1" for wmav1 files, in
// mono and stereo.
INSTANTIATE_TEST_SUITE_P(
    Files, WmaFileInfoAgreesWithProbe,
    ::testing::Values(InfoCase{ToneSpec{"wmav2", 2, 128, 3.0, 1000, 44100, true}, "Windows Media Audio V8"},
                      InfoCase{ToneSpec{"wmav2", 1, 64, 2.0, 1000, 44100, false}, "Windows Media Audio V8"},
                      InfoCase{ToneSpec{"wmav1", 2, 128, 3.0, 1000, 44100, true}, "wmav1"},
                      InfoCase{ToneSpec{"wmav1", 1, 32, 1.5, 440, 22050, false}, "wmav1"}),
    [](const ::testing::TestParamInfo<InfoCase>& p) { return wmatest::Name(p.param.spec); });

// Offset of the first occurrence of `needle` in `bytes`, or npos.
size_t Find(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& needle) {
  // A linear search. The loop bound keeps the memcmp inside bytes, and a buffer shorter than the
  // needle gives npos at once.
  for (size_t i = 0; i + needle.size() <= bytes.size(); ++i) {
    if (std::memcmp(bytes.data() + i, needle.data(), needle.size()) == 0) return i;
  }
  return std::string::npos;
}

const std::vector<uint8_t> kCodecListGuid = {0x40, 0x52, 0xD1, 0x86, 0x1D, 0x31, 0xD0, 0x11,
                                             0xA3, 0xA4, 0x00, 0xA0, 0xC9, 0x03, 0x48, 0xF6};
const std::vector<uint8_t> kFilePropertiesGuid = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                                  0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};

TEST(WmaFileInfo, FileWithoutPropertiesReportsZeroBitrateAndDuration) {
  TempDir dir;
  const std::string path = dir.file("noprops.wma");
  wmatest::MakeWma(path, ToneSpec{});
  std::vector<uint8_t> bytes = arltest::ReadBytes(path);
  const size_t at = Find(bytes, kFilePropertiesGuid);
  ASSERT_NE(at, std::string::npos);
  // Flipping the first byte of the GUID leaves the object unrecognised. The call must still
  // succeed, with bitrate and duration 0 and the codec name still read.
  bytes[at] ^= 0xFF;  // the object becomes an unknown one
  arltest::WriteBytes(path, bytes);

  WmaFileInfo info = InfoFor(path);
  ASSERT_EQ(GetFileInfo(&info), WMA_OK);
  EXPECT_EQ(info.bitrate, 0u);
  EXPECT_EQ(info.duration, 0u);
  EXPECT_STREQ(info.codecName, "Windows Media Audio V8");
}

TEST(WmaFileInfo, EmptyCodecNameFails) {
  TempDir dir;
  const std::string path = dir.file("noname.wma");
  wmatest::MakeWma(path, ToneSpec{});
  std::vector<uint8_t> bytes = arltest::ReadBytes(path);
  const size_t at = Find(bytes, kCodecListGuid);
  ASSERT_NE(at, std::string::npos);
  // Object header (24), reserved GUID (16), count (4), type (2), name length (2), then the name.
  const size_t name = at + 24 + 16 + 4 + 2 + 2;
  // Zeroing the first two bytes makes the name's first UTF-16 character a terminator. That gives
  // an empty name, which must fail with 7.
  bytes[name] = 0;
  bytes[name + 1] = 0;
  arltest::WriteBytes(path, bytes);
  WmaFileInfo info = InfoFor(path);
  EXPECT_EQ(GetFileInfo(&info), WMA_ERR_FILE_INFO);
}

TEST(WmaFileInfo, RefusedFiles) {
  TempDir dir;
  const std::string wma = dir.file("tone.wma");
  wmatest::MakeWma(wma, ToneSpec{});
  const std::string wav = dir.file("tone.wav");
  wmatest::RunTool("ffmpeg -nostdin -v error -f lavfi -i sine=duration=1 " + wmatest::ShellQuote(wav));
  const std::string empty = dir.file("empty.wma");
  arltest::WriteBytes(empty, {});
  std::vector<uint8_t> head = arltest::ReadBytes(wma);
  head.resize(100);
  const std::string truncated = dir.file("truncated.wma");
  arltest::WriteBytes(truncated, head);

  // The path "httpfile.wma" is refused like the network addresses, because only its prefix is
  // checked. The list also covers a WAV file, an empty file, a 100-byte head of a WMA file, a
  // directory and an empty path.
  for (const std::string& path :
       {dir.file("missing.wma"), std::string("http://127.0.0.1/tone.wma"), std::string("HTTPS://example/x.wma"),
        std::string("httpfile.wma"), wav, empty, truncated, dir.path().string(), std::string()}) {
    WmaFileInfo info = InfoFor(path);
    EXPECT_EQ(GetFileInfo(&info), WMA_ERR_FILE_INFO) << path;
  }
  // A path that fills its whole field without a terminator is not read past the field.
  WmaFileInfo info = InfoFor("");
  // Fills all 260 path bytes with 'a' and leaves no terminator.
  std::memset(info.path, 'a', sizeof info.path);
  EXPECT_EQ(GetFileInfo(&info), WMA_ERR_FILE_INFO);
  // A null record also gives 7.
  EXPECT_EQ(GetFileInfo(nullptr), WMA_ERR_FILE_INFO);
}

}  // namespace
