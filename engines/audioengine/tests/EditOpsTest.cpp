// The edit operations against results computed here from the source bytes, for every format.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include "AudioEngine.h"
#include "AudioTestSupport.h"
#include "EngineCodes.h"
#include "TestSupport.h"
#include "WaveIo.h"

using namespace arl::engine;
using audiotest::Pcm;

namespace {

struct Format {
  uint16_t bits;
  uint16_t channels;
};
const Format kFormats[] = {{8, 1}, {8, 2}, {16, 1}, {16, 2}};

std::string Name(const Format& f) { return std::to_string(f.bits) + "bit/" + std::to_string(f.channels) + "ch"; }

// Runs an operation to its end and returns its exit reason (or the immediate code).
int RunOp(const std::function<int(EditHandle*)>& start) {
  EditHandle handle = 0;
  const int code = start(&handle);
  if (code != kOk) return code;
  while (AudioEditProcessIsOver(handle) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const int reason = AudioEditGetReasonForProcessExit(handle);
  AudioEditCloseHandle(&handle);
  EXPECT_EQ(handle, 0u);
  return reason;
}

std::vector<uint8_t> Slice(const Pcm& p, uint32_t from, uint32_t to) {
  return {p.data.begin() + std::ptrdiff_t{from} * p.align(), p.data.begin() + std::ptrdiff_t{to} * p.align()};
}
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The data bytes of a result, after checking its format is the source's.
std::vector<uint8_t> Result(const std::string& path, const Pcm& format) {
  Pcm out;
  EXPECT_TRUE(audiotest::ReadWave(path, out)) << path;
  EXPECT_EQ(out.bits, format.bits);
  EXPECT_EQ(out.channels, format.channels);
  EXPECT_EQ(out.rate, format.rate);
  return out.data;
}

class EditOps : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SetTempPath(dir.path().c_str()), kOk); }
  void TearDown() override { AudioEngineShutdown(); }
  std::string F(const std::string& name) { return dir.file(name); }
  // Files left in the folder apart from `keep`.
  std::vector<std::string> Leftovers(const std::vector<std::string>& keep) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = e.path().filename().string();
      if (std::find(keep.begin(), keep.end(), name) == keep.end()) found.push_back(name);
    }
    return found;
  }
  arltest::TempDir dir;
};

