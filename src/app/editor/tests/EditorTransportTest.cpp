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
#include "EditorDocuments.h"
#include "EditorTransport.h"
#include "EditorView.h"
#include "MainForm.h"
#include "Prompt.h"
#include "SettingsStore.h"
#include "../../tests/EditorWindows.h"
#include "../../tests/ShellTestApp.h"
#include "TestSupport.h"
#include "display/WaveDisplay.h"
#include "widgets/ARL32CoolForm.h"
#include "widgets/ARL32RectBtnEx.h"
#include "widgets/ARL32TrackBar.h"
#include "Mixer.h"
#include "PreferencesForm.h"
#include "PreferencesLogic.h"
#include "RecSettingsForm.h"
#include "SettingsEngine.h"
#include "WaveFile.h"
#include "widgets/ARL32VerticalLEDs.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

namespace {

[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::ShellTestApp);

using arltest::Pump;

// Two seconds of a 440 Hz tone, 44.1 kHz 16-bit stereo, each channel at its own amplitude
// (0..1 of full scale).
audiotest::Pcm StereoTone(double left, double right) {
  audiotest::Pcm pcm;
  const uint32_t frames = 88200;
  pcm.data.resize(frames * 4);
  for (uint32_t i = 0; i < frames; ++i) {
    const double s = std::sin(2.0 * 3.14159265358979 * 440.0 * i / 44100.0);
    for (uint32_t c = 0; c < 2; ++c) {
      const auto v = static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * (c == 0 ? left : right) * 32767.0)));
      pcm.data[i * 4 + c * 2] = static_cast<uint8_t>(v & 0xFF);
      pcm.data[i * 4 + c * 2 + 1] = static_cast<uint8_t>(v >> 8);
    }
  }
  return pcm;
}

class EditorTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!audiotest::HaveServer()) GTEST_SKIP() << "no private sound server (run through scripts/with-pulse.sh)";
    arltest::PrepareSettings(dir_.file("settings.ini"), true);
    windows_ = std::make_unique<arltest::EditorWindows>(dir_.path().string());
    form_ = &windows_->Form();
    burn_ = &windows_->Burn();
    rip_ = &windows_->Rip();
    arl::engine::SelectOutputDevice(-1);
    // Two seconds of a quiet tone, 44.1 kHz stereo.
    audiotest::WriteWave(dir_.file("t.wav"), audiotest::Tone(44100, 16, 2, 440, 0.3, 0, 2000));
    ASSERT_EQ(form_->Documents()->OpenFile(dir_.file("t.wav")), 0);
    ASSERT_TRUE(Pump([this] { return form_->Documents()->CurrentFile()->WorkspaceState == 3; }, 10000));
  }
  void TearDown() override {
    if (form_) form_->Transport()->StopPlayback();
    form_ = nullptr;
    burn_ = nullptr;
    rip_ = nullptr;
    windows_.reset();
    arl::engine::AudioEngineShutdown();
    arl::SetSettingsFile("");
  }
  arl::TARL32WaveDisplay* display() { return form_->Documents()->CurrentFile()->Display; }
  void Click(const char* name) {
    auto* b = static_cast<TARL32RectBtnEx*>(form_->Control(name));
    ASSERT_TRUE(b->isEnabled()) << name;
    emit b->clicked();
    QApplication::processEvents();
  }

  QTimer* Timer(const char* name) { return form_->findChild<QTimer*>(QString::fromLatin1(name)); }
  bool LightOn(const char* name) {
    return form_->Control(name)->palette().color(QPalette::Window) == form_->ClipOnColor;
  }
  float Leds(const char* name) { return static_cast<TARL32VerticalLEDs*>(form_->Control(name))->Progress(); }
  // Fires the clipping lights' 3-second timer now.
  void FireClippingTimer() { ASSERT_TRUE(QMetaObject::invokeMethod(Timer("ClippingTimer"), "timeout")); }

  arltest::TempDir dir_;
  arl::ScriptedPrompts prompts_;
  std::unique_ptr<arltest::EditorWindows> windows_;
  TMainForm* form_ = nullptr;
  TCDBurnForm* burn_ = nullptr;
  TCDRipForm* rip_ = nullptr;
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
  const std::string ws = form_->Documents()->CurrentFile()->WorkspaceFile;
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
  EXPECT_EQ(form_->Documents()->CurrentFile()->ModificationState, 1);
  EXPECT_TRUE(form_->Item("FileSaveMenu")->isEnabled());
}

