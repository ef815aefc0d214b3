// Writes a sequence of pictures of one editing session in the editor window, driven through the
// window's menus, buttons and read-outs as a user would: open a file of four tones, select the
// loudest, cut, undo, redo, type a caret position, paste, play (only with a sound server), zoom
// in and out, enter song information and save as a new file.
//   EditorSession <output folder>
// Run under a real display server (scripts: xvfb-run) so the pictures use real fonts; run it
// through scripts/with-pulse.sh for the playback picture. Every step checks what it did and the
// program ends with 1 when one did not do what its picture is meant to show.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "AudioEngine.h"
#include "../../tests/EditorWindows.h"
#include "EditorDocuments.h"
#include "EditorTransport.h"
#include "EditorView.h"
#include "MainForm.h"
#include "Prompt.h"
#include "SettingsStore.h"
#include "SongInfoForm.h"
#include "SongTags.h"
#include "WaveFile.h"
#include "display/WaveDisplay.h"
#include "widgets/ARL32CoolForm.h"
#include "widgets/ARL32RectBtnEx.h"

namespace {

constexpr uint32_t kRate = 44100;

// Eight seconds, stereo at 44.1 kHz: four tones of 1.5 s, each followed by 0.5 s of silence, at
// a quarter, half, nearly full and seven tenths of full scale. Short fades avoid clicks.
bool WriteTones(const std::string& path) {
  constexpr uint32_t kFrames = kRate * 8;
  constexpr double kLevel[4] = {0.25, 0.5, 0.95, 0.7};
  constexpr double kPitch[4] = {220.0, 330.0, 440.0, 275.0};
  arl::WaveWriteHandle out = arl::CreateWaveFile(path, kRate, 16, 2);
  if (out == nullptr) return false;
  std::vector<int16_t> block;
  block.reserve(2 * 4096);
  for (uint32_t i = 0; i < kFrames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const int tone = static_cast<int>(t / 2.0);
    const double inTone = t - 2.0 * tone;
    double value = 0;
    if (inTone < 1.5) {
      const double fade = std::min(1.0, std::min(inTone, 1.5 - inTone) / 0.02);
      value = kLevel[tone] * fade * std::sin(2 * M_PI * kPitch[tone] * inTone);
    }
    block.push_back(static_cast<int16_t>(std::lround(value * 32000)));
    block.push_back(static_cast<int16_t>(std::lround(value * 0.85 * 32000)));
    if (block.size() == block.capacity() || i + 1 == kFrames) {
      if (!arl::WriteWaveData(out, block.data(), static_cast<uint32_t>(block.size() * 2))) return false;
      block.clear();
    }
  }
  return arl::FinishWaveFile(out);
}

bool Pump(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

void Settle(int ms) {
  Pump([] { return false; }, ms);
}

class Session {
 public:
  Session(TMainForm& editor, QDir out) : editor_(editor), out_(std::move(out)) {}

  TEditorDocuments* Documents() const { return editor_.Documents(); }
  TEditorView* View() const { return editor_.View(); }
  arl::TARL32WaveDisplay* Display() const { return Documents()->CurrentFile()->Display; }
  uint32_t Total() const { return static_cast<uint32_t>(Display()->TotalSamples()); }

  // Records a failed check; the pictures are still written so the failure can be looked at.
  void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "step check failed: %s\n", what);
    failed_ = true;
  }
  bool failed() const { return failed_; }

  // The editor window with every visible dialog and menu drawn over it where it sits on the screen.
  bool Shot(const char* name) {
    QApplication::processEvents();
    editor_.repaint();
    Settle(150);
    std::vector<QWidget*> above;
    QRect area = editor_.geometry();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != &editor_ && w->isVisible() && qobject_cast<QDialog*>(w) != nullptr) above.push_back(w);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != &editor_ && w->isVisible() && qobject_cast<QMenu*>(w) != nullptr) above.push_back(w);
    for (QWidget* w : above) area |= w->geometry();
    QPixmap canvas(area.size());
    canvas.fill(QColor(96, 96, 96));
    {
      QPainter p(&canvas);
      p.drawPixmap(editor_.geometry().topLeft() - area.topLeft(), editor_.grab());
      for (QWidget* w : above) p.drawPixmap(w->geometry().topLeft() - area.topLeft(), w->grab());
    }
    const QString path = out_.filePath(QStringLiteral("%1.png").arg(QString::fromLatin1(name)));
    if (!canvas.save(path)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      failed_ = true;
      return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
  }

  // A menu item chosen from the menu bar: the menu is opened with the item highlighted, pictured
  // when `picture` is given, closed, and the item triggered.
  void Choose(const char* menu, const char* item, const char* picture = nullptr) {
    QAction* action = editor_.Item(item);
    Check(action != nullptr && action->isEnabled(), item);
    if (action == nullptr || !action->isEnabled()) return;
    QMenu* popup = editor_.Menu(menu);
    if (picture != nullptr && popup != nullptr) {
      editor_.menuBar()->setActiveAction(popup->menuAction());
      Pump([popup] { return popup->isVisible(); }, 2000);
      popup->setActiveAction(action);
      Shot(picture);
      popup->hide();
      editor_.menuBar()->setActiveAction(nullptr);
      QApplication::processEvents();
    }
    action->trigger();
    QApplication::processEvents();
  }

  // Types `text` into a read-out: a click opens its edit box, Enter applies it.
  void Type(const char* box, const char* edit, const QString& text) {
    QTest::mouseClick(editor_.Control(box), Qt::LeftButton);
    auto* line = static_cast<QLineEdit*>(editor_.Control(edit));
    Check(line->isVisible(), box);
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
  }

  void Click(const char* name) {
    QWidget* control = editor_.Control(name);
    Check(control != nullptr && control->isEnabled(), name);
    if (control == nullptr || !control->isEnabled()) return;
    if (auto* button = qobject_cast<TARL32RectBtnEx*>(control)) emit button->clicked();
    else QTest::mouseClick(control, Qt::LeftButton);
    QApplication::processEvents();
  }

 private:
  TMainForm& editor_;
  QDir out_;
  bool failed_ = false;
};