TEST_F(EditOps, EveryOperationIsExactInEveryFormat) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(Name(f));
    const Pcm src = audiotest::Noise(22050, f.bits, f.channels, 10007, f.bits * 10u + f.channels);
    const std::string in = F("in.wav");
    audiotest::WriteWave(in, src);
    const auto original = arltest::ReadBytes(in);
    const uint32_t lo = 1234, hi = 5678, n = src.frames();
    const char* inC = in.c_str();

    // Cut: output without the range, the clipboard holds the range (pasted into an empty file).
    ASSERT_EQ(RunOp([&](EditHandle* h) { return AudioCut(inC, hi, lo, 1, h, 0, F("cut.wav").c_str()); }), kOk);
    EXPECT_EQ(Result(F("cut.wav"), src), Cat({Slice(src, 0, lo), Slice(src, hi, n)}));
    EXPECT_NE(AudioEditCanPaste(), 0);
    Pcm empty{src.rate, src.bits, src.channels, {}};
    audiotest::WriteWave(F("empty.wav"), empty);
    ASSERT_EQ(RunOp([&](EditHandle* h) { return AudioPasteEx(F("empty.wav").c_str(), 0, 1, h, 0, nullptr, nullptr); }),
              kOk);
    EXPECT_EQ(Result(F("empty.wav"), src), Slice(src, lo, hi));

    // Cut to a file and copy to a file.
    ASSERT_EQ(RunOp([&](EditHandle* h) {
                return AudioCutInFile(inC, lo, hi, 1, h, 0, F("clip1.wav").c_str(), F("cut2.wav").c_str());
              }),
              kOk);
    EXPECT_EQ(Result(F("clip1.wav"), src), Slice(src, lo, hi));
    EXPECT_EQ(Result(F("cut2.wav"), src), Cat({Slice(src, 0, lo), Slice(src, hi, n)}));
    ASSERT_EQ(RunOp([&](EditHandle* h) { return AudioCopyInFile(inC, 0, 77, 1, h, 0, F("clip2.wav").c_str()); }), kOk);
    EXPECT_EQ(Result(F("clip2.wav"), src), Slice(src, 0, 77));

    // Copy to the clipboard, paste it at the end and at a position into a new output.
    ASSERT_EQ(RunOp([&](EditHandle* h) { return AudioCopy(inC, 10, 20, 1, h, 0); }), kOk);
    ASSERT_EQ(RunOp([&](EditHandle* h) { return AudioPasteEx(inC, n, 1, h, 0, "", F("pend.wav").c_str()); }), kOk);
    EXPECT_EQ(Result(F("pend.wav"), src), Cat({src.data, Slice(src, 10, 20)}));
    ASSERT_EQ(RunOp([&](EditHandle* h) {
                return AudioPasteEx(inC, 100, 1, h, 0, F("clip1.wav").c_str(), F("paste.wav").c_str());
              }),
              kOk);
    EXPECT_EQ(Result(F("paste.wav"), src), Cat({Slice(src, 0, 100), Slice(src, lo, hi), Slice(src, 100, n)}));

    // Clear and crop.
    ASSERT_EQ(RunOp([&](EditHandle* h) { return AudioClear(inC, lo, hi, 1, h, 0, F("clear.wav").c_str()); }), kOk);
    EXPECT_EQ(Result(F("clear.wav"), src), Cat({Slice(src, 0, lo), Slice(src, hi, n)}));
    ASSERT_EQ(RunOp([&](EditHandle* h) { return AudioCrop(inC, lo, hi, 1, h, 0, F("crop.wav").c_str()); }), kOk);
    EXPECT_EQ(Result(F("crop.wav"), src), Slice(src, lo, hi));

    // Mute: left, right, both (a mono file always whole).
    for (int option : {1, 2, 3}) {
      SCOPED_TRACE(option);
      ASSERT_EQ(RunOp([&](EditHandle* h) { return AudioEditMute(inC, lo, hi, 1, h, 0, option, F("mute.wav").c_str()); }),
                kOk);
      Pcm expected = src;
      const uint32_t width = f.bits / 8u;
      for (uint32_t fr = lo; fr < hi; ++fr) {
        for (uint32_t c = 0; c < f.channels; ++c) {
          if (f.channels == 2 && option != 3 && static_cast<int>(c) != option - 1) continue;
          for (uint32_t b = 0; b < width; ++b) expected.data[fr * src.align() + c * width + b] = f.bits == 8 ? 0x80 : 0;
        }
      }
      EXPECT_EQ(Result(F("mute.wav"), src), expected.data);
    }

    // Insert 100 ms of silence at a position.
    ASSERT_EQ(RunOp([&](EditHandle* h) { return AudioInsertSilence(inC, 300, 1, h, 0, 100, F("ins.wav").c_str()); }),
              kOk);
    std::vector<uint8_t> silence(std::size_t{2205} * src.align(), f.bits == 8 ? 0x80 : 0);
    EXPECT_EQ(Result(F("ins.wav"), src), Cat({Slice(src, 0, 300), silence, Slice(src, 300, n)}));

    // The worked file never changed, and nothing else was left behind.
    EXPECT_EQ(arltest::ReadBytes(in), original);
  }
}