TEST_F(EditorTransportTest, CancellingTheRecordQuestionRecordsNothing) {
  prompts_.AnswerBox(arl::PromptAnswer::Cancel);
  Click("StartStopRecordingButton");
  EXPECT_FALSE(form_->IsRecording);
  EXPECT_FALSE(arl::AppBusy());
  EXPECT_FALSE(static_cast<TARL32RectBtnEx*>(form_->Control("StartStopRecordingButton"))->Down());
  EXPECT_EQ(form_->Documents()->LoadedFiles().size(), 1u);
}

TEST_F(EditorTransportTest, MixerBarsFollowAndSteerTheServer) {
  // The mixer started with the window: the recording lines are listed and one is shown.
  EXPECT_FALSE(form_->Transport()->RecordSourceNames().empty());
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
  // A change made outside the program comes back through $07E9. The mixer's watcher compares
  // what it reads with what it read last (on a server event, at the latest every 500 ms): it
  // must have seen the program's own change first, or a change straight back looks like none.
  Pump([] { return false; }, 700);
  const uint32_t outside[2] = {65535, 65535};
  ASSERT_EQ(arl::viredaze::SetCurrentOutputVolSetting(2, outside), 0);
  EXPECT_TRUE(Pump([balance] { return balance->Position() == 50; }, 3000));
  EXPECT_EQ(volume->Position(), 0);
}

TEST_F(EditorTransportTest, RecordingWithNoFileOpenRecordsIntoANewFile) {
  form_->Documents()->CloseAll();
  ASSERT_TRUE(form_->Documents()->LoadedFiles().empty());
  // The recording-format dialog of File New is accepted with its default format.
  QTimer::singleShot(0, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
  });
  Click("StartStopRecordingButton");
  ASSERT_TRUE(form_->IsRecording);
  ASSERT_EQ(form_->Documents()->LoadedFiles().size(), 1u);
  EXPECT_EQ(form_->Documents()->CurrentFile()->Path, "Untitled1.wav");
  EXPECT_TRUE(prompts_.numbers().empty());  // an empty file is recorded into without asking
  ASSERT_TRUE(Pump([] { return arl::engine::AudioGetRecordPosition(1) > 8820; }, 3000));
  Click("StartStopRecordingButton");
  EXPECT_FALSE(form_->IsRecording);
  EXPECT_FALSE(arl::AppBusy());
  audiotest::Pcm recorded;
  ASSERT_TRUE(audiotest::ReadWave(form_->Documents()->CurrentFile()->WorkspaceFile, recorded));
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

// ---- the input level test ------------------------------------------------------------------

