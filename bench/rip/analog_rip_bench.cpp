// CPU of an analog rip against a peer doing the same sound work with the server's own tools:
// the program rips a 20-second disc-image track by analog recording (the track is read, played
// through the sound server, recorded from the monitor of the sink it plays to, with the dialog's
// 500 ms tick reading the meters); the peer plays the same track as a WAV with `paplay` and
// records the same monitor with `parecord` for the same time. Prints both CPU times, their ratio
// and the program's percent of one core (target under 5 %).
// Needs a sound server; without one the program starts itself again through scripts/with-pulse.sh.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AnalogRipSession.h"
#include "AudioEngine.h"
#include "AudioTestSupport.h"
#include "BenchWave.h"
#include "CdDrives.h"
#include "CdImage.h"
#include "DriveCdPlayback.h"
#include "Mixer.h"
#include "PrivateSoundServer.h"
#include "RecordSource.h"
#include "Ripping.h"
#include "SettingsStore.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSeconds = 20;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

double CpuSeconds(int who) {
  rusage u{};
  getrusage(who, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void WriteWave(const std::string& path, const std::vector<uint8_t>& pcm) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  arlbench::WritePcmWaveHeader(f, 2, 44100, 16, static_cast<uint32_t>(pcm.size()));
  std::fwrite(pcm.data(), 1, pcm.size(), f);
  std::fclose(f);
}

struct QuietHost : arl::analog::AnalogRipHost {
  arl::analog::Review ReviewClipping() override { return arl::analog::Review::Keep; }
  arl::analog::Review ReviewAudition(const std::string&) override { return arl::analog::Review::Keep; }
  void EditRippedFile(const std::string&, const std::string&) override {}
  void ShowCalibrationNotFound() override {}
  void ShowNeedToCalibrate() override {}
  void ShowCalibrateForm() override {}
  void CloseCalibrateForm() override {}
  void CloseDialog() override {}
};

// The program's analog rip: CPU seconds and wall seconds.
// `read`: CPU spent until the track sounds (reading it from the image before playing).
bool ProgramRip(const std::string& folder, double& cpu, double& wall, double& read) {
  using namespace arl::analog;
  if (InitializeRippingEngine(nullptr) != 0) return false;
  RecordSource source;
  if (source.SetUp().code != 0) return false;
  DriveCdPlayback cd(true);
  QuietHost host;
  AnalogRipSession session(source, cd);
  session.SetHost(&host);
  TrackToRip track;
  track.drive = ASPIGetNumCDDrives() - 1;
  track.seconds = kSeconds;
  track.caption = "bench";
  track.path = folder + "/analog.wav";
  session.Begin(track);
  session.Shown();
  const double cpu0 = CpuSeconds(RUSAGE_SELF);
  const auto t0 = Clock::now();
  session.StartRipping();
  read = -1;
  while (session.View().timerRunning) {
    std::this_thread::sleep_for(std::chrono::milliseconds(read < 0 ? 5 : 500));
    if (read < 0) {
      if (!cd.Sounding()) continue;
      read = CpuSeconds(RUSAGE_SELF) - cpu0;
    }
    session.Tick();
  }
  cpu = CpuSeconds(RUSAGE_SELF) - cpu0;
  wall = Seconds(t0);
  const bool kept = session.Closing() == kRipKept;
  std::filesystem::remove(track.path);
  CleanupRippingEngine();
  arl::rerezari::ReleaseMixer();
  return kept;
}

// The peer: paplay of the track and parecord of the monitor for the same time.
bool PeerRip(const std::string& folder, const std::vector<uint8_t>& pcm, double wall, double& cpu) {
  const std::string track = folder + "/track.wav";
  const std::string out = folder + "/peer.wav";
  WriteWave(track, pcm);
  const double cpu0 = CpuSeconds(RUSAGE_CHILDREN);
  const char* sink = std::getenv("ARL_PULSE_SINK");
  const std::string monitor = std::string(sink != nullptr ? sink : "arl_null") + ".monitor";
  const pid_t record = audiotest::Spawn({"parecord", "--device=" + monitor, "--rate=44100", "--channels=2",
                              "--format=s16le", "--file-format=wav", out});
  const pid_t play = audiotest::Spawn({"paplay", track});
  if (record < 0 || play < 0) return false;
  const auto t0 = Clock::now();
  while (Seconds(t0) < wall) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  audiotest::Reap(record);
  audiotest::Reap(play);
  cpu = CpuSeconds(RUSAGE_CHILDREN) - cpu0;
  std::filesystem::remove(track);
  std::filesystem::remove(out);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!arlbench::RunAgainstPrivateServer(argc, argv, ARL_SOURCE_DIR) || std::getenv("PULSE_SERVER") == nullptr) {
    std::printf("analog rip: no sound server\n");
    return 1;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "arl-analog-bench.XXXXXX").string();
  const char* made = mkdtemp(pattern.data());
  if (made == nullptr) return 1;
  const std::string folder = made;
  std::filesystem::create_directories(folder + "/images");
  arl::SetSettingsFile(folder + "/settings.ini");
  arl::SettingsStore(arl::kGroupConfiguration).WriteString(arl::cd::kImageFolderSetting, folder + "/images");
  arltest::ImagePlan plan;
  plan.tracks = {{true, kSeconds * 75, "", ""}};
  const arltest::CdImage image = arltest::WriteCdImage(folder + "/images", "bench", plan);

  double cpu = 0, wall = 0, peer = 0, read = 0;
  const bool ok = ProgramRip(folder, cpu, wall, read) && PeerRip(folder, image.pcm[0], wall, peer);
  arl::engine::AudioEngineShutdown();
  arl::SetSettingsFile("");
  std::filesystem::remove_all(folder);
  if (!ok) {
    std::printf("analog rip: the rip or the peer failed\n");
    return 1;
  }
  std::printf("analog rip of a %d s track: %.3f s CPU over %.1f s = %.2f %% of one core (target < 5 %%)\n", kSeconds,
              cpu, wall, 100.0 * cpu / wall);
  std::printf("  of which reading the track before it sounds: %.3f s; playing, recording and ticks: %.2f %% of one core\n",
              read, 100.0 * (cpu - read) / wall);
  std::printf("peer paplay + parecord for the same time: %.3f s CPU = %.2f %% of one core\n", peer,
              100.0 * peer / wall);
  std::printf("ratio program / peer: %.2f\n", peer > 0 ? cpu / peer : 0.0);
  return 0;
}