TEST_F(EditOps, PasteAndClearWithoutOutputEditTheFileItself) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(Name(f));
    const Pcm src = audiotest::Noise(8000, f.bits, f.channels, 3001, 7);
    const Pcm clip = audiotest::Noise(8000, f.bits, f.channels, 501, 8);
    audiotest::WriteWave(F("w.wav"), src);
    audiotest::WriteWave(F("c.wav"), clip);
    ASSERT_EQ(RunOp([&](EditHandle* h) { return AudioPasteEx(F("w.wav").c_str(), 1000, 1, h, 0, F("c.wav").c_str(), nullptr); }),
              kOk);
    EXPECT_EQ(Result(F("w.wav"), src), Cat({Slice(src, 0, 1000), clip.data, Slice(src, 1000, 3001)}));
    ASSERT_EQ(RunOp([&](EditHandle* h) { return AudioClear(F("w.wav").c_str(), 1000, 1501, 1, h, 0, nullptr); }), kOk);
    EXPECT_EQ(Result(F("w.wav"), src), src.data);
    EXPECT_EQ(Leftovers({"w.wav", "c.wav"}), std::vector<std::string>{});
  }
}

// A file whose header claims `dataBytes` of 16-bit stereo at 44.1 kHz, made sparse: the sizes
// are real to every reader while the disk holds almost nothing.
void WriteSparseWave(const std::string& path, uint32_t dataBytes) {
  Pcm head{44100, 16, 2, {}};
  std::vector<uint8_t> bytes = audiotest::WaveBytes(head);
  const size_t header = bytes.size();
  const uint32_t riff = static_cast<uint32_t>(header - 8 + dataBytes);
  for (int i = 0; i < 4; ++i) {
    bytes[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(riff >> (8 * i));
    bytes[header - 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(dataBytes >> (8 * i));
  }
  arltest::WriteBytes(path, bytes);
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(header + dataBytes)), 0);
}

// Nothing may make a file larger than its 32-bit sizes can say: the operation is refused with
// its own code at once and the file, the clipboard and the folder stay as they were.
TEST_F(EditOps, ResultsBeyondTheWaveSizesAreRefusedAndChangeNothing) {
  // A real 4 GB case on a sparse file: an hour short of the limit plus a one-second clip.
  const uint32_t nearLimit = 0xFFFFFFFFu - 64 - 44100u * 4 / 2;
  WriteSparseWave(F("big.wav"), nearLimit / 4 * 4);
  audiotest::WriteWave(F("second.wav"), audiotest::Noise(44100, 16, 2, 44100, 3));
  const uintmax_t bigSize = std::filesystem::file_size(F("big.wav"));
  EXPECT_EQ(RunOp([&](EditHandle* h) { return AudioPasteEx(F("big.wav").c_str(), 0, 1, h, 0, F("second.wav").c_str(), nullptr); }),
            kFileTooLarge);
  EXPECT_EQ(RunOp([&](EditHandle* h) { return AudioInsertSilence(F("big.wav").c_str(), 0, 1, h, 0, 1000, F("out.wav").c_str()); }),
            kFileTooLarge);
  EXPECT_EQ(std::filesystem::file_size(F("big.wav")), bigSize);
  // A result that fits is still made: half a second of silence.
  ASSERT_EQ(RunOp([&](EditHandle* h) { return AudioInsertSilence(F("second.wav").c_str(), 0, 1, h, 0, 500, F("out.wav").c_str()); }),
            kOk);
  std::filesystem::remove(F("out.wav"));
  EXPECT_EQ(Leftovers({"big.wav", "second.wav"}), std::vector<std::string>{});
  std::filesystem::remove(F("big.wav"));

  // The same rule at a lowered limit, for every growing operation.
  const Pcm src = audiotest::Noise(8000, 8, 1, 3000, 5);
  const Pcm clip = audiotest::Noise(8000, 8, 1, 1001, 6);
  audiotest::WriteWave(F("w.wav"), src);
  audiotest::WriteWave(F("c.wav"), clip);
  const std::vector<uint8_t> before = arltest::ReadBytes(F("w.wav"));
  SetWaveDataLimit(4000);
  EXPECT_EQ(RunOp([&](EditHandle* h) { return AudioPasteEx(F("w.wav").c_str(), 10, 1, h, 0, F("c.wav").c_str(), nullptr); }),
            kFileTooLarge);
  EXPECT_EQ(RunOp([&](EditHandle* h) { return AudioPasteEx(F("w.wav").c_str(), 10, 1, h, 0, F("c.wav").c_str(), F("o.wav").c_str()); }),
            kFileTooLarge);
  EXPECT_EQ(RunOp([&](EditHandle* h) { return AudioInsertSilence(F("w.wav").c_str(), 0, 1, h, 0, 126, F("o.wav").c_str()); }),
            kFileTooLarge);
  EXPECT_EQ(RunOp([&](EditHandle* h) { return AudioChangeFormat(F("w.wav").c_str(), 8000, 16, 1, h, 0, F("o.wav").c_str()); }),
            kFileTooLarge);
  // Up to the limit itself is fine: 1000 frames more make exactly 4000 bytes.
  audiotest::WriteWave(F("c1000.wav"), audiotest::Noise(8000, 8, 1, 1000, 6));
  EXPECT_EQ(RunOp([&](EditHandle* h) { return AudioPasteEx(F("w.wav").c_str(), 10, 1, h, 0, F("c1000.wav").c_str(), F("o.wav").c_str()); }),
            kOk);
  SetWaveDataLimit(0);
  EXPECT_EQ(arltest::ReadBytes(F("w.wav")), before);
  EXPECT_EQ(Leftovers({"w.wav", "c.wav", "c1000.wav", "o.wav", "second.wav"}), std::vector<std::string>{});
}

