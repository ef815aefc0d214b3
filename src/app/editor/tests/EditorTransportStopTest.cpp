// The editor's transport where it has to end things against a private sound server (each test
// case gets its own through scripts/with-pulse.sh): closing a file during a recording, the
// server going away during playback, "Choose Format" as a modal command, and a recording that
// would make the open file larger than a WAV file can be.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "AppBusy.h"
#include "AudioEngine.h"
#include "AudioTestSupport.h"
#include "ColorScheme.h"
#include "EditorDocuments.h"
#include "EditorLogic.h"
#include "FileJobs.h"
#include "EditorTransport.h"
#include "MainForm.h"
#include "ParamBlock.h"
#include "Prompt.h"
#include "RecSettingsForm.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "../../tests/EditorWindows.h"
#include "../../tests/ShellTestApp.h"
#include "display/WaveDisplay.h"
#include "widgets/ARL32RectBtnEx.h"
#include "widgets/ARL32VerticalLEDs.h"

namespace fs = std::filesystem;

namespace {

// Registers the shared application environment with gtest while statics are set up.
[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::ShellTestApp);

using arltest::Pump;

class EditorTransportStopTest : public ::testing::Test {
 protected:
  // A skip in SetUp still runs TearDown with form_ null, which is why TearDown checks form_ before
  // using it.
  void SetUp() override {
    if (!audiotest::HaveServer()) GTEST_SKIP() << "no private sound server (run through scripts/with-pulse.sh)";
    arltest::PrepareSettings(dir_.file("settings.ini"), true);
    fs::create_directory(dir_.path() / "work");
    windows_ = std::make_unique<arltest::EditorWindows>((dir_.path() / "work").string());
    form_ = &windows_->Form();
    arl::engine::SelectOutputDevice(-1);
  }
  // Playback is stopped while the window still exists. The engine is shut down only after the
  // windows are gone, and the settings file is unset last.
  void TearDown() override {
    if (form_) form_->Transport()->StopPlayback();
    form_ = nullptr;
    windows_.reset();
    arl::engine::AudioEngineShutdown();
    arl::SetSettingsFile("");
  }
  // Writes a tone of ms milliseconds at 44100 Hz (1000 ms gives the 44100 frames checked later),
  // opens it, and waits up to 10 s for WorkspaceState 3.
  void OpenTone(const std::string& name, uint32_t ms) {
    audiotest::WriteWave(dir_.file(name), audiotest::Tone(44100, 16, 2, 440, 0.3, 0, ms));
    ASSERT_EQ(form_->Documents()->OpenFile(dir_.file(name)), 0);
    ASSERT_TRUE(Pump([this] { return form_->Documents()->CurrentFile()->WorkspaceState == 3; }, 10000));
  }
  TARL32RectBtnEx* Button(const char* name) { return static_cast<TARL32RectBtnEx*>(form_->Control(name)); }
  // Emits clicked directly instead of simulating the mouse, after requiring the button to be
  // enabled, then runs the queued events.
  void Click(const char* name) {
    ASSERT_TRUE(Button(name)->isEnabled()) << name;
    emit Button(name)->clicked();
    QApplication::processEvents();
  }
  // The names of the temporary folder.
  std::set<std::string> WorkFiles() {
    std::set<std::string> names;
    // Only file names are kept, so failures print short names.
    for (const auto& e : fs::directory_iterator(dir_.path() / "work")) names.insert(e.path().filename().string());
    return names;
  }
  // Closes the current file as File > Close does (Ctrl+W is that item's shortcut).
  void CloseCurrent() {
    // Checks the shortcut first, so a changed key binding fails here instead of silently testing
    // another item.
    ASSERT_EQ(form_->Item("FileCloseMenu")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    form_->Item("FileCloseMenu")->trigger();
    QApplication::processEvents();
  }
  // The window is idle again: no transport activity, nothing busy, the buttons of the idle state.
  void ExpectIdle(const char* what) {
    EXPECT_FALSE(form_->IsRecording) << what;
    EXPECT_FALSE(form_->IsPlaying) << what;
    EXPECT_FALSE(arl::AppBusy()) << what;
    EXPECT_FALSE(form_->Control("RecordingLabel")->isVisible()) << what;
    EXPECT_FALSE(form_->Control("PauseButton")->isVisible()) << what;
    EXPECT_TRUE(Button("StartStopRecordingButton")->isEnabled()) << what;
    EXPECT_FALSE(Button("StartStopRecordingButton")->Down()) << what;
    // The left LED row must be back to zero progress.
    EXPECT_EQ(static_cast<TARL32VerticalLEDs*>(form_->Control("LedRowLeft"))->Progress(), 0.0f) << what;
  }

  arltest::TempDir dir_;
  // A fixture member, so scripted answers and recorded prompts cover the whole test, TearDown
  // included.
  arl::ScriptedPrompts prompts_;
  std::unique_ptr<arltest::EditorWindows> windows_;
  TMainForm* form_ = nullptr;
};

TEST_F(EditorTransportStopTest, ClosingDuringARecordingIntoANewFileStopsItAndAsksFirst) {
  {
    ASSERT_TRUE(form_->Documents()->LoadedFiles().empty());
    // Fires in the first event loop after the click and accepts whatever modal dialog is then up,
    // here the one raised by recording with no file loaded.
    QTimer::singleShot(0, [] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
    });
    Click("StartStopRecordingButton");
    ASSERT_TRUE(form_->IsRecording);
    const std::string workspace = form_->Documents()->CurrentFile()->WorkspaceFile;
    // Waits up to 3 s until more than 4410 frames, 0.1 s at 44100 Hz, have been recorded.
    ASSERT_TRUE(Pump([] { return arl::engine::AudioGetRecordPosition(1) > 4410; }, 3000));
    // Cancel at 427 keeps the file, with the recording ended and in it.
    prompts_.AnswerBox(arl::PromptAnswer::Cancel);
    CloseCurrent();
    EXPECT_EQ(prompts_.numbers(), (std::vector<int>{427}));
    ASSERT_EQ(form_->Documents()->LoadedFiles().size(), 1u);
    ExpectIdle("after Cancel");
    audiotest::Pcm recorded;
    ASSERT_TRUE(audiotest::ReadWave(workspace, recorded));
    EXPECT_GT(recorded.frames(), 4410u);
    EXPECT_EQ(form_->Documents()->CurrentFile()->Display->TotalSamples(), recorded.frames());
    EXPECT_TRUE(Button("PlayButton")->isEnabled());
    // The engine records no more: a new recording can start and stop.
    EXPECT_EQ(arl::engine::AudioStartRecord(dir_.file("probe.wav").c_str(), 44100, 16, 2, -1), 0);
    EXPECT_EQ(arl::engine::AudioStopRecord(), 0);
    // No at 427 closes it; the window is empty and idle.
    prompts_.AnswerBox(arl::PromptAnswer::No);
    CloseCurrent();
    EXPECT_EQ(prompts_.numbers(), (std::vector<int>{427, 427}));
    EXPECT_TRUE(form_->Documents()->LoadedFiles().empty());
    ExpectIdle("after No");
    EXPECT_FALSE(Button("StopButton")->isEnabled());
    // Peak files are finished first, then the closed file's workspace must disappear within 5 s.
    form_->Documents()->WaitForPeakFiles();
    EXPECT_TRUE(Pump([&workspace] { return !fs::exists(workspace); }, 5000));
  }
}

TEST_F(EditorTransportStopTest, ClosingDuringARecordingIntoTheOpenFileLeavesNoTemporaryFile) {
  OpenTone("t.wav", 1000);
  form_->Documents()->WaitForPeakFiles();
  form_->Documents()->CurrentFile()->Display->SetCaretPositionBySamples(1000);
  prompts_.AnswerBox(arl::PromptAnswer::Yes);  // 433: record in the open file
  Click("StartStopRecordingButton");
  ASSERT_TRUE(form_->IsRecording);
  ASSERT_TRUE(Pump([] { return arl::engine::AudioGetRecordPosition(1) > 4410; }, 3000));
  prompts_.AnswerBox(arl::PromptAnswer::No);  // 427: the change is not saved
  CloseCurrent();
  EXPECT_EQ(prompts_.numbers(), (std::vector<int>{433, 427}));
  EXPECT_TRUE(form_->Documents()->LoadedFiles().empty());
  ExpectIdle("closed");
  form_->Documents()->WaitForPeakFiles();
  // On failure the first leftover file name is printed.
  EXPECT_TRUE(Pump([this] { return WorkFiles().empty(); }, 5000)) << *WorkFiles().begin();
}

TEST_F(EditorTransportStopTest, TheServerGoingAwayDuringPlaybackLeavesTheWindowStopped) {
  // The private server's process id, used to kill it in the middle of playback.
  const char* pid = std::getenv("ARL_PULSE_PID");
  if (pid == nullptr) GTEST_SKIP() << "the server's pid is unknown";
  // With level testing on, the test can also check that IsTestingLevels ends false after the
  // failure.
  arl::SettingsStore(arl::kGroupSettings).WriteBool("Always Test Levels", true);
  OpenTone("t.wav", 10000);
  Click("PlayButton");
  ASSERT_TRUE(form_->IsPlaying);
  ASSERT_TRUE(Pump([] { return arl::engine::AudioGetPosition(1) > 0; }, 3000));
  ASSERT_EQ(::kill(std::atoi(pid), SIGKILL), 0);
  // Waits for the first prompt, then 200 ms more so that any second prompt would also be recorded.
  ASSERT_TRUE(Pump([this] { return !prompts_.numbers().empty(); }, 5000));
  Pump([] { return false; }, 200);
  EXPECT_EQ(prompts_.numbers(), (std::vector<int>{106}));
  ExpectIdle("after the failure");
  EXPECT_FALSE(form_->IsTestingLevels);
  EXPECT_TRUE(Button("PlayButton")->isEnabled());
  // Stop is off in the stopped state; the command itself has nothing more to say either.
  EXPECT_FALSE(Button("StopButton")->isEnabled());
  // Calling Stop directly must not add a prompt after the failure.
  form_->Transport()->Stop();
  Pump([] { return false; }, 200);
  EXPECT_EQ(prompts_.numbers(), (std::vector<int>{106}));
}

TEST_F(EditorTransportStopTest, ChooseFormatIsBusyAndAppliesToTheFileItOpenedFor) {
  QTimer::singleShot(0, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
  });
  form_->Item("FileNewMenu")->trigger();
  TLoadedFilesInfoStruct* fresh = form_->Documents()->CurrentFile();
  ASSERT_NE(fresh, nullptr);
  audiotest::WriteWave(dir_.file("other.wav"), audiotest::Tone(44100, 16, 2, 440, 0.3, 0, 500));
  bool busy = false, handedOver = true;
  // Queued before the click, so it runs inside the modal loop of the format dialog. If another
  // widget is active it returns at once, leaving busy false so the test fails.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TRecSettingsForm*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    busy = arl::AppBusy();
    // A second start hands its file over while the dialog is up.
    handedOver = form_->ReceiveHandOver(arl::BuildParamBlock({dir_.file("other.wav")}));
    // Gives any deferred opening 300 ms to run before the dialog is closed.
    Pump([] { return false; }, 300);
    dialog->RecordingSamplingRateComboBox->setCurrentText(QStringLiteral("11025 Hz"));
    dialog->RecordingBitRateComboBox->setCurrentText(QStringLiteral("8 Bit"));
    dialog->RecordingChannelComboBox->setCurrentText(QStringLiteral("Mono"));
    dialog->OkButton->click();
  });
  Click("RecSettingsButton");
  EXPECT_TRUE(busy);
  EXPECT_FALSE(handedOver);
  EXPECT_FALSE(arl::AppBusy());
  ASSERT_EQ(form_->Documents()->LoadedFiles().size(), 1u);
  // The format chosen applies to the file that was current when the dialog opened.
  EXPECT_EQ(form_->Documents()->CurrentFile(), fresh);
  EXPECT_EQ(fresh->Info.sampleRate, 11025u);
  EXPECT_EQ(fresh->Info.bitsPerSample, 8);
  EXPECT_EQ(fresh->Info.channels, 1);
}

