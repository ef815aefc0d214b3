// The editor's transport against a private sound server (each test case gets its own through
// scripts/with-pulse.sh): playback ranges, pause, stop, the end of playback, forward and the
// metering of the caret.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <functional>

#include "AppBusy.h"
#include "AudioEngine.h"
#include "AudioTestSupport.h"
#include "CDBurnForm.h"
#include "CDRipForm.h"
#include "ColorScheme.h"
#include "EditorFiles.h"
#include "MainForm.h"
#include "Prompt.h"
#include "SettingsStore.h"
#include "../../tests/ShellTestApp.h"
#include "TestSupport.h"
#include "display/WaveDisplay.h"
#include "widgets/ARL32CoolForm.h"
#include "widgets/ARL32RectBtnEx.h"
#include "widgets/ARL32TrackBar.h"
#include "Mixer.h"
#include <QLabel>
#include <QDialog>
#include <QTimer>

namespace {

[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::ShellTestApp);

bool Pump(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

class EditorTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!audiotest::HaveServer()) GTEST_SKIP() << "no private sound server (run through scripts/with-pulse.sh)";
    arl::SetSettingsFile(dir_.file("settings.ini"));
    arl::ColorSchemes() = arl::DefaultColorSchemeTable();
    arl::SetAppBusy(false);
    TARL32CoolForm::LoadSkinPieces();
    form_ = std::make_unique<TMainForm>();
    burn_ = std::make_unique<TCDBurnForm>();
    rip_ = std::make_unique<TCDRipForm>();
    form_->SetWindows(rip_.get(), burn_.get());
    form_->LateInitialisation();
    form_->Files()->SetWorkFolder(dir_.path().string());
    form_->show();
    arl::engine::SelectOutputDevice(-1);
    // Two seconds of a quiet tone, 44.1 kHz stereo.
    audiotest::WriteWave(dir_.file("t.wav"), audiotest::Tone(44100, 16, 2, 440, 0.3, 0, 2000));
    ASSERT_EQ(form_->Files()->OpenFile(dir_.file("t.wav")), 0);
    ASSERT_TRUE(Pump([this] { return form_->Files()->CurrentFile()->WorkspaceState == 3; }, 10000));
  }
  void TearDown() override {
    if (form_) form_->Files()->StopPlayback();
    rip_.reset();
    burn_.reset();
    form_.reset();
    arl::engine::AudioEngineShutdown();
    arl::SetSettingsFile("");
  }
  arl::TARL32WaveDisplay* display() { return form_->Files()->CurrentFile()->Display; }
  void Click(const char* name) {
    auto* b = static_cast<TARL32RectBtnEx*>(form_->Control(name));
    ASSERT_TRUE(b->isEnabled()) << name;
    emit b->clicked();
    QApplication::processEvents();
  }

  arltest::TempDir dir_;
  arl::ScriptedPrompts prompts_;
  std::unique_ptr<TMainForm> form_;
  std::unique_ptr<TCDBurnForm> burn_;
  std::unique_ptr<TCDRipForm> rip_;
};

TEST_F(EditorTransportTest, PlayToTheEndMovesTheCaretAndEndsOnce) {
  Click("PlayButton");
  ASSERT_TRUE(form_->IsPlaying) << (prompts_.numbers().empty() ? 0 : prompts_.numbers()[0]);
  EXPECT_TRUE(arl::AppBusy());
  EXPECT_TRUE(form_->Control("PauseButton")->isVisible());
  EXPECT_TRUE(form_->Control("StopButton")->isEnabled());
  EXPECT_FALSE(form_->Control("PlayButton")->isEnabled());
  // The metering tick follows the engine's position.
  EXPECT_TRUE(Pump([this] { return display()->CaretPositionBySamples() > 4410; }, 3000));
  // Pause holds the position; a second press resumes.
  Click("PauseButton");
  EXPECT_TRUE(form_->IsPaused);
  const uint32_t held = arl::engine::AudioGetPosition(1);
  Pump([] { return false; }, 200);
  EXPECT_LE(arl::engine::AudioGetPosition(1), held + 2205);
  Click("PauseButton");
  EXPECT_FALSE(form_->IsPaused);
  // The engine's end-of-playback message stops everything; the caret rests on the last sample.
  ASSERT_TRUE(Pump([this] { return !form_->IsPlaying; }, 5000));
  EXPECT_EQ(display()->CaretPositionBySamples(), display()->TotalSamples() - 1);
  EXPECT_FALSE(form_->Control("PauseButton")->isVisible());
  EXPECT_FALSE(arl::AppBusy());
  EXPECT_TRUE(form_->Control("PlayButton")->isEnabled());
  EXPECT_TRUE(prompts_.numbers().empty());
}

