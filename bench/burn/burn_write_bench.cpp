// Writing a burn list of CD-format WAV files to the disc-image target (the CD engine's writing
// calls, polled as the progress dialog polls them) against `cat` of the same WAVs into one file.
// Runs alternate; the medians of three are compared. Neither the image nor cat's output is forced
// to the disk; `cat` followed by `sync` of its output is timed too, for scale.
// Usage: burn_write_bench [minutes] [tracks]   (ARL_BENCH_DIR: folder for the generated files)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BenchMeasure.h"
#include "CdDrives.h"
#include "CdEngine.h"
#include "SettingsStore.h"
#include "WaveFile.h"

namespace fs = std::filesystem;

namespace {

// The elapsed nanoseconds of the Qt timer, as fractional milliseconds.
double Ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// Writes `frames` stereo 16-bit frames at 44.1 kHz, one uint32_t (two samples) per frame. The seed
// is scrambled by a multiplier, so the tracks differ. It returns false if any write fails.
bool WriteTrack(const std::string& path, uint32_t frames, uint32_t seed) {
  arl::WaveWriteHandle w = arl::CreateWaveFile(path, 44100, 16, 2);
  if (!w) return false;
  std::vector<uint32_t> block(16380);
  uint32_t state = seed * 2654435761u + 1u;
  for (uint32_t done = 0; done < frames;) {
    // Full blocks of 16380 frames, with a shorter last one.
    const auto n = static_cast<uint32_t>(std::min<std::size_t>(block.size(), frames - done));
    for (uint32_t i = 0; i < n; ++i) {
      state = state * 1664525u + 1013904223u;
      // The mask keeps each 16-bit half to 14 bits, so every sample lies in 0..16383.
      block[i] = state & 0x3FFF3FFFu;
    }
    if (!arl::WriteWaveData(w, block.data(), n * 4)) return false;
    done += n;
  }
  return arl::FinishWaveFile(w);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int minutes = argc > 1 ? std::atoi(argv[1]) : 74;
  const int tracks = argc > 2 ? std::atoi(argv[2]) : 20;
  const char* base = std::getenv("ARL_BENCH_DIR");
  // The process id in the folder name keeps simultaneous runs apart.
  const fs::path root = fs::path(base ? base : fs::temp_directory_path().string()) / ("arl_burn_bench_" + std::to_string(::getpid()));
  const fs::path images = root / "images", wavs = root / "wavs";
  fs::create_directories(images);
  fs::create_directories(wavs);
  arl::SetSettingsFile((root / "settings.ini").string());
  arl::SettingsStore(arl::kGroupConfiguration).WriteString(arl::cd::kImageFolderSetting, images.string());
  arl::SettingsStore(arl::kGroupBurnSetting).WriteString("Writer", "Disc Image");

  // The product is taken in 64 bits before dividing. With the defaults, 74·60·44100 / 20 =
  // 9,790,200 frames per track.
  const auto frames = static_cast<uint32_t>(static_cast<uint64_t>(minutes) * 60 * 44100 / static_cast<uint64_t>(tracks));
  std::vector<std::string> files;
  QStringList catArgs;
  for (int i = 0; i < tracks; ++i) {
    files.push_back((wavs / ("track" + std::to_string(i + 1) + ".wav")).string());
    catArgs << QString::fromStdString(files.back());
    if (!WriteTrack(files.back(), frames, static_cast<uint32_t>(i))) {
      std::fprintf(stderr, "could not write %s\n", files.back().c_str());
      return 1;
    }
  }
  // These pointers point into the strings of `files`, which must stay unchanged while `list` is in
  // use.
  std::vector<const char*> list;
  for (const std::string& f : files) list.push_back(f.c_str());

  std::vector<double> catRuns, catSyncRuns, burnRuns;
  // cat's time and cat-plus-sync's time share one timer start, so the second figure includes the
  // first; the timer is restarted only for the burn.
  for (int run = 0; run < 3; ++run) {
    const fs::path joined = root / "joined.raw";
    QElapsedTimer t;
    t.start();
    QProcess cat;
    cat.setStandardOutputFile(QString::fromStdString(joined.string()));
    cat.start(QStringLiteral("cat"), catArgs);
    if (!cat.waitForFinished(-1) || cat.exitCode() != 0) return 1;
    catRuns.push_back(Ms(t));
    QProcess sync;
    sync.start(QStringLiteral("sync"), {QString::fromStdString(joined.string())});
    if (!sync.waitForFinished(-1) || sync.exitCode() != 0) return 1;
    catSyncRuns.push_back(Ms(t));
    fs::remove(joined);

    t.restart();
    if (StartCDBurning(static_cast<int>(list.size()), list.data(), 0, 0, 0) != 0) {
      std::fprintf(stderr, "the burn did not start\n");
      return 1;
    }
    TBURNSTATUS s{};
    // Polls every 1 ms until the state is 5 or 6 or the status call fails. Only state 5 with
    // result 0 counts as a finished run; anything else exits with 1.
    while (GetCDBurningStatus(&s) == 0 && s.state != 5 && s.state != 6)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    burnRuns.push_back(Ms(t));
    if (s.state != 5 || s.result != 0) {
      std::fprintf(stderr, "the burn ended in state %d with %d\n", s.state, s.result);
      return 1;
    }
    // The image folder is emptied so the next run writes into an empty folder.
    for (const auto& e : fs::directory_iterator(images)) fs::remove(e.path());
  }
  CleanupECDEngine();
  // The median of the three runs, with each run also printed so spread is visible.
  const double burnMs = arlbench::Median(burnRuns), catMs = arlbench::Median(catRuns);
  std::printf("writing a %d-minute list (%d CD-format WAVs) to a disc image, median of 3: %.0f ms (runs %.0f, %.0f, %.0f); "
              "cat of the WAVs into one file: %.0f ms (runs %.0f, %.0f, %.0f); ratio %.2f (target <= 1.3)\n",
              minutes, tracks, burnMs, burnRuns[0], burnRuns[1], burnRuns[2], catMs, catRuns[0], catRuns[1], catRuns[2],
              burnMs / catMs);
  const double catSyncMs = arlbench::Median(catSyncRuns);
  std::printf("cat followed by sync of its output: %.0f ms (runs %.0f, %.0f, %.0f); ratio %.2f\n", catSyncMs,
              catSyncRuns[0], catSyncRuns[1], catSyncRuns[2], burnMs / catSyncMs);
  arl::SetSettingsFile("");
  fs::remove_all(root);
  return 0;
}
