// Both mixer components against a private sound server: volumes and balance as the server and
// the ear see them, notifications of outside changes, lines, the CD line and its recorder.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <csignal>
#include <string>
#include <thread>

#include "AudioEngine.h"
#include "EngineCodes.h"
#include "AudioTestSupport.h"
#include "Mixer.h"
#include "MixerCodes.h"
#include "MixerCore.h"
#include "PulseDevices.h"
#include "TestSupport.h"

using namespace std::chrono_literals;
using audiotest::Pcm;
namespace vi = arl::viredaze;
namespace re = arl::rerezari;

namespace {

// Each test runs against the private server with a sink named cdsink, a source cdline that remaps
// cdsink's monitor and is described as CD, and a one-channel null source described as Front
// Microphone.
class MixerServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!audiotest::HaveServer()) GTEST_SKIP() << "no private sound server (run through scripts/with-pulse.sh)";
    log.Install();
    // A CD line fed through its own sink, and a microphone.
    ASSERT_GE(audiotest::LoadModule("module-null-sink", {"sink_name=cdsink", "sink_properties=device.description=cdsink"}), 0);
    ASSERT_GE(audiotest::LoadModule("module-remap-source", {"source_name=cdline", "master=cdsink.monitor",
                                                            "source_properties=device.description=CD"}),
              0);
    ASSERT_GE(audiotest::LoadModule("module-null-source", {"source_name=mic", "channels=1",
                                                           "description='Front Microphone'"}),
              0);
  }
  // Both components' mixers and the engine are released after every test, even one that skipped.
  void TearDown() override {
    vi::ReleaseMixer();
    re::ReleaseMixer();
    arl::engine::AudioEngineShutdown();
  }
  // The editor component's line index for a description, or -1 when there is none.
  static int Line(const std::string& name) {
    int count = 0;
    if (vi::GetNumberOfInputSources(&count) != 0) return -1;
    char text[vi::kSourceNameBytes];
    for (int i = 0; i < count; ++i) {
      if (vi::GetInputSourceDescription(i, text) == 0 && name == text) return i;
    }
    return -1;
  }
  // The engine's output device index for a description, or -1.
  static int Sink(const std::string& description) {
    char text[arl::engine::kDescriptionBytes];
    for (int i = 0; i < arl::engine::GetNumberOfOutputDevices(); ++i) {
      if (arl::engine::GetOutputDeviceDescription(i, text) == 0 && description == text) return i;
    }
    return -1;
  }
  static std::string Pactl(const std::vector<std::string>& args) { return audiotest::Pactl(args); }
  audiotest::MessageLog log;
  arltest::TempDir dir;
};

TEST_F(MixerServerTest, OutputVolumeAndBalanceReachTheServerAndTheEar) {
  const int sink = Sink("arl_null");
  ASSERT_GE(sink, 0);
  ASSERT_EQ(vi::SelectOutputDevice(sink), 0);
  uint32_t maximum = 0;
  ASSERT_EQ(vi::GetOutputVolumeBounds(0, &maximum), 0);
  EXPECT_EQ(maximum, 65535u);
  // 32768 and 16384 on the mixer's 0..65535 scale are half and a quarter of the maximum.
  const uint32_t set[2] = {32768, 16384};  // half volume, balance to the left
  ASSERT_EQ(vi::SetCurrentOutputVolSetting(2, set), 0);
  const std::string shown = Pactl({"get-sink-volume", "arl_null"});
  // The server's 100 % is 65536, so the test expects 32768 to show as 32769 while 16384 shows
  // unchanged; both must read back exactly as set below.
  EXPECT_NE(shown.find("front-left: 32769 /  50%"), std::string::npos) << shown;
  EXPECT_NE(shown.find("front-right: 16384 /  25%"), std::string::npos) << shown;
  uint32_t got[2] = {0, 0};
  ASSERT_EQ(vi::GetCurrentOutputVolSetting(2, got), 0);
  EXPECT_EQ(got[0], 32768u);
  EXPECT_EQ(got[1], 16384u);

  // What the sink renders: the server's cubic volume curve applied per channel.
  const Pcm tone = audiotest::Tone(44100, 16, 2, 1000.0, 0.5, 0, 3000);
  audiotest::WriteWave(dir.file("t.wav"), tone);
  // The capture of the sink's monitor starts 1.5 s before playback so that it is running when the
  // tone begins.
  const pid_t capture = audiotest::Spawn({"parec", "--latency-msec=20", "--device=arl_null.monitor", "--format=s16le",
                                          "--rate=44100", "--channels=2", "--file-format=wav", dir.file("m.wav")});
  std::this_thread::sleep_for(1500ms);
  ASSERT_EQ(arl::engine::SelectOutputDevice(sink), 0);
  ASSERT_EQ(arl::engine::AudioPlayWave(dir.file("t.wav").c_str(), 0, 1, 0, 0, 0), 0);
  std::this_thread::sleep_for(2500ms);
  arl::engine::AudioStop();
  ::kill(capture, SIGINT);
  ::waitpid(capture, nullptr, 0);
  Pcm heard;
  ASSERT_TRUE(audiotest::ReadWave(dir.file("m.wav"), heard));
  const uint32_t start = audiotest::FirstSound(heard);
  ASSERT_GT(heard.frames(), start + 44100);
  // Each channel is measured over half a second (22050 frames) that starts 50 ms (2205 frames)
  // after the first sound.
  const double left = audiotest::ToneAmplitude(heard, 0, 1000.0, start + 2205, 22050);
  const double right = audiotest::ToneAmplitude(heard, 1, 1000.0, start + 2205, 22050);
  // The expected amplitude is 0.5 times the cube of the server volume: left 0.5 × (32769/65536)³ ≈
  // 0.0625 and right 0.5 × 0.25³ ≈ 0.0078.
  EXPECT_NEAR(left, 0.5 * std::pow(32769.0 / 65536.0, 3), 0.002);
  EXPECT_NEAR(right, 0.5 * std::pow(16384.0 / 65536.0, 3), 0.001);
}