TEST_F(EditorTransportTest, SelectionPlaysLowToHighAndStopPutsTheCaretAtItsEnd) {
  display()->SetSelection(66150, 22050);  // right to left: 1.5 s back to 0.5 s
  Click("PlayButton");
  ASSERT_TRUE(form_->IsPlaying);
  ASSERT_TRUE(Pump([] { return arl::engine::AudioGetPosition(1) > 0; }, 3000));
  const uint32_t pos = arl::engine::AudioGetPosition(1);
  EXPECT_GE(pos, 22050u);
  EXPECT_LE(pos, 66150u);
  Click("StopButton");
  EXPECT_FALSE(form_->IsPlaying);
  EXPECT_TRUE(form_->StoppedByUser);
  EXPECT_EQ(display()->CaretPositionBySamples(), 66150u);
  EXPECT_FALSE(arl::AppBusy());
}

TEST_F(EditorTransportTest, CaretAtTheEndPlaysFromTheStartAndForwardNearTheEndStops) {
  display()->SetCaretPositionBySamples(display()->TotalSamples() - 1);
  Click("PlayButton");
  ASSERT_TRUE(form_->IsPlaying);
  ASSERT_TRUE(Pump([] { return arl::engine::AudioGetPosition(1) > 0; }, 3000));
  EXPECT_LT(arl::engine::AudioGetPosition(1), 44100u);  // from the start, not the end
  // Go to end jumps; Forward within the last 5 % stops playback.
  const uint32_t total = display()->TotalSamples();
  ASSERT_EQ(arl::engine::AudioMoveTo(total / 2, 1), 0);
  ASSERT_TRUE(Pump([total] { return arl::engine::AudioGetPosition(1) >= total / 2; }, 1000));
  // Let the jump settle: right after a move the engine's position can lag behind it for a moment.
  Pump([] { return false; }, 200);
  ASSERT_GE(arl::engine::AudioGetPosition(1), total / 2);
  Click("FastForwardButton");  // 5 % further: still playing
  EXPECT_TRUE(form_->IsPlaying);
  EXPECT_GE(arl::engine::AudioGetPosition(1), total / 2 + total / 20 - 2205);
  ASSERT_EQ(arl::engine::AudioMoveTo(total - 3000, 1), 0);
  ASSERT_TRUE(Pump([total] { return arl::engine::AudioGetPosition(1) >= total - 3000; }, 1000))
      << arl::engine::AudioGetPosition(1);
  Pump([] { return false; }, 30);
  Click("FastForwardButton");
  EXPECT_FALSE(form_->IsPlaying);
  EXPECT_FALSE(arl::AppBusy());
}

TEST_F(EditorTransportTest, RecordingIntoTheOpenFileInsertsAtTheCaretAndSelectsIt) {
  const std::string ws = form_->Files()->CurrentFile()->WorkspaceFile;
  audiotest::Pcm before;
  ASSERT_TRUE(audiotest::ReadWave(ws, before));
  display()->SetCaretPositionBySamples(1000);
  prompts_.AnswerBox(arl::PromptAnswer::Yes);  // 433: record in the open file
  Click("StartStopRecordingButton");
  ASSERT_TRUE(form_->IsRecording) << (prompts_.numbers().size() > 1 ? prompts_.numbers()[1] : 0);
  EXPECT_EQ(prompts_.numbers(), (std::vector<int>{433}));
  EXPECT_TRUE(form_->Control("RecordingLabel")->isVisible());
  EXPECT_TRUE(arl::AppBusy());
  ASSERT_TRUE(Pump([] { return arl::engine::AudioGetRecordPosition(1) > 4410; }, 3000));
  Click("StopButton");
  EXPECT_FALSE(form_->IsRecording);
  EXPECT_FALSE(arl::AppBusy());
  EXPECT_FALSE(form_->Control("RecordingLabel")->isVisible());
  audiotest::Pcm after;
  ASSERT_TRUE(audiotest::ReadWave(ws, after));
  const uint32_t inserted = after.frames() - before.frames();
  EXPECT_GT(inserted, 4410u);
  EXPECT_EQ(display()->TotalSamples(), after.frames());
  EXPECT_EQ(std::min(display()->SelectionStartPos(), display()->SelectionEndPos()), 1000u);
  EXPECT_EQ(std::max(display()->SelectionStartPos(), display()->SelectionEndPos()), 1000u + inserted);
  // The audio around the insertion is the file's own.
  const uint32_t align = before.align();
  EXPECT_TRUE(std::equal(before.data.begin(), before.data.begin() + 1000 * align, after.data.begin()));
  EXPECT_TRUE(std::equal(before.data.begin() + 1000 * align, before.data.end(),
                         after.data.begin() + (1000 + inserted) * align));
  EXPECT_EQ(form_->Files()->CurrentFile()->ModificationState, 1);
  EXPECT_TRUE(form_->Item("FileSaveMenu")->isEnabled());
}

