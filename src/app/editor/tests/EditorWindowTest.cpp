// The editor window with real files under the offscreen platform: opening, the workspace copy,
// editing with undo and redo through the menus, typed positions, saving and reopening, closing
// with the save prompt, the recent files and the view.
#include "EditorWindowFixture.h"

namespace {

using namespace editortest;

[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::ShellTestApp);

TEST_F(EditorWindowTest, CutUndoRedoPasteSaveReopen) {
  const std::vector<int16_t> original = Samples(20000);
  const std::string path = dir_.file("tone.wav");
  WriteMonoWave(path, original);
  arl::ScriptedPrompts prompts;
  ASSERT_EQ(files()->OpenFile(path), 0);
  WaitForWorkspace();
  files()->WaitForPeakFiles();
  EXPECT_TRUE(fs::exists(dir_.file("tone.vtp")));  // the peak cache beside the user's file
  EXPECT_FALSE(form_->Control("WaveformBase")->isVisible());
  EXPECT_TRUE(display()->isVisible());
  EXPECT_EQ(display()->TotalSamples(), 20000u);
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("Veltrane Auralith: tone.wav"));
  EXPECT_EQ(form_->StatusPanelText(1).toStdString(), "8000 Hz");
  EXPECT_EQ(form_->StatusPanelText(4), QStringLiteral("1:%1").arg(display()->ZoomLevel()));

  // Select 1000..3000 by typing sample numbers; cut; the workspace loses exactly that range.
  form_->Item("ViewPositionDisplaySamplesMenu")->trigger();
  Type("StartSelectionBox", "StartSelectionMaskEdit", QStringLiteral("00001000"));
  Type("EndSelectionBox", "EndSelectionMaskEdit", QStringLiteral("00003000"));
  EXPECT_EQ(display()->SelectionStartPos(), 1000u);
  EXPECT_EQ(display()->SelectionEndPos(), 3000u);
  Trigger("EditCutMenu");
  std::vector<int16_t> cut = original;
  cut.erase(cut.begin() + 1000, cut.begin() + 3000);
  EXPECT_EQ(ReadMonoWave(files()->CurrentFile()->WorkspaceFile), cut);
  EXPECT_EQ(display()->TotalSamples(), 18000u);
  EXPECT_EQ(files()->CurrentFile()->ModificationState, 1);
  EXPECT_FALSE(arl::AppBusy());
  EXPECT_EQ(Text("PositionBox"), QStringLiteral("00001000"));

  Trigger("EditUndoMenu");
  EXPECT_EQ(ReadMonoWave(files()->CurrentFile()->WorkspaceFile), original);
  EXPECT_EQ(display()->TotalSamples(), 20000u);
  EXPECT_FALSE(form_->Item("EditUndoMenu")->isEnabled());
  Trigger("EditRedoMenu");
  EXPECT_EQ(ReadMonoWave(files()->CurrentFile()->WorkspaceFile), cut);
  EXPECT_FALSE(form_->Item("EditRedoMenu")->isEnabled());

  // Paste the cut range at sample 500 (typed into the position box).
  Type("PositionBox", "PositionMaskEdit", QStringLiteral("00000500"));
  EXPECT_EQ(display()->CaretPositionBySamples(), 500u);
  Trigger("EditPasteMenu");
  std::vector<int16_t> expected = cut;
  expected.insert(expected.begin() + 500, original.begin() + 1000, original.begin() + 3000);
  EXPECT_EQ(ReadMonoWave(files()->CurrentFile()->WorkspaceFile), expected);
  EXPECT_EQ(display()->TotalSamples(), 20000u);