// Files of more than one 32 MB part: the parts are written side by side on several threads,
// and where source and output pages do not line up the bytes go through a buffer. Ranges at
// odd frames put the pieces at different distances from a page boundary.
TEST_F(EditOps, LargeFilesAreCutAndPastedExactly) {
  const uint32_t n = 10000000;  // 40 MB of 16-bit stereo
  const Pcm src = audiotest::Noise(44100, 16, 2, n, 11);
  const std::string in = F("in.wav");
  audiotest::WriteWave(in, src);
  // The data of a result that has the program's 46-byte header (read fast: the files are big).
  auto data = [&](const std::string& path) {
    const auto bytes = arltest::ReadBytes(path);
    return bytes.size() < 46 ? std::vector<uint8_t>{} : std::vector<uint8_t>(bytes.begin() + 46, bytes.end());
  };
  const uint32_t lo = n / 3 + 1, hi = n / 3 + n / 4 + 3;
  ASSERT_EQ(RunOp([&](EditHandle* h) { return AudioCut(in.c_str(), lo, hi, 1, h, 0, F("cut.wav").c_str()); }), kOk);
  EXPECT_TRUE(data(F("cut.wav")) == Cat({Slice(src, 0, lo), Slice(src, hi, n)}));
  const uint32_t at = n / 2 + 5;
  ASSERT_EQ(RunOp([&](EditHandle* h) { return AudioPasteEx(in.c_str(), at, 1, h, 0, nullptr, F("paste.wav").c_str()); }),
            kOk);
  EXPECT_TRUE(data(F("paste.wav")) == Cat({Slice(src, 0, at), Slice(src, lo, hi), Slice(src, at, n)}));
  // A second cut replaces the clipboard; the first clipboard file is gone by the shutdown.
  ASSERT_EQ(RunOp([&](EditHandle* h) { return AudioCut(in.c_str(), 7, 1000, 1, h, 0, F("cut.wav").c_str()); }), kOk);
  AudioEngineShutdown();
  EXPECT_EQ(Leftovers({"in.wav", "cut.wav", "paste.wav"}), std::vector<std::string>{});
}

