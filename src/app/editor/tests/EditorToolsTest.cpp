// The Edit menu's silence tools and Change Format in the editor window, offscreen, on real WAV
// files: the dialogs answered as a user would, the result committed in one undo step, Cancel and
// a missing format helper leaving the file as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <functional>
#include <set>

#include "AppBusy.h"
#include "ColorScheme.h"
#include "EditorDocuments.h"
#include "EditorTools.h"
#include "MainForm.h"
#include "MuteForm.h"
#include "ProgressBarForm.h"
#include "Prompt.h"
#include "SettingsStore.h"
#include "../../tests/EditorWindows.h"
#include "../../tests/ShellTestApp.h"
#include "../../tests/WaveFixtures.h"
#include "TestSupport.h"
#include "WaveFile.h"
#include "display/WaveDisplay.h"

namespace fs = std::filesystem;

namespace {

// Registers the shared application environment with gtest while statics are set up; the pointer is
// kept only so that this registration runs.
[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::ShellTestApp);

using arltest::ReadWave16;
using arltest::WriteWave16;

// Whole-file bytes let each undo be checked as byte-for-byte equal to the workspace file before
// the edit.
std::vector<uint8_t> Bytes(const std::string& path) { return arltest::ReadBytes(path); }

// Non-zero samples that tell every frame and channel apart.
std::vector<int16_t> Distinct(std::size_t count) {
  // Index i gives 1000 + i mod 20000, so every value lies between 1000 and 20999. That fits int16
  // and is never zero, so a muted sample always differs from an untouched one.
  std::vector<int16_t> s(count);
  for (std::size_t i = 0; i < count; ++i) s[i] = static_cast<int16_t>(1000 + static_cast<int>(i % 20000));
  return s;
}

class EditorToolsTest : public ::testing::Test {
 protected:
  // Each test gets its own settings file with "Always Test Levels" off, the default colour schemes
  // and the busy flag cleared. The windows are then built over a fresh work folder, and the helper
  // folder is the one named by ARL_BIN_DIR, where Change Format looks for its helper.
  void SetUp() override {
    arl::SetSettingsFile(dir_.file("settings.ini"));
    arl::SettingsStore(arl::kGroupSettings).WriteBool("Always Test Levels", false);
    arl::ColorSchemes() = arl::DefaultColorSchemeTable();
    arl::SetAppBusy(false);
    fs::create_directory(work());
    windows_ = std::make_unique<arltest::EditorWindows>(work().string());
    form_ = &windows_->Form();
    form_->Tools()->SetHelperFolder(ARL_BIN_DIR);
  }
  void TearDown() override {
    // form_ points into windows_, so it is cleared before the windows are destroyed; the settings
    // file is then unset.
    form_ = nullptr;
    windows_.reset();
    arl::SetSettingsFile("");
  }
  // The editor's temporary folder; WorkFiles lists it to catch leftover files.
  fs::path work() const { return dir_.path() / "work"; }
  TEditorDocuments* files() { return form_->Documents(); }
  arl::TARL32WaveDisplay* display() { return files()->CurrentFile()->Display; }
  std::string workspace() { return files()->CurrentFile()->WorkspaceFile; }