  // Save As a new WAV, then reopen it from disk.
  const std::string saved = dir_.file("edited");  // ".wav" is added
  arl::FileDialogAnswer answer;
  answer.accepted = true;
  answer.paths = {saved};
  prompts.AnswerFiles(answer);
  prompts.AnswerBox(arl::PromptAnswer::No);  // no song information to enter
  Trigger("FileSaveAsMenu");
  ASSERT_EQ(prompts.boxes().size(), 1u);
  EXPECT_EQ(prompts.boxes()[0].text, "Do you want to enter/modify song information?");
  EXPECT_EQ(prompts.boxes()[0].title, "Song Information");
  prompts.Clear();
  EXPECT_EQ(files()->CurrentFile()->Path, saved + ".wav");
  EXPECT_EQ(files()->CurrentFile()->ModificationState, 2);
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("Veltrane Auralith: edited.wav"));
  EXPECT_EQ(ReadMonoWave(path), original);  // the opened file is untouched
  Trigger("FileCloseMenu");
  EXPECT_TRUE(prompts.numbers().empty());  // saved: no prompt
  EXPECT_TRUE(files()->LoadedFiles().empty());
  EXPECT_TRUE(form_->Control("WaveformBase")->isVisible());
  ASSERT_EQ(files()->OpenFile(saved + ".wav"), 0);
  WaitForWorkspace();
  EXPECT_EQ(display()->TotalSamples(), 20000u);
  EXPECT_EQ(ReadMonoWave(files()->CurrentFile()->WorkspaceFile), expected);
  EXPECT_EQ(files()->RecentFiles()[0], saved + ".wav");
  EXPECT_EQ(files()->RecentFiles()[1], saved + ".wav" == path ? "" : path);
  const std::vector<std::string> temps = TempFilesOfCurrent();
  EXPECT_TRUE(fs::exists(temps[0]));
  Trigger("FileCloseMenu");
  for (const std::string& f : temps) EXPECT_FALSE(fs::exists(f)) << f;  // gone with the file
}

TEST_F(EditorWindowTest, ClosingTheEditorLeavesNoTemporaryFileBehind) {
  const std::string path = dir_.file("a.wav");
  WriteMonoWave(path, Samples(9000));
  arl::ScriptedPrompts prompts;
  prompts.AnswerBox(arl::PromptAnswer::No);  // the changed file is not saved
  ASSERT_EQ(files()->OpenFile(path), 0);
  WaitForWorkspace();
  form_->Item("ViewPositionDisplaySamplesMenu")->trigger();
  Type("StartSelectionBox", "StartSelectionMaskEdit", QStringLiteral("00001000"));
  Type("EndSelectionBox", "EndSelectionMaskEdit", QStringLiteral("00003000"));
  Trigger("EditCutMenu");  // fills the clipboard, a file in the work folder
  ASSERT_TRUE(form_->Item("EditPasteMenu")->isEnabled());
  CloseWindows();
  std::string left;
  for (const auto& entry : fs::directory_iterator(dir_.path() / "work")) left += entry.path().filename().string() + " ";
  EXPECT_EQ(left, "");
}

TEST_F(EditorWindowTest, ClearCropSelectionAndEmptySelectionDoNothing) {
  const std::vector<int16_t> original = Samples(9000);
  const std::string path = dir_.file("a.wav");
  WriteMonoWave(path, original);
  arl::ScriptedPrompts prompts;
  ASSERT_EQ(files()->OpenFile(path), 0);
  WaitForWorkspace();
  // No selection: the selection commands are off and do nothing when called.
  EXPECT_FALSE(form_->Item("EditCutMenu")->isEnabled());
  form_->Editing()->Cut(false);
  form_->Editing()->Crop();
  EXPECT_EQ(ReadMonoWave(files()->CurrentFile()->WorkspaceFile), original);
  EXPECT_FALSE(form_->Item("EditUndoMenu")->isEnabled());

  form_->Item("ViewPositionDisplaySamplesMenu")->trigger();
  Type("StartSelectionBox", "StartSelectionMaskEdit", QStringLiteral("00004000"));
  Type("EndSelectionBox", "EndSelectionMaskEdit", QStringLiteral("00002000"));  // typed right to left
  Trigger("EditClearMenu");
  std::vector<int16_t> cleared = original;
  cleared.erase(cleared.begin() + 2000, cleared.begin() + 4000);
  EXPECT_EQ(ReadMonoWave(files()->CurrentFile()->WorkspaceFile), cleared);

  Trigger("EditSelectAllMenu");
  EXPECT_EQ(Text("EndSelectionBox"), QStringLiteral("00007000"));
  Type("StartSelectionBox", "StartSelectionMaskEdit", QStringLiteral("00000100"));
  Type("EndSelectionBox", "EndSelectionMaskEdit", QStringLiteral("00000300"));
  Trigger("EditCropMenu");
  const std::vector<int16_t> cropped(cleared.begin() + 100, cleared.begin() + 300);
  EXPECT_EQ(ReadMonoWave(files()->CurrentFile()->WorkspaceFile), cropped);
  EXPECT_EQ(display()->TotalSamples(), 200u);
  // A typed position beyond the end becomes the end.
  Type("PositionBox", "PositionMaskEdit", QStringLiteral("99999999"));
  EXPECT_EQ(display()->CaretPositionBySamples(), 200u);
  EXPECT_EQ(Text("PositionBox"), QStringLiteral("00000200"));

  // Closing the modified file asks 427; Cancel keeps it open, No discards.
  prompts.AnswerBox(arl::PromptAnswer::Cancel);
  Trigger("FileCloseMenu");
  EXPECT_EQ(prompts.numbers(), (std::vector<int>{427}));
  EXPECT_EQ(files()->LoadedFiles().size(), 1u);
  prompts.AnswerBox(arl::PromptAnswer::No);
  Trigger("FileCloseMenu");
  EXPECT_TRUE(files()->LoadedFiles().empty());
  EXPECT_EQ(ReadMonoWave(path), original);
  EXPECT_FALSE(arl::AppBusy());
}

