// The editor against peer tools in the same run: opening a 1-hour 44.1 kHz stereo 16-bit WAV until
// its waveform is drawn (against cat of the warm file), reopening it with its peak cache, a cut of
// 10 minutes from its middle until the display is redrawn (against cp), the longest gap between
// two event-loop turns while that cut runs, and resident memory with five 1-hour files open.
// Usage: editor_bench [--cut-only] [--runs N] [folder]  (the test file is generated there once; a
// temp folder otherwise). --cut-only measures only the cut, N paired runs (default 10), each
// against cp and against the engine's cut alone.
#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

#include "AppBusy.h"
#include "AudioEngine.h"
#include "ArlApplication.h"
#include "BenchMeasure.h"
#include "BenchProcess.h"
#include "ColorScheme.h"
#include "EditorDocuments.h"
#include "EditorEditing.h"
#include "EditorTransport.h"
#include "EditorView.h"
#include "EditorWindows.h"
#include "EventLoopTurns.h"
#include "Prompt.h"
#include "SettingsStore.h"
#include "WaveFile.h"
#include "display/WaveDisplay.h"

namespace fs = std::filesystem;

using arlbench::Now;
using arlbench::Quote;
using arlbench::ResidentKb;

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kSeconds = 3600;
constexpr uint64_t kFrames = uint64_t{kRate} * kSeconds;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0.0 : (n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0);
}

double TimeCommand(const std::string& command) {
  const double t0 = Now();
  const int rc = std::system(command.c_str());
  const double t = Now() - t0;
  if (rc != 0) std::printf("warning: '%s' returned %d\n", command.c_str(), rc);
  return t;
}

// A 1-hour stereo file of two slowly sweeping tones, written once.
bool MakeHourFile(const std::string& path) {
  std::error_code ec;
  if (fs::exists(path, ec) && fs::file_size(path, ec) == kFrames * 4 + 46) return true;
  arl::WaveWriteHandle h = arl::CreateWaveFile(path, kRate, 16, 2);
  if (h == nullptr) return false;
  std::vector<int16_t> block(kRate * 2);
  for (uint32_t s = 0; s < kSeconds; ++s) {
    const double amp = 8000.0 + 20000.0 * std::fabs(std::sin(s / 60.0));
    for (uint32_t i = 0; i < kRate; ++i) {
      const double t = static_cast<double>(s) + static_cast<double>(i) / kRate;
      block[2 * i] = static_cast<int16_t>(amp * std::sin(2.0 * M_PI * 220.0 * t));
      block[2 * i + 1] = static_cast<int16_t>(amp * std::sin(2.0 * M_PI * 331.0 * t));
    }
    if (!arl::WriteWaveData(h, block.data(), static_cast<uint32_t>(block.size() * sizeof(int16_t)))) return false;
  }
  return arl::FinishWaveFile(h);
}

// The engine's cut alone: the file without [lo, hi) written to `output` (reserved as an empty
// file first, as the editor's temporary names are), the clip to the clipboard; seconds from the
// call to the finished output.
double EngineCut(const std::string& file, uint32_t lo, uint32_t hi, const std::string& output) {
  namespace eng = arl::engine;
  std::ofstream(output, std::ios::binary | std::ios::trunc).close();
  const double t0 = Now();
  eng::EditHandle h = 0;
  int code = eng::AudioCut(file.c_str(), lo, hi, 1, &h, 0, output.c_str());
  if (code == 0) {
    eng::AudioEditWaitForProcess(h, -1);
    code = eng::AudioEditGetReasonForProcessExit(h);
    eng::AudioEditCloseHandle(&h);
  }
  const double t = Now() - t0;
  if (code != 0) std::printf("warning: the engine's cut gave %d\n", code);
  return t;
}

class Bench {
 public:
  explicit Bench(const fs::path& dir) : dir_(dir) {
    arl::SetSettingsFile((dir_ / "settings.ini").string());
    arl::ColorSchemes() = arl::DefaultColorSchemeTable();
    arl::SetAppBusy(false);
    fs::create_directories(dir_ / "work");
    windows_ = std::make_unique<arltest::EditorWindows>((dir_ / "work").string());
  }
  ~Bench() {
    for (int i = 0; i < 20; ++i) prompts_.AnswerBox(arl::PromptAnswer::No);  // discard changes
    files()->CloseAll();
    windows_.reset();
    arl::SetSettingsFile("");
  }
  TEditorDocuments* files() const { return windows_->Files(); }
  TEditorEditing* editing() const { return windows_->Form().Editing(); }
  arl::TARL32WaveDisplay* display() const { return files()->CurrentFile()->Display; }