bool HaveSoundServer() {
  const char* server = std::getenv("PULSE_SERVER");
  return server != nullptr && *server != '\0';
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: EditorSession <output folder>\n");
    return 2;
  }
  QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "cannot make %s\n", argv[1]);
    return 1;
  }
  QTemporaryDir work;
  arl::SetSettingsFile(work.filePath(QStringLiteral("settings.ini")).toStdString());
  const std::string tones = work.filePath(QStringLiteral("four-tones.wav")).toStdString();
  const std::string saved = work.filePath(QStringLiteral("rearranged.wav")).toStdString();
  if (!WriteTones(tones)) {
    std::fprintf(stderr, "cannot write the tone file\n");
    return 1;
  }
  QDir(work.path()).mkpath(QStringLiteral("work"));
  arl::ScriptedPrompts prompts;
  arltest::EditorWindows windows(work.filePath(QStringLiteral("work")).toStdString());
  TMainForm& editor = windows.Form();
  Pump([&editor] { return editor.isVisible(); }, 2000);
  QApplication::processEvents();
  Session s(editor, out);

  // 1. File > Open, the file chosen in the open dialog.
  arl::FileDialogAnswer open;
  open.accepted = true;
  open.paths = {tones};
  prompts.AnswerFiles(open);
  s.Choose("FileMenu", "FileOpenMenu");
  s.Check(s.Documents()->CurrentFile() != nullptr, "a file is open");
  if (s.Documents()->CurrentFile() == nullptr) return 1;
  Pump([&s] { return s.Documents()->CurrentFile()->WorkspaceState != 1; }, 10000);
  s.Check(s.Documents()->CurrentFile()->WorkspaceState == 3, "the workspace copy ended");
  s.Check(s.Total() == kRate * 8, "eight seconds open");
  s.Shot("01-open");

  // 2. The loudest tone and the silence after it, typed into the Start and Stop read-outs.
  s.Type("StartSelectionBox", "StartSelectionMaskEdit", QStringLiteral("000:04:000"));
  s.Type("EndSelectionBox", "EndSelectionMaskEdit", QStringLiteral("000:06:000"));
  s.Check(s.Display()->SelectionStartPos() == kRate * 4 && s.Display()->SelectionEndPos() == kRate * 6,
          "4 s .. 6 s selected");
  s.Shot("02-select");

  // 3. Edit > Cut.
  s.Choose("EditMenu", "EditCutMenu", "03-cut-menu");
  s.Check(s.Total() == kRate * 6, "two seconds cut");
  s.Shot("04-cut");

  // 4. Edit > Undo, then Edit > Redo.
  s.Choose("EditMenu", "EditUndoMenu");
  s.Check(s.Total() == kRate * 8, "undo brings the eight seconds back");
  s.Shot("05-undo");
  s.Choose("EditMenu", "EditRedoMenu");
  s.Check(s.Total() == kRate * 6, "redo cuts again");
  s.Shot("06-redo");

  // 5. The caret typed into the position read-out: two seconds, between the first two tones.
  s.Type("PositionBox", "PositionMaskEdit", QStringLiteral("000:02:000"));
  s.Check(s.Display()->CaretPositionBySamples() == kRate * 2, "caret at 2 s");
  s.Shot("07-caret");

  // 6. Edit > Paste: the loud tone now follows the first one.
  s.Choose("EditMenu", "EditPasteMenu", "08-paste-menu");
  s.Check(s.Total() == kRate * 8, "two seconds pasted");
  s.Shot("09-paste");

  // 7. Play from the caret for a moment (only with a sound server to play to).
  if (HaveSoundServer()) {
    arl::engine::SelectOutputDevice(-1);
    s.Choose("EditMenu", "EditSelectNoneMenu");
    s.Type("PositionBox", "PositionMaskEdit", QStringLiteral("000:01:000"));
    s.Click("PlayButton");
    if (editor.IsPlaying) {
      Pump([&s] { return s.Display()->CaretPositionBySamples() > kRate * 2; }, 4000);
      s.Check(s.Display()->CaretPositionBySamples() > kRate, "the caret follows playback");
      s.Shot("10-play");
      s.Click("StopButton");
      Pump([&editor] { return !editor.IsPlaying; }, 3000);
      s.Check(!editor.IsPlaying, "playback stopped");
    } else {
      std::fprintf(stderr, "playback did not start; no playback picture\n");
    }
  } else {
    std::printf("no sound server (PULSE_SERVER): no playback picture\n");
  }

  // 8. View > Zoom In twice (the left edge stays), the scroll button to the right once, then
  // View > Zoom Out back to the whole file.
  s.Type("PositionBox", "PositionMaskEdit", QStringLiteral("000:02:200"));
  const uint32_t whole = s.View()->CurrentZoom();
  s.Choose("ViewMenu", "ViewZoomInMenu", "11-zoom-menu");
  s.Choose("ViewMenu", "ViewZoomInMenu");
  s.Check(s.View()->CurrentZoom() < whole, "zoomed in");
  s.Shot("12-zoom-in");
  const uint64_t left = s.Display()->LeftSamplePos();
  s.Click("WaveformRightScrollButton");
  s.Check(s.Display()->LeftSamplePos() > left, "scrolled to the right");
  s.Shot("13-scroll-right");
  for (int i = 0; i < 8 && s.View()->CurrentZoom() < whole && editor.Item("ViewZoomOutMenu")->isEnabled(); ++i)
    s.Choose("ViewMenu", "ViewZoomOutMenu");
  s.Check(s.View()->CurrentZoom() >= whole, "zoomed out to the whole file");
  s.Shot("14-zoom-out");

  // 9. File > Change Song Information: the fields typed in, pictured, then OK.
  bool sawSongInfo = false;
  QTimer::singleShot(0, [&s, &sawSongInfo] {
    auto* dialog = qobject_cast<TSongInfoForm*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    sawSongInfo = true;
    Pump([dialog] { return dialog->isVisible(); }, 2000);
    const auto type = [](QLineEdit* field, const QString& text) {
      field->setFocus();
      field->selectAll();
      QTest::keyClicks(field, text);
    };
    type(dialog->titleEdit, QStringLiteral("Four Tones, Rearranged"));
    type(dialog->artistEdit, QStringLiteral("Test Signal Ensemble"));
    type(dialog->albumEdit, QStringLiteral("Editing Session"));
    type(dialog->yearEdit, QStringLiteral("2026"));
    s.Shot("15-song-info");
    QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    if (dialog->isVisible()) dialog->reject();
  });
  s.Choose("FileMenu", "songInfoMenu");
  s.Check(sawSongInfo, "the song-information dialog was shown");
  s.Check(s.Documents()->CurrentFile()->SongInfoChanged, "the song information was taken");

  // 10. File > Save As: no further song information, the new name typed into the save dialog.
  prompts.AnswerBox(arl::PromptAnswer::No);
  arl::FileDialogAnswer saveAs;
  saveAs.accepted = true;
  saveAs.paths = {saved};
  prompts.AnswerFiles(saveAs);
  s.Choose("FileMenu", "FileSaveAsMenu");
  s.Check(s.Documents()->CurrentFile()->Path == saved, "saved under the new name");
  s.Check(s.Documents()->CurrentFile()->ModificationState == 2, "nothing left to save");
  arl::WaveReader reader;
  const bool readable = arl::OpenWaveForReading(saved, reader) == arl::kWaveOk;
  s.Check(readable && reader.dataSize == kRate * 8 * 4, "the saved file holds the eight edited seconds");
  if (readable) arl::CloseWaveReader(reader);
  const arl::SongTags tags = arl::ReadWaveSongTags(saved);
  s.Check(tags.id3v2 && tags.id3v2->Title == "Four Tones, Rearranged", "the saved file carries the title");
  s.Shot("16-save-as");

  for (const arl::MessageBoxRequest& box : prompts.boxes()) std::printf("box: %s\n", box.text.c_str());
  editor.Transport()->StopPlayback();
  editor.Documents()->CloseAll();
  arl::engine::AudioEngineShutdown();
  arl::SetSettingsFile("");
  return s.failed() ? 1 : 0;
}