// An output name may be a name reserved as an empty file or an older file: either way the
// finished result takes its place, exactly, with no hidden partial file left beside it.
TEST_F(EditOps, ResultsReplaceAReservedNameOrAnOlderFile) {
  const Pcm src = audiotest::Noise(11025, 16, 2, 3000, 5);
  const std::string in = F("in.wav");
  audiotest::WriteWave(in, src);
  for (const bool reserved : {true, false}) {
    SCOPED_TRACE(reserved ? "reserved empty name" : "older file");
    const std::string out = F("out.wav");
    arltest::WriteBytes(out, reserved ? std::vector<uint8_t>{} : std::vector<uint8_t>(5000, 9));
    ASSERT_EQ(RunOp([&](EditHandle* h) { return AudioCut(in.c_str(), 1000, 2000, 1, h, 0, out.c_str()); }), kOk);
    EXPECT_EQ(Result(out, src), Cat({Slice(src, 0, 1000), Slice(src, 2000, 3000)}));
  }
  AudioEngineShutdown();
  EXPECT_EQ(Leftovers({"in.wav", "out.wav"}), std::vector<std::string>{});
}

TEST_F(EditOps, TrimSilenceRemovesQuietEndsOfTheRange) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(Name(f));
    Pcm src = audiotest::Noise(11025, f.bits, f.channels, 4000, 3);
    const uint32_t lo = 500, hi = 3000, quietHead = 100, quietTail = 60;
    const uint32_t width = f.bits / 8u;
    auto setFrame = [&](uint32_t fr, int value16) {
      for (uint32_t c = 0; c < f.channels; ++c) {
        uint8_t* at = &src.data[fr * src.align() + c * width];
        if (f.bits == 8) {
          at[0] = static_cast<uint8_t>((value16 >> 8) + 128);
        } else {
          at[0] = static_cast<uint8_t>(value16 & 0xFF);
          at[1] = static_cast<uint8_t>((value16 >> 8) & 0xFF);
        }
      }
    };
    // Threshold 3 = 0.03 % of full scale: |sample| <= 9 counts as silence in 16 bits, only the
    // centre value in 8 bits.
    for (uint32_t i = 0; i < quietHead; ++i) setFrame(lo + i, f.bits == 8 ? 0 : (i % 2 ? 9 : -9));
    for (uint32_t i = 0; i < quietTail; ++i) setFrame(hi - 1 - i, f.bits == 8 ? 0 : 3);
    setFrame(lo + quietHead, 20000);
    setFrame(hi - quietTail - 1, -20000);
    audiotest::WriteWave(F("t.wav"), src);
    ASSERT_EQ(RunOp([&](EditHandle* h) { return AudioEditTrimSilence(F("t.wav").c_str(), lo, hi, 1, h, 0, 3, F("o.wav").c_str()); }),
              kOk);
    EXPECT_EQ(Result(F("o.wav"), src),
              Cat({Slice(src, 0, lo), Slice(src, lo + quietHead, hi - quietTail), Slice(src, hi, src.frames())}));
    // A range that is silent throughout disappears.
    ASSERT_EQ(RunOp([&](EditHandle* h) { return AudioEditTrimSilence(F("t.wav").c_str(), lo, lo + 50, 1, h, 0, 3, F("o2.wav").c_str()); }),
              kOk);
    EXPECT_EQ(Result(F("o2.wav"), src), Cat({Slice(src, 0, lo), Slice(src, lo + 50, src.frames())}));
  }
}

TEST_F(EditOps, ChangeFormatConvertsEveryPair) {
  for (const Format& from : kFormats) {
    const Pcm src = audiotest::Noise(16000, from.bits, from.channels, 1001, 11);
    audiotest::WriteWave(F("s.wav"), src);
    for (const Format& to : kFormats) {
      SCOPED_TRACE(Name(from) + " -> " + Name(to));
      ASSERT_EQ(RunOp([&](EditHandle* h) { return AudioChangeFormat(F("s.wav").c_str(), 16000, to.bits, to.channels, h, 0, F("d.wav").c_str()); }),
                kOk);
      Pcm expected{16000, to.bits, to.channels, {}};
      for (uint32_t fr = 0; fr < src.frames(); ++fr) {
        const int l = audiotest::SampleAt(src, fr, 0);
        const int r = from.channels == 2 ? audiotest::SampleAt(src, fr, 1) : l;
        const int values[2] = {to.channels == 1 ? (from.channels == 2 ? static_cast<int>(std::floor((l + r) / 2.0)) : l) : l, r};
        for (int c = 0; c < to.channels; ++c) {
          const int v = values[c];
          if (to.bits == 8) {
            expected.data.push_back(static_cast<uint8_t>(static_cast<int>(std::floor(v / 256.0)) + 128));
          } else {
            expected.data.push_back(static_cast<uint8_t>(v & 0xFF));
            expected.data.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
          }
        }
      }
      Pcm out;
      ASSERT_TRUE(audiotest::ReadWave(F("d.wav"), out));
      EXPECT_EQ(out.bits, to.bits);
      EXPECT_EQ(out.channels, to.channels);
      EXPECT_EQ(out.data, expected.data);
    }
  }
}

