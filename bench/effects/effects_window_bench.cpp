// Effects in the editor window end to end against sox in the same run: Amplify, Echo and Reverse
// chosen from the Effects menu over a long 44.1 kHz stereo file (dialog accepted with its defaults,
// the run behind "Applying effect...", the commit, the peaks rebuilt and the display redrawn),
// against `sox` applying the same effect to the same file. Also the longest gap between two turns
// of the window's event loop during each run and the growth of resident memory.
// Usage: effects_window_bench [minutes] [folder]   (default 60 minutes; a temp folder otherwise)
// With ARL_BENCH_GAP_TRACE=<ms> set, every gap longer than that is printed with the stacks the
// window's thread was seen in during it.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AppBusy.h"
#include "ArlApplication.h"
#include "BenchProcess.h"
#include "ColorScheme.h"
#include "EditorDocuments.h"
#include "EditorWindows.h"
#include "EffectLibrary.h"
#include "EffectsBenchSupport.h"
#include "EventLoopTurns.h"
#include "GapWatch.h"
#include "Prompt.h"
#include "SettingsStore.h"
#include "WaveFile.h"
#include "display/WaveDisplay.h"

namespace fs = std::filesystem;
using arlbench::Now;
using arlbench::Quote;

namespace {

// Two slowly sweeping tones, written once.
bool MakeSource(const std::string& path, uint64_t frames) {
  std::error_code ec;
  if (fs::exists(path, ec) && fs::file_size(path, ec) == frames * 4 + 46) return true;
  arl::WaveWriteHandle h = arl::CreateWaveFile(path, 44100, 16, 2);
  if (h == nullptr) return false;
  std::vector<int16_t> block(44100 * 2);
  for (uint64_t done = 0; done < frames;) {
    const auto n = static_cast<uint32_t>(std::min<uint64_t>(44100, frames - done));
    for (uint32_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(done + i) / 44100.0;
      const double amp = 6000.0 + 6000.0 * std::fabs(std::sin(t / 60.0));
      block[2 * i] = static_cast<int16_t>(amp * std::sin(2.0 * M_PI * 220.0 * t));
      block[2 * i + 1] = static_cast<int16_t>(amp * std::sin(2.0 * M_PI * 331.0 * t));
    }
    if (!arl::WriteWaveData(h, block.data(), n * 4)) return false;
    done += n;
  }
  return arl::FinishWaveFile(h);
}

// Accepts every effect dialog as soon as it is up (its defaults).
void AcceptEffectDialogs(QTimer& timer) {
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog != nullptr && dialog->objectName() == QStringLiteral("EffectDialog")) dialog->accept();
  });
  timer.start();
}

struct Case {
  const char* caption;
  const char* soxArgs;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  TArlApplication app(qtArgc, argv);
  const double minutes = argc > 1 ? std::atof(argv[1]) : 60.0;
  const fs::path dir = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "arl-effects-window-bench";
  fs::create_directories(dir / "work");
  const auto frames = static_cast<uint64_t>(minutes * 60 * 44100);
  const std::string source = (dir / "source.wav").string();
  std::printf("test file: %.0f minutes, 44100 Hz, stereo, 16-bit\n", minutes);
  std::fflush(stdout);
  if (!MakeSource(source, frames)) {
    std::printf("cannot write the test file\n");
    return 1;
  }

  arl::SetSettingsFile((dir / "settings.ini").string());
  arl::SettingsStore(arl::kGroupSettings).WriteBool("Always Test Levels", false);
  arl::ColorSchemes() = arl::DefaultColorSchemeTable();
  arl::SetAppBusy(false);
  arl::SetEffectPluginFolder(ARL_PLUGIN_FOLDER);
  arl::ScriptedPrompts prompts;
  int status = 0;
  {
    arltest::EditorWindows windows((dir / "work").string());
    TEditorDocuments* docs = windows.Files();
    QTimer dialogs;
    AcceptEffectDialogs(dialogs);
    std::unique_ptr<effectsbench::GapWatch> watch;
    if (const double traceMs = qEnvironmentVariableIntValue("ARL_BENCH_GAP_TRACE"); traceMs > 0)
      watch = std::make_unique<effectsbench::GapWatch>(traceMs);
    // Amplify +6 dB; Echo 3 repeats 250 ms apart, each half as loud; Reverse.
    const Case cases[] = {{"&Amplify...", "vol 6dB"},
                          {"&Echo...", "echo 1 1 250 0.5 500 0.25 750 0.125"},
                          {"&Reverse...", "reverse"}};
    for (const Case& c : cases) {
      QAction* item = nullptr;
      for (QAction* a : windows.Form().Menu("EffectsMenu")->actions())
        if (a->text() == QString::fromLatin1(c.caption)) item = a;
      if (item == nullptr) {
        std::printf("%-12s not found in the Effects menu: skipped\n", c.caption);
        continue;
      }
      if (docs->OpenFile(source) != 0) {
        std::printf("cannot open the test file\n");
        return 1;
      }
      while (docs->CurrentFile()->WorkspaceState == 1) QApplication::processEvents(QEventLoop::AllEvents, 10);
      docs->WaitForPeakFiles();
      QApplication::processEvents();

      // Each turn also beats the gap watch, when one is on.
      arlbench::EventLoopTurns turns([&watch] {
        if (watch) watch->Beat();
      });
      if (watch) watch->Start();
      effectsbench::ResidentGrowth memory;
      const double t0 = turns.Mark();
      item->trigger();
      docs->CurrentFile()->Display->repaint();
      const double ours = Now() - t0;
      turns.Mark();
      const long grown = memory.Stop();
      turns.Stop();
      if (watch) watch->Stop();
      const double gap = turns.Longest().ms;
      const bool changed = docs->CurrentFile()->ModificationState == 1;

      const std::string out = (dir / "sox-out.wav").string();
      const double s0 = Now();
      const int rc = std::system(("sox -q -D " + Quote(source) + " " + Quote(out) + " " + c.soxArgs + " 2>/dev/null").c_str());
      const double sox = Now() - s0;
      fs::remove(out);
      if (rc != 0 || !changed) status = 1;
      std::printf("%-12s ours %.2f s  sox %.2f s  ratio %.2f (limit 1.2)  longest event-loop gap %.0f ms (limit 100)  "
                  "resident growth %.1f MB (limit 20)%s\n",
                  c.caption, ours, sox, ours / sox, gap, static_cast<double>(grown) / 1024.0,
                  changed ? "" : "  FILE NOT CHANGED");
      if (watch) watch->Report(stdout);
      std::fflush(stdout);
      prompts.AnswerBox(arl::PromptAnswer::No);  // discard the change
      docs->CloseFile(docs->CurrentIndex());
      QApplication::processEvents();
    }
  }
  arl::SetSettingsFile("");
  return status;
}