TEST_F(EditorWindowTest, OpeningRulesSwitchingAndView) {
  arl::ScriptedPrompts prompts;
  EXPECT_EQ(files()->OpenFile(dir_.file("none.wav")), 184);
  EXPECT_EQ(prompts.numbers(), (std::vector<int>{184}));
  const std::string a = dir_.file("a.wav"), b = dir_.file("b.wav");
  WriteMonoWave(a, Samples(40000));
  WriteMonoWave(b, Samples(5000));
  ASSERT_EQ(files()->OpenFile(a), 0);
  WaitForWorkspace();
  ASSERT_EQ(files()->OpenFile(b), 0);
  WaitForWorkspace();
  ASSERT_EQ(files()->LoadedFiles().size(), 2u);
  EXPECT_EQ(files()->CurrentFile()->ID, 1u);
  // The same path by another spelling selects the open file.
  ASSERT_EQ(files()->OpenFile(dir_.file("./a.wav")), 0);
  EXPECT_EQ(files()->LoadedFiles().size(), 2u);
  EXPECT_EQ(files()->CurrentFile()->Path, a);
  EXPECT_TRUE(files()->LoadedFiles()[0]->Display->isVisible());
  EXPECT_FALSE(files()->LoadedFiles()[1]->Display->isVisible());
  EXPECT_TRUE(files()->LoadedFiles()[0]->WindowItem->isChecked());
  // Buttons: 162 wide while they fit.
  EXPECT_EQ(files()->LoadedFiles()[1]->Button->geometry(), QRect(162, 1, 162, 22));

  // Zoom: extents, in, out; the status panel and the scale follow.
  arl::TARL32WaveDisplay* d = display();
  const uint32_t maxZoom = d->MaxZoomLevel();
  EXPECT_EQ(d->ZoomLevel(), maxZoom);
  Trigger("ViewZoomInMenu");
  const uint32_t zoomedIn = maxZoom > 3 ? maxZoom / 2 : 1;
  EXPECT_EQ(d->ZoomLevel(), zoomedIn);
  EXPECT_EQ(form_->StatusPanelText(4), QStringLiteral("1:%1").arg(d->ZoomLevel()));
  EXPECT_EQ(form_->View()->Scale()->ZoomLevel(), d->ZoomLevel());
  Trigger("ViewZoomOutMenu");
  EXPECT_EQ(d->ZoomLevel(), zoomedIn * 2 < maxZoom ? zoomedIn * 2 : maxZoom);
  Trigger("ViewZoomToExtantsMenu");
  EXPECT_EQ(d->ZoomLevel(), maxZoom);
  // Overview frame spans the visible part.
  const auto* o = files()->CurrentFile()->Overview;
  EXPECT_EQ(o->Frame()->x(), 0);
  Trigger("ViewZoomInMenu");
  Trigger("ViewZoomInMenu");
  const int narrowed = o->Frame()->width();
  EXPECT_LT(narrowed, o->width());
  // Read-outs in minutes/seconds: one second at 8000 Hz.
  form_->Item("ViewPositionDisplayMinSecMenu")->trigger();
  Type("PositionBox", "PositionMaskEdit", QStringLiteral("000:01:000"));
  EXPECT_EQ(d->CaretPositionBySamples(), 8000u);
  form_->Item("ViewPositionDisplaySamplesMenu")->trigger();
  EXPECT_EQ(Text("PositionBox"), QStringLiteral("00008000"));

  // Scrolling by half a display width; the left edge stops at sample 0.
  const uint32_t zoom = d->ZoomLevel();
  const uint32_t left = d->LeftSamplePos();
  static_cast<QAbstractButton*>(form_->Control("WaveformRightScrollButton"))->click();
  EXPECT_EQ(d->LeftSamplePos(), std::min<uint32_t>(left + zoom * static_cast<uint32_t>(d->width()) / 2, d->MaxPosition()));
  EXPECT_EQ(form_->View()->Scale()->LeftSamplePos(), d->LeftSamplePos());
  static_cast<QAbstractButton*>(form_->Control("WaveformLeftScrollButton"))->click();
  static_cast<QAbstractButton*>(form_->Control("WaveformLeftScrollButton"))->click();
  EXPECT_EQ(d->LeftSamplePos(), 0u);
  // Moving the overview frame moves the view (through the posted $04CA).
  auto* frame = files()->CurrentFile()->Overview->Frame();
  const uint64_t overviewZoom = files()->CurrentFile()->Overview->MaxZoomLevel();
  frame->SetSpan(100, frame->width());
  QApplication::processEvents();
  EXPECT_EQ(d->LeftSamplePos(), std::min<uint64_t>(overviewZoom * 100, d->MaxPosition()));

  // The unchanged file closes silently; the other becomes current.
  Trigger("FileCloseMenu");
  EXPECT_TRUE(prompts.numbers().size() == 1);
  EXPECT_EQ(files()->CurrentFile()->Path, b);
  EXPECT_EQ(files()->RecentFiles()[0], b);
  EXPECT_EQ(files()->RecentFiles()[1], a);
  // The recent-file items follow Exit; choosing one opens the file again.
  QAction* recent = form_->findChild<QAction*>(QStringLiteral("RecentFile1"));
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(recent->text(), QStringLiteral("&1 ") + QString::fromStdString(a));
  recent->trigger();
  QApplication::processEvents();
  ASSERT_EQ(files()->LoadedFiles().size(), 2u);
  EXPECT_EQ(files()->CurrentFile()->Path, a);
  EXPECT_EQ(files()->RecentFiles()[0], a);
  EXPECT_FALSE(arl::AppBusy());
}

