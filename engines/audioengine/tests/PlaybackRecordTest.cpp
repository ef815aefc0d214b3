// Playback, recording, metering and devices against a private sound server (scripts/with-pulse.sh
// starts one for every test case).
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "AudioEngine.h"
#include "AudioTestSupport.h"
#include "EngineCodes.h"
#include "TestSupport.h"
#include "WaveIo.h"

using namespace arl::engine;
using audiotest::Pcm;
using namespace std::chrono_literals;

namespace {

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!audiotest::HaveServer()) GTEST_SKIP() << "no private sound server (run through scripts/with-pulse.sh)";
    log.Install();
    SetCallbackWindow(&log);
    SelectOutputDevice(-1);
    SelectInputDevice(-1);
  }
  void TearDown() override {
    AudioEngineShutdown();
    SetCallbackWindow(nullptr);
  }
  // Index of the device (or recording line when `lines`) whose description is `description`.
  static int InputIndex(const std::string& description) {
    char text[kDescriptionBytes];
    for (int i = 0; i < GetNumberOfInputDevices(); ++i) {
      if (GetInputDeviceDescription(i, text) == kOk && description == text) return i;
    }
    return -1;
  }
  static int OutputIndex(const std::string& description) {
    char text[kDescriptionBytes];
    for (int i = 0; i < GetNumberOfOutputDevices(); ++i) {
      if (GetOutputDeviceDescription(i, text) == kOk && description == text) return i;
    }
    return -1;
  }
  audiotest::MessageLog log;
  arltest::TempDir dir;
};

// Records the null sink's monitor with the server's own tool into raw s16le stereo 44.1 kHz.
struct MonitorCapture {
  explicit MonitorCapture(const std::string& path, const std::string& source = "arl_null.monitor") : file(path) {
    pid = audiotest::Spawn({"parec", "--device=" + source, "--format=s16le", "--rate=44100", "--channels=2",
                            "--latency-msec=20", "--file-format=wav", path});
  }
  Pcm Stop() {
    ::kill(pid, SIGINT);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Pcm pcm;
    audiotest::ReadWave(file, pcm);
    return pcm;
  }
  std::string file;
  pid_t pid;
};

// Plays `file` into a sink with the server's own tool, looping until stopped. The low latency
// makes the sink (and so its monitor) run in small blocks instead of bursts of seconds.
// `lowLatency` false: the player's default buffer, with which the sink runs in blocks of seconds.
pid_t PlayIntoSink(const std::string& file, const std::string& sink = "arl_null", bool lowLatency = true) {
  const std::string latency = lowLatency ? "--latency-msec=20 " : "";
  return audiotest::Spawn({"sh", "-c", "while paplay " + latency + "--device=" + sink + " '" + file + "'; do :; done"});
}

// A null sink that rendered ahead for a slow client delivers nothing to a new monitor stream
// until it has caught up (most of a second here). A low-latency reader started first keeps
// the sink in small blocks, so the recordings under test get data from their first moment.
struct WarmMonitor {
  explicit WarmMonitor(const std::string& source = "arl_null.monitor") {
    pid = audiotest::Spawn({"parec", "--latency-msec=20", "--device=" + source, "--raw", "/dev/null"});
    std::this_thread::sleep_for(1500ms);
  }
  ~WarmMonitor() { audiotest::Reap(pid); }
  pid_t pid;
};

