// Renders the waveform display, the time scale and the overview for a file of notes under the
// offscreen platform and saves the picture.
//   display_screenshot [output.png]   (default: docs/display.png)
#include <QApplication>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "display/DisplayMath.h"
#include "display/Overview.h"
#include "display/Scale.h"
#include "display/WaveDisplay.h"
#include "display_bench_files.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // A relative default resolves against the working directory.
  const std::string out = argc > 1 ? argv[1] : "docs/display.png";
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/arl-display-shot-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) return 1;
  const std::string wav = folder + "/tone.wav";
  // 12 seconds of notes, 529,200 frames.
  if (!displaybench::WriteNotes(wav, 44100, 44100u * 12u)) return 1;

  const int width = 760;
  QWidget window;
  window.setStyleSheet("background: rgb(212, 208, 200);");
  // Heights 270 + 20 + 53 plus 32 of margins: 8 above, 8 between the scale and the overview, and
  // 16 below; the width adds 8 on each side.
  window.resize(width + 16, 270 + 20 + 53 + 32);
  // The three widgets are children of window, which deletes them when it is destroyed.
  auto* display = new arl::TARL32WaveDisplay(&window);
  display->setGeometry(8, 8, width, 270);
  auto* scale = new arl::TARL32Scale(&window);
  scale->setGeometry(8, 8 + 270, width, 20);
  auto* overview = new arl::TARL32Overview(&window);
  overview->setGeometry(8, 8 + 270 + 20 + 8, width, 53);
  window.show();
  QApplication::processEvents();

  int progress = 0;
  const QString name = QString::fromStdString(wav);
  // The overview loads and builds its own peaks, separately from the display.
  if (display->LoadWaveFile(name) != 0 || display->BuildPeaks(progress) != 0 || overview->LoadWaveFile(name) != 0 ||
      overview->BuildPeaks(progress) != 0) {
    std::fprintf(stderr, "cannot load %s\n", wav.c_str());
    return 1;
  }
  overview->DrawWaveform(overview->MaxZoomLevel(), 0);
  // A view of about 4 s from 2 s in, with a selection and the caret inside it.
  const uint32_t zoom = 44100u * 4u / width;
  display->DrawWaveform(zoom, 44100u * 2u);
  display->SetSelection(44100u * 3u, 44100u * 4u);
  // The caret sits at the end of the selection, which runs from 3 s to 4 s.
  display->SetCaretPositionBySamples(44100u * 4u);
  scale->SetIsDataAvailable(true);
  // The scale is given the zoom and left position the display actually used, so its ticks line up
  // with the waveform.
  scale->SetZoomLevel(display->ZoomLevel());
  scale->SetLeftSamplePos(display->LeftSamplePos());
  // Converts the display's visible range into a position and width on the overview, and marks them
  // there with the frame.
  const auto span = arl::display::FrameForView(display->LeftSamplePos(), display->RightSamplePos(),
                                               overview->MaxZoomLevel(), overview->width());
  overview->Frame()->SetSpan(span.left, span.width);
  // Pending paints are processed so that grab captures the final state.
  QApplication::processEvents();

  const QPixmap shot = window.grab();
  // For a bare file name, parent_path is empty, so the current folder is used instead.
  std::filesystem::create_directories(std::filesystem::path(out).parent_path().empty()
                                          ? std::filesystem::path(".")
                                          : std::filesystem::path(out).parent_path());
  const bool ok = shot.save(QString::fromStdString(out), "PNG");
  std::filesystem::remove_all(folder);
  std::printf("%s %s (%d x %d)\n", ok ? "saved" : "could not save", out.c_str(), shot.width(), shot.height());
  return ok ? 0 : 1;
}