TEST_F(EditorWindowTest, RevertAndAdoptedFiles) {
  const std::vector<int16_t> original = Samples(6000);
  const std::string path = dir_.file("r.wav");
  WriteMonoWave(path, original);
  arl::ScriptedPrompts prompts;
  ASSERT_EQ(files()->OpenFile(path), 0);
  WaitForWorkspace();
  EXPECT_FALSE(form_->Item("FileRevertMenu")->isEnabled());
  Trigger("EditSelectAllMenu");
  Trigger("EditCutMenu");
  EXPECT_EQ(display()->TotalSamples(), 0u);
  EXPECT_FALSE(form_->Item("FileExportMenu")->isEnabled());  // nothing left to export
  Trigger("FileRevertMenu");
  EXPECT_EQ(ReadMonoWave(files()->CurrentFile()->WorkspaceFile), original);
  EXPECT_EQ(display()->TotalSamples(), 6000u);
  EXPECT_EQ(files()->CurrentFile()->ModificationState, 2);
  EXPECT_FALSE(form_->Item("EditUndoMenu")->isEnabled());

  // A finished WAV handed over by another window becomes a new, never-saved file.
  const std::string handed = dir_.file("work/handed.wav");
  WriteMonoWave(handed, Samples(3000));
  ASSERT_EQ(files()->AdoptFile(handed, ""), 0);
  EXPECT_EQ(files()->CurrentFile()->Path, "Untitled1.wav");
  EXPECT_EQ(files()->CurrentFile()->ModificationState, 3);
  EXPECT_EQ(display()->TotalSamples(), 3000u);
  EXPECT_TRUE(form_->Item("FileSaveMenu")->isEnabled());
  // Closing it asks to save (it has audio); Yes with a file name saves it there.
  prompts.AnswerBox(arl::PromptAnswer::Yes);
  arl::FileDialogAnswer answer;
  answer.accepted = true;
  answer.paths = {dir_.file("kept.wav")};
  prompts.AnswerFiles(answer);
  Trigger("FileCloseMenu");
  EXPECT_EQ(prompts.numbers(), (std::vector<int>{427}));
  EXPECT_EQ(ReadMonoWave(dir_.file("kept.wav")), Samples(3000));
  EXPECT_FALSE(fs::exists(handed));  // the adopted workspace went with the file
  EXPECT_EQ(files()->LoadedFiles().size(), 1u);
}