TEST_F(ServerTest, PlaybackIsHeardBitExactAtTheRightLevelAndEndsOnce) {
  const Pcm tone = audiotest::Tone(44100, 16, 2, 1000.0, 0.5, 200, 1500);
  const std::string file = dir.file("tone.wav");
  audiotest::WriteWave(file, tone);
  MonitorCapture capture(dir.file("monitor.wav"));
  std::this_thread::sleep_for(300ms);  // the capture is running before playback starts

  ASSERT_EQ(AudioPlayWave(file.c_str(), 0, 1, 0, 0, 0), kOk);
  EXPECT_EQ(AudioPlayWave(file.c_str(), 0, 1, 0, 0, 0), kAlreadyPlaying);
  // Position against the clock while it plays; levels while the tone sounds.
  std::vector<std::pair<double, uint32_t>> samples;
  const auto t0 = std::chrono::steady_clock::now();
  int maxLeft = 0, maxRight = 0;
  while (log.playbackEnded == 0 && std::chrono::steady_clock::now() - t0 < 5s) {
    const uint32_t pos = AudioGetPosition(1);
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    samples.emplace_back(t, pos);
    int l = 0, r = 0;
    AudioGetPlaybackLevel(&l, &r);
    maxLeft = std::max(maxLeft, l);
    maxRight = std::max(maxRight, r);
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_EQ(log.playbackEnded, 1);
  EXPECT_EQ(AudioGetPosition(1), tone.frames());
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(log.playbackEnded, 1);  // exactly once
  EXPECT_EQ(AudioStop(), kOk);
  EXPECT_EQ(maxLeft, 50);
  EXPECT_EQ(maxRight, 50);

  // The position advances at the sample rate (slope over the middle of the playback).
  std::vector<std::pair<double, uint32_t>> mid;
  for (const auto& s : samples) {
    if (s.second > 10000 && s.second < tone.frames() - 10000) mid.push_back(s);
  }
  ASSERT_GE(mid.size(), 10u);
  const double rate = (mid.back().second - mid.front().second) / (mid.back().first - mid.front().first);
  EXPECT_NEAR(rate, 44100.0, 44100.0 * 0.03);

  std::this_thread::sleep_for(200ms);
  const Pcm heard = capture.Stop();
  ASSERT_GT(heard.frames(), tone.frames());
  const uint32_t start = audiotest::FirstSound(heard);
  const uint32_t toneStart = audiotest::FirstSound(tone);
  ASSERT_LT(start, heard.frames() - (tone.frames() - toneStart));
  // After the leading silence, every sample is the file's.
  bool exact = true;
  for (uint32_t i = 0; i < tone.frames() - toneStart && exact; ++i) {
    for (int c = 0; c < 2; ++c) exact = exact && audiotest::SampleAt(heard, start + i, c) == audiotest::SampleAt(tone, toneStart + i, c);
  }
  EXPECT_TRUE(exact);
  EXPECT_NEAR(audiotest::ToneAmplitude(heard, 0, 1000.0, start + 4410, 44100), 0.5, 0.01);
}

TEST_F(ServerTest, PauseHoldsThePositionAndMoveJumps) {
  const Pcm tone = audiotest::Tone(44100, 16, 1, 440.0, 0.3, 0, 4000);
  const std::string file = dir.file("t.wav");
  audiotest::WriteWave(file, tone);
  ASSERT_EQ(AudioPlayWave(file.c_str(), 0, 1, 0, 0, 0), kOk);
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(AudioPause(), kOk);
  std::this_thread::sleep_for(100ms);
  const uint32_t paused = AudioGetPosition(1);
  std::this_thread::sleep_for(300ms);
  EXPECT_NEAR(static_cast<double>(AudioGetPosition(1)), paused, 441.0);
  ASSERT_EQ(AudioResume(), kOk);
  ASSERT_EQ(AudioMoveTo(100000, 1), kOk);
  // From the moment of the move on, the position never reports the old place.
  for (int i = 0; i < 40; ++i) {
    EXPECT_GE(AudioGetPosition(1), 100000u) << "read " << i;
    std::this_thread::sleep_for(5ms);
  }
  const uint32_t moved = AudioGetPosition(1);
  EXPECT_GE(moved, 100000u);
  EXPECT_LT(moved, 100000u + 44100u / 2);
  EXPECT_EQ(AudioStop(), kOk);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(log.playbackEnded, 0);  // a stop is not an end
}

TEST_F(ServerTest, PlaybackRefusals) {
  audiotest::WriteWave(dir.file("e.wav"), Pcm{44100, 16, 2, {}});
  arltest::WriteBytes(dir.file("junk.wav"), std::vector<uint8_t>(64, 'j'));
  EXPECT_EQ(AudioPlayWave(nullptr, 0, 1, 0, 0, 0), kNoPlayFileName);
  EXPECT_EQ(AudioPlayWave(dir.file("none.wav").c_str(), 0, 1, 0, 0, 0), kCannotOpenFile);
  EXPECT_EQ(AudioPlayWave(dir.file("junk.wav").c_str(), 0, 1, 0, 0, 0), kNotWaveFile);
  EXPECT_EQ(AudioPlayWave(dir.file("e.wav").c_str(), 0, 1, 0, 0, 0), kNoDataToPlay);
  EXPECT_EQ(AudioStartRecord(nullptr, 44100, 16, 2, -1), kNoRecordFileName);
  EXPECT_EQ(AudioStartRecord(dir.file("r.wav").c_str(), 44100, 24, 2, -1), kRecordFormatNotSupported);
}


TEST_F(ServerTest, RecordingCapturesTheSourceInTheRequestedFormat) {
  // Long enough to never restart while recording: an idle null sink's monitor delivers nothing.
  const Pcm tone = audiotest::Tone(44100, 16, 2, 1000.0, 0.25, 0, 20000);
  audiotest::WriteWave(dir.file("tone.wav"), tone);
  const int monitor = InputIndex("Monitor of arl_null");
  ASSERT_GE(monitor, 0);
  struct Case {
    uint32_t rate;
    int bits;
    int channels;
  };
  const pid_t player = PlayIntoSink(dir.file("tone.wav"));
  WarmMonitor warm;
  for (const Case& c : {Case{44100, 16, 2}, Case{22050, 8, 1}}) {
    SCOPED_TRACE(c.rate);
    const std::string file = dir.file("rec" + std::to_string(c.rate) + ".wav");
    ASSERT_EQ(AudioStartRecord(file.c_str(), c.rate, c.bits, c.channels, monitor), kOk);
    EXPECT_EQ(AudioStartRecord(file.c_str(), c.rate, c.bits, c.channels, monitor), kAlreadyRecording);
    // A null sink's monitor may take a moment before it delivers to a new stream; the two
    // seconds are counted from the first frame.
    ASSERT_TRUE(audiotest::WaitFor([] { return AudioGetRecordPosition(1) > 0; }, 3s));
    const uint32_t first = AudioGetRecordPosition(1);
    int maxLeft = 0, maxRight = 0;
    const auto t0 = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - t0 < 2s) {
      std::this_thread::sleep_for(50ms);
      int l = 0, r = 0;
      AudioGetRecordLevel(&l, &r);
      maxLeft = std::max(maxLeft, l);
      maxRight = std::max(maxRight, r);
    }
    const uint32_t total = AudioGetRecordPosition(1);
    const uint32_t position = total - first;
    ASSERT_EQ(AudioStopRecord(), kOk);
    EXPECT_NEAR(static_cast<double>(position), 2.0 * c.rate, 0.1 * c.rate);
    EXPECT_EQ(maxLeft, 25);
    EXPECT_EQ(maxRight, 25);  // a mono recording reports its one channel on both sides
    Pcm recorded;
    ASSERT_TRUE(audiotest::ReadWave(file, recorded));
    EXPECT_EQ(recorded.rate, c.rate);
    EXPECT_EQ(recorded.bits, c.bits);
    EXPECT_EQ(recorded.channels, c.channels);
    // The file holds every frame counted, and what arrived before the stop took effect.
    EXPECT_GE(recorded.frames(), total);
    ASSERT_LE(recorded.frames(), total + c.rate / 5);
    // The tone's level in tenths of a second of the second half second onwards: on a busy machine
    // the player feeding the sink may drop a moment of the tone, so the best tenth counts.
    double level = 0;
    for (uint32_t at = c.rate / 2; at + c.rate / 10 <= c.rate / 2 + c.rate; at += c.rate / 10)
      level = std::max(level, audiotest::ToneAmplitude(recorded, 0, 1000.0, at, c.rate / 10));
    EXPECT_NEAR(level, 0.25, 0.01);
    EXPECT_LT(audiotest::ToneAmplitude(recorded, 0, 1500.0, c.rate / 2, c.rate), 0.01);
  }
  audiotest::Reap(player);
}