TEST_F(EditOps, RefusalsComeBackAtOnceWithTheirCodes) {
  const Pcm stereo = audiotest::Noise(22050, 16, 2, 1000, 1);
  const Pcm mono = audiotest::Noise(22050, 16, 1, 1000, 2);
  audiotest::WriteWave(F("s.wav"), stereo);
  audiotest::WriteWave(F("m.wav"), mono);
  arltest::WriteBytes(F("junk.wav"), std::vector<uint8_t>(100, 'x'));
  const std::string s = F("s.wav"), out = F("o.wav");
  struct Case {
    const char* what;
    std::function<int(EditHandle*)> start;
    int code;
  };
  const std::vector<Case> cases = {
      {"paste with an empty clipboard", [&](EditHandle* h) { return AudioPasteEx(s.c_str(), 0, 1, h, 0, nullptr, out.c_str()); }, kNothingToPaste},
      {"clip of another format", [&](EditHandle* h) { return AudioPasteEx(s.c_str(), 0, 1, h, 0, F("m.wav").c_str(), out.c_str()); }, kClipFormatDiffers},
      {"missing clip file", [&](EditHandle* h) { return AudioPasteEx(s.c_str(), 0, 1, h, 0, F("none.wav").c_str(), out.c_str()); }, kCannotOpenClip},
      {"paste past the end", [&](EditHandle* h) { return AudioPasteEx(s.c_str(), 1001, 1, h, 0, s.c_str(), out.c_str()); }, kPositionBeyondEnd},
      {"cut without selection", [&](EditHandle* h) { return AudioCut(s.c_str(), 5, 5, 1, h, 0, out.c_str()); }, kNoCutSelection},
      {"copy without selection", [&](EditHandle* h) { return AudioCopy(s.c_str(), 5, 5, 1, h, 0); }, kNoCopySelection},
      {"clear without selection", [&](EditHandle* h) { return AudioClear(s.c_str(), 5, 5, 1, h, 0, out.c_str()); }, kNoClearSelection},
      {"crop without selection", [&](EditHandle* h) { return AudioCrop(s.c_str(), 5, 5, 1, h, 0, out.c_str()); }, kNoCropSelection},
      {"range past the end", [&](EditHandle* h) { return AudioCut(s.c_str(), 5, 1001, 1, h, 0, out.c_str()); }, kPositionBeyondEnd},
      {"missing file", [&](EditHandle* h) { return AudioCut(F("none.wav").c_str(), 0, 5, 1, h, 0, out.c_str()); }, kCannotOpenFile},
      {"not a wave file", [&](EditHandle* h) { return AudioCut(F("junk.wav").c_str(), 0, 5, 1, h, 0, out.c_str()); }, kNotWaveFile},
      {"format change to another rate", [&](EditHandle* h) { return AudioChangeFormat(s.c_str(), 44100, 16, 1, h, 0, out.c_str()); }, kConvertRatesDiffer},
      {"format change to 24 bits", [&](EditHandle* h) { return AudioChangeFormat(s.c_str(), 22050, 24, 1, h, 0, out.c_str()); }, kConvertFormatNotSupported},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditHandle handle = 0;
    EXPECT_EQ(c.start(&handle), c.code);
    EXPECT_EQ(handle, 0u);
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  EXPECT_EQ(AudioEditCanPaste(), 0);
}

TEST_F(EditOps, FileInformationRecord) {
  audiotest::WriteWave(F("a.wav"), audiotest::Noise(22050, 8, 1, 44100, 1));
  AudioFileInfo info{};
  ASSERT_EQ(AudioGetFileInfo(&info, F("a.wav").c_str(), 0, 1), kOk);
  EXPECT_EQ(info.bitsPerSample, 8);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.sampleRate, 22050u);
  EXPECT_EQ(info.durationMs, 2000u);
  EXPECT_EQ(AudioGetFileInfo(&info, F("none.wav").c_str(), 0, 1), kCannotOpenFile);
  EXPECT_EQ(SetTempPath(F("no-such-folder").c_str()), kBadTempPath);
}

