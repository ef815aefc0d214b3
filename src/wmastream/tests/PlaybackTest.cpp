// Playback through a private sound server (run by scripts/with-pulse.sh): the tone reaches the
// chosen device's null sink, the position follows what is heard, pause and resume act, and the
// ended flag and the stop result after the end are right.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "WmaStream.h"
#include "WmaTestFiles.h"

namespace {

using arltest::TempDir;
using std::chrono::milliseconds;
using wmatest::ToneSpec;

constexpr double kRate = 44100;

std::string MainSink() {
  const char* sink = std::getenv("ARL_PULSE_SINK");
  return sink != nullptr ? sink : "arl_null";
}

pa_simple* OpenMonitor(const std::string& sink) {
  pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<uint32_t>(kRate), 1};
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(10000, &spec));
  int error = 0;
  const std::string source = sink + ".monitor";
  pa_simple* rec = pa_simple_new(nullptr, "wmastream-test", PA_STREAM_RECORD, source.c_str(), "monitor", &spec,
                                 nullptr, &attr, &error);
  if (rec == nullptr) ADD_FAILURE() << "cannot record " << source << ": " << pa_strerror(error);
  return rec;
}

// Records `seconds` of the monitor of `sink` as mono 16-bit samples.
std::vector<int16_t> Record(const std::string& sink, double seconds) {
  std::vector<int16_t> samples(static_cast<size_t>(seconds * kRate));
  pa_simple* rec = OpenMonitor(sink);
  if (rec == nullptr) return {};
  int error = 0;
  if (pa_simple_read(rec, samples.data(), samples.size() * 2, &error) < 0) {
    ADD_FAILURE() << "recording failed: " << pa_strerror(error);
    samples.clear();
  }
  pa_simple_free(rec);
  return samples;
}

// Keeps recording the main sink's monitor for the whole suite. A null sink with no listener runs
// in two-second blocks, so that a new stream starts playing only at the next block; a listener
// with a short fragment keeps its latency short, as a real device's is.
class MonitorKeeper {
 public:
  MonitorKeeper() : rec_(OpenMonitor(MainSink())) {
    if (rec_ != nullptr) thread_ = std::thread([this] { Loop(); });
  }
  ~MonitorKeeper() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (rec_ != nullptr) pa_simple_free(rec_);
  }

 private:
  void Loop() {
    std::vector<int16_t> chunk(441);
    int error = 0;
    while (!stop_ && pa_simple_read(rec_, chunk.data(), chunk.size() * 2, &error) >= 0) {
    }
  }
  pa_simple* rec_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

double Rms(const std::vector<int16_t>& samples) {
  double sum = 0;
  for (int16_t s : samples) sum += (s / 32768.0) * (s / 32768.0);
  return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// The recording holds the 1 kHz tone: loud, and far above a neighbouring frequency.
void ExpectTone(const std::vector<int16_t>& samples) {
  ASSERT_FALSE(samples.empty());
  const double tone = wmatest::TonePower(samples, 1000, kRate);
  const double other = wmatest::TonePower(samples, 1500, kRate);
  EXPECT_GT(Rms(samples), 0.05);
  EXPECT_GT(tone, 100 * other) << "tone " << tone << " other " << other;
}

void ExpectSilence(const std::vector<int16_t>& samples) {
  ASSERT_FALSE(samples.empty());
  EXPECT_LT(Rms(samples), 0.001);
}

uint32_t Position(WmaPlayback* p) {
  uint32_t position = 0xFFFFFFFF;
  uint32_t ended = 0;
  EXPECT_EQ(GetPlayBackPosition(p, &position, &ended), WMA_OK);
  EXPECT_EQ(ended, 0u);
  return position;
}

class Playback : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    keeper_ = new MonitorKeeper;
    dir_ = new TempDir;
    wmatest::MakeWma(dir_->file("tone5.wma"), ToneSpec{"wmav2", 2, 128, 5.0});
    wmatest::MakeWma(dir_->file("tone1.wma"), ToneSpec{"wmav1", 1, 64, 1.0});
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
    delete keeper_;
    keeper_ = nullptr;
  }
  static std::string File(const char* name) { return dir_->file(name); }
  static TempDir* dir_;
  static MonitorKeeper* keeper_;
};
TempDir* Playback::dir_ = nullptr;
MonitorKeeper* Playback::keeper_ = nullptr;