TEST_F(EditorTransportStopTest, ARecordingThatWouldOverfillTheOpenFileIsDroppedAndChangesNothing) {
  OpenTone("t.wav", 1000);
  form_->Documents()->WaitForPeakFiles();
  TLoadedFilesInfoStruct* r = form_->Documents()->CurrentFile();
  const std::vector<uint8_t> before = arltest::ReadBytes(r->WorkspaceFile);
  // The destructor sets the limit back to 0 even when an ASSERT ends the test early.
  struct Reset {
    ~Reset() { arl::editor::SetWaveFileLimit(0); }
  } reset;
  // 400 bytes at 2 channels × 2 bytes per frame is 100 frames, far fewer than the 4410 or more
  // recorded.
  arl::editor::SetWaveFileLimit(before.size() + 400);  // room for 100 frames
  prompts_.AnswerBox(arl::PromptAnswer::Yes);          // 433: record in the open file
  Click("StartStopRecordingButton");
  ASSERT_TRUE(form_->IsRecording);
  ASSERT_TRUE(Pump([] { return arl::engine::AudioGetRecordPosition(1) > 4410; }, 3000));
  Click("StopButton");
  // Two boxes: the one answered Yes before recording, then the size refusal.
  ASSERT_EQ(prompts_.boxes().size(), 2u);
  EXPECT_EQ(prompts_.boxes()[1].text, arl::editor::kWaveTooLargeText);
  EXPECT_EQ(arltest::ReadBytes(r->WorkspaceFile), before);
  // Still the original 44100 frames of the 1000 ms tone, with state 2 as before recording.
  EXPECT_EQ(r->Display->TotalSamples(), 44100u);
  EXPECT_EQ(r->ModificationState, 2);
  ExpectIdle("refused");
  EXPECT_TRUE(Button("PlayButton")->isEnabled());
  form_->Documents()->WaitForPeakFiles();
  std::set<std::string> temps;
  // Only the open file's workspace, undo and redo files may remain as .tmp files; nothing from the
  // dropped recording.
  for (const std::string& name : WorkFiles())
    if (fs::path(name).extension() == ".tmp") temps.insert((dir_.path() / "work" / name).string());
  EXPECT_EQ(temps, (std::set<std::string>{r->WorkspaceFile, r->UndoFile, r->RedoFile}));
}

}  // namespace
