// Peak building of a one-hour 44.1 kHz stereo 16-bit file, warm in the page cache, against
// `cat FILE > /dev/null` in the same run; then DrawWaveform at the maximum zoom, at 32 and at 1,
// and a full repaint of a 1920-pixel-wide display. Prints medians and the ratio.
//   display_peaks_bench [folder]   (default: $ARL_BENCH_DIR, $TMPDIR or /tmp)
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BenchMeasure.h"
#include "BenchProcess.h"
#include "display/WaveDisplay.h"
#include "display/WaveSource.h"
#include "display_bench_files.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall time of one call, in milliseconds, on the steady clock, which does not jump when the system
// time is changed.
double TimeMs(const std::function<void()>& f) {
  const auto t0 = Clock::now();
  f();
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform is set only when the user has not chosen one, so the benchmark can run
  // without a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The folder is argv[1], otherwise ARL_BENCH_DIR, otherwise TMPDIR, otherwise /tmp; an empty
  // variable counts as unset.
  const char* tmp = std::getenv("ARL_BENCH_DIR");
  if (tmp == nullptr || *tmp == 0) tmp = std::getenv("TMPDIR");
  const std::string base = argc > 1 ? argv[1] : (tmp && *tmp ? tmp : "/tmp");
  std::string folder = base + "/arl-display-bench-XXXXXX";
  // mkdtemp writes the generated name over the XXXXXX inside the string's own buffer.
  if (mkdtemp(folder.data()) == nullptr) {
    std::fprintf(stderr, "cannot create a folder in %s\n", base.c_str());
    return 1;
  }
  const std::string path = folder + "/hour.wav";
  // 158,760,000 frames, about 635 MB at 4 bytes per frame.
  const uint32_t frames = 44100u * 3600u;
  std::printf("writing %s (1 hour, 44.1 kHz, stereo, 16-bit, %.0f MB)\n", path.c_str(), frames * 4.0 / 1e6);
  if (!displaybench::WriteTone(path, 44100, frames)) {
    std::fprintf(stderr, "cannot write the test file\n");
    return 1;
  }
  int result = 0;
  {
    // Peak build against cat, both warm.
    arl::display::DisplayFormat format;
    if (arl::display::ReadDisplayFormat(path, format) != 0) return 1;
    // Two untimed reads load the file into the page cache, so both sides of the comparison read it
    // warm.
    arlbench::RunProgram({"cat", path}, arlbench::kDropStdout);
    arlbench::RunProgram({"cat", path}, arlbench::kDropStdout);
    std::vector<double> cat, build;
    // Nine alternating pairs let any drift affect cat and the build alike; with an odd count, the
    // median is the middle run.
    for (int i = 0; i < 9; ++i) {
      cat.push_back(TimeMs([&] { arlbench::RunProgram({"cat", path}, arlbench::kDropStdout); }));
      build.push_back(TimeMs([&] {
        // Each run builds into a new cache, so nothing from the previous run is reused.
        arl::display::PeakCache cache;
        arl::display::PeakBuildControl control;
        if (arl::display::BuildPeakCache(path, format, cache, control) != 0) result = 1;
      }));
    }
    const double c = arlbench::Median(cat);
    const double b = arlbench::Median(build);
    std::printf("peak build: median %.1f ms; cat: median %.1f ms; ratio %.2f (limit 1.50)\n", b, c, b / c);

    // Drawing and repainting a full-HD-wide display.
    arl::TARL32WaveDisplay d;
    d.resize(1920, 270);
    d.show();
    // Events are processed so that the shown widget has settled before the file is loaded.
    QApplication::processEvents();
    int progress = 0;
    if (d.LoadWaveFile(QString::fromStdString(path)) != 0 || d.BuildPeaks(progress) != 0) {
      std::fprintf(stderr, "cannot load the file into the display\n");
      return 1;
    }
    const uint32_t mid = frames / 2;
    struct View {
      const char* name;
      uint32_t zoom, left;
    } views[] = {{"maximum zoom", d.MaxZoomLevel(), 0}, {"zoom 32", 32, mid}, {"zoom 1", 1, mid}};
    for (const View& v : views) {
      std::vector<double> t;
      for (int i = 0; i < 21; ++i) {
        // Alternate the position so that nothing is reused between runs.
        const uint32_t left = v.left + static_cast<uint32_t>(i % 2) * 1000u * v.zoom;
        t.push_back(TimeMs([&] {
          if (d.DrawWaveform(v.zoom, left) != 0) result = 1;
        }));
      }
      const double m = arlbench::Median(t);
      // Prints ZoomLevel() rather than v.zoom, so the output shows the level the display actually
      // took.
      std::printf("DrawWaveform at %-12s (zoom %u): median %.2f ms (limit 16)\n", v.name, d.ZoomLevel(), m);
      // A time over the limit sets result to 2, replacing an earlier 1.
      if (m >= 16.0) result = 2;
    }
    // The display returns to maximum zoom from the start of the file, and the selection spans a
    // fifth to a third of the file, before the repaints are timed.
    d.DrawWaveform(d.MaxZoomLevel(), 0);
    d.SetSelection(frames / 5, frames / 3);
    std::vector<double> t;
    for (int i = 0; i < 21; ++i) t.push_back(TimeMs([&] { d.repaint(); }));
    const double m = arlbench::Median(t);
    std::printf("full repaint at 1920 x 270 with a selection: median %.2f ms (limit 16)\n", m);
    if (m >= 16.0) result = 2;
    if (b / c > 1.5) result = 2;
  }
  std::filesystem::remove_all(folder);
  // 0 means every step passed, 1 means a load, build or draw failed, and 2 means a time limit was
  // exceeded.
  return result;
}