// Paste over a selection replaces exactly the selection; a cut of the whole file leaves an
// empty file that undo brings back; the read-outs switch units at 44100 Hz.
TEST_F(EditorWindowTest, PasteOverASelectionWholeFileCutAndReadOutsAt44100) {
  const std::vector<int16_t> original = Samples(88200);
  const std::string path = dir_.file("cd.wav");
  WriteMonoWave(path, original, 44100);
  arl::ScriptedPrompts prompts;
  ASSERT_EQ(files()->OpenFile(path), 0);
  WaitForWorkspace();

  // Samples, then minutes and seconds: one second is 44100 samples.
  form_->Item("ViewPositionDisplaySamplesMenu")->trigger();
  Type("PositionBox", "PositionMaskEdit", QStringLiteral("00044100"));
  form_->Item("ViewPositionDisplayMinSecMenu")->trigger();
  EXPECT_EQ(Text("PositionBox"), QStringLiteral("000:01:000"));
  Type("PositionBox", "PositionMaskEdit", QStringLiteral("000:01:500"));
  EXPECT_EQ(display()->CaretPositionBySamples(), 66150u);
  form_->Item("ViewPositionDisplaySamplesMenu")->trigger();
  EXPECT_EQ(Text("PositionBox"), QStringLiteral("00066150"));

  // Copy [100, 300), select [1000, 1500) and paste over it.
  Type("StartSelectionBox", "StartSelectionMaskEdit", QStringLiteral("00000100"));
  Type("EndSelectionBox", "EndSelectionMaskEdit", QStringLiteral("00000300"));
  Trigger("EditCopyMenu");
  Type("StartSelectionBox", "StartSelectionMaskEdit", QStringLiteral("00001000"));
  Type("EndSelectionBox", "EndSelectionMaskEdit", QStringLiteral("00001500"));
  Trigger("EditPasteMenu");
  std::vector<int16_t> expected(original.begin(), original.begin() + 1000);
  expected.insert(expected.end(), original.begin() + 100, original.begin() + 300);
  expected.insert(expected.end(), original.begin() + 1500, original.end());
  EXPECT_EQ(ReadMonoWave(files()->CurrentFile()->WorkspaceFile), expected);
  EXPECT_EQ(display()->TotalSamples(), expected.size());

  // The whole file cut: nothing left to show; undo brings it back.
  Trigger("EditSelectAllMenu");
  Trigger("EditCutMenu");
  EXPECT_EQ(display()->TotalSamples(), 0u);
  EXPECT_TRUE(ReadMonoWave(files()->CurrentFile()->WorkspaceFile).empty());
  EXPECT_EQ(files()->CurrentFile()->Overview->TotalSamples(), 0u);
  Trigger("EditUndoMenu");
  EXPECT_EQ(ReadMonoWave(files()->CurrentFile()->WorkspaceFile), expected);
  EXPECT_EQ(display()->TotalSamples(), expected.size());
  EXPECT_TRUE(prompts.numbers().empty());
  EXPECT_FALSE(arl::AppBusy());
  prompts.AnswerBox(arl::PromptAnswer::No);
  Trigger("FileCloseMenu");
}

// A cut cancelled under its progress dialog changes nothing and leaves no output behind.
TEST_F(EditorWindowTest, CancellingALongCutChangesNothing) {
  const std::string path = dir_.file("long.wav");
  WriteMonoWave(path, Samples(60'000'000));
  arl::ScriptedPrompts prompts;
  ASSERT_EQ(files()->OpenFile(path), 0);
  WaitForWorkspace();
  const std::set<fs::path> before = FilesIn(dir_.path() / "work");
  form_->Item("ViewPositionDisplaySamplesMenu")->trigger();
  Type("StartSelectionBox", "StartSelectionMaskEdit", QStringLiteral("00001000"));
  Type("EndSelectionBox", "EndSelectionMaskEdit", QStringLiteral("59000000"));
  bool sawDialog = false;
  CancelProgressDialog(QStringLiteral("Cut..."), sawDialog);
  Trigger("EditCutMenu");
  if (!sawDialog) GTEST_SKIP() << "the cut ended before it could be cancelled";
  EXPECT_EQ(prompts.numbers(), (std::vector<int>{129}));  // "User has aborted the process."
  EXPECT_EQ(display()->TotalSamples(), 60'000'000u);
  EXPECT_EQ(fs::file_size(files()->CurrentFile()->WorkspaceFile), fs::file_size(path));
  EXPECT_FALSE(form_->Item("EditUndoMenu")->isEnabled());
  EXPECT_EQ(files()->CurrentFile()->ModificationState, 2);
  EXPECT_EQ(FilesIn(dir_.path() / "work"), before);  // the partial output is gone
  EXPECT_FALSE(arl::AppBusy());
}