TEST_F(MixerServerTest, RecordingLinesSelectionAndTheCdLine) {
  ASSERT_EQ(vi::SelectInputDevice(-1), 0);
  const int cd = Line("CD");
  const int mic = Line("Front Microphone");
  const int monitor = Line("Monitor of arl_null");
  ASSERT_GE(cd, 0);
  ASSERT_GE(mic, 0);
  ASSERT_GE(monitor, 0);
  int index = -1;
  ASSERT_EQ(vi::GetMicrophoneSourceIndex(&index), 0);
  EXPECT_EQ(index, mic);
  // The same CD line is one-based in VTGetCDAudioIndex and zero-based in GetCDMuteIndex.
  EXPECT_EQ(re::VTGetCDAudioIndex(), cd + 1);
  EXPECT_EQ(re::GetCDMuteIndex(), cd);

  // Each line can be chosen; the server's default source follows, and only that line is selected.
  for (int line : {cd, mic, monitor}) {
    ASSERT_EQ(vi::SelectInputSource(line), 0);
    EXPECT_EQ(vi::IsCurrentInputSourceSelected(line), 1);
    for (int other : {cd, mic, monitor}) {
      if (other != line) {
        EXPECT_EQ(re::VTIsCurrentInputSourceSelected(other), 0);
      }
    }
  }
  // The monitor was the last line chosen, so it must now be the server's default source.
  EXPECT_NE(Pactl({"get-default-source"}).find("arl_null.monitor"), std::string::npos);
  // 99 is past the last line and is refused with kBadInputIndex.
  EXPECT_EQ(vi::SelectInputSource(99), arl::mixer::kBadInputIndex);

  // The recording volume is the selected line's: a mono line answers one channel only.
  ASSERT_EQ(vi::SelectInputSource(mic), 0);
  uint32_t values[2] = {0, 0};
  // The microphone has one channel, so a two-channel request fails with kNoControls.
  EXPECT_EQ(vi::GetCurrentInputVolSetting(2, values), arl::mixer::kNoControls);
  const uint32_t quarter = 16384;
  ASSERT_EQ(vi::SetCurrentInputVolSetting(1, &quarter), 0);
  EXPECT_NE(Pactl({"get-source-volume", "mic"}).find("25%"), std::string::npos);
  ASSERT_EQ(vi::GetCurrentInputVolSetting(1, values), 0);
  EXPECT_EQ(values[0], quarter);
  ASSERT_EQ(re::VTSelectInputDevice(-1), 0);
  ASSERT_EQ(re::VTSelectInputSource(cd), 0);
  // Through the ripping component on the CD line, 99 % becomes 64880, which reads back exactly.
  ASSERT_EQ(re::VTSetCurrentInputLevel(99), 0);
  ASSERT_EQ(re::VTGetCurrentInputVolSetting(1, values), 0);
  EXPECT_EQ(values[0], 64880u);

  // The CD line's mute.
  EXPECT_EQ(re::VTGetMuteStatus(cd), 0);
  ASSERT_EQ(re::VTChangeMuteStatus(cd, 1), 0);
  EXPECT_EQ(re::VTGetMuteStatus(cd), 1);
  EXPECT_NE(Pactl({"get-source-mute", "cdline"}).find("yes"), std::string::npos);
  ASSERT_EQ(re::VTChangeMuteStatus(cd, 0), 0);
  EXPECT_EQ(re::VTIsMixerMuxType(), 1);
  EXPECT_EQ(re::VTIsMixerMixerType(), 0);
}