  // Opens `path` and draws its waveform; seconds from the command to the painted display.
  double Open(const std::string& path) {
    const double t0 = Now();
    const int code = files()->OpenFile(path);
    if (code == 0 && files()->CurrentFile() != nullptr) display()->repaint();
    const double t = Now() - t0;
    if (code != 0) std::printf("warning: opening %s gave %d\n", path.c_str(), code);
    return t;
  }
  bool WaitForWorkspace() {
    QElapsedTimer t;
    t.start();
    while (files()->CurrentFile()->WorkspaceState == 1 && t.elapsed() < 600000)
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    return files()->CurrentFile()->WorkspaceState == 3;
  }
  void CloseCurrent() {
    prompts_.AnswerBox(arl::PromptAnswer::No);
    files()->CloseFile(files()->CurrentIndex());
    QApplication::processEvents();
  }
  // Cuts [lo, hi) of the current file; seconds to the repainted display and the longest gap
  // between two turns of the event loop meanwhile.
  void Cut(uint32_t lo, uint32_t hi, double& seconds, double& longestGapMs, double& gapAtMs) {
    display()->SetSelection(lo, hi);
    QApplication::processEvents();
    arlbench::EventLoopTurns turns;
    QApplication::processEvents();
    const double t0 = turns.Mark();
    editing()->Cut(false);
    display()->repaint();
    const double t1 = turns.Mark();
    turns.Stop();
    seconds = t1 - t0;
    const arlbench::EventLoopTurns::Gap gap = turns.Longest();
    longestGapMs = gap.ms;
    gapAtMs = gap.atMs;
  }
  const arl::ScriptedPrompts& prompts() const { return prompts_; }

 private:
  fs::path dir_;
  arl::ScriptedPrompts prompts_;
  std::unique_ptr<arltest::EditorWindows> windows_;
};

