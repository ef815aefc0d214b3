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
#include "QtTestApp.h"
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
    arltest::PrepareSettings(dir_.file("settings.ini"), false);  // no sound server here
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
    ASSERT_TRUE(arltest::Pump([this] { return form_->Documents()->CurrentFile()->WorkspaceState != 1; }, 10000));
    ASSERT_EQ(form_->Documents()->CurrentFile()->WorkspaceState, 3);
  }

  arltest::TempDir dir_;
  std::unique_ptr<arltest::EditorWindows> windows_;
  TMainForm* form_ = nullptr;
};

TEST_F(EditorSaveAsTest, TheMp3FilterOfTheRealDialogWritesTheNameWithMp3) {
  Open("a.wav");
  const std::vector<uint8_t> old = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5};
  arltest::WriteBytes(dir_.file("b.mp3"), old);  // so the dialog asks whether to replace it
  arl::QtPromptHost host;
  arl::PromptHost* previous = arl::SetPromptHost(&host);

  // Answers every modal window as it comes up: no song information; in the file dialog the MP3
  // filter and the name "b" typed, then Enter; yes to replacing; Start in the encoder's dialog.
  QString replaceQuestion;
  bool dialogWhole = true;
  {
    const arltest::ModalAnswerer answerer(
        [&](QWidget* modal) {
          if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (box->text() == QStringLiteral("Do you want to enter/modify song information?")) {
              box->button(QMessageBox::No)->click();
            } else {
              replaceQuestion = box->text();
              box->button(QMessageBox::Yes)->click();
            }
          } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            dialogWhole = types != nullptr && name != nullptr && types->count() == 2 && types->currentIndex() == 0;
            if (!dialogWhole) {
              dialog->reject();
              return;
            }
            types->setFocus();
            QTest::keyClick(types, Qt::Key_Down);  // the next filter: MP3 Files
            name->clear();
            QTest::keyClicks(name, QStringLiteral("b"));
            // Enter once this poll has returned: the dialog's own question then comes up in the poll.
            QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
          } else if (auto* encoder = qobject_cast<TWaveToMP3ConversionForm*>(modal)) {
            encoder->StartButton->click();
          } else if (auto* other = qobject_cast<QDialog*>(modal)) {
            other->reject();  // not expected here: the test fails instead of waiting
          }
        },
        20);
    form_->Item("FileSaveAsMenu")->trigger();
  }
  arl::SetPromptHost(previous);

  ASSERT_TRUE(dialogWhole) << "the file dialog has no name box or filter list";
  EXPECT_TRUE(replaceQuestion.contains(QStringLiteral("b.mp3"))) << replaceQuestion.toStdString();
  EXPECT_FALSE(replaceQuestion.contains(QStringLiteral("b.wav"))) << replaceQuestion.toStdString();
  EXPECT_EQ(form_->Documents()->CurrentFile()->Path, dir_.file("b.mp3"));
  EXPECT_EQ(form_->Documents()->CurrentFile()->FileType, 2);
  EXPECT_FALSE(fs::exists(dir_.file("b.wav.mp3")));
  EXPECT_FALSE(fs::exists(dir_.file("b.wav")));
  EXPECT_NEAR(static_cast<double>(arl::mp3wav::GetLengthOfMp3File(dir_.file("b.mp3").c_str())), 500.0, 60.0);
  EXPECT_FALSE(arl::AppBusy());
}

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

TEST_F(EditorSaveAsTest, RevertOfAnMp3DecodesItAgainAndAFailureKeepsTheWorkspace) {
  const std::string mp3 = dir_.file("song.mp3");
  const std::string cmd = "ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=440:duration=1 -ac 2 -ar 44100 "
                          "-c:a libmp3lame -b:a 128k '" + mp3 + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  arl::ScriptedPrompts prompts;
  ASSERT_EQ(form_->Documents()->OpenFile(mp3), 0);
  TLoadedFilesInfoStruct* r = form_->Documents()->CurrentFile();
  const std::vector<uint8_t> decoded = arltest::ReadBytes(r->WorkspaceFile);
  const uint32_t frames = r->Display->TotalSamples();
  ASSERT_GT(frames, 40000u);
  auto cutHalf = [&] {
    r->Display->SetSelection(0, frames / 2);
    form_->View()->SelectionChanged(0, frames / 2);  // as a drag over the display does
    form_->Item("EditCutMenu")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(r->Display->TotalSamples(), frames - frames / 2);
    ASSERT_EQ(r->ModificationState, 1);
  };
  cutHalf();
  // Revert decodes the MP3 again: the workspace holds samples, not the MP3's bytes.
  form_->Item("FileRevertMenu")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(prompts.numbers().empty());
  EXPECT_EQ(arltest::ReadBytes(r->WorkspaceFile), decoded);
  arl::WaveFormat format;
  EXPECT_EQ(arl::ProbeWaveFormat(r->WorkspaceFile, format), arl::kWaveOk);
  EXPECT_EQ(r->Display->TotalSamples(), frames);
  EXPECT_EQ(r->ModificationState, 2);
  EXPECT_FALSE(form_->Item("FileRevertMenu")->isEnabled());

  // The MP3 on disk has become unreadable: the revert fails, says so, and changes nothing.
  cutHalf();
  auto temps = [this] {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.path() / "work"))
      if (e.path().extension() == ".tmp") names.insert(e.path().string());
    return names;
  };
  form_->Documents()->WaitForPeakFiles();
  const std::set<std::string> before = temps();
  const std::vector<uint8_t> edited = arltest::ReadBytes(r->WorkspaceFile);
  arltest::WriteBytes(mp3, std::vector<uint8_t>(4096, 0x5A));
  form_->Item("FileRevertMenu")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(prompts.numbers().size(), 1u);
  EXPECT_EQ(arltest::ReadBytes(r->WorkspaceFile), edited);
  EXPECT_EQ(r->Display->TotalSamples(), frames - frames / 2);
  EXPECT_EQ(r->ModificationState, 1);
  EXPECT_TRUE(form_->Item("FileRevertMenu")->isEnabled());
  EXPECT_TRUE(form_->Item("EditUndoMenu")->isEnabled());
  EXPECT_FALSE(arl::AppBusy());
  // Nothing of the attempt is left in the temporary folder.
  EXPECT_TRUE(arltest::Pump([&] { return temps() == before; }, 5000));
  EXPECT_EQ(temps(), before);
}

}  // namespace
