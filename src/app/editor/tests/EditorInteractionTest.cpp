// The editor window's small interactions under the offscreen platform: the transport hints,
// Escape in a typed-position box, the keyboard focus after the volume and balance bars, and the
// status bar's duration panel, and a paste that would make the file larger than a WAV file can be.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cstdint>
#include <limits>
#include <memory>

#include "AppBusy.h"
#include "AudioTestSupport.h"
#include "ColorScheme.h"
#include "EditorDocuments.h"
#include "EditorLogic.h"
#include "FileJobs.h"
#include "MainForm.h"
#include "Prompt.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "TimeText.h"
#include "../../tests/EditorWindows.h"
#include "../../tests/ShellTestApp.h"
#include "display/WaveDisplay.h"
#include "widgets/ARL32RectBtnEx.h"
#include "widgets/ARL32TrackBar.h"

namespace {

// Registering the same global application environment before any test runs.
[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::ShellTestApp);

class EditorInteractionTest : public ::testing::Test {
 protected:
  // Each test gets a fresh settings file and editor windows rooted in its own temporary folder.
  void SetUp() override {
    arltest::PrepareSettings(dir_.file("settings.ini"), false);  // no sound server here
    windows_ = std::make_unique<arltest::EditorWindows>(dir_.path().string());
    form_ = &windows_->Form();
  }
  // `form_` is cleared before the windows it points into are destroyed.
  void TearDown() override {
    form_ = nullptr;
    windows_.reset();
    arl::SetSettingsFile("");
  }
  // Opens a tone of `ms` milliseconds (8 kHz mono) and waits for its workspace.
  void OpenTone(uint32_t ms) {
    audiotest::WriteWave(dir_.file("t.wav"), audiotest::Tone(8000, 16, 1, 440, 0.3, 0, ms));
    ASSERT_EQ(form_->Documents()->OpenFile(dir_.file("t.wav")), 0);
    ASSERT_TRUE(arltest::Pump([this] { return form_->Documents()->CurrentFile()->WorkspaceState != 1; }, 10000));
    ASSERT_EQ(form_->Documents()->CurrentFile()->WorkspaceState, 3);
  }
  arl::TARL32WaveDisplay* display() { return form_->Documents()->CurrentFile()->Display; }
  // This assumes the named control is a QLabel.
  QString Text(const char* name) { return static_cast<QLabel*>(form_->Control(name))->text(); }