TEST_F(EditorTransportTest, CancellingTheRecordQuestionRecordsNothing) {
  prompts_.AnswerBox(arl::PromptAnswer::Cancel);
  Click("StartStopRecordingButton");
  EXPECT_FALSE(form_->IsRecording);
  EXPECT_FALSE(arl::AppBusy());
  EXPECT_FALSE(static_cast<TARL32RectBtnEx*>(form_->Control("StartStopRecordingButton"))->Down());
  EXPECT_EQ(form_->Files()->LoadedFiles().size(), 1u);
}

TEST_F(EditorTransportTest, MixerBarsFollowAndSteerTheServer) {
  // The mixer started with the window: the recording lines are listed and one is shown.
  EXPECT_FALSE(form_->Files()->RecordSourceNames().empty());
  EXPECT_FALSE(static_cast<QLabel*>(form_->Control("RecordingSourceLabel"))->text().isEmpty());
  auto* volume = static_cast<TARL32TrackBarEx*>(form_->Control("PlaybackVolumeTrackBar"));
  auto* balance = static_cast<TARL32TrackBarEx*>(form_->Control("PlaybackBalanceTrackBar"));
  uint32_t values[2] = {1, 1};
  // Bar at the bottom: both channels 0.
  volume->SetPosition(100);
  ASSERT_EQ(arl::viredaze::GetCurrentOutputVolSetting(2, values), 0);
  EXPECT_EQ(values[0], 0u);
  EXPECT_EQ(values[1], 0u);
  // Top and centre: both at the maximum; balance to the right lowers the left channel.
  volume->SetPosition(0);
  balance->SetPosition(50);
  ASSERT_EQ(arl::viredaze::GetCurrentOutputVolSetting(2, values), 0);
  EXPECT_EQ(values[0], 65535u);
  EXPECT_EQ(values[1], 65535u);
  balance->SetPosition(75);
  ASSERT_EQ(arl::viredaze::GetCurrentOutputVolSetting(2, values), 0);
  EXPECT_NEAR(static_cast<double>(values[0]), 32768.0, 300.0);
  EXPECT_EQ(values[1], 65535u);
  // A change made outside the program comes back through $07E9.
  const uint32_t outside[2] = {65535, 65535};
  ASSERT_EQ(arl::viredaze::SetCurrentOutputVolSetting(2, outside), 0);
  EXPECT_TRUE(Pump([balance] { return balance->Position() == 50; }, 3000));
  EXPECT_EQ(volume->Position(), 0);
}

TEST_F(EditorTransportTest, RecordingWithNoFileOpenRecordsIntoANewFile) {
  form_->Files()->CloseAll();
  ASSERT_TRUE(form_->Files()->LoadedFiles().empty());
  // The recording-format dialog of File New is accepted with its default format.
  QTimer::singleShot(0, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
  });
  Click("StartStopRecordingButton");
  ASSERT_TRUE(form_->IsRecording);
  ASSERT_EQ(form_->Files()->LoadedFiles().size(), 1u);
  EXPECT_EQ(form_->Files()->CurrentFile()->Path, "Untitled1.wav");
  EXPECT_TRUE(prompts_.numbers().empty());  // an empty file is recorded into without asking
  ASSERT_TRUE(Pump([] { return arl::engine::AudioGetRecordPosition(1) > 8820; }, 3000));
  Click("StartStopRecordingButton");
  EXPECT_FALSE(form_->IsRecording);
  EXPECT_FALSE(arl::AppBusy());
  audiotest::Pcm recorded;
  ASSERT_TRUE(audiotest::ReadWave(form_->Files()->CurrentFile()->WorkspaceFile, recorded));
  EXPECT_GT(recorded.frames(), 8820u);
  EXPECT_EQ(recorded.rate, 44100u);
  EXPECT_EQ(display()->TotalSamples(), recorded.frames());
  EXPECT_EQ(display()->ZoomLevel(), display()->MaxZoomLevel());
  EXPECT_TRUE(form_->Item("FileSaveMenu")->isEnabled());
  EXPECT_TRUE(form_->Control("PlayButton")->isEnabled());
  // It now has audio, so closing asks 427.
  prompts_.AnswerBox(arl::PromptAnswer::No);
  form_->Item("FileCloseMenu")->trigger();
  EXPECT_EQ(prompts_.numbers(), (std::vector<int>{427}));
}

}  // namespace
