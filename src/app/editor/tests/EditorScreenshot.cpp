// Writes a picture of the editor window showing a tone file (waveform with a selection, time
// scale, overview with its frame):
//   EditorScreenshot <output folder>
// Run under a real display server (scripts: xvfb-run) so the picture uses real fonts.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <vector>

#include "../../tests/EditorWindows.h"
#include "EditorDocuments.h"
#include "EditorTransport.h"
#include "EditorView.h"
#include "MainForm.h"
#include "SettingsStore.h"
#include "WaveFile.h"
#include "display/WaveDisplay.h"
#include "widgets/ARL32CoolForm.h"

namespace {

// Six seconds of a 220 Hz tone, stereo at 44.1 kHz, under a slow swell with a fade at each end.
bool WriteTone(const std::string& path) {
  constexpr uint32_t kRate = 44100;
  constexpr uint32_t kFrames = kRate * 6;
  arl::WaveWriteHandle out = arl::CreateWaveFile(path, kRate, 16, 2);
  if (out == nullptr) return false;
  std::vector<int16_t> block;
  block.reserve(2 * 4096);
  for (uint32_t i = 0; i < kFrames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double envelope = (0.55 + 0.35 * std::sin(2 * M_PI * t / 2.5)) * std::min(1.0, std::min(t, 6.0 - t) / 0.4);
    const double left = envelope * std::sin(2 * M_PI * 220.0 * t);
    const double right = envelope * 0.8 * std::sin(2 * M_PI * 220.0 * t + 0.6);
    block.push_back(static_cast<int16_t>(std::lround(left * 32000)));
    block.push_back(static_cast<int16_t>(std::lround(right * 32000)));
    if (block.size() == block.capacity() || i + 1 == kFrames) {
      if (!arl::WriteWaveData(out, block.data(), static_cast<uint32_t>(block.size() * 2))) return false;
      block.clear();
    }
  }
  return arl::FinishWaveFile(out);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: EditorScreenshot <output folder>\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  QTemporaryDir work;
  arl::SetSettingsFile(work.filePath(QStringLiteral("settings.ini")).toStdString());
  arl::SettingsStore(arl::kGroupSettings).WriteBool("Always Test Levels", false);  // no sound server needed
  const std::string tone = work.filePath(QStringLiteral("tone.wav")).toStdString();
  if (!WriteTone(tone)) {
    std::fprintf(stderr, "cannot write the tone file\n");
    return 1;
  }
  arltest::EditorWindows windows(work.path().toStdString());
  TMainForm& editor = windows.Form();
  if (editor.Documents()->OpenFile(tone) != 0) return 1;
  QElapsedTimer t;
  t.start();
  while (editor.Documents()->CurrentFile()->WorkspaceState == 1 && t.elapsed() < 10000) QApplication::processEvents();
  // Zoom in twice around the middle and select a second and a half there.
  arl::TARL32WaveDisplay* display = editor.Documents()->CurrentFile()->Display;
  editor.View()->ZoomIn();
  display->SetSelection(44100 * 2, 44100 * 7 / 2);
  display->DrawWaveform(display->ZoomLevel(), 44100 * 3 / 2);
  editor.View()->SyncScale();
  editor.View()->SyncOverviewFrame();
  editor.View()->ShowSelectionEnd(44100 * 2, 1, 1);
  editor.View()->ShowSelectionEnd(44100 * 7 / 2, 1, 2);
  editor.View()->ShowPosition(display->CaretPositionBySamples(), 1);
  editor.Documents()->UpdateStatus();
  QApplication::processEvents();
  editor.repaint();
  QApplication::processEvents();
  const QString path = out.filePath(QStringLiteral("editor-file.png"));
  const bool ok = editor.grab().save(path);
  if (!ok) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  editor.Documents()->CloseAll();
  arl::SetSettingsFile("");
  return ok ? 0 : 1;
}