  arltest::TempDir dir_;
  arl::ScriptedPrompts prompts_;
  std::unique_ptr<arltest::EditorWindows> windows_;
  TMainForm* form_ = nullptr;
};

TEST_F(EditorInteractionTest, TransportButtonsCarryTheirHints) {
  const struct {
    const char* button;
    const char* hint;
  } hints[] = {
      {"PlayButton", "Start playback from cursor location"},
      {"PlayFromStartButton", "Start playback from starting"},
      {"StopButton", "Stop playback"},
      {"PauseButton", "Pause"},
      {"SkipToStartButton", "Go to Beginning"},
      {"SkipToEndButton", "Go to End"},
      {"RewindButton", "Rewind"},
      {"FastForwardButton", "Forward"},
      {"StartStopRecordingButton", "Start and Stop Recording"},
      {"RecSourceButton", "Change Recording Source"},
      {"RecSettingsButton", "Change record settings"},
  };
  for (const auto& h : hints) {
    // The assertion stops before toolTip() would be called on a missing control.
    ASSERT_NE(form_->Control(h.button), nullptr) << h.button;
    EXPECT_EQ(form_->Control(h.button)->toolTip(), QString::fromLatin1(h.hint)) << h.button;
  }
}

TEST_F(EditorInteractionTest, EscapeInATypedPositionBoxRestoresTheBox) {
  OpenTone(2000);
  // With sample units on, "00004321" typed below means sample 4321.
  form_->Item("ViewPositionDisplaySamplesMenu")->trigger();
  display()->SetCaretPositionBySamples(100);
  form_->Documents()->UpdateStatus();
  const struct {
    const char* box;
    const char* edit;
  } boxes[] = {{"PositionBox", "PositionMaskEdit"},
               {"StartSelectionBox", "StartSelectionMaskEdit"},
               {"EndSelectionBox", "EndSelectionMaskEdit"}};
  // For each box, a click swaps in its edit field, and Escape must swap it back. The text, the
  // caret (at 100) and the empty selection must all stay as they were.
  for (const auto& b : boxes) {
    const QString before = Text(b.box);
    const uint32_t caret = display()->CaretPositionBySamples();
    QTest::mouseClick(form_->Control(b.box), Qt::LeftButton);
    auto* edit = static_cast<QLineEdit*>(form_->Control(b.edit));
    ASSERT_TRUE(edit->isVisible()) << b.box;
    edit->setText(QStringLiteral("00004321"));
    QTest::keyClick(edit, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(edit->isVisible()) << b.box;
    EXPECT_TRUE(form_->Control(b.box)->isVisible()) << b.box;
    EXPECT_EQ(Text(b.box), before) << b.box;
    EXPECT_EQ(display()->CaretPositionBySamples(), caret) << b.box;
    EXPECT_EQ(display()->SelectionStartPos(), display()->SelectionEndPos()) << b.box;
  }
  // Enter still applies what was typed.
  QTest::mouseClick(form_->Control("PositionBox"), Qt::LeftButton);
  static_cast<QLineEdit*>(form_->Control("PositionMaskEdit"))->setText(QStringLiteral("00004321"));
  // Return applies the typed value, so the caret moves to sample 4321.
  QTest::keyClick(form_->Control("PositionMaskEdit"), Qt::Key_Return);
  EXPECT_EQ(display()->CaretPositionBySamples(), 4321u);
}

TEST_F(EditorInteractionTest, VolumeAndBalanceBarsHandTheFocusBackToTheDisplay) {
  OpenTone(2000);
  // Focus only moves within the active window, so the test waits until it is active.
  form_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_));
  display()->SetCaretPositionBySamples(1000);
  for (const char* name : {"PlaybackVolumeTrackBar", "PlaybackBalanceTrackBar", "RecordVolumeTrackBar",
                           "RecordBalanceTrackBar"}) {
    auto* bar = static_cast<TARL32TrackBarEx*>(form_->Control(name));
    // Entering the bar (by the mouse or the Tab key) gives the focus straight back.
    bar->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // Entering the bar by Tab must hand the focus straight back to the display.
    EXPECT_EQ(QApplication::focusWidget(), display()) << name;
    // A change of the bar while another control has the focus does too.
    form_->Control("songInfoButton")->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), display()) << name;
    // Toggling between 30 and 40 makes sure the position really changes.
    bar->SetPosition(bar->Position() == 30 ? 40 : 30);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), display()) << name;
    // So the arrow keys go on moving the caret, not the bar.
    const int position = bar->Position();
    const uint32_t caret = display()->CaretPositionBySamples();
    // The key goes to the focused widget, which must be the display: the caret moves and the bar
    // stays put.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(bar->Position(), position) << name;
    EXPECT_NE(display()->CaretPositionBySamples(), caret) << name;
  }
}

TEST_F(EditorInteractionTest, TheDurationPanelShowsTheWholeReadOut) {
  auto* panel = form_->findChild<QLabel*>(QStringLiteral("StatusPanel5"));
  ASSERT_NE(panel, nullptr);
  OpenTone(5000);
  // The panel reads minutes:seconds:milliseconds, so 5000 ms shows as 000:05:000. A sizeHint no
  // wider than the panel means the text is not clipped.
  EXPECT_EQ(panel->text(), QStringLiteral("000:05:000"));
  EXPECT_LE(panel->sizeHint().width(), panel->width()) << panel->text().toStdString();
  // The longest read-out a file can have.
  panel->setText(QString::fromStdString(arl::FormatMinSecMs(std::numeric_limits<uint32_t>::max())));
  EXPECT_LE(panel->sizeHint().width(), panel->width()) << panel->text().toStdString();
}