// Nothing but a player with its default buffer and the recording on the server: the file holds
// the whole time from the start to the stop, the last moments included, and the position grows
// in small steps.
TEST_F(ServerTest, RecordingKeepsEverythingUpToTheStop) {
  const Pcm tone = audiotest::Tone(44100, 16, 2, 1000.0, 0.25, 0, 20000);
  audiotest::WriteWave(dir.file("tone.wav"), tone);
  const int monitor = InputIndex("Monitor of arl_null");
  ASSERT_GE(monitor, 0);
  const pid_t player = PlayIntoSink(dir.file("tone.wav"), "arl_null", false);
  std::this_thread::sleep_for(300ms);
  for (const double seconds : {2.5, 4.0}) {
    SCOPED_TRACE(seconds);
    const std::string file = dir.file("rec.wav");
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(AudioStartRecord(file.c_str(), 44100, 16, 2, monitor), kOk);
    uint32_t previous = 0;
    uint32_t largestStep = 0;
    while (std::chrono::steady_clock::now() - t0 < std::chrono::duration<double>(seconds)) {
      std::this_thread::sleep_for(20ms);
      const uint32_t now = AudioGetRecordPosition(1);
      if (previous > 0) largestStep = std::max(largestStep, now - previous);
      previous = now;
    }
    ASSERT_EQ(AudioStopRecord(), kOk);
    const double recorded = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    Pcm pcm;
    ASSERT_TRUE(audiotest::ReadWave(file, pcm));
    const double length = static_cast<double>(pcm.frames()) / 44100.0;
    EXPECT_GT(length, recorded - 0.25) << "recorded " << recorded << " s";
    EXPECT_LT(length, recorded + 0.15) << "recorded " << recorded << " s";
    EXPECT_LT(largestStep, 44100u / 5) << "the position jumped";
    // The end of the file is the tone, not a cut-off block.
    EXPECT_NEAR(audiotest::ToneAmplitude(pcm, 0, 1000.0, pcm.frames() - 4410, 4410), 0.25, 0.02);
  }
  audiotest::Reap(player);
}