TEST_F(Playback, ToneIsHeardOnTheDefaultDevice) {
  WmaPlayback* p = nullptr;
  ASSERT_EQ(StartPlayBack(&p, WMA_DEFAULT_DEVICE, File("tone5.wma").c_str(), 0, 0), WMA_OK);
  ASSERT_NE(p, nullptr);
  ExpectTone(Record(MainSink(), 0.6));
  EXPECT_EQ(StopPlayBack(p), WMA_OK);
  // Stopping ends the sound at once.
  ExpectSilence(Record(MainSink(), 0.3));
}

TEST_F(Playback, DeviceNumberSelectsTheSinkInServerOrder) {
  const std::string module = wmatest::RunTool("pactl load-module module-null-sink sink_name=arl_second");
  ASSERT_FALSE(module.empty());
  WmaPlayback* p = nullptr;
  ASSERT_EQ(StartPlayBack(&p, 1, File("tone5.wma").c_str(), 0, 0), WMA_OK);
  ExpectTone(Record("arl_second", 0.4));
  ExpectSilence(Record(MainSink(), 0.3));
  EXPECT_EQ(StopPlayBack(p), WMA_OK);

  // Device 0 is the first sink.
  ASSERT_EQ(StartPlayBack(&p, 0, File("tone5.wma").c_str(), 0, 0), WMA_OK);
  ExpectTone(Record(MainSink(), 0.4));
  ExpectSilence(Record("arl_second", 0.3));
  EXPECT_EQ(StopPlayBack(p), WMA_OK);

  // A number beyond the last sink is no device: nothing plays anywhere.
  WmaPlayback* const sentinel = reinterpret_cast<WmaPlayback*>(0x1234);
  for (uint32_t device : {2u, 7u, 0xFFFFFFFEu}) {
    p = sentinel;
    EXPECT_EQ(StartPlayBack(&p, device, File("tone5.wma").c_str(), 0, 0), WMA_ERR_PLAY_START) << device;
    EXPECT_EQ(p, sentinel);
  }
  ExpectSilence(Record(MainSink(), 0.3));
  ExpectSilence(Record("arl_second", 0.3));
  wmatest::RunTool("pactl unload-module " + module);
}

TEST_F(Playback, PositionFollowsWhatIsHeardAndPauseHoldsIt) {
  WmaPlayback* p = nullptr;
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(StartPlayBack(&p, WMA_DEFAULT_DEVICE, File("tone5.wma").c_str(), 0, 0), WMA_OK);
  std::this_thread::sleep_for(milliseconds(700));
  const uint32_t first = Position(p);
  const auto elapsed = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - started).count();
  EXPECT_GT(first, 300u);
  EXPECT_LE(first, static_cast<uint32_t>(elapsed) + 20);

  ASSERT_EQ(PausePlayBack(p), WMA_OK);
  const uint32_t paused = Position(p);
  ExpectSilence(Record(MainSink(), 0.4));
  EXPECT_NEAR(Position(p), paused, 20.0);

  ASSERT_EQ(ResumePlayBack(p), WMA_OK);
  ExpectTone(Record(MainSink(), 0.4));
  const uint32_t resumed = Position(p);
  EXPECT_GT(resumed, paused + 250);
  EXPECT_LT(resumed, paused + 900);
  EXPECT_EQ(StopPlayBack(p), WMA_OK);
}

TEST_F(Playback, RangeStartsThePositionAtTheStart) {
  WmaPlayback* p = nullptr;
  ASSERT_EQ(StartPlayBack(&p, WMA_DEFAULT_DEVICE, File("tone5.wma").c_str(), 2000, 4000), WMA_OK);
  const uint32_t at = Position(p);
  EXPECT_GE(at, 2000u);
  EXPECT_LT(at, 2300u);
  ExpectTone(Record(MainSink(), 0.4));
  EXPECT_GT(Position(p), 2300u);
  EXPECT_EQ(StopPlayBack(p), WMA_OK);
}