TEST_F(EditorTransportTest, LevelTestRunsWhileIdleAndYieldsToPlaybackRecordingAndOtherWindows) {
  // Shown with "Always Test Levels" at its default (on): the meters run.
  EXPECT_TRUE(form_->IsTestingLevels);
  EXPECT_TRUE(Timer("PlayRecTimer")->isActive());
  EXPECT_EQ(Timer("PlayRecTimer")->interval(), 50);
  // The engine runs its test: a second one is refused.
  EXPECT_NE(arl::engine::AudioStartRecordLevelTest(44100, 16, 2), 0);

  Click("PlayButton");
  ASSERT_TRUE(form_->IsPlaying);
  EXPECT_FALSE(form_->IsTestingLevels);
  Click("StopButton");
  EXPECT_FALSE(form_->IsPlaying);
  EXPECT_TRUE(form_->IsTestingLevels);
  EXPECT_TRUE(Timer("PlayRecTimer")->isActive());

  // The end of playback brings it back as well.
  display()->SetCaretPositionBySamples(display()->TotalSamples() - 4410);
  Click("PlayButton");
  ASSERT_TRUE(form_->IsPlaying);
  EXPECT_FALSE(form_->IsTestingLevels);
  ASSERT_TRUE(Pump([this] { return !form_->IsPlaying; }, 5000));
  EXPECT_TRUE(form_->IsTestingLevels);

  prompts_.AnswerBox(arl::PromptAnswer::Yes);  // 433: record in the open file
  Click("StartStopRecordingButton");
  ASSERT_TRUE(form_->IsRecording);
  EXPECT_FALSE(form_->IsTestingLevels);
  ASSERT_TRUE(Pump([] { return arl::engine::AudioGetRecordPosition(1) > 2205; }, 3000));
  Click("StopButton");
  EXPECT_FALSE(form_->IsRecording);
  EXPECT_TRUE(form_->IsTestingLevels);
  EXPECT_EQ(prompts_.numbers(), (std::vector<int>{433}));

  // Leaving for the Rip or the Burn window stops it; coming back (FormShow) starts it again.
  const std::vector<std::pair<const char*, std::function<void()>>> switches = {
      {"rip", [this] { form_->SwitchToRip(); }}, {"burn", [this] { form_->SwitchToBurn(false); }}};
  for (const auto& [name, leave] : switches) {
    SCOPED_TRACE(name);
    leave();
    EXPECT_FALSE(form_->IsTestingLevels);
    EXPECT_FALSE(Timer("PlayRecTimer")->isActive());
    form_->hide();
    rip_->hide();
    burn_->hide();
    form_->show();
    QApplication::processEvents();
    EXPECT_TRUE(form_->IsTestingLevels);
  }
}

TEST_F(EditorTransportTest, LevelTestStaysOffWithThePreferenceOffAndStopsWithTheWindow) {
  ASSERT_TRUE(form_->IsTestingLevels);
  arl::SettingsStore(arl::kGroupSettings).WriteBool("Always Test Levels", false);
  form_->hide();
  form_->show();  // FormShow does not stop a running test
  EXPECT_TRUE(form_->IsTestingLevels);
  Click("PlayButton");
  ASSERT_TRUE(form_->IsPlaying);
  Click("StopButton");
  EXPECT_FALSE(form_->IsTestingLevels);  // not started again
  EXPECT_FALSE(Timer("PlayRecTimer")->isActive());
  form_->hide();
  form_->show();
  EXPECT_FALSE(form_->IsTestingLevels);
  // Nothing runs in the engine: a test can be started and stopped there.
  EXPECT_EQ(arl::engine::AudioStartRecordLevelTest(44100, 16, 2), 0);
  EXPECT_EQ(arl::engine::AudioStopRecordLevelTest(), 0);

  // With the preference on again, closing the window closes the files and stops the test.
  arl::SettingsStore(arl::kGroupSettings).WriteBool("Always Test Levels", true);
  form_->hide();
  form_->show();
  ASSERT_TRUE(form_->IsTestingLevels);
  EXPECT_TRUE(form_->close());
  EXPECT_FALSE(form_->IsTestingLevels);
  EXPECT_TRUE(form_->Documents()->LoadedFiles().empty());
  EXPECT_EQ(arl::engine::AudioStartRecordLevelTest(44100, 16, 2), 0);
  EXPECT_EQ(arl::engine::AudioStopRecordLevelTest(), 0);
  EXPECT_TRUE(prompts_.numbers().empty());
}