  // OpenFile returns 0 on success. Events are then pumped while WorkspaceState stays 1, for at
  // most 10 seconds, and the file must end in state 3.
  void Open(const std::string& path) {
    ASSERT_EQ(files()->OpenFile(path), 0);
    QElapsedTimer t;
    t.start();
    while (files()->CurrentFile()->WorkspaceState == 1 && t.elapsed() < 10000)
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(files()->CurrentFile()->WorkspaceState, 3);
  }
  // Triggers a menu item while `answers` take the modal dialogs it shows, one each, in order
  // (the progress dialog is left alone unless an answer is given for it). Returns how many
  // answers were used.
  std::size_t Run(const char* item, std::deque<std::function<void(QWidget*)>> answers) {
    // trigger() runs synchronously, and each modal dialog spins its own event loop. The 5 ms timer
    // fires inside those nested loops and answers whichever modal widget is active.
    std::size_t used = 0;
    // A QPointer goes null when its dialog is destroyed, so a later dialog at the same address
    // still counts as new.
    QPointer<QWidget> last;  // the dialog answered last (null once it is gone)
    QTimer driver;
    driver.setInterval(5);
    QObject::connect(&driver, &QTimer::timeout, [&] {
      QWidget* w = QApplication::activeModalWidget();
      // The dialog answered last is skipped, so one dialog never takes two answers while it
      // closes. Once the answers run out, any further dialog is left for the code itself to
      // handle.
      if (w == nullptr || w == last.data() || answers.empty()) return;
      last = w;
      auto answer = std::move(answers.front());
      answers.pop_front();
      ++used;
      answer(w);
    });
    driver.start();
    // A disabled item is recorded as a failure that names the item, but the trigger is still
    // attempted.
    QAction* a = form_->Item(item);
    EXPECT_TRUE(a->isEnabled()) << item;
    a->trigger();
    driver.stop();
    // Flushes events queued while the command ran, after the driver has stopped.
    QApplication::processEvents();
    return used;
  }
  // Fills the dialog's first line edit and clicks its child named "OkButton". A failed ASSERT
  // leaves only this lambda, and the failure is still recorded.
  static std::function<void(QWidget*)> Typed(const QString& text) {
    return [text](QWidget* w) {
      auto* edit = w->findChild<QLineEdit*>();
      ASSERT_NE(edit, nullptr);
      edit->setText(text);
      auto* ok = w->findChild<QPushButton*>("OkButton");
      ASSERT_NE(ok, nullptr);
      ok->click();
    };
  }
  static void Accept(QWidget* w) { static_cast<QDialog*>(w)->accept(); }
  // Full paths are kept so that comparing two listings shows any file added or removed by a
  // command.
  std::set<fs::path> WorkFiles() const {
    std::set<fs::path> names;
    for (const auto& e : fs::directory_iterator(work())) names.insert(e.path());
    return names;
  }