// A big sparse file so the copy is still running when Cancel arrives.
std::string BigFile(const std::string& path) {
  Pcm header{44100, 16, 2, {}};
  audiotest::WriteWave(path, header);
  const uint32_t bytes = 1u << 30;
  const int fd = ::open(path.c_str(), O_RDWR);
  EXPECT_EQ(::ftruncate(fd, 46 + bytes), 0);
  uint8_t size[4] = {static_cast<uint8_t>(bytes), static_cast<uint8_t>(bytes >> 8), static_cast<uint8_t>(bytes >> 16),
                     static_cast<uint8_t>(bytes >> 24)};
  EXPECT_EQ(::pwrite(fd, size, 4, 42), 4);
  ::close(fd);
  return path;
}

TEST_F(EditOps, CancelLeavesNoOutputAndTheFileUntouched) {
  const std::string big = BigFile(F("big.wav"));
  struct stat before {};
  ASSERT_EQ(::stat(big.c_str(), &before), 0);
  EditHandle handle = 0;
  ASSERT_EQ(AudioCut(big.c_str(), 1000, 2000, 1, &handle, 0, F("out.wav").c_str()), kOk);
  AudioEditCancelPressed(handle);
  while (AudioEditProcessIsOver(handle) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(AudioEditGetReasonForProcessExit(handle), kEditAborted);
  EXPECT_LT(AudioEditGetProcessProgress(handle), 100);
  AudioEditCloseHandle(&handle);
  EXPECT_EQ(Leftovers({"big.wav"}), std::vector<std::string>{});
  EXPECT_EQ(AudioEditCanPaste(), 0);  // the clipboard only changes when a cut completes
  struct stat after {};
  ASSERT_EQ(::stat(big.c_str(), &after), 0);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(EditOps, FullDiskGives301AndNoPartialOutput) {
  // 4 MB in, a file size limit of 1 MB: the write fails part-way (SIGXFSZ ignored, EFBIG).
  audiotest::WriteWave(F("in.wav"), audiotest::Noise(44100, 16, 2, 1000000, 5));
  for (int inPlace = 0; inPlace < 2; ++inPlace) {
    SCOPED_TRACE(inPlace);
    const auto original = arltest::ReadBytes(F("in.wav"));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{1u << 20, 1u << 20};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      const std::string clip = F("clip.wav");
      const int reason = RunOp([&](EditHandle* h) {
        return inPlace ? AudioPasteEx(F("in.wav").c_str(), 10, 1, h, 0, F("in.wav").c_str(), nullptr)
                       : AudioCut(F("in.wav").c_str(), 100, 900000, 1, h, 0, F("out.wav").c_str());
      });
      const ssize_t sent = ::write(fds[1], &reason, sizeof reason);
      ::_exit(sent == sizeof reason ? 0 : 1);
    }
    ::close(fds[1]);
    int reason = -1;
    EXPECT_EQ(::read(fds[0], &reason, sizeof reason), static_cast<ssize_t>(sizeof reason));
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(reason, kWriteFailed);
    EXPECT_EQ(Leftovers({"in.wav"}), std::vector<std::string>{});
    EXPECT_EQ(arltest::ReadBytes(F("in.wav")), original);
  }
}

}  // namespace