TEST_F(EditorTransportTest, PreferencesOkStartsAndStopsTheLevelTest) {
  arl::EngineSettingsBackend engine;
  arl::PreferencesLogic preferences(engine);
  preferences.Create();
  form_->Transport()->SetPreferences(&preferences);
  ASSERT_TRUE(form_->IsTestingLevels);
  // The dialog: the check box as given, then OK.
  auto answer = [](bool testLevels) {
    QTimer::singleShot(0, [testLevels] {
      auto* dialog = qobject_cast<TPreferencesForm*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      dialog->TestLevelsCheckBox->setChecked(testLevels);
      dialog->OkButton->click();
    });
  };
  answer(false);
  form_->Item("FilePreferencesMenu")->trigger();
  EXPECT_FALSE(preferences.GetAlwaysTestLevels());
  EXPECT_FALSE(form_->IsTestingLevels);
  EXPECT_FALSE(Timer("PlayRecTimer")->isActive());
  EXPECT_FALSE(arl::AppBusy());
  // The switch held by the preferences counts, not the stored one.
  Click("PlayButton");
  Click("StopButton");
  EXPECT_FALSE(form_->IsTestingLevels);
  answer(true);
  form_->Item("FilePreferencesMenu")->trigger();
  EXPECT_TRUE(preferences.GetAlwaysTestLevels());
  EXPECT_TRUE(form_->IsTestingLevels);
  EXPECT_TRUE(Timer("PlayRecTimer")->isActive());
  // Cancel changes nothing.
  QTimer::singleShot(0, [] {
    if (auto* dialog = qobject_cast<TPreferencesForm*>(QApplication::activeModalWidget())) {
      dialog->TestLevelsCheckBox->setChecked(false);
      dialog->CancelButton->click();
    }
  });
  form_->Item("FilePreferencesMenu")->trigger();
  EXPECT_TRUE(form_->IsTestingLevels);
  EXPECT_TRUE(prompts_.numbers().empty());
  form_->Transport()->SetPreferences(nullptr);
}

TEST_F(EditorTransportTest, PreferencesOkHandsANewPlaybackDeviceToTheMixer) {
  // A second output whose volume differs from the first: the playback bars show which is used.
  ASSERT_GE(audiotest::LoadModule("module-null-sink", {"sink_name=second", "sink_properties=device.description=second"}), 0);
  ASSERT_EQ(audiotest::Run({"pactl", "set-sink-volume", "second", "32768"}), 0);
  ASSERT_EQ(audiotest::Run({"pactl", "set-sink-volume", "arl_null", "65536"}), 0);
  arl::EngineSettingsBackend engine;
  arl::PreferencesLogic preferences(engine);
  preferences.Create();
  form_->Transport()->SetPreferences(&preferences);
  form_->Transport()->ReadPlaybackBars();
  auto* volume = static_cast<TARL32TrackBarEx*>(form_->Control("PlaybackVolumeTrackBar"));
  ASSERT_EQ(volume->Position(), 0);  // the first output, at full volume
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TPreferencesForm*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    dialog->OutputDevicesComboBox->setCurrentText(QStringLiteral("second"));
    dialog->OkButton->click();
  });
  form_->Item("FilePreferencesMenu")->trigger();
  EXPECT_EQ(volume->Position(), 50);  // read from the second output
  EXPECT_TRUE(form_->IsTestingLevels);
  EXPECT_TRUE(prompts_.numbers().empty());
  form_->Transport()->SetPreferences(nullptr);
}