TEST_F(EditorInteractionTest, APastePastTheWaveSizeLimitIsRefusedAndChangesNothing) {
  OpenTone(2000);  // 16000 frames of 2 bytes
  TLoadedFilesInfoStruct* r = form_->Documents()->CurrentFile();
  // Copying everything puts 32000 bytes on the clipboard; pasting it at sample 100 would double
  // the file.
  form_->Item("EditSelectAllMenu")->trigger();
  form_->Item("EditCopyMenu")->trigger();
  display()->SelectNone();
  display()->SetCaretPositionBySamples(100);
  const std::vector<uint8_t> before = arltest::ReadBytes(r->WorkspaceFile);
  // The destructor restores the limit with 0 when the test ends, even if an ASSERT stops it early.
  struct Reset {
    ~Reset() { arl::editor::SetWaveFileLimit(0); }
  } reset;
  // One byte short of room for the 32000 bytes: refused with the message, nothing changed.
  arl::editor::SetWaveFileLimit(before.size() + 31999);
  form_->Item("EditPasteMenu")->trigger();
  QApplication::processEvents();
  ASSERT_EQ(prompts_.boxes().size(), 1u);
  EXPECT_EQ(prompts_.boxes()[0].text, arl::editor::kWaveTooLargeText);
  EXPECT_EQ(arltest::ReadBytes(r->WorkspaceFile), before);
  EXPECT_EQ(display()->TotalSamples(), 16000u);
  EXPECT_EQ(r->ModificationState, 2);
  // Undo stays disabled because no edit was recorded.
  EXPECT_FALSE(form_->Item("EditUndoMenu")->isEnabled());
  EXPECT_FALSE(arl::AppBusy());
  // Exactly enough room: the paste goes through.
  arl::editor::SetWaveFileLimit(before.size() + 32000);
  form_->Item("EditPasteMenu")->trigger();
  QApplication::processEvents();
  // Still the one message from before; this paste raises none.
  EXPECT_EQ(prompts_.boxes().size(), 1u);
  EXPECT_EQ(display()->TotalSamples(), 32000u);
  EXPECT_EQ(arl::editor::FileSizeOf(r->WorkspaceFile), before.size() + 32000);
  // 32000 frames at 8000 Hz is 4 s, so the panel shows 000:04:000.
  EXPECT_EQ(form_->StatusPanelText(5), QStringLiteral("000:04:000"));
}

TEST(WaveFileLimit, GrowthIsMeasuredAgainstTheThirtyTwoBitSizes) {
  // A WAV's RIFF size field is 32-bit and excludes the 8-byte chunk header, so the largest file is
  // 0xFFFFFFFF + 8 = 4294967303 bytes.
  EXPECT_EQ(arl::editor::WaveFileLimit(), uint64_t{0xFFFFFFFF} + 8);
  // A 44-byte file growing by exactly the remainder reaches the limit and fits; one byte more, on
  // the next line, does not.
  EXPECT_TRUE(arl::editor::WaveGrowthFits(44, uint64_t{0xFFFFFFFF} + 8 - 44));
  EXPECT_FALSE(arl::editor::WaveGrowthFits(44, uint64_t{0xFFFFFFFF} + 8 - 43));
  // A 5 GiB file is already over the limit, so even zero growth fails.
  EXPECT_FALSE(arl::editor::WaveGrowthFits(uint64_t{5} << 30, 0));  // already past it
  // 2 GiB + 2 GiB = 4294967296 bytes, which is 7 under the limit.
  EXPECT_TRUE(arl::editor::WaveGrowthFits(uint64_t{2} << 30, uint64_t{2} << 30));
}

}  // namespace
