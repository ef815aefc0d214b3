// Burn benchmarks (run by hand: bench/burn_bench [MINUTES, default 12]):
//   1. preparing a burn list of three MP3 entries (decoding each into the work folder behind the
//      MP3 progress dialog, as the burn command does before writing) against `mpg123 -w` decoding
//      the same files, in the same run;
//   2. audition start to first sound (the engine's or WmaStream's position advancing) for a WAV,
//      an MP3 and a WMA entry of the Burn window's list, on a private sound server (through
//      scripts/with-pulse.sh unless PULSE_SERVER is set), with the engine's own start of the
//      same WAV as the reference.
#include <unistd.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AudioEngine.h"
#include "BenchMeasure.h"
#include "BenchProcess.h"
#include "BenchWave.h"
#include "BurnListPanel.h"
#include "BurnPreparation.h"
#include "Mp3ToWaveForm.h"
#include "Mp3Wav.h"
#include "WavMp3.h"
#include "WmaStream.h"
#include "PrivateSoundServer.h"
#include "WmaStreamBinding.h"

namespace {

using Clock = std::chrono::steady_clock;
// Milliseconds on the steady clock since `from`, so wall-clock changes cannot skew a timing.
double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

// A 44.1 kHz 16-bit stereo tone mix of `seconds`.
void WriteTone(const std::string& path, uint32_t seconds) {
  // frames is a multiple of 44100 and so of 4410, so the whole 4410-frame blocks below add up to
  // exactly the frames * 4 bytes the header declares. For example, 240 s gives 2400 blocks.
  const uint32_t frames = 44100 * seconds;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  arlbench::WritePcmWaveHeader(f, 2, 44100, 16, frames * 4);
  std::vector<int16_t> block(2 * 4410);
  for (uint32_t start = 0; start < frames; start += 4410) {
    for (uint32_t i = 0; i < 4410; ++i) {
      const uint32_t n = start + i;
      // The left channel has a 100-frame period (441 Hz) and the right a 77-frame period (about
      // 573 Hz) at a lower level, so the two channels differ.
      block[2 * i] = static_cast<int16_t>(n % 100 < 50 ? 6000 : -6000);
      block[2 * i + 1] = static_cast<int16_t>(n % 77 < 38 ? 4000 : -4000);
    }
    std::fwrite(block.data(), sizeof(int16_t), block.size(), f);
  }
  std::fclose(f);
}

void PrepareBench(const std::string& folder, uint32_t minutes) {
  std::vector<std::string> mp3s;
  // Seconds per track, at least 1. The default of 12 minutes gives 240 s each, and all three MP3s
  // are encoded from the same WAV.
  const uint32_t each = std::max<uint32_t>(1, minutes * 60 / 3);
  WriteTone(folder + "/tone.wav", each);
  for (int i = 0; i < 3; ++i) {
    mp3s.push_back(folder + "/track" + std::to_string(i) + ".mp3");
    if (arl::wavmp3::ConvertWaveFileToMp3((folder + "/tone.wav").c_str(), mp3s.back().c_str(), 192000) != 0) {
      std::printf("prepare: the MP3 fixtures could not be made\n");
      return;
    }
  }
  // Once the three MP3s exist, the WAV is not needed and is deleted.
  std::filesystem::remove(folder + "/tone.wav");
  std::filesystem::create_directories(folder + "/work");

  arl::BurnList list;
  // Each entry carries the length GetLengthOfMp3File reports, and the command's input takes the
  // list's entries and total from the list itself.
  for (const std::string& m : mp3s) list.Add(m, arl::mp3wav::GetLengthOfMp3File(m.c_str()), false);
  arl::BurnPrepareInput input;
  input.entries = list.Entries();
  input.totalMs = list.TotalMs();
  input.workFolder = folder + "/work";
  arl::BurnPrepareHooks hooks;
  // Both hooks answer true and leave their arguments untouched.
  hooks.chooseSpeed = [](int32_t&, bool&) { return true; };
  hooks.mp3DecoderFound = [] { return true; };
  hooks.decodeMp3 = [](const std::string& mp3, const std::string& wav) {
    Tmp3towaveForm form;  // the progress dialog the Burn window decodes behind
    return form.DecodeMp3(mp3, wav, arl::kPreparingCaption);
  };
  hooks.mp3BitRate = [](const std::string& mp3) { return arl::mp3wav::GetBitRateOfMp3File(mp3.c_str()); };
  double oursMs = -1;
  Clock::time_point t0;
  // Called with the prepared files, this records the time since t0, which it captures by
  // reference. It returns 0 only when exactly three files arrive and 1 otherwise.
  hooks.burn = [&](const std::vector<std::string>& files, int32_t, bool) {
    oursMs = Ms(t0);  // every entry is prepared when the writer is called
    return files.size() == 3 ? 0 : 1;
  };
  // Each side keeps the fastest of three runs, not the median.
  double best = 1e18, bestPeer = 1e18;
  for (int run = 0; run < 3; ++run) {
    // Resetting t0 here makes the burn hook measure this run alone.
    t0 = Clock::now();
    const arl::BurnPrepareOutcome out = arl::RunBurnCommand(input, hooks);
    if (out.result != 0 || oursMs < 0) {
      std::printf("prepare: the burn command failed (%d)\n", out.result);
      return;
    }
    best = std::min(best, oursMs);
    const auto p0 = Clock::now();
    // mpg123 -q -w decodes the same three MP3s one after another into the work folder. Its outputs
    // are deleted after each run, so every run starts with the same files present.
    for (std::size_t i = 0; i < mp3s.size(); ++i) {
      const std::string peer = folder + "/work/peer" + std::to_string(i) + ".wav";
      if (arlbench::RunProgram({"mpg123", "-q", "-w", peer, mp3s[i]}) != 0) {
        std::printf("prepare: mpg123 failed\n");
        return;
      }
    }
    bestPeer = std::min(bestPeer, Ms(p0));
    for (std::size_t i = 0; i < mp3s.size(); ++i) std::filesystem::remove(folder + "/work/peer" + std::to_string(i) + ".wav");
  }
  std::printf("prepare 3 MP3 entries (%u min of audio): ours %.0f ms, mpg123 -w %.0f ms, ratio %.3f (limit 1.2)\n",
              each * 3 / 60, best, bestPeer, best / bestPeer);
}

// Selects the entry, clicks Audition and polls every 0.5 ms for up to 5 s until the position
// passes zero. A WMA entry is checked through the panel's WmaAudition handle, which can still be
// null right after the click; other entries are checked through the engine. The result is -1 on
// timeout, and auditions are stopped either way.
double FirstSound(TBurnListPanel& panel, int entry, bool wma) {
  panel.SelectEntry(entry);
  const auto t0 = Clock::now();
  panel.AuditionClick();
  double result = -1;
  while (Ms(t0) < 5000) {
    bool sounding = false;
    if (wma) {
      uint32_t position = 0, ended = 0;
      sounding = panel.WmaAudition() != nullptr &&
                 GetPlayBackPosition(panel.WmaAudition(), &position, &ended) == WMA_OK && ended == 0 && position > 0;
    } else {
      sounding = arl::engine::AudioGetPosition(1) > 0;
    }
    if (sounding) {
      result = Ms(t0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  panel.StopAuditions();
  return result;
}

void AuditionBench(const std::string& folder) {
  const std::string wav = folder + "/a.wav", mp3 = folder + "/a.mp3", wma = folder + "/a.wma";
  // 180 s of tone gives the 3-minute entries named in the printout.
  WriteTone(wav, 180);
  arl::wavmp3::ConvertWaveFileToMp3(wav.c_str(), mp3.c_str(), 192000);
  const bool haveWma =
      arlbench::RunProgram({"ffmpeg", "-loglevel", "error", "-y", "-i", wav, "-c:a", "wmav2", "-b:a", "128k", wma}) == 0;
  arl::SetWmaStreamFolder(ARL_BIN_DIR);
  TBurnListPanel panel;
  panel.SetWorkFolderSource([folder] { return folder; });
  // The entry indices 0, 1 and 2 used below follow this order: WAV, then MP3, then WMA, which is
  // added only if ffmpeg made it.
  bool ok = panel.AddFile(wav, false) && panel.AddFile(mp3, false);
  if (haveWma) ok = panel.AddFile(wma, false) && ok;
  if (!ok) {
    std::printf("audition: the entries could not be added\n");
    return;
  }
  std::vector<double> ref, w, m, a;
  for (int run = 0; run < 5; ++run) {
    // The idle grows by 170 ms per run (500, 670 … 1180 ms), and the same idle precedes every
    // measurement of a run.
    const auto idle = std::chrono::milliseconds(500 + 170 * run);
    std::this_thread::sleep_for(idle);
    const auto t0 = Clock::now();
    // The reference runs from AudioPlayWave to the first nonzero engine position on the same WAV.
    // Each ratio below divides an entry's median by this median.
    if (arl::engine::AudioPlayWave(wav.c_str(), 0, 1, 0, 0, 0) == 0) {
      while (Ms(t0) < 5000 && arl::engine::AudioGetPosition(1) == 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
      ref.push_back(Ms(t0));
      arl::engine::AudioStop();
    }
    std::this_thread::sleep_for(idle);
    if (const double ms = FirstSound(panel, 0, false); ms >= 0) w.push_back(ms);
    std::this_thread::sleep_for(idle);
    if (const double ms = FirstSound(panel, 1, false); ms >= 0) m.push_back(ms);
    if (haveWma) {
      std::this_thread::sleep_for(idle);
      if (const double ms = FirstSound(panel, 2, true); ms >= 0) a.push_back(ms);
    }
  }
  const double r = arlbench::Median(ref, -1);
  std::printf("audition start to first sound (3-minute entries, medians of %zu; limit 100 ms):\n", ref.size());
  std::printf("  engine playing the WAV directly (reference) %.1f ms\n", r);
  std::printf("  WAV entry %.1f ms (ratio %.2f)\n", arlbench::Median(w, -1), arlbench::Median(w, -1) / r);
  std::printf("  MP3 entry %.1f ms (ratio %.2f)\n", arlbench::Median(m, -1), arlbench::Median(m, -1) / r);
  if (haveWma) std::printf("  WMA entry %.1f ms (ratio %.2f)\n", arlbench::Median(a, -1), arlbench::Median(a, -1) / r);
  else std::printf("  WMA entry skipped (ffmpeg could not make a WMA file)\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (!arlbench::RunAgainstPrivateServer(argc, argv, ARL_SOURCE_DIR)) return 127;
  // The platform must be set before QApplication is built, because Qt picks it at construction;
  // offscreen lets the panel exist without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The minutes come from argv[1], and a non-numeric or smaller value is raised to 1.
  const uint32_t minutes = argc > 1 ? static_cast<uint32_t>(std::max(1, std::atoi(argv[1]))) : 12;
  const char* base = std::getenv("ARL_BENCH_DIR");
  // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, null-terminated buffer;
  // on failure the program exits with 1.
  std::string folder = (base != nullptr ? std::string(base) : std::filesystem::temp_directory_path().string()) +
                       "/arl-burn-bench.XXXXXX";
  std::vector<char> name(folder.begin(), folder.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) return 1;
  folder = name.data();
  PrepareBench(folder, minutes);
  AuditionBench(folder);
  arl::engine::AudioEngineShutdown();
  std::filesystem::remove_all(folder);
  return 0;
}