TEST_F(MixerServerTest, OutsideChangesRaiseTheMatchingMessages) {
  const int sink = Sink("arl_null");
  ASSERT_EQ(vi::SetVTMixCallbackWindow(&log), 0);
  ASSERT_EQ(vi::CreateVTMixCallbackThread(), 0);
  ASSERT_EQ(vi::SelectOutputDevice(sink), 0);
  ASSERT_EQ(vi::SelectInputDevice(-1), 0);
  const int cd = Line("CD");
  const int mic = Line("Front Microphone");
  // The test makes its own selections first, and the pause gives the watcher time to post them.
  // The counters are then zeroed so that only the pactl changes below count.
  ASSERT_EQ(vi::SelectInputSource(cd), 0);  // may already be the server's choice
  std::this_thread::sleep_for(300ms);
  log.recordSource = 0;
  log.playbackVolume = 0;
  log.recordVolume = 0;

  Pactl({"set-sink-volume", "arl_null", "30%"});
  EXPECT_TRUE(audiotest::WaitFor([&] { return log.playbackVolume >= 1; }, 2s));
  Pactl({"set-source-volume", "cdline", "40%"});
  EXPECT_TRUE(audiotest::WaitFor([&] { return log.recordVolume >= 1; }, 2s));
  Pactl({"set-default-source", "mic"});
  EXPECT_TRUE(audiotest::WaitFor([&] { return log.recordSource >= 1; }, 2s));
  // The message for a changed default source carries the new line's index, here the microphone's.
  EXPECT_EQ(log.lastSourceIndex, mic);

  // The ripping mixer reports the same kinds of change by control id.
  ASSERT_EQ(re::VTSetCallbackWindow(&log), 0);
  // The ripping component has its own MixerCore and watcher, which post to the same log.
  ASSERT_EQ(re::VTSelectOutputDevice(sink), 0);
  ASSERT_EQ(re::VTSelectInputDevice(-1), 0);
  int a = 0, b = 0, c = 0, d = 0;
  ASSERT_EQ(re::VTGetVolumeIDs(&a, &b, &c, &d), 0);
  Pactl({"set-sink-volume", "arl_null", "60%"});
  Pactl({"set-default-source", "cdline"});
  Pactl({"set-source-mute", "cdline", "1"});
  EXPECT_TRUE(audiotest::WaitFor([&] {
    // A sink volume, a default source and a CD mute change must set the bits for the playback
    // volume, record source and CD line ids.
    const uint32_t want = (1u << a) | (1u << c) | (1u << d);
    return (log.ripControlMask & want) == want;
  }, 2s)) << log.ripControlMask;
  // The record volume is checked separately, once cdline is the default source, so that its change
  // sets bit b.
  Pactl({"set-source-volume", "cdline", "70%"});
  EXPECT_TRUE(audiotest::WaitFor([&] { return (log.ripControlMask & (1u << b)) != 0; }, 2s));
}