TEST_F(Playback, EndedFlagThenStopAfterTheEndReturns3) {
  WmaPlayback* p = nullptr;
  ASSERT_EQ(StartPlayBack(&p, WMA_DEFAULT_DEVICE, File("tone1.wma").c_str(), 0, 0), WMA_OK);
  uint32_t ended = 0;
  uint32_t last = 0;
  const auto started = std::chrono::steady_clock::now();
  while (ended == 0 && std::chrono::steady_clock::now() - started < std::chrono::seconds(5)) {
    uint32_t position = 0xFFFFFFFF;
    ASSERT_EQ(GetPlayBackPosition(p, &position, &ended), WMA_OK);
    if (ended == 0) {
      EXPECT_GE(position, last);
      last = position;
    } else {
      EXPECT_EQ(position, 0xFFFFFFFFu);  // not written once the file has ended
    }
    std::this_thread::sleep_for(milliseconds(20));
  }
  ASSERT_EQ(ended, 1u);
  // Let the last queued sound play out; the output then closes by itself.
  std::this_thread::sleep_for(milliseconds(1500));
  ExpectSilence(Record(MainSink(), 0.2));
  EXPECT_EQ(PausePlayBack(p), WMA_ERR_PAUSE);
  EXPECT_EQ(ResumePlayBack(p), WMA_ERR_RESUME);
  EXPECT_EQ(StopPlayBack(p), WMA_ERR_STOP_RESET);
}

TEST_F(Playback, StartFailuresLeaveTheHandleAlone) {
  const std::string notWma = File("text.wma");
  arltest::WriteBytes(notWma, {'n', 'o', 'p', 'e'});
  WmaPlayback* const sentinel = reinterpret_cast<WmaPlayback*>(0x1234);
  for (const std::string& path : {File("missing.wma"), std::string("http://127.0.0.1/tone.wma"), notWma,
                                  std::string()}) {
    WmaPlayback* p = sentinel;
    EXPECT_EQ(StartPlayBack(&p, WMA_DEFAULT_DEVICE, path.c_str(), 0, 0), WMA_ERR_PLAY_START) << path;
    EXPECT_EQ(p, sentinel);
  }
  EXPECT_EQ(StartPlayBack(nullptr, WMA_DEFAULT_DEVICE, File("tone1.wma").c_str(), 0, 0), WMA_ERR_PLAY_START);

  // Without a reachable sound server playback cannot start either.
  const std::string server = std::getenv("PULSE_SERVER") != nullptr ? std::getenv("PULSE_SERVER") : "";
  ::setenv("PULSE_SERVER", ("unix:" + File("no-such-socket")).c_str(), 1);
  WmaPlayback* p = sentinel;
  EXPECT_EQ(StartPlayBack(&p, WMA_DEFAULT_DEVICE, File("tone1.wma").c_str(), 0, 0), WMA_ERR_PLAY_START);
  EXPECT_EQ(p, sentinel);

  // A server that takes the connection but never answers counts as missing after a while.
  const std::string silent = File("silent-socket");
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(silent.size(), sizeof address.sun_path);
  silent.copy(address.sun_path, silent.size());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  ::setenv("PULSE_SERVER", ("unix:" + silent).c_str(), 1);
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(StartPlayBack(&p, WMA_DEFAULT_DEVICE, File("tone1.wma").c_str(), 0, 0), WMA_ERR_PLAY_START);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
  EXPECT_EQ(p, sentinel);
  ::close(listener);
  ::setenv("PULSE_SERVER", server.c_str(), 1);

  EXPECT_EQ(StopPlayBack(nullptr), WMA_ERR_STOP_RESET);
  EXPECT_EQ(PausePlayBack(nullptr), WMA_ERR_PAUSE);
  EXPECT_EQ(ResumePlayBack(nullptr), WMA_ERR_RESUME);
  uint32_t position = 0;
  uint32_t ended = 0;
  EXPECT_EQ(GetPlayBackPosition(nullptr, &position, &ended), WMA_ERR_POSITION);
}

// Nothing else on the server (no listener keeps the null sink's latency short): StartPlayBack
// returns with the sound running, so the position follows the clock from the first moment.
TEST(IdleServerPlayback, SoundRunsWhenStartReturns) {
  TempDir dir;
  wmatest::MakeWma(dir.file("tone.wma"), ToneSpec{"wmav2", 2, 128, 3.0});
  for (int run = 0; run < 3; ++run) {
    std::this_thread::sleep_for(milliseconds(600 + 400 * run));  // an idle sink at any phase
    WmaPlayback* p = nullptr;
    ASSERT_EQ(StartPlayBack(&p, WMA_DEFAULT_DEVICE, dir.file("tone.wma").c_str(), 0, 0), WMA_OK);
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_GT(Position(p), 200u) << "run " << run;
    EXPECT_EQ(StopPlayBack(p), WMA_OK);
  }
}

}  // namespace