// A recording that reaches the largest size a WAV file can say (lowered here to one second)
// stops there: the file is complete and holds exactly what fits, and the stop reports why.
TEST_F(ServerTest, RecordingStopsAtTheWaveSizeLimitWithACompleteFile) {
  const Pcm tone = audiotest::Tone(44100, 16, 2, 1000.0, 0.25, 0, 20000);
  audiotest::WriteWave(dir.file("tone.wav"), tone);
  const int monitor = InputIndex("Monitor of arl_null");
  ASSERT_GE(monitor, 0);
  // The player keeps the server's default buffer: a busy machine must not starve it into silence,
  // or the recording's end would not be the tone for a reason other than the one tested.
  const pid_t player = PlayIntoSink(dir.file("tone.wav"), "arl_null", false);
  std::this_thread::sleep_for(300ms);
  SetWaveDataLimit(44100u * 4u);
  const std::string file = dir.file("rec.wav");
  ASSERT_EQ(AudioStartRecord(file.c_str(), 44100, 16, 2, monitor), kOk);
  EXPECT_TRUE(audiotest::WaitFor([] { return AudioGetRecordPosition(1) >= 44100u; }, 5s));
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(AudioGetRecordPosition(1), 44100u);  // nothing counted past the limit
  EXPECT_EQ(AudioStopRecord(), kFileTooLarge);
  SetWaveDataLimit(0);
  Pcm pcm;
  ASSERT_TRUE(audiotest::ReadWave(file, pcm));
  EXPECT_EQ(pcm.frames(), 44100u);
  EXPECT_EQ(std::filesystem::file_size(file), 46u + 44100u * 4u);
  EXPECT_NEAR(audiotest::ToneAmplitude(pcm, 0, 1000.0, 44100 - 4410, 4410), 0.25, 0.02);
  audiotest::Reap(player);
}