// A peak file newer than its WAV file is used as it is, without building the peaks again.
TEST_F(EditorWindowTest, ReopeningUsesThePeakFileWithoutARebuild) {
  const std::string path = dir_.file("p.wav");
  WriteMonoWave(path, Samples(3200));  // 100 blocks of 32 frames
  arl::ScriptedPrompts prompts;
  ASSERT_EQ(files()->OpenFile(path), 0);
  WaitForWorkspace();
  const int16_t firstMax = display()->PeakCacheData().channels[0][0].max;
  Trigger("FileCloseMenu");
  ASSERT_TRUE(fs::exists(dir_.file("p.vtp")));
  // A peak file that could not come from the samples: every block (-7, 7).
  std::vector<uint8_t> vtp;
  arltest::PutU16(vtp, 1);
  arltest::PutU32(vtp, 100);
  for (int i = 0; i < 100; ++i) {
    arltest::PutU16(vtp, static_cast<uint16_t>(-7));
    arltest::PutU16(vtp, 7);
  }
  arltest::WriteBytes(dir_.file("p.vtp"), vtp);
  fs::last_write_time(dir_.file("p.vtp"), fs::last_write_time(path) + std::chrono::seconds(5));
  ASSERT_EQ(files()->OpenFile(path), 0);
  ASSERT_EQ(display()->PeakCacheData().Blocks(), 100u);
  EXPECT_EQ(display()->PeakCacheData().channels[0][0], (arl::display::PeakPair{-7, 7}));
  EXPECT_NE(firstMax, 7);
  // The overview shows the same peaks.
  EXPECT_EQ(&files()->CurrentFile()->Overview->PeakCacheData(), &display()->PeakCacheData());
  WaitForWorkspace();
  EXPECT_TRUE(prompts.numbers().empty());
}

TEST_F(EditorWindowTest, CancellingThePreparationLeavesTheFileReadOnly) {
  // Big enough that the workspace copy is still running when the edit asks for it.
  const std::string path = dir_.file("big.wav");
  WriteMonoWave(path, Samples(40'000'000));
  arl::ScriptedPrompts prompts;
  ASSERT_EQ(files()->OpenFile(path), 0);
  if (files()->CurrentFile()->WorkspaceState != 1) GTEST_SKIP() << "the copy finished before it could be cancelled";
  Trigger("EditSelectAllMenu");
  bool sawDialog = false;
  bool copyRunningAtCancel = false;  // the workspace still short of the whole file
  const std::string workspace = files()->CurrentFile()->WorkspaceFile;
  CancelProgressDialog(QStringLiteral("Preparing file for editing..."), sawDialog, [&, workspace] {
    std::error_code ec;
    copyRunningAtCancel = fs::file_size(workspace, ec) + arl::editor::kCopyBlockBytes < fs::file_size(path, ec);
  });
  Trigger("EditCutMenu");
  if (!sawDialog && files()->CurrentFile()->WorkspaceState == 3) GTEST_SKIP() << "the copy ended before the edit asked for it";
  if (sawDialog && !copyRunningAtCancel) GTEST_SKIP() << "the copy ended before the cancel reached it";
  EXPECT_TRUE(sawDialog);
  EXPECT_EQ(files()->CurrentFile()->WorkspaceState, 2);
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("Veltrane Auralith: big.wav (Read Only)"));
  EXPECT_EQ(display()->TotalSamples(), 40'000'000u);  // nothing was cut
  EXPECT_FALSE(arl::AppBusy());
  Trigger("FileCloseMenu");
  EXPECT_TRUE(prompts.numbers().empty());
}