TEST_F(MixerServerTest, RipRecorderRecordsTheCdLinePausesAndMeters) {
  ASSERT_EQ(re::VTSelectInputDevice(-1), 0);
  const int cd = re::GetCDMuteIndex();
  ASSERT_GE(cd, 0);
  audiotest::WriteWave(dir.file("tone.wav"), audiotest::Tone(44100, 16, 2, 1000.0, 0.5, 0, 20000));
  const pid_t player = audiotest::Spawn({"paplay", "--latency-msec=20", "--device=cdsink", dir.file("tone.wav")});
  const pid_t warm = audiotest::Spawn({"parec", "--latency-msec=20", "--device=cdline", "--raw", "/dev/null"});
  std::this_thread::sleep_for(1500ms);

  // Calibration mode meters without a file.
  ASSERT_EQ(re::AudioStartRecord(dir.file("cal.wav").c_str(), 44100, 16, 2, cd, 1), 0);
  int left = 0, right = 0;
  EXPECT_TRUE(audiotest::WaitFor([&] {
    re::AudioGetRecordLevel(&left, &right);
    return left == 50 && right == 50;
  }, 3s)) << left;
  ASSERT_EQ(re::AudioStopRecord(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("cal.wav")));

  // A rip with a pause in the middle: the paused second is not in the file.
  const std::string file = dir.file("rip.wav");
  ASSERT_EQ(re::AudioStartRecord(file.c_str(), 44100, 16, 2, cd, 0), 0);
  // A second start while a rip runs is refused and leaves the first rip running.
  EXPECT_EQ(re::AudioStartRecord(file.c_str(), 44100, 16, 2, cd, 0), arl::engine::kAlreadyRecording);
  std::this_thread::sleep_for(1000ms);
  ASSERT_EQ(re::AudioPauseRecord(1), 0);
  std::this_thread::sleep_for(1000ms);
  ASSERT_EQ(re::AudioPauseRecord(0), 0);
  std::this_thread::sleep_for(500ms);
  ASSERT_EQ(re::AudioStopRecord(), 0);
  Pcm ripped;
  ASSERT_TRUE(audiotest::ReadWave(file, ripped));
  // One second recorded, one second paused and half a second recorded should give about 1.5 s,
  // within 0.3 s.
  EXPECT_NEAR(ripped.frames() / 44100.0, 1.5, 0.3);
  const uint32_t start = audiotest::FirstSound(ripped);
  ASSERT_GT(ripped.frames(), start + 22050);
  // The level of the tone in tenths of a second of the first half second: on a busy machine the
  // player may drop a moment of the tone, so the best tenth counts.
  double level = 0;
  // Five windows of 4410 frames (0.1 s at 44,100 Hz) cover the first 22,050 frames; the loudest
  // one is kept.
  for (uint32_t at = start; at + 4410 <= start + 22050; at += 4410)
    level = std::max(level, audiotest::ToneAmplitude(ripped, 0, 1000.0, at, 4410));
  EXPECT_NEAR(level, 0.5, 0.01);
  audiotest::Reap(warm);
  audiotest::Reap(player);
}

// Lines of sources with several ports, and names cut to the 64 bytes the callers hold.
TEST(RecordLines, PortsBecomeLinesAndNamesAreCut) {
  std::vector<arl::audio::PulseDevice> sources(2);
  sources[0].name = "card";
  sources[0].description = "Built-in Audio";
  sources[0].ports = {{"analog-input-mic", "Microphone"}, {"analog-input-linein", "Line In"}};
  sources[1].name = "usb";
  // 61 one-byte characters followed by two two-byte characters make 65 bytes. Only 63 bytes fit
  // before the terminator, so the second character, which would straddle the cut, is dropped
  // whole.
  sources[1].description = std::string(61, 'x') + "\xC3\xA9\xC3\xA9";  // two-byte characters at the cut
  const auto lines = arl::audio::BuildRecordLines(sources);
  // The card's two ports become two lines and the portless usb source becomes one, which gives
  // three.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].name, "Microphone");
  EXPECT_EQ(lines[0].port, "analog-input-mic");
  EXPECT_EQ(lines[1].name, "Line In");
  EXPECT_EQ(lines[2].name, std::string(61, 'x') + "\xC3\xA9");
  // A line's device is the index of its source in the list, and a source without ports leaves the
  // port empty.
  EXPECT_EQ(lines[2].device, 1u);
  EXPECT_TRUE(lines[2].port.empty());
  EXPECT_EQ(arl::mixer::ToMixerVolume(PA_VOLUME_NORM), 65535u);
  // Server volumes above 100 % read as the mixer's maximum, and a mixer volume of 0 maps to the
  // server's muted value.
  EXPECT_EQ(arl::mixer::ToMixerVolume(PA_VOLUME_NORM * 2), 65535u);  // above 100 % reads as the maximum
  EXPECT_EQ(arl::mixer::ToServerVolume(0), PA_VOLUME_MUTED);
}

}  // namespace
