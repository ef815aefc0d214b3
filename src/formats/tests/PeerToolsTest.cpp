// Interoperability with sox, ffprobe and ffmpeg: files we write are read correctly by them, and
// files they write are read correctly by us. Each test is skipped when its tool is absent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ID3v2.h"
#include "WaveBytes.h"
#include "WaveFile.h"

using namespace arl;
using namespace formatstest;

namespace {

bool HaveTool(const char* tool) {
  // command -v exits with 0 only when the tool is found; all of its output is discarded.
  const std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Wraps s in single quotes for the shell. Each embedded quote becomes '\'' (close, escaped quote,
// reopen), so it's turns into 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a command and returns its standard output; `ok` tells whether it exited with 0.
Bytes RunTool(const std::string& cmd, bool& ok) {
  Bytes out;
  // Only standard output is captured; standard error passes through unless the command redirects
  // it.
  std::FILE* p = ::popen(cmd.c_str(), "r");
  ok = false;
  // If popen fails, ok stays false and the result is empty.
  if (!p) return out;
  uint8_t buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.insert(out.end(), buf, buf + n);
  // pclose returns the wait status, which is 0 only when the command exited with 0.
  ok = ::pclose(p) == 0;
  return out;
}

std::string RunText(const std::string& cmd) {
  bool ok = false;
  const Bytes b = RunTool(cmd, ok);
  // A non-zero exit fails the current test, but the output is still returned.
  EXPECT_TRUE(ok) << cmd;
  std::string s(b.begin(), b.end());
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// Left then right sample for each frame, 4 bytes per frame. The two channels use different
// amplitudes and rates, so a swapped pair changes the bytes.
Bytes Sine16Stereo(uint32_t frames) {
  Bytes b;
  for (uint32_t i = 0; i < frames; ++i) {
    const auto l = static_cast<int16_t>(std::lround(12000 * std::sin(i * 0.05)));
    const auto r = static_cast<int16_t>(std::lround(-8000 * std::sin(i * 0.013)));
    arltest::PutU16(b, static_cast<uint16_t>(l));
    arltest::PutU16(b, static_cast<uint16_t>(r));
  }
  return b;
}

// Data goes in pieces of at most kWaveBlockBytes, with the last one shorter. A failed piece
// returns false; otherwise the result of FinishWaveFile is returned.
bool WriteWave(const std::string& path, uint32_t rate, uint16_t bits, uint16_t channels, const Bytes& data) {
  WaveWriteHandle h = CreateWaveFile(path, rate, bits, channels);
  if (!h) return false;
  for (std::size_t at = 0; at < data.size(); at += kWaveBlockBytes) {
    const auto n = static_cast<uint32_t>(std::min<std::size_t>(kWaveBlockBytes, data.size() - at));
    if (!WriteWaveData(h, data.data() + at, n)) return false;
  }
  return FinishWaveFile(h);
}

// Reads the data chunk block by block, advancing by the bytes actually returned. A read error ends
// the loop, and what was read so far is returned.
Bytes ReadSamples(const std::string& path, WaveFormat& format) {
  WaveReader r;
  EXPECT_EQ(OpenWaveForReading(path, r), kWaveOk) << path;
  Bytes out;
  format = r.format;
  std::vector<uint8_t> block(kWaveBlockBytes);
  for (uint32_t at = 0; at < r.dataSize;) {
    uint32_t got = 0;
    if (ReadWaveData(r, at, std::min<uint32_t>(kWaveBlockBytes, r.dataSize - at), got, block.data()) != kWaveOk) break;
    out.insert(out.end(), block.begin(), block.begin() + got);
    at += got;
  }
  CloseWaveReader(r);
  return out;
}

}  // namespace

TEST(PeerTools, OurWaveIsReadBySoxAndFfprobe) {
  if (!HaveTool("sox") || !HaveTool("ffprobe")) GTEST_SKIP() << "sox or ffprobe not installed";
  arltest::TempDir dir;
  struct Case {
    const char* name;
    uint32_t rate;
    uint16_t bits, channels;
    Bytes data;
    const char* soxType;
    const char* codec;
  };
  const std::vector<Case> cases = {
      {"s16.wav", 44100, 16, 2, Sine16Stereo(100000), "s16", "pcm_s16le"},
      {"u8odd.wav", 8000, 8, 1, Ramp(1001), "u8", "pcm_u8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir.file(c.name);
    ASSERT_TRUE(WriteWave(path, c.rate, c.bits, c.channels, c.data));
    // Frames = bytes / (channels * bits / 8). For the stereo file that is 400000 / 4 = 100000; for
    // the 8-bit mono file it is 1001 / 1 = 1001, an odd data size.
    const uint32_t frames = static_cast<uint32_t>(c.data.size() / (c.channels * c.bits / 8));
    EXPECT_EQ(RunText("sox --i -r " + Quote(path)), std::to_string(c.rate));
    EXPECT_EQ(RunText("sox --i -c " + Quote(path)), std::to_string(c.channels));
    // sox reports the sample count per channel, which equals the frame count.
    EXPECT_EQ(RunText("sox --i -s " + Quote(path)), std::to_string(frames));
    bool ok = false;
    // sox converts back to raw samples of the given type on standard output, and these must equal
    // the bytes written.
    const Bytes raw = RunTool("sox " + Quote(path) + " -t " + c.soxType + " - 2>/dev/null", ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(raw, c.data);
    // duration_ts counts samples per channel, so it too equals the frame count.
    EXPECT_EQ(RunText("ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate,channels,"
                      "duration_ts -of csv=p=0 " + Quote(path)),
              std::string(c.codec) + "," + std::to_string(c.rate) + "," + std::to_string(c.channels) + "," +
                  std::to_string(frames));
  }
}

TEST(PeerTools, FfmpegWaveWithListChunkIsReadByUs) {
  if (!HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
  arltest::TempDir dir;
  const auto path = dir.file("ff.wav");
  // The title metadata makes ffmpeg write a LIST chunk, which the checks below expect between "fmt
  // " and the data.
  RunText("ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i sine=frequency=440:sample_rate=22050:duration=3 "
          "-ac 2 -c:a pcm_s16le -metadata title=x -y " + Quote(path));
  const Bytes file = arltest::ReadBytes(path);
  const auto chunks = ListChunks(file);
  ASSERT_GE(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].first, "fmt ");
  EXPECT_EQ(chunks[1].first, "LIST");  // the layout this test is about
  WaveFormat f;
  const Bytes ours = ReadSamples(path, f);
  EXPECT_EQ(f, WaveFormat::Pcm(22050, 16, 2));
  bool ok = false;
  const Bytes theirs = RunTool("ffmpeg -nostdin -hide_banner -loglevel error -i " + Quote(path) + " -f s16le -", ok);
  EXPECT_TRUE(ok);
  // 3 seconds at 22050 Hz, with 2 channels of 2 bytes each: 22050 * 3 * 4 = 264600 bytes.
  EXPECT_EQ(ours.size(), 22050u * 3 * 4);
  EXPECT_EQ(ours, theirs);
  uint32_t frames = 0;
  // GetWaveFileInfo is expected to return 0 and the frame count, which is the byte count divided
  // by 4.
  EXPECT_EQ(GetWaveFileInfo(path, &frames, nullptr), 0);
  EXPECT_EQ(frames, 22050u * 3);
}

TEST(PeerTools, SoxWaveWithSixteenByteFmtIsReadByUs) {
  if (!HaveTool("sox")) GTEST_SKIP() << "sox not installed";
  arltest::TempDir dir;
  const auto path = dir.file("sox.wav");
  // 0.5001 seconds instead of 0.5 makes the sample count just over 4000; the test below requires
  // it to be odd.
  RunText("sox -n -r 8000 -c 1 -b 8 " + Quote(path) + " synth 0.5001 sine 440");
  const Bytes file = arltest::ReadBytes(path);
  // Offset 16 holds the size of the first chunk after the 12-byte RIFF header. A value of 16 means
  // a format block without cbSize, which must then read as 0.
  ASSERT_EQ(arltest::GetU32(file, 16), 16u);
  WaveFormat f;
  const Bytes ours = ReadSamples(path, f);
  EXPECT_EQ(f, WaveFormat::Pcm(8000, 8, 1));
  EXPECT_EQ(f.cbSize, 0);
  bool ok = false;
  const Bytes theirs = RunTool("sox " + Quote(path) + " -t u8 - 2>/dev/null", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(ours, theirs);
  EXPECT_EQ(ours.size() % 2, 1u);  // odd count: the pad byte rule matters
  WaveDisplayHeader h;
  ASSERT_EQ(ReadWaveDisplayHeader(path, h), 0);
  // 8-bit mono has one byte per frame, so the frame count equals the byte count.
  EXPECT_EQ(h.totalFrames, ours.size());
}

TEST(PeerTools, OurTagsAreReadByFfprobe) {
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe")) GTEST_SKIP() << "ffmpeg or ffprobe not installed";
  arltest::TempDir dir;
  TID3v2 t;
  t.SetTitle("Our Title");
  t.SetArtist("Our Artist");
  t.SetAlbum("Our Album");
  t.SetTrack(7);
  t.SetYear("1998");
  t.SetGenre("Jazz");
  t.SetComment("Our comment");
  t.SetComposer("Our Composer");
  const std::string query = "ffprobe -v error -show_entries format_tags=title,artist,album,track,genre,composer "
                            "-of default=nw=1 ";
  const std::string expected =
      "TAG:title=Our Title\nTAG:artist=Our Artist\nTAG:album=Our Album\nTAG:track=7\nTAG:genre=Jazz\n"
      "TAG:composer=Our Composer";

  const auto mp3 = dir.file("a.mp3");
  // -id3v2_version 0 makes ffmpeg write no ID3v2 tag, so the tag saved next is the only one.
  RunText("ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i sine=duration=0.5 -id3v2_version 0 -y " + Quote(mp3));
  ASSERT_TRUE(TID3v2(t).SaveToFile(mp3));
  // ffprobe prints the tags in its own order; compare as sorted lines.
  auto sorted = [](std::string s) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at <= s.size()) {
      const auto nl = s.find('\n', at);
      lines.push_back(s.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
      if (nl == std::string::npos) break;
      at = nl + 1;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  };
  // The year is set but not part of the query.
  EXPECT_EQ(sorted(RunText(query + Quote(mp3))), sorted(expected));
  EXPECT_EQ(RunText("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 " + Quote(mp3)), "mp3");

  const auto wav = dir.file("a.wav");
  ASSERT_TRUE(WriteWave(wav, 44100, 16, 2, Sine16Stereo(4410)));
  // The tag goes into the wave file as a chunk. ffprobe must read the same tags, and sox must
  // still count 4410 frames.
  ASSERT_EQ(WriteId3Chunk(wav, BuildId3ChunkData(t)), 0);
  EXPECT_EQ(sorted(RunText(query + Quote(wav))), sorted(expected));
  EXPECT_EQ(RunText("sox --i -s " + Quote(wav)), "4410");
}

TEST(PeerTools, FfmpegTagsAreReadByUs) {
  if (!HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
  arltest::TempDir dir;
  const auto in = dir.file("in.wav");
  const auto mp3 = dir.file("out.mp3");
  ASSERT_TRUE(WriteWave(in, 44100, 16, 2, Sine16Stereo(44100)));
  // The track "5/9" is expected to read as 5, and date as the year.
  RunText("ffmpeg -nostdin -hide_banner -loglevel error -i " + Quote(in) +
          " -metadata title='Their Title' -metadata artist=Them -metadata album='Their Album' -metadata track=5/9"
          " -metadata date=2003 -metadata genre=Rock -metadata composer=Comp -id3v2_version 3 -y " + Quote(mp3));
  TID3v2 t;
  ASSERT_TRUE(t.ReadFromFile(mp3));
  EXPECT_TRUE(t.Exists);
  EXPECT_EQ(t.VersionID, 3);
  EXPECT_EQ(t.Title, "Their Title");
  EXPECT_EQ(t.Artist, "Them");
  EXPECT_EQ(t.Album, "Their Album");
  EXPECT_EQ(t.Track, 5);
  EXPECT_EQ(t.Year, "2003");
  EXPECT_EQ(t.Genre, "Rock");
  EXPECT_EQ(t.Composer, "Comp");
  // Our save into their tag keeps the audio intact (ffmpeg still decodes the same samples).
  bool ok = false;
  // Decoding before and after the save must give the same samples, so only the tag changed.
  const Bytes before = RunTool("ffmpeg -nostdin -loglevel error -i " + Quote(mp3) + " -f s16le -", ok);
  ASSERT_TRUE(ok);
  t.SetTitle("Changed");
  ASSERT_TRUE(t.SaveToFile(mp3));
  const Bytes after = RunTool("ffmpeg -nostdin -loglevel error -i " + Quote(mp3) + " -f s16le -", ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(before, after);
  EXPECT_EQ(RunText("ffprobe -v error -show_entries format_tags=title -of default=nw=1:nk=1 " + Quote(mp3)), "Changed");
}

// Tags written by the peers in every text encoding they use are read as the texts they hold:
// ffmpeg (ID3v2.4 UTF-8 and ID3v2.3 UTF-16), lame (UTF-16 with --id3v2-utf16) and id3v2.
TEST(PeerTools, PeerTagsInEveryEncodingAreReadByUs) {
  if (!HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
  arltest::TempDir dir;
  const auto in = dir.file("in.wav");
  ASSERT_TRUE(WriteWave(in, 44100, 16, 2, Sine16Stereo(44100)));
  const std::string title = "\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0 \xE6\x97\xA5\xE6\x9C\xAC";
  const std::string artist = "Bj\xC3\xB6rk";
  // ffmpeg writes both versions; the version read must match the one requested.
  for (const int version : {3, 4}) {
    SCOPED_TRACE(version);
    const auto mp3 = dir.file("ff" + std::to_string(version) + ".mp3");
    RunText("ffmpeg -nostdin -hide_banner -loglevel error -i " + Quote(in) + " -metadata title=" + Quote(title) +
            " -metadata artist=" + Quote(artist) + " -id3v2_version " + std::to_string(version) + " -y " + Quote(mp3));
    TID3v2 t;
    ASSERT_TRUE(t.ReadFromFile(mp3));
    EXPECT_EQ(t.VersionID, version);
    EXPECT_EQ(t.Title, title);
    EXPECT_EQ(t.Artist, artist);
  }
  // lame and id3v2 are optional. Their checks run only when installed, while the test skips only
  // when ffmpeg is missing.
  if (HaveTool("lame")) {
    const auto mp3 = dir.file("lame.mp3");
    RunText("lame --quiet --id3v2-only --id3v2-utf16 --tt " + Quote(title) + " --ta " + Quote(artist) + " " + Quote(in) +
            " " + Quote(mp3));
    TID3v2 t;
    ASSERT_TRUE(t.ReadFromFile(mp3));
    EXPECT_EQ(t.Title, title);
    EXPECT_EQ(t.Artist, artist);
  }
  if (HaveTool("id3v2")) {
    const auto mp3 = dir.file("id3v2.mp3");
    // A fresh file with no ID3v2 tag, so the tag id3v2 writes is the only one.
    RunText("ffmpeg -nostdin -hide_banner -loglevel error -i " + Quote(in) + " -id3v2_version 0 -y " + Quote(mp3));
    RunText("id3v2 --id3v2-only -t " + Quote("Caf\xC3\xA9") + " -a " + Quote(artist) + " -c " + Quote("Gr\xC3\xBC\xC3\x9F") + " " +
            Quote(mp3));
    TID3v2 t;
    ASSERT_TRUE(t.ReadFromFile(mp3));
    EXPECT_EQ(t.Title, "Caf\xC3\xA9");
    EXPECT_EQ(t.Artist, artist);
    EXPECT_EQ(t.Comment, "Gr\xC3\xBC\xC3\x9F");
  }
}

// A text beyond Latin-1 is written as UTF-16 with a byte-order mark, which the peers read; a
// Latin-1 text keeps its exact ISO-8859-1 bytes.
TEST(PeerTools, OurUnicodeTagsAreReadByFfprobe) {
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe")) GTEST_SKIP() << "ffmpeg or ffprobe not installed";
  arltest::TempDir dir;
  const auto mp3 = dir.file("a.mp3");
  RunText("ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i sine=duration=0.5 -id3v2_version 0 -y " + Quote(mp3));
  const std::string title = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x8E\xB5";
  TID3v2 t;
  t.SetTitle(title);
  t.SetArtist("Bj\xC3\xB6rk");
  t.SetComment("\xE2\x82\xAC 5");
  ASSERT_TRUE(t.SaveToFile(mp3));
  EXPECT_EQ(RunText("ffprobe -v error -show_entries format_tags=title -of default=nw=1:nk=1 " + Quote(mp3)), title);
  EXPECT_EQ(RunText("ffprobe -v error -show_entries format_tags=artist -of default=nw=1:nk=1 " + Quote(mp3)),
            "Bj\xC3\xB6rk");
  const Bytes bytes = arltest::ReadBytes(mp3);
  ASSERT_GT(bytes.size(), 40u);
  EXPECT_EQ(bytes[3], 3);  // ID3v2.3
  const std::string all(bytes.begin(), bytes.end());
  // TPE1 in ISO-8859-1: encoding 0 and the byte 0xF6.
  EXPECT_NE(all.find(std::string("TPE1\0\0\0\x06\0\0\0Bj\xF6rk", 16)), std::string::npos);
  // TIT2 in UTF-16 with its byte-order mark.
  EXPECT_NE(all.find(std::string("TIT2\0\0\0\x0F\0\0\x01\xFF\xFE\xE5\x65", 15)), std::string::npos);
  TID3v2 back;
  ASSERT_TRUE(back.ReadFromFile(mp3));
  // Reading back converts the UTF-16 title and the comment to the same UTF-8 texts that were set.
  EXPECT_EQ(back.Title, title);
  EXPECT_EQ(back.Comment, "\xE2\x82\xAC 5");
}