TEST_F(EditorWindowTest, FileNewMakesAnEmptyUntitledFileInTheChosenFormat) {
  arl::ScriptedPrompts prompts;
  // The recording-format dialog: cancelled first, then accepted with its default format.
  QTimer::singleShot(0, [] {
    if (QWidget* dialog = QApplication::activeModalWidget()) static_cast<QDialog*>(dialog)->reject();
  });
  Trigger("FileNewMenu");
  EXPECT_TRUE(files()->LoadedFiles().empty());
  EXPECT_FALSE(form_->Item("FileExportMenu")->isEnabled());
  QTimer::singleShot(0, [] {
    if (QWidget* dialog = QApplication::activeModalWidget()) static_cast<QDialog*>(dialog)->accept();
  });
  Trigger("FileNewMenu");
  ASSERT_EQ(files()->LoadedFiles().size(), 1u);
  const TLoadedFilesInfoStruct* r = files()->CurrentFile();
  EXPECT_EQ(r->Path, "Untitled1.wav");
  EXPECT_EQ(r->ModificationState, 3);
  EXPECT_EQ(r->Info.sampleRate, 44100u);
  EXPECT_EQ(r->Info.channels, 2);
  arl::WaveFormat format;
  EXPECT_EQ(arl::ProbeWaveFormat(r->WorkspaceFile, format), arl::kWaveEmptyData);  // a WAV with no samples
  EXPECT_EQ(format.samplesPerSec, 44100u);
  EXPECT_EQ(format.channels, 2);
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("Veltrane Auralith: Untitled1.wav"));
  EXPECT_TRUE(form_->Item("FileSaveMenu")->isEnabled());
  EXPECT_FALSE(form_->Control("PlayButton")->isEnabled());  // nothing to play
  EXPECT_FALSE(arl::AppBusy());
  // An empty new file closes without a question.
  Trigger("FileCloseMenu");
  EXPECT_TRUE(prompts.numbers().empty());
  EXPECT_TRUE(files()->LoadedFiles().empty());
}

// The pop-up menu of a file button acts on the button that was right-clicked, whichever file is
// current.
TEST_F(EditorWindowTest, FileButtonMenuActsOnTheRightClickedButton) {
  arl::ScriptedPrompts prompts;
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
    WriteMonoWave(dir_.file(name), Samples(4000));
    ASSERT_EQ(files()->OpenFile(dir_.file(name)), 0);
    WaitForWorkspace();
  }
  auto record = [this](const char* name) -> TLoadedFilesInfoStruct* {
    for (const auto& r : files()->LoadedFiles())
      if (fs::path(r->Path).filename() == name) return r.get();
    return nullptr;
  };
  QMenu* menu = form_->Menu("WavefileButtonsPopupMenu");
  // Right-clicks the file's button and chooses the item of its menu.
  auto choose = [&](const char* name, const char* item) {
    ASSERT_NE(record(name), nullptr) << name;
    TARL32RectBtnEx* button = record(name)->Button;
    ASSERT_EQ(button->PopupMenu(), menu);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(button, &click);
    EXPECT_TRUE(menu->isVisible());
    form_->Item(item)->trigger();
    menu->hide();
    QApplication::processEvents();
  };
  ASSERT_EQ(files()->CurrentFile(), record("c.wav"));
  choose("a.wav", "WavefileSelectMenu");
  EXPECT_EQ(files()->CurrentFile(), record("a.wav"));
  EXPECT_TRUE(record("a.wav")->Button->Down());
  EXPECT_FALSE(record("c.wav")->Button->Down());
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("Veltrane Auralith: a.wav"));
  // Closing a file that is not current keeps the current one.
  choose("b.wav", "WavefileCloseMenu");
  ASSERT_EQ(files()->LoadedFiles().size(), 2u);
  EXPECT_EQ(record("b.wav"), nullptr);
  EXPECT_EQ(files()->CurrentFile(), record("a.wav"));
  // The buttons close up: c.wav now sits second.
  EXPECT_EQ(record("c.wav")->Button->property("tag").toInt(), 1);
  EXPECT_EQ(record("c.wav")->Button->x(), record("a.wav")->Button->width());
  // Closing the current file through its button makes the last one current.
  choose("a.wav", "WavefileCloseMenu");
  ASSERT_EQ(files()->LoadedFiles().size(), 1u);
  EXPECT_EQ(files()->CurrentFile(), record("c.wav"));
  // "Select" on the current file changes nothing.
  choose("c.wav", "WavefileSelectMenu");
  EXPECT_EQ(files()->CurrentFile(), record("c.wav"));
  EXPECT_TRUE(record("c.wav")->Button->Down());
  EXPECT_TRUE(prompts.numbers().empty());
  EXPECT_FALSE(form_->IsTestingLevels);  // the preference is off in this fixture
}