// On a server where nothing else plays or records (an idle null sink renders ahead in blocks of
// seconds), the position follows the clock from the start: half a second after Play, nearly
// half a second has been heard.
TEST_F(ServerTest, PlaybackRunsAtOnceOnAnIdleServer) {
  const Pcm tone = audiotest::Tone(44100, 16, 2, 440.0, 0.3, 0, 3000);
  const std::string file = dir.file("t.wav");
  audiotest::WriteWave(file, tone);
  for (int run = 0; run < 3; ++run) {
    std::this_thread::sleep_for(std::chrono::milliseconds(600 + 400 * run));  // an idle sink at any phase
    ASSERT_EQ(AudioPlayWave(file.c_str(), 0, 1, 0, 0, 0), kOk);
    std::this_thread::sleep_for(500ms);
    EXPECT_GT(AudioGetPosition(1), 44100u * 3 / 10) << "run " << run;
    EXPECT_EQ(AudioStop(), kOk);
  }
}

TEST_F(ServerTest, LevelTestMetersTheDefaultSourceWithoutAFile) {
  const Pcm tone = audiotest::Tone(44100, 16, 2, 500.0, 0.8, 0, 20000);
  audiotest::WriteWave(dir.file("tone.wav"), tone);
  ASSERT_EQ(audiotest::Run({"pactl", "set-default-source", "arl_null.monitor"}), 0);
  const pid_t player = PlayIntoSink(dir.file("tone.wav"));
  WarmMonitor warm;
  ASSERT_EQ(AudioStartRecordLevelTest(44100, 16, 2), kOk);
  int left = 0, right = 0;
  EXPECT_TRUE(audiotest::WaitFor([&] {
    AudioGetRecordLevel(&left, &right);
    return left == 80 && right == 80;
  }, 3s)) << left << " " << right;
  EXPECT_EQ(AudioStopRecordLevelTest(), kOk);
  audiotest::Reap(player);
}

TEST_F(ServerTest, DevicesAreTheServersSinksAndSources) {
  ASSERT_GE(audiotest::LoadModule("module-null-sink", {"sink_name=second", "sink_properties=\"device.description='Second Output'\""}), 0);
  const int first = OutputIndex("arl_null");
  const int second = OutputIndex("Second Output");
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  int preferred = -1;
  ASSERT_EQ(GetPreferredOutputDeviceIndex(&preferred), kOk);
  EXPECT_EQ(preferred, first);
  ASSERT_EQ(audiotest::Run({"pactl", "set-default-sink", "second"}), 0);
  ASSERT_EQ(GetPreferredOutputDeviceIndex(&preferred), kOk);
  EXPECT_EQ(preferred, second);
  EXPECT_GE(InputIndex("Monitor of Second Output"), 0);
  ASSERT_EQ(GetPreferredInputDeviceIndex(&preferred), kOk);
  char text[kDescriptionBytes];
  ASSERT_EQ(GetInputDeviceDescription(preferred, text), kOk);
  EXPECT_STREQ(text, "Monitor of Second Output");

  EXPECT_EQ(SelectOutputDevice(GetNumberOfOutputDevices()), kBadOutputIndex);
  EXPECT_EQ(SelectInputDevice(GetNumberOfInputDevices()), kBadInputIndex);
  EXPECT_EQ(GetOutputDeviceDescription(99, text), kNoOutputDescription);
  EXPECT_EQ(GetInputDeviceDescription(-2, text), kNoInputDescription);

  // Selecting the first sink plays there even though the second is the default.
  ASSERT_EQ(SelectOutputDevice(first), kOk);
  const Pcm tone = audiotest::Tone(44100, 16, 2, 1000.0, 0.5, 0, 3000);
  audiotest::WriteWave(dir.file("t.wav"), tone);
  ASSERT_EQ(AudioPlayWave(dir.file("t.wav").c_str(), 0, 1, 0, 0, 0), kOk);
  std::string inputs;
  ASSERT_EQ(audiotest::Run({"pactl", "list", "short", "sink-inputs"}, &inputs), 0);
  std::string sinks;
  ASSERT_EQ(audiotest::Run({"pactl", "list", "short", "sinks"}, &sinks), 0);
  const std::string firstIndex = sinks.substr(0, sinks.find('\t'));
  EXPECT_NE(inputs.find("\t" + firstIndex + "\t"), std::string::npos) << inputs << sinks;
  EXPECT_EQ(AudioStop(), kOk);
}