  // Declared first, so it is destroyed last, after the windows that use its folder.
  arltest::TempDir dir_;
  std::unique_ptr<arltest::EditorWindows> windows_;
  TMainForm* form_ = nullptr;
};

TEST_F(EditorToolsTest, MuteSilencesTheChosenChannelsOfTheSelectionAndUndoRestoresTheFile) {
  struct Case {
    uint16_t channels;
    int option;  // 3 both, 1 left, 2 right
    // The channels expected to be silenced; a mono file uses only leftMuted.
    bool leftMuted, rightMuted;
  };
  // The selection runs from frame 2000 to frame 5000 of 8000; the muted frames are expected to be
  // 2000 to 4999.
  const uint32_t frames = 8000, from = 2000, to = 5000;
  for (const Case c : {Case{1, 3, true, true}, Case{2, 1, true, false}, Case{2, 2, false, true},
                       Case{2, 3, true, true}}) {
    SCOPED_TRACE(testing::Message() << c.channels << " channel(s), option " << c.option);
    // A separate file per case, e.g. "mute21.wav" for stereo with left chosen, so no case reads
    // another's result.
    const std::string path = dir_.file("mute" + std::to_string(c.channels) + std::to_string(c.option) + ".wav");
    const auto samples = Distinct(std::size_t{frames} * c.channels);
    WriteWave16(path, c.channels, 8000, samples);
    // Records each prompt the code shows; an empty numbers() means no message box appeared.
    arl::ScriptedPrompts prompts;
    Open(path);
    const std::vector<uint8_t> before = Bytes(workspace());
    display()->SetSelection(from, to);
    bool buttonsEnabled = true;
    const std::size_t used = Run("EditMuteMenu", {[&](QWidget* w) {
                                   auto* form = qobject_cast<TMuteForm*>(w);
                                   ASSERT_NE(form, nullptr);
                                   buttonsEnabled = form->LeftRadioButton->isEnabled();
                                   // In a mono file the radio buttons are disabled, so none is
                                   // checked and the dialog's own choice stays; the mono case
                                   // expects the one channel muted.
                                   QRadioButton* b = c.option == 1   ? form->LeftRadioButton
                                                     : c.option == 2 ? form->RightRadioButton
                                                                     : form->BothRadioButton;
                                   if (b->isEnabled()) b->setChecked(true);
                                   form->OkButton->click();
                                 }});
    EXPECT_EQ(used, 1u);
    EXPECT_EQ(buttonsEnabled, c.channels == 2);
    EXPECT_TRUE(prompts.numbers().empty());
    const auto after = ReadWave16(workspace());
    ASSERT_EQ(after.size(), samples.size());
    for (uint32_t f = 0; f < frames; ++f)
      for (uint16_t ch = 0; ch < c.channels; ++ch) {
        // Samples are interleaved: frame f, channel ch sits at f × channels + ch, e.g. stereo
        // frame 2000 right is index 4001.
        const std::size_t i = std::size_t{f} * c.channels + ch;
        const bool muted = f >= from && f < to && (ch == 0 ? c.leftMuted : c.rightMuted);
        ASSERT_EQ(after[i], muted ? 0 : samples[i]) << "frame " << f << " channel " << ch;
      }
    EXPECT_EQ(files()->CurrentFile()->ModificationState, 1);
    EXPECT_TRUE(form_->Item("EditUndoMenu")->isEnabled());
    EXPECT_FALSE(arl::AppBusy());
    // Undo must restore both the exact bytes and the frame count.
    form_->Item("EditUndoMenu")->trigger();
    EXPECT_EQ(Bytes(workspace()), before);
    EXPECT_EQ(display()->TotalSamples(), frames);
    // Queued before closing so that the save question raised by the close is answered No.
    prompts.AnswerBox(arl::PromptAnswer::No);  // not saved
    files()->CloseFile(files()->CurrentIndex());
  }
}

TEST_F(EditorToolsTest, TrimRemovesTheQuietEndsAtTheTypedThreshold) {
  // 1000 frames at ±50 (0.15 % of full scale), 2000 loud frames, 1000 frames at ±50.
  std::vector<int16_t> s;
  // The alternating -50/50 samples stay under the 0.2 threshold typed below, while the loud frames
  // run from 10000 to 11999.
  for (int i = 0; i < 1000; ++i) s.push_back(static_cast<int16_t>(i % 2 ? 50 : -50));
  for (int i = 0; i < 2000; ++i) s.push_back(static_cast<int16_t>(10000 + i));
  for (int i = 0; i < 1000; ++i) s.push_back(static_cast<int16_t>(i % 2 ? 50 : -50));
  const std::string path = dir_.file("trim.wav");
  WriteWave16(path, 1, 8000, s);
  arl::ScriptedPrompts prompts;
  Open(path);
  const std::vector<uint8_t> before = Bytes(workspace());
  ASSERT_EQ(Run("EditTrimSilenceMenu", {Typed("0.2")}), 1u);
  const auto after = ReadWave16(workspace());
  // Exactly the 2000 loud frames remain, starting with 10000, so both quiet ends were cut with
  // nothing loud lost.
  ASSERT_EQ(after.size(), 2000u);
  EXPECT_EQ(after.front(), 10000);
  EXPECT_EQ(display()->TotalSamples(), 2000u);
  // The typed threshold is kept in the settings under "Trim Silence".
  EXPECT_EQ(arl::SettingsStore(arl::kGroupSettings).ReadDouble("Trim Silence", 0), 0.2);
  EXPECT_TRUE(prompts.numbers().empty());
  form_->Item("EditUndoMenu")->trigger();
  EXPECT_EQ(Bytes(workspace()), before);
  EXPECT_EQ(display()->TotalSamples(), 4000u);
}

TEST_F(EditorToolsTest, InsertSilenceAtTheSelectionEndSelectsTheInsertedSilence) {
  const std::string path = dir_.file("insert.wav");
  const auto samples = Distinct(8000);
  WriteWave16(path, 1, 8000, samples);
  arl::ScriptedPrompts prompts;
  Open(path);
  const std::vector<uint8_t> before = Bytes(workspace());
  display()->SetSelection(3000, 1000);  // right to left: the larger end is the position
  // 0.5 s at 8000 Hz is 4000 frames, inserted at frame 3000.
  ASSERT_EQ(Run("EditInsertSilenceMenu", {Typed("0.5")}), 1u);
  const auto after = ReadWave16(workspace());
  ASSERT_EQ(after.size(), 12000u);
  for (std::size_t i = 0; i < after.size(); ++i)
    ASSERT_EQ(after[i], i < 3000 ? samples[i] : i < 7000 ? int16_t{0} : samples[i - 4000]) << i;
  // The selection covers exactly the inserted silence, 3000 to 7000, with the caret at its start.
  EXPECT_EQ(std::min(display()->SelectionStartPos(), display()->SelectionEndPos()), 3000u);
  EXPECT_EQ(std::max(display()->SelectionStartPos(), display()->SelectionEndPos()), 7000u);
  EXPECT_EQ(display()->CaretPositionBySamples(), 3000u);
  EXPECT_EQ(display()->TotalSamples(), 12000u);
  EXPECT_EQ(files()->CurrentFile()->ModificationState, 1);
  EXPECT_TRUE(prompts.numbers().empty());
  EXPECT_FALSE(arl::AppBusy());
  form_->Item("EditUndoMenu")->trigger();
  EXPECT_EQ(Bytes(workspace()), before);
}

TEST_F(EditorToolsTest, InsertSilenceWithoutAFileMakesANewFileFirst) {
  arl::ScriptedPrompts prompts;
  ASSERT_TRUE(files()->LoadedFiles().empty());
  // A length of 0 is refused and the dialog stays; a cancelled new file ends the command.
  Run("EditInsertSilenceMenu", {[](QWidget* w) {
                                  // The rejected 0 must leave the dialog visible before the valid
                                  // length is typed.
                                  w->findChild<QLineEdit*>()->setText("0");
                                  w->findChild<QPushButton*>("OkButton")->click();
                                  EXPECT_TRUE(w->isVisible());
                                  w->findChild<QLineEdit*>()->setText("0.25");
                                  w->findChild<QPushButton*>("OkButton")->click();
                                },
                                [](QWidget* w) { static_cast<QDialog*>(w)->reject(); }});
  EXPECT_TRUE(files()->LoadedFiles().empty());
  // The new file takes the chosen recording format (44100 Hz, stereo, 16 bits by default).
  ASSERT_EQ(Run("EditInsertSilenceMenu", {Typed("0.25"), Accept}), 2u);
  ASSERT_EQ(files()->LoadedFiles().size(), 1u);
  EXPECT_EQ(files()->CurrentFile()->Path, "Untitled1.wav");
  EXPECT_EQ(files()->CurrentFile()->ModificationState, 3);  // still new
  const auto after = ReadWave16(workspace());
  // 0.25 s at 44100 Hz is 11025 frames; with two channels that is 22050 samples, all zero.
  ASSERT_EQ(after.size(), 11025u * 2);
  for (int16_t v : after) ASSERT_EQ(v, 0);
  EXPECT_EQ(display()->TotalSamples(), 11025u);
  // The selection spans the whole new file, from 0 to 11025.
  EXPECT_EQ(std::max(display()->SelectionStartPos(), display()->SelectionEndPos()), 11025u);
  EXPECT_EQ(std::min(display()->SelectionStartPos(), display()->SelectionEndPos()), 0u);
  EXPECT_TRUE(prompts.numbers().empty());
  EXPECT_FALSE(arl::AppBusy());
}

// Chooses `rate` in the format helper's dialog.
std::function<void(QWidget*)> ChooseRate(uint32_t rate) {
  // Picks the entry of the combo box named "rate" whose item data equals rate, then accepts the
  // dialog.
  return [rate](QWidget* w) {
    auto* box = w->findChild<QComboBox*>("rate");
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(box->findData(rate));
    static_cast<QDialog*>(w)->accept();
  };
}

TEST_F(EditorToolsTest, ChangeFormatTo48kHzCommitsAndUndoRestores) {
  const std::string path = dir_.file("format.wav");
  WriteWave16(path, 2, 44100, Distinct(4410 * 2));
  arl::ScriptedPrompts prompts;
  Open(path);
  const std::vector<uint8_t> before = Bytes(workspace());
  // Cancelling the format dialog changes nothing and shows nothing.
  const std::set<fs::path> files0 = WorkFiles();
  Run("EditChangeFormatMenu", {[](QWidget* w) { static_cast<QDialog*>(w)->reject(); }});
  EXPECT_EQ(Bytes(workspace()), before);
  EXPECT_EQ(WorkFiles(), files0);
  EXPECT_FALSE(form_->Item("EditUndoMenu")->isEnabled());

  ASSERT_EQ(Run("EditChangeFormatMenu", {ChooseRate(48000)}), 1u);
  EXPECT_TRUE(prompts.numbers().empty());
  arl::WaveFormat format;
  // Reads the header of the workspace file to check the rate and channels written by the helper.
  ASSERT_EQ(arl::ProbeWaveFormat(workspace(), format), arl::kWaveOk);
  EXPECT_EQ(format.samplesPerSec, 48000u);
  EXPECT_EQ(format.channels, 2);
  EXPECT_EQ(display()->TotalSamples(), 4800u);  // round(4410 × 48000 / 44100)
  EXPECT_EQ(files()->CurrentFile()->Info.sampleRate, 48000u);
  EXPECT_EQ(files()->CurrentFile()->Format.samplesPerSec, 48000u);
  // Panel 1 of the status bar shows the sample rate of the current file.
  EXPECT_EQ(form_->StatusPanelText(1), QStringLiteral("48000 Hz"));
  EXPECT_EQ(display()->ZoomLevel(), display()->MaxZoomLevel());  // the whole file is shown
  EXPECT_EQ(display()->CaretPositionBySamples(), 0u);
  EXPECT_EQ(files()->CurrentFile()->ModificationState, 1);
  EXPECT_FALSE(arl::AppBusy());

  form_->Item("EditUndoMenu")->trigger();
  EXPECT_EQ(Bytes(workspace()), before);
  EXPECT_EQ(files()->CurrentFile()->Info.sampleRate, 44100u);
  EXPECT_EQ(form_->StatusPanelText(1), QStringLiteral("44100 Hz"));
}

TEST_F(EditorToolsTest, CancellingTheFormatChangeLeavesTheFileAndNoTemporaryFile) {
  const std::string path = dir_.file("long.wav");
  // 20 seconds of stereo at 44100 Hz, 1,764,000 samples, long enough that the progress dialog is
  // usually still open when it is answered.
  WriteWave16(path, 2, 44100, Distinct(44100 * 2 * 20));
  arl::ScriptedPrompts prompts;
  Open(path);
  const std::vector<uint8_t> before = Bytes(workspace());
  const std::set<fs::path> files0 = WorkFiles();
  bool sawProgress = false;
  // The second answer acts only when the active modal widget is the progress form. It records
  // whether the title is "Changing Format..." and clicks Cancel.
  Run("EditChangeFormatMenu", {ChooseRate(48000), [&](QWidget* w) {
                                 auto* dialog = qobject_cast<TProgressBarForm*>(w);
                                 if (dialog == nullptr) return;
                                 sawProgress = dialog->windowTitle() == QStringLiteral("Changing Format...");
                                 dialog->CancelButton->click();
                               }});
  // Timing can let the conversion finish before its dialog is seen; the test then skips instead of
  // failing.
  if (!sawProgress) GTEST_SKIP() << "the conversion ended before it could be cancelled";
  EXPECT_EQ(prompts.numbers(), (std::vector<int>{129}));
  EXPECT_EQ(Bytes(workspace()), before);
  EXPECT_EQ(files()->CurrentFile()->Info.sampleRate, 44100u);
  EXPECT_EQ(WorkFiles(), files0);
  EXPECT_FALSE(form_->Item("EditUndoMenu")->isEnabled());
  // The state stays 2, as for a file only opened, since nothing was committed.
  EXPECT_EQ(files()->CurrentFile()->ModificationState, 2);
  EXPECT_FALSE(arl::AppBusy());
}

TEST_F(EditorToolsTest, AMissingFormatHelperIsReportedAndChangesNothing) {
  const std::string path = dir_.file("format.wav");
  WriteWave16(path, 1, 8000, Distinct(800));
  // An empty helper folder means Change Format cannot find its helper.
  fs::create_directory(dir_.path() / "empty");
  form_->Tools()->SetHelperFolder((dir_.path() / "empty").string());
  arl::ScriptedPrompts prompts;
  Open(path);
  const std::vector<uint8_t> before = Bytes(workspace());
  const std::set<fs::path> files0 = WorkFiles();
  // No dialog opens at all, so no answer is used; the problem is reported only through the prompt
  // recorded next.
  EXPECT_EQ(Run("EditChangeFormatMenu", {}), 0u);
  EXPECT_EQ(prompts.numbers(), (std::vector<int>{449}));
  EXPECT_EQ(Bytes(workspace()), before);
  EXPECT_EQ(WorkFiles(), files0);
  EXPECT_FALSE(arl::AppBusy());
}

}  // namespace