TEST_F(EditorTransportTest, LevelTestMetersTheInputAndLightsTheClippingIndicators) {
  ASSERT_TRUE(form_->IsTestingLevels);
  // Silence on the input: the LEDs stay low.
  Pump([] { return false; }, 200);
  EXPECT_LT(Leds("LedRowLeft"), 0.05f);
  EXPECT_FALSE(LightOn("LeftChannelClipping"));
  // A full-scale tone played into the sink comes back through its monitor, the recording
  // device of the private server.
  audiotest::WriteWave(dir_.file("loud.wav"), StereoTone(1.0, 1.0));
  ASSERT_EQ(arl::engine::AudioPlayWave(dir_.file("loud.wav").c_str(), 0, 1, 0, 0, 0), 0);
  ASSERT_TRUE(Pump([this] { return LightOn("LeftChannelClipping") && LightOn("RightChannelClipping"); }, 3000))
      << Leds("LedRowLeft") << " " << Leds("LedRowRight");
  EXPECT_GT(Leds("LedRowLeft"), 0.95f);
  EXPECT_GT(Leds("LedRowRight"), 0.95f);
  EXPECT_TRUE(Timer("ClippingTimer")->isActive());
  EXPECT_EQ(Timer("ClippingTimer")->interval(), 3000);
  ASSERT_EQ(arl::engine::AudioStop(), 0);
  // The input falls silent: the LEDs follow at once, the lights wait for their timer.
  ASSERT_TRUE(Pump([this] { return Leds("LedRowLeft") < 0.05f; }, 3000));
  EXPECT_TRUE(LightOn("LeftChannelClipping"));
  EXPECT_TRUE(LightOn("RightChannelClipping"));
  FireClippingTimer();
  EXPECT_FALSE(LightOn("LeftChannelClipping"));
  EXPECT_FALSE(LightOn("RightChannelClipping"));
  EXPECT_FALSE(Timer("ClippingTimer")->isActive());
  EXPECT_TRUE(form_->IsTestingLevels);

  // Stopping the test (here: starting playback) resets the LEDs, the lights and their timer.
  ASSERT_EQ(arl::engine::AudioPlayWave(dir_.file("loud.wav").c_str(), 0, 1, 0, 0, 0), 0);
  ASSERT_TRUE(Pump([this] { return LightOn("LeftChannelClipping"); }, 3000));
  ASSERT_EQ(arl::engine::AudioStop(), 0);
  form_->Transport()->StopLevelTest();
  EXPECT_FALSE(form_->IsTestingLevels);
  EXPECT_EQ(Leds("LedRowLeft"), 0.0f);
  EXPECT_EQ(Leds("LedRowRight"), 0.0f);
  EXPECT_FALSE(LightOn("LeftChannelClipping"));
  EXPECT_FALSE(LightOn("RightChannelClipping"));
  EXPECT_FALSE(Timer("ClippingTimer")->isActive());
  EXPECT_FALSE(Timer("PlayRecTimer")->isActive());
  EXPECT_TRUE(prompts_.numbers().empty());
}

// Playback levels above 95 % light the indicator of that channel; 95 % itself does not.
TEST_F(EditorTransportTest, PlaybackClippingLightsEachChannelAboveNinetyFivePercent) {
  struct Case {
    double left, right;
    bool leftOn, rightOn;
  };
  const Case cases[] = {
      {1.0, 0.3, true, false}, {0.3, 1.0, false, true}, {0.97, 0.97, true, true}, {0.95, 0.95, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << " / " << c.right);
    const std::string path = dir_.file("clip" + std::to_string(static_cast<int>(c.left * 100)) + "_" +
                                       std::to_string(static_cast<int>(c.right * 100)) + ".wav");
    audiotest::WriteWave(path, StereoTone(c.left, c.right));
    ASSERT_EQ(form_->Documents()->OpenFile(path), 0);
    ASSERT_TRUE(Pump([this] { return form_->Documents()->CurrentFile()->WorkspaceState == 3; }, 10000));
    Click("PlayButton");
    ASSERT_TRUE(form_->IsPlaying);
    // Until both LED bars have shown the file's loudness for a while.
    const float expectLeft = static_cast<float>(c.left) - 0.02f;
    const float expectRight = static_cast<float>(c.right) - 0.02f;
    ASSERT_TRUE(Pump([&] { return Leds("LedRowLeft") >= expectLeft && Leds("LedRowRight") >= expectRight; }, 3000));
    Pump([] { return false; }, 1000);
    ASSERT_TRUE(form_->IsPlaying);
    EXPECT_EQ(LightOn("LeftChannelClipping"), c.leftOn);
    EXPECT_EQ(LightOn("RightChannelClipping"), c.rightOn);
    EXPECT_EQ(Timer("ClippingTimer")->isActive(), c.leftOn || c.rightOn);
    if (c.leftOn || c.rightOn) {
      // Every clipping tick restarts the 3-second timer: after a second of them it is still
      // nearly full (started once and left, it would have run down by that second; the margin
      // is for a slow machine's late tick).
      EXPECT_GT(Timer("ClippingTimer")->remainingTime(), 2500);
      // Paused, nothing is read any more: when the timer runs out the lights go out.
      Click("PauseButton");
      ASSERT_TRUE(form_->IsPaused);
      EXPECT_TRUE(Timer("ClippingTimer")->isActive());
      FireClippingTimer();
      EXPECT_FALSE(LightOn("LeftChannelClipping"));
      EXPECT_FALSE(LightOn("RightChannelClipping"));
      EXPECT_FALSE(Timer("ClippingTimer")->isActive());
      // Playing on lights them again.
      Click("PauseButton");
      EXPECT_TRUE(Pump([this, &c] { return LightOn("LeftChannelClipping") == c.leftOn && LightOn("RightChannelClipping") == c.rightOn; }, 2000));
    }
    Click("StopButton");
    EXPECT_FALSE(form_->IsPlaying);
    EXPECT_FALSE(LightOn("LeftChannelClipping"));
    EXPECT_FALSE(LightOn("RightChannelClipping"));
    EXPECT_FALSE(Timer("ClippingTimer")->isActive());
  }
  EXPECT_TRUE(prompts_.numbers().empty());
}