TEST_F(EditorWindowTest, FileButtonsShowTheirPicturesBesideTheName) {
  WriteMonoWave(dir_.file("a.wav"), Samples(4000));
  WriteMonoWave(dir_.file("b.wav"), Samples(4000));
  ASSERT_EQ(files()->OpenFile(dir_.file("a.wav")), 0);
  ASSERT_EQ(files()->OpenFile(dir_.file("b.wav")), 0);
  TARL32RectBtnEx* up = files()->LoadedFiles()[0]->Button;
  TARL32RectBtnEx* down = files()->LoadedFiles()[1]->Button;
  ASSERT_FALSE(up->UpImage().isNull());
  ASSERT_FALSE(up->DownImage().isNull());
  EXPECT_EQ(up->DisabledImage().toImage(), up->UpImage().toImage());
  EXPECT_NE(up->DownImage().toImage(), up->UpImage().toImage());
  EXPECT_EQ(up->ImageLeftPos(), 3);
  // The picture fits between its left edge and the caption, within the button's height.
  EXPECT_LE(up->ImageLeftPos() + up->UpImage().width(), up->CaptionLeftPos());
  EXPECT_LE(up->UpImage().height(), up->height());
  // What is drawn: the current file's button shows the down picture, the other the up one.
  auto drawnPicture = [](TARL32RectBtnEx* b, const QPixmap& picture) {
    const QImage shot = b->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const int y = static_cast<int>(std::lround((b->height() - picture.height()) / 2.0));
    return shot.copy(b->ImageLeftPos(), y, picture.width(), picture.height());
  };
  const QImage shownUp = drawnPicture(up, up->UpImage());
  const QImage shownDown = drawnPicture(down, down->DownImage());
  EXPECT_FALSE(up->Down());
  EXPECT_TRUE(down->Down());
  EXPECT_NE(shownUp, shownDown);
  // The picture's opaque pixels are on the button as they are in the picture.
  const QImage picture = down->DownImage().toImage().convertToFormat(QImage::Format_ARGB32);
  int opaque = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (qAlpha(picture.pixel(x, y)) == 255) {
        ++opaque;
        EXPECT_EQ(shownDown.pixel(x, y) & 0xFFFFFFu, picture.pixel(x, y) & 0xFFFFFFu) << x << "," << y;
      }
  EXPECT_GT(opaque, 50);
}

// Without a sound server the level test cannot start: with the preference on, showing the
// window shows the engine's error once and leaves the meters off.
TEST_F(EditorWindowTest, LevelTestThatCannotStartShowsTheEngineErrorAtShow) {
  const int code = arl::engine::AudioStartRecordLevelTest(44100, 16, 2);
  if (code == 0) {
    arl::engine::AudioStopRecordLevelTest();
    GTEST_SKIP() << "a sound server is reachable here";
  }
  EXPECT_FALSE(form_->IsTestingLevels);
  arl::SettingsStore(arl::kGroupSettings).WriteBool("Always Test Levels", true);
  arl::ScriptedPrompts prompts;
  form_->hide();
  form_->show();
  QApplication::processEvents();
  EXPECT_EQ(prompts.numbers(), (std::vector<int>{arl::EngineCodeToMessage(code)}));
  EXPECT_NE(arl::EngineCodeToMessage(code), 0);
  EXPECT_FALSE(form_->IsTestingLevels);
  EXPECT_FALSE(form_->findChild<QTimer*>(QStringLiteral("PlayRecTimer"))->isActive());
  EXPECT_FALSE(arl::AppBusy());
  // With it off, showing the window again asks nothing.
  arl::SettingsStore(arl::kGroupSettings).WriteBool("Always Test Levels", false);
  form_->hide();
  form_->show();
  EXPECT_EQ(prompts.numbers().size(), 1u);
}

}  // namespace

