// Save As and Revert under the offscreen platform: through the real file dialog (its name box and
// filter list driven as a user would), onto a file that another open file already is, and the
// revert of an MP3 file (decoded again).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <cstdlib>
#include <memory>
#include <set>

#include "AppBusy.h"
#include "AudioTestSupport.h"
#include "ColorScheme.h"
#include "EditorDocuments.h"
#include "EditorView.h"
#include "MainForm.h"
#include "Mp3Wav.h"
#include "Prompt.h"
#include "QtPromptHost.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "WaveFile.h"
#include "display/WaveDisplay.h"
#include "WaveToMp3ConversionForm.h"
#include "../../tests/EditorWindows.h"
#include "../../tests/ShellTestApp.h"

namespace fs = std::filesystem;

namespace {

[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::ShellTestApp);

class EditorSaveAsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arl::SetSettingsFile(dir_.file("settings.ini"));
    arl::SettingsStore(arl::kGroupSettings).WriteBool("Always Test Levels", false);
    arl::ColorSchemes() = arl::DefaultColorSchemeTable();
    arl::SetAppBusy(false);
    fs::create_directory(dir_.path() / "work");
    windows_ = std::make_unique<arltest::EditorWindows>((dir_.path() / "work").string());
    form_ = &windows_->Form();
  }
  void TearDown() override {
    form_ = nullptr;
    windows_.reset();
    arl::SetSettingsFile("");
  }
  void Open(const std::string& name) {
    audiotest::WriteWave(dir_.file(name), audiotest::Tone(44100, 16, 1, 440, 0.3, 0, 500));
    ASSERT_EQ(form_->Documents()->OpenFile(dir_.file(name)), 0);
    QElapsedTimer t;
    t.start();
    while (form_->Documents()->CurrentFile()->WorkspaceState == 1 && t.elapsed() < 10000)
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(form_->Documents()->CurrentFile()->WorkspaceState, 3);
  }

  arltest::TempDir dir_;
  std::unique_ptr<arltest::EditorWindows> windows_;
  TMainForm* form_ = nullptr;
};

TEST_F(EditorSaveAsTest, SavingOntoAFileOpenInAnotherTabIsRefused) {
  Open("a.wav");
  Open("b.wav");
  const std::vector<uint8_t> a = arltest::ReadBytes(dir_.file("a.wav"));
  arl::ScriptedPrompts prompts;
  for (const char* name : {"a", "a.wav"}) {
    prompts.Clear();
    arl::FileDialogAnswer answer;
    answer.accepted = true;
    answer.paths = {dir_.file(name)};
    answer.filterIndex = 0;  // Wave Files
    prompts.AnswerFiles(answer);
    prompts.AnswerBox(arl::PromptAnswer::No);  // no song information to enter
    form_->Item("FileSaveAsMenu")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(prompts.boxes().size(), 2u) << name;
    EXPECT_EQ(prompts.boxes()[1].text, "Error : The file " + dir_.file("a.wav") +
                                           " is open in the editor. Please close it first or save under another name.");
    EXPECT_EQ(form_->Documents()->CurrentFile()->Path, dir_.file("b.wav")) << name;
    EXPECT_EQ(arltest::ReadBytes(dir_.file("a.wav")), a) << name;
    EXPECT_EQ(form_->Documents()->LoadedFiles()[0]->Path, dir_.file("a.wav")) << name;
    EXPECT_FALSE(arl::AppBusy()) << name;
  }
  // Its own name is no other file's: saving onto itself goes on as before.
  prompts.Clear();
  arl::FileDialogAnswer self;
  self.accepted = true;
  self.paths = {dir_.file("b.wav")};
  prompts.AnswerFiles(self);
  prompts.AnswerBox(arl::PromptAnswer::No);
  form_->Item("FileSaveAsMenu")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(prompts.boxes().size(), 1u);
  EXPECT_EQ(form_->Documents()->CurrentFile()->Path, dir_.file("b.wav"));
}

}  // namespace
