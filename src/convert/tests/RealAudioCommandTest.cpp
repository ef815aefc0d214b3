/*
 * Tests the command that exports the current file to RealAudio, replacing the host program with
 * hooks and pressing Start in the library's modal dialog from a zero-delay timer. The fixture
 * writes one second of tone as the workspace file. Its hooks count playback stops, log each busy
 * flag and record every copy of the workspace.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

#include "ExportToRealAudio.h"
#include "Mp3TestAudio.h"
#include "QtTestApp.h"
#include "TestSupport.h"

namespace {

class RealAudioCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    arltest::QtApp();
    mp3test::WriteWave(workspace, mp3test::MakeTones(44100, 2, 16, 44100));
    hooks.hasCurrentFile = [] { return true; };
    hooks.isRecording = [] { return false; };
    hooks.stopPlayback = [this] { ++stops; };
    hooks.setBusy = [this](bool b) { busy.push_back(b); };
    hooks.copyWorkspaceTo = [this](const std::string& to) {
      copies.push_back(to);
      return std::filesystem::copy_file(workspace, to);
    };
  }
  // Presses Start in the library's dialog once it is up.
  void StartWhenShown() {
    // A zero-delay timer fires only once the event loop runs, which here is inside the export's
    // modal dialog, so it must be armed before the export call. A failed ASSERT only returns from
    // the lambda.
    QTimer::singleShot(0, [] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      dialog->findChild<QPushButton*>("StartButton")->click();
    });
  }

  arltest::TempDir dir;
  std::string workspace = dir.file("ARL32work.tmp");
  arl::RealAudioExportHooks hooks;
  std::vector<std::string> copies;
  std::vector<bool> busy;
  int stops = 0;
};

TEST_F(RealAudioCommand, AnMp3FileGetsAWaveBesideItHoldingTheEdits) {
  hooks.openedPath = [this] { return dir.file("song.mp3"); };
  StartWhenShown();
  arl::ExportCurrentFileToRealAudio(hooks);
  // An MP3 is not exported directly: the edited workspace is copied to the same stem with .wav,
  // and the .ra file lands beside it.
  EXPECT_EQ(copies, std::vector<std::string>{dir.file("song.wav")});
  EXPECT_EQ(arltest::ReadBytes(dir.file("song.wav")), arltest::ReadBytes(workspace));
  EXPECT_TRUE(std::filesystem::exists(dir.file("song.ra")));
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(busy, (std::vector<bool>{true, false}));
}

TEST_F(RealAudioCommand, AWaveOriginalIsExportedAsStored) {
  const std::string original = dir.file("take.wav");
  mp3test::WriteWave(original, mp3test::MakeTones(22050, 1, 16, 22050));
  const auto stored = arltest::ReadBytes(original);
  hooks.openedPath = [original] { return original; };
  StartWhenShown();
  arl::ExportCurrentFileToRealAudio(hooks);
  EXPECT_TRUE(copies.empty());
  EXPECT_EQ(arltest::ReadBytes(original), stored);
  EXPECT_TRUE(std::filesystem::exists(dir.file("take.ra")));

  // Nothing happens while recording or without a file.
  hooks.isRecording = [] { return true; };
  arl::ExportCurrentFileToRealAudio(hooks);
  hooks.isRecording = [] { return false; };
  hooks.hasCurrentFile = [] { return false; };
  arl::ExportCurrentFileToRealAudio(hooks);
  // Busy still holds only the two flags from the first export, so neither refused call touched it.
  EXPECT_EQ(busy.size(), 2u);
}

}  // namespace