TEST_F(EditorTransportTest, RecordingLabelBlinksEveryFifthTick) {
  prompts_.AnswerBox(arl::PromptAnswer::Yes);  // 433: record in the open file
  Click("StartStopRecordingButton");
  ASSERT_TRUE(form_->IsRecording);
  auto* label = static_cast<QLabel*>(form_->Control("RecordingLabel"));
  EXPECT_TRUE(label->isVisible());
  // The timer blinks it on its own.
  const bool shown = label->autoFillBackground();
  EXPECT_TRUE(Pump([&] { return label->autoFillBackground() != shown; }, 1000));
  // Tick by tick: after the first toggle, every fifth tick toggles again.
  Timer("PlayRecTimer")->stop();
  int ticks = 0;
  bool before = label->autoFillBackground();
  while (label->autoFillBackground() == before && ticks < 5) {
    form_->Transport()->MeteringTick();
    ++ticks;
  }
  ASSERT_NE(label->autoFillBackground(), before) << "no toggle within five ticks";
  for (int round = 0; round < 3; ++round) {
    before = label->autoFillBackground();
    for (int i = 0; i < 4; ++i) {
      form_->Transport()->MeteringTick();
      EXPECT_EQ(label->autoFillBackground(), before) << round << " " << i;
    }
    form_->Transport()->MeteringTick();
    EXPECT_NE(label->autoFillBackground(), before) << round;
    EXPECT_EQ(label->text(), QStringLiteral(" Recording "));
  }
  Timer("PlayRecTimer")->start();
  Click("StopButton");
  EXPECT_FALSE(form_->IsRecording);
  EXPECT_FALSE(label->isVisible());
}

// ---- forward, rewind, go to start and end --------------------------------------------------