// Cuts 10 minutes from the middle of the open hour file `runs` times (undone between runs).
// Each run is paired: cp of the file, the engine's cut alone (into a scratch file), then the
// editor's cut from the command to the redrawn display. Every side starts with nothing left to
// write back from the one before.
void MeasureCuts(Bench& bench, const fs::path& dir, const std::string& wav, int runs) {
  if (!bench.WaitForWorkspace()) {
    std::printf("cut: workspace copy did not finish\n");
    return;
  }
  const uint32_t range = kRate * 600;
  const uint32_t lo = static_cast<uint32_t>((kFrames - range) / 2);
  std::vector<double> cps, engines, cuts, gaps, ratios, engineRatios;
  const std::string copy = (dir / "copy.wav").string();
  const std::string scratch = (dir / "engine_cut.wav").string();
  for (int i = 0; i < runs; ++i) {
    TimeCommand("sync");
    const double cp = TimeCommand("cp " + Quote(wav) + " " + Quote(copy));
    fs::remove(copy);
    TimeCommand("sync");
    const double engine = EngineCut(bench.files()->CurrentFile()->WorkspaceFile, lo, lo + range, scratch);
    fs::remove(scratch);
    TimeCommand("sync");
    double seconds = 0, gap = 0, at = 0;
    bench.Cut(lo, lo + range, seconds, gap, at);
    std::printf("cut run %d: cp %.3f s, engine alone %.3f s (%.2f), cut to redrawn display %.3f s, ratio %.2f; "
                "longest event-loop gap %.1f ms, starting %.1f ms after the command\n",
                i + 1, cp, engine, engine / cp, seconds, seconds / cp, gap, at);
    std::fflush(stdout);
    cps.push_back(cp);
    engines.push_back(engine);
    cuts.push_back(seconds);
    gaps.push_back(gap);
    ratios.push_back(seconds / cp);
    engineRatios.push_back(engine / cp);
    if (bench.display()->TotalSamples() != kFrames - range)
      std::printf("warning: after the cut the display shows %u samples, expected %llu\n", bench.display()->TotalSamples(),
                  static_cast<unsigned long long>(kFrames - range));
    bench.editing()->Undo();
    QApplication::processEvents();
  }
  std::printf("cut: cp %.3f s, engine alone %.3f s, cut of 10 min to redrawn display %.3f s (medians of %d)\n", Median(cps),
              Median(engines), Median(cuts), runs);
  std::printf("cut: ratio to cp median %.2f, min %.2f, max %.2f (engine alone: median %.2f); target <= 1.3\n",
              Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
              *std::max_element(ratios.begin(), ratios.end()), Median(engineRatios));
  std::printf("cut: longest gap between event-loop turns during the cut %.1f ms (median of %d runs %.1f ms); target < 100 ms\n",
              *std::max_element(gaps.begin(), gaps.end()), runs, Median(gaps));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  TArlApplication app(qtArgc, argv);

  fs::path dir;
  bool ownDir = false;
  bool cutOnly = false;
  int cutRuns = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--cut-only") {
      cutOnly = true;
    } else if (arg == "--runs" && i + 1 < argc) {
      cutRuns = std::max(1, std::atoi(argv[++i]));
    } else {
      dir = arg;
      fs::create_directories(dir);
    }
  }
  if (cutRuns == 0) cutRuns = cutOnly ? 10 : 3;
  if (dir.empty()) {
    std::string pattern = (fs::temp_directory_path() / "editor_bench_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::printf("cannot create a temp folder\n");
      return 1;
    }
    dir = pattern;
    ownDir = true;
  }
  const std::string wav = (dir / "hour.wav").string();
  const std::string vtp = (dir / "hour.vtp").string();
  std::printf("test file: %s (1 hour, 44100 Hz, stereo, 16-bit)\n", wav.c_str());
  std::fflush(stdout);
  if (!MakeHourFile(wav)) {
    std::printf("cannot write the test file\n");
    return 1;
  }
  const uint64_t bytes = fs::file_size(wav);

  {
    Bench bench(dir);

    if (cutOnly) {
      bench.Open(wav);
    } else {
      // 1. Open without a peak cache, against cat of the warm file.
      TimeCommand("cat " + Quote(wav) + " > /dev/null");  // warm the page cache
      std::vector<double> cats, opens, reopens;
      for (int i = 0; i < 3; ++i) {
        cats.push_back(TimeCommand("cat " + Quote(wav) + " > /dev/null"));
        fs::remove(vtp);
        opens.push_back(bench.Open(wav));
        bench.WaitForWorkspace();
        bench.CloseCurrent();
      }
      const double cat = Median(cats), open = Median(opens);
      std::printf("open: cat %.3f s, open to drawn waveform (no peak cache) %.3f s, ratio %.2f (median of 3); target <= 2\n",
                  cat, open, open / cat);
      std::fflush(stdout);

      // Reopen with the peak cache present.
      if (!fs::exists(vtp)) std::printf("warning: no peak cache was written\n");
      for (int i = 0; i < 5; ++i) {
        reopens.push_back(bench.Open(wav));
        if (i < 4) {
          bench.WaitForWorkspace();
          bench.CloseCurrent();
        }
      }
      for (std::size_t i = 0; i < reopens.size(); ++i) std::printf("reopen run %zu: %.1f ms\n", i + 1, reopens[i] * 1000.0);
      std::printf("reopen: with peak cache, median %.1f ms of 5 (min %.1f, max %.1f); target < 300 ms\n",
                  Median(reopens) * 1000.0, *std::min_element(reopens.begin(), reopens.end()) * 1000.0,
                  *std::max_element(reopens.begin(), reopens.end()) * 1000.0);
      std::fflush(stdout);
    }

    // 2 and 3. Cut 10 minutes from the middle, against cp.
    MeasureCuts(bench, dir, wav, cutRuns);
    bench.CloseCurrent();

    if (!cutOnly) {
      // 4. Resident memory with five 1-hour files open (hard links under different names).
      std::vector<std::string> links;
      for (int i = 1; i <= 5; ++i) {
        const fs::path link = dir / ("hour" + std::to_string(i) + ".wav");
        std::error_code ec;
        fs::remove(link, ec);
        fs::create_hard_link(wav, link, ec);
        if (ec) fs::copy_file(wav, link, fs::copy_options::overwrite_existing);
        links.push_back(link.string());
      }
      for (const std::string& f : links) {
        bench.Open(f);
        bench.WaitForWorkspace();
      }
      QApplication::processEvents();
      std::printf("memory: VmRSS with %zu 1-hour files open %.1f MB; target < 300 MB\n", bench.files()->LoadedFiles().size(),
                  static_cast<double>(ResidentKb()) / 1024.0);
      if (!bench.prompts().boxes().empty())
        for (const auto& box : bench.prompts().boxes())
          std::printf("note: message box shown during the run: \"%s\"\n", box.text.c_str());
      std::fflush(stdout);
      bench.files()->CloseAll();
      for (const std::string& f : links) {
        std::error_code ec;
        fs::remove(f, ec);
        fs::remove(fs::path(f).replace_extension("vtp"), ec);
      }
    }
  }
  std::printf("file size %.1f MB\n", static_cast<double>(bytes) / 1e6);
  if (ownDir) {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  return 0;
}