TEST_F(ServerTest, ServerStoppedDuringPlaybackEndsWithAnError) {
  const char* pid = std::getenv("ARL_PULSE_PID");
  if (pid == nullptr) GTEST_SKIP() << "the server's pid is unknown";
  audiotest::WriteWave(dir.file("t.wav"), audiotest::Tone(44100, 16, 2, 1000.0, 0.5, 0, 10000));
  ASSERT_EQ(AudioPlayWave(dir.file("t.wav").c_str(), 0, 1, 0, 0, 0), kOk);
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(::kill(std::atoi(pid), SIGKILL), 0);
  EXPECT_TRUE(audiotest::WaitFor([&] { return log.playbackEnded == 1; }, 5s));
  EXPECT_EQ(AudioStop(), kCannotOpenOutput);
  EXPECT_EQ(AudioStop(), kOk);
  EXPECT_EQ(AudioPlayWave(dir.file("t.wav").c_str(), 0, 1, 0, 0, 0), kCannotOpenOutput);
}

TEST_F(ServerTest, ServerStoppedDuringRecordingKeepsWhatWasRecorded) {
  const char* pid = std::getenv("ARL_PULSE_PID");
  if (pid == nullptr) GTEST_SKIP() << "the server's pid is unknown";
  const std::string file = dir.file("r.wav");
  audiotest::WriteWave(dir.file("tone.wav"), audiotest::Tone(44100, 16, 2, 1000.0, 0.5, 0, 20000));
  const pid_t player = PlayIntoSink(dir.file("tone.wav"));  // the monitor delivers while the sink plays
  ASSERT_EQ(audiotest::Run({"pactl", "set-default-source", "arl_null.monitor"}), 0);
  WarmMonitor warm;
  ASSERT_EQ(AudioStartRecord(file.c_str(), 44100, 16, 2, -1), kOk);
  ASSERT_TRUE(audiotest::WaitFor([] { return AudioGetRecordPosition(1) > 0; }, 3s));
  std::this_thread::sleep_for(500ms);
  ASSERT_EQ(::kill(std::atoi(pid), SIGKILL), 0);
  std::this_thread::sleep_for(200ms);
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(AudioStopRecord(), kCannotUseRecordDevice);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);
  Pcm recorded;
  ASSERT_TRUE(audiotest::ReadWave(file, recorded));
  EXPECT_GT(recorded.frames(), 44100u / 4);
  EXPECT_EQ(AudioStartRecordLevelTest(44100, 16, 2), kCannotUseRecordDevice);
  audiotest::Reap(player);
}

TEST_F(ServerTest, EveryCandidateFormatIsSupportedDirectlyByAnExistingSource) {
  int supported = 0;
  for (uint32_t rate : {8000u, 11025u, 22050u, 44100u, 48000u, 96000u}) {
    for (int bits : {8, 16}) {
      for (int channels : {1, 2}) supported += AudioQueryInputFormat(-1, rate, bits, channels) == kOk;
    }
  }
  EXPECT_EQ(supported, 24);
  EXPECT_EQ(AudioQueryInputFormat(0, 44100, 16, 2), kOk);
  EXPECT_EQ(AudioQueryInputFormat(GetNumberOfInputDevices(), 44100, 16, 2), kRecordFormatNotSupported);
  EXPECT_EQ(AudioQueryInputFormat(-1, 44100, 24, 2), kRecordFormatNotSupported);
  EXPECT_EQ(AudioQueryInputFormat(-1, 44100, 16, 3), kRecordFormatNotSupported);
}

}  // namespace