TEST_F(EditorTransportTest, ForwardAndRewindMoveByFivePercentOfTheFile) {
  const uint32_t total = display()->TotalSamples();
  ASSERT_EQ(total, 88200u);
  const uint32_t step = 4410;  // 5 % of 88200
  struct Case {
    const char* button;
    uint32_t from;
    bool playing;     // still playing afterwards
    uint32_t target;  // the engine's new position (when still playing)
  };
  const Case cases[] = {
      {"FastForwardButton", 44100, true, 44100 + step},
      {"FastForwardButton", total - step - 1, true, total - 1},
      {"FastForwardButton", total - step, false, 0},  // would reach the end: playback stops
      {"RewindButton", 44100, true, 44100 - step},
      {"RewindButton", step, true, 0},
      {"RewindButton", 1000, true, 0},  // within the first 5 %: to the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.button << " from " << c.from);
    form_->View()->SetPositionDisplayMode(1);
    Click("PlayButton");
    ASSERT_TRUE(form_->IsPlaying);
    Click("PauseButton");  // a still position to step from
    ASSERT_TRUE(form_->IsPaused);
    ASSERT_EQ(arl::engine::AudioMoveTo(c.from, 1), 0);
    ASSERT_TRUE(Pump([&c] { return arl::engine::AudioGetPosition(1) == c.from; }, 1000))
        << arl::engine::AudioGetPosition(1);
    Click(c.button);
    EXPECT_EQ(form_->IsPlaying, c.playing);
    if (c.playing) {
      EXPECT_EQ(arl::engine::AudioGetPosition(1), c.target);
      if (std::string(c.button) == "RewindButton") {
        EXPECT_EQ(display()->CaretPositionBySamples(), c.target);
        EXPECT_EQ(form_->View()->ReadPosition(1), c.target);
      }
      Click("StopButton");
    }
    EXPECT_FALSE(form_->IsPlaying);
    display()->SetCaretPositionBySamples(0);
  }
}

TEST_F(EditorTransportTest, GoToStartAndEndFollowTheSelectionAndEndPlaybackAtTheLastSample) {
  form_->View()->SetPositionDisplayMode(1);
  const uint32_t last = display()->TotalSamples() - 1;
  struct Case {
    const char* button;
    uint32_t selStart, selEnd;  // equal: no selection
    bool playing;
    uint32_t target;
    bool stillPlaying;
  };
  const Case cases[] = {
      {"SkipToStartButton", 30000, 30000, false, 0, false},
      {"SkipToStartButton", 60000, 20000, false, 20000, false},  // right to left: the lower end
      {"SkipToEndButton", 30000, 30000, false, last, false},
      {"SkipToEndButton", 20000, 60000, false, 60000, false},
      {"SkipToStartButton", 30000, 30000, true, 0, true},
      // Playing the selection, the jump goes to its higher end, where that playback ends.
      {"SkipToEndButton", 60000, 20000, true, 60000, false},
      {"SkipToEndButton", 30000, 30000, true, last, false},  // the last sample ends playback
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.button << " " << c.selStart << ".." << c.selEnd << (c.playing ? " playing" : ""));
    if (c.selStart == c.selEnd) {
      display()->SetSelection(0, 0);
      display()->SetCaretPositionBySamples(c.selStart);
    } else {
      display()->SetSelection(c.selStart, c.selEnd);
    }
    if (c.playing) {
      Click("PlayButton");
      ASSERT_TRUE(form_->IsPlaying);
      Click("PauseButton");
    }
    Click(c.button);
    // The end of playback arrives from the engine a moment later.
    if (c.playing && !c.stillPlaying) {
      EXPECT_TRUE(Pump([this] { return !form_->IsPlaying; }, 3000));
    }
    EXPECT_EQ(form_->IsPlaying, c.stillPlaying);
    if (c.stillPlaying) {
      EXPECT_EQ(arl::engine::AudioGetPosition(1), c.target);
    }
    EXPECT_EQ(display()->CaretPositionBySamples(), c.target);
    EXPECT_EQ(form_->View()->ReadPosition(1), c.target);
    if (form_->IsPlaying) Click("StopButton");
  }
  EXPECT_TRUE(prompts_.numbers().empty());
}

// ---- the format button -----------------------------------------------------------------------

TEST_F(EditorTransportTest, FormatButtonGivesANewEmptyFileTheChosenFormat) {
  // Chooses rate, bits and channels in "Choose Format" and presses OK (or Cancel).
  auto choose = [](const QString& rate, const QString& bits, const QString& channels, bool ok) {
    QTimer::singleShot(0, [=] {
      auto* dialog = qobject_cast<TRecSettingsForm*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      dialog->RecordingSamplingRateComboBox->setCurrentText(rate);
      dialog->RecordingBitRateComboBox->setCurrentText(bits);
      dialog->RecordingChannelComboBox->setCurrentText(channels);
      (ok ? dialog->OkButton : dialog->CancelButton)->click();
    });
  };
  // A file with audio keeps its format.
  choose(QStringLiteral("22050 Hz"), QStringLiteral("8 Bit"), QStringLiteral("Mono"), true);
  Click("RecSettingsButton");
  EXPECT_EQ(form_->Documents()->CurrentFile()->Info.sampleRate, 44100u);
  EXPECT_EQ(form_->Documents()->CurrentFile()->Info.channels, 2);
  // File New offers the format chosen last; a new empty file takes every later choice.
  QTimer::singleShot(0, [] {
    if (auto* dialog = qobject_cast<TRecSettingsForm*>(QApplication::activeModalWidget())) {
      EXPECT_EQ(dialog->RecordingSamplingRateComboBox->currentText(), QStringLiteral("22050 Hz"));
      dialog->OkButton->click();
    }
  });
  form_->Item("FileNewMenu")->trigger();
  TLoadedFilesInfoStruct* r = form_->Documents()->CurrentFile();
  ASSERT_EQ(r->Path, "Untitled1.wav");
  EXPECT_EQ(r->Info.sampleRate, 22050u);
  struct Case {
    const char* rate;
    const char* bits;
    const char* channels;
    bool ok;
    uint32_t wantRate;
    int wantBits, wantChannels;
  };
  const Case cases[] = {
      {"48000 Hz", "16 Bit", "Stereo", true, 48000, 16, 2},
      {"11025 Hz", "8 Bit", "Mono", true, 11025, 8, 1},
      {"44100 Hz", "16 Bit", "Stereo", false, 11025, 8, 1},  // Cancel keeps it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    choose(QString::fromLatin1(c.rate), QString::fromLatin1(c.bits), QString::fromLatin1(c.channels), c.ok);
    Click("RecSettingsButton");
    EXPECT_EQ(r->Info.sampleRate, c.wantRate);
    EXPECT_EQ(r->Info.bitsPerSample, c.wantBits);
    EXPECT_EQ(r->Info.channels, c.wantChannels);
    EXPECT_EQ(r->Format.samplesPerSec, c.wantRate);
    EXPECT_EQ(r->Format.blockAlign, c.wantChannels * c.wantBits / 8);
    EXPECT_EQ(r->Format.avgBytesPerSec, c.wantRate * static_cast<uint32_t>(c.wantChannels * c.wantBits / 8));
    // The empty workspace says the same.
    arl::WaveFormat format;
    EXPECT_EQ(arl::ProbeWaveFormat(r->WorkspaceFile, format), arl::kWaveEmptyData);
    EXPECT_EQ(format.samplesPerSec, c.wantRate);
    EXPECT_EQ(format.bitsPerSample, c.wantBits);
    EXPECT_EQ(format.channels, c.wantChannels);
    EXPECT_EQ(form_->StatusPanelText(1), QString::number(c.wantRate) + QStringLiteral(" Hz"));
  }
  // A recording into it is made in that format.
  Click("StartStopRecordingButton");
  ASSERT_TRUE(form_->IsRecording);
  ASSERT_TRUE(Pump([] { return arl::engine::AudioGetRecordPosition(1) > 2205; }, 3000));
  Click("StartStopRecordingButton");
  ASSERT_FALSE(form_->IsRecording);
  audiotest::Pcm recorded;
  ASSERT_TRUE(audiotest::ReadWave(r->WorkspaceFile, recorded));
  EXPECT_EQ(recorded.rate, 11025u);
  EXPECT_EQ(recorded.bits, 8);
  EXPECT_EQ(recorded.channels, 1);
  EXPECT_GT(recorded.frames(), 0u);
  // Now it holds samples: the button leaves it alone.
  choose(QStringLiteral("48000 Hz"), QStringLiteral("16 Bit"), QStringLiteral("Stereo"), true);
  Click("RecSettingsButton");
  EXPECT_EQ(r->Info.sampleRate, 11025u);
  EXPECT_TRUE(prompts_.numbers().empty());
}

}  // namespace
