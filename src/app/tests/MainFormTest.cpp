// The editor window under the offscreen platform: its layout, menus, control states, keys,
// status bar, window switching, the command-line block and the colour scheme dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include <stdexcept>
#include <QSignalSpy>
#include <QTimer>
#include <QDialog>

#include "AppBusy.h"
#include "ArlApplication.h"
#include "CDBurnForm.h"
#include "CDRipForm.h"
#include "MainForm.h"
#include "PostedMessages.h"
#include "Prompt.h"
#include "SettingsStore.h"
#include "EditorWindows.h"
#include "ShellTestApp.h"
#include "TestSupport.h"
#include "ColorForm.h"
#include "ColorScheme.h"
#include "widgets/ARL32CoolForm.h"
#include "widgets/ARL32RectBtnEx.h"
#include "widgets/ARL32VerticalLEDs.h"

namespace {

// Same global shell test application as the other test programs.
[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::ShellTestApp);

// Builds the editor with its Rip and Burn windows over a prepared settings file. The raw pointers
// borrow windows that windows_ owns.
class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arltest::PrepareSettings(dir_.file("settings.ini"), false);  // no sound server here
    windows_ = std::make_unique<arltest::EditorWindows>();
    form_ = &windows_->Form();
    burn_ = &windows_->Burn();
    rip_ = &windows_->Rip();
  }
  // The borrowed pointers are cleared before windows_ is reset, so nothing is left pointing at
  // deleted windows. The settings file is reset last.
  void TearDown() override {
    form_ = nullptr;
    burn_ = nullptr;
    rip_ = nullptr;
    windows_.reset();
    arl::SetSettingsFile("");
  }
  // Casts whatever control has this name to the button type without checking, so it is only for
  // names of TARL32RectBtnEx controls.
  TARL32RectBtnEx* Button(const char* name) { return static_cast<TARL32RectBtnEx*>(form_->Control(name)); }
  // Counts the visible windows among editor, Rip and Burn; the switching tests expect exactly one
  // at each step.
  int VisibleWindows() const {
    return static_cast<int>(form_->isVisible()) + static_cast<int>(rip_->isVisible()) + static_cast<int>(burn_->isVisible());
  }

  arltest::TempDir dir_;
  std::unique_ptr<arltest::EditorWindows> windows_;
  TMainForm* form_ = nullptr;
  TCDBurnForm* burn_ = nullptr;
  TCDRipForm* rip_ = nullptr;
};

// The design geometry of the editor and its state before any file is open.
TEST_F(MainFormTest, DesignLayoutAndStartState) {
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("Veltrane Auralith"));
  EXPECT_EQ(form_->centralWidget()->size(), QSize(649, 464));
  // Minimum size equals the current size, so the window cannot shrink below its design.
  EXPECT_EQ(form_->minimumSize(), form_->size());
  struct Place {
    const char* name;
    QRect rect;
  };
  // The expected rectangles are in the coordinates of each control's parent, as QWidget::geometry
  // reports them.
  const Place places[] = {
      {"RipButton", {254, 4, 68, 25}},          {"EditButton", {322, 4, 68, 25}},
      {"BurnButton", {390, 4, 68, 25}},         {"PlayButton", {80, 36, 38, 25}},
      {"SkipToEndButton", {89, 61, 29, 25}},    {"PositionBox", {5, 97, 111, 28}},
      {"EndSelectionBox", {46, 152, 71, 24}},   {"StartStopRecordingButton", {9, 196, 25, 25}},
      {"RecordVolumeTrackBar", {10, 224, 14, 91}}, {"RecSettingsButton", {32, 272, 85, 18}},
      {"LedRowRight", {107, 336, 12, 82}},      {"RightChannelClipping", {107, 326, 12, 8}},
      {"ZoomInButton", {621, 37, 24, 24}},      {"WaveformBevel", {123, 67, 525, 7}},
      {"WaveformBase", {124, 74, 523, 270}},    {"Scale", {124, 344, 523, 20}},
      {"OverviewBase", {145, 365, 480, 53}},    {"WaveformRightScrollButton", {628, 365, 20, 53}},
      {"Panel1", {0, 440, 649, 24}},            {"ButtonBarPanel", {0, 417, 649, 23}},
  };
  for (const Place& p : places) {
    // ASSERT stops this test when a name is missing, instead of dereferencing a null control on
    // the next line.
    ASSERT_NE(form_->Control(p.name), nullptr) << p.name;
    EXPECT_EQ(form_->Control(p.name)->geometry(), p.rect) << p.name;
  }
  // The Edit button is held down and cannot change state, which marks the editor as the current
  // window.
  EXPECT_TRUE(Button("EditButton")->Down());
  EXPECT_FALSE(Button("EditButton")->CanChangeState());
  EXPECT_TRUE(form_->Control("ARLImage")->isVisible());
  EXPECT_FALSE(form_->Control("WCImage")->isVisible());
  // Both logos carry a pixmap even though only one of them is visible.
  for (const char* logo : {"ARLImage", "WCImage"})
    EXPECT_FALSE(qobject_cast<QLabel*>(form_->Control(logo))->pixmap().isNull()) << logo;
  EXPECT_FALSE(form_->Control("RecordingLabel")->isVisible());
  EXPECT_FALSE(form_->Control("PauseButton")->isVisible());
  EXPECT_FALSE(form_->Control("PlayButton")->isEnabled());
  EXPECT_TRUE(form_->Item("EditInsertSilenceMenu")->isEnabled());
  EXPECT_FALSE(form_->Item("EditUndoMenu")->isEnabled());
  EXPECT_FALSE(form_->Item("songInfoMenu")->isEnabled());
  EXPECT_TRUE(form_->Item("WindowEditMenuItem")->isChecked());
  EXPECT_EQ(form_->Item("HelpAboutMenu")->text(), QStringLiteral("About Auralith..."));
  EXPECT_TRUE(form_->Item("VocalReducerMenu")->isVisible());
  EXPECT_EQ(form_->StatusPanelText(0), QString());
}

// Captions keep their & mnemonic markers, and an item without a shortcut gives an empty string
// from toString.
TEST_F(MainFormTest, MenuCaptionsAndShortcuts) {
  struct Entry {
    const char* name;
    const char* caption;
    const char* shortcut;
  };
  const Entry entries[] = {
      {"FileNewMenu", "&New...", "Ctrl+N"},        {"FileOpenMenu", "&Open...", "Ctrl+O"},
      {"FileSaveMenu", "&Save", "Ctrl+S"},         {"FileSaveAsMenu", "Save &As...", ""},
      {"FileImportFromWMAMenu", "From &WMA..", ""}, {"FileExportToRealAudioMenu", "To &Real Audio...", ""},
      {"songInfoMenu", "Change Song &Information...", "Ctrl+I"}, {"FileCloseMenu", "&Close", "Ctrl+W"},
      {"FileExitMenu", "E&xit", ""},               {"EditUndoMenu", "&Undo", "Ctrl+Z"},
      {"EditRedoMenu", "&Redo", "Ctrl+Y"},         {"EditSelectAllMenu", "Select &All", "Ctrl+A"},
      {"EditClearMenu", "C&lear", "Del"},          {"EditCopySelectionToFileMenu", "Cop&y &Selection To File...", ""},
      {"EditChangeFormatMenu", "Change &Format...", ""}, {"ViewZoomInMenu", "Zoom &In", "F2"},
      {"ViewZoomToExtantsMenu", "Zoom To E&xtents", "F5"}, {"ViewSetColorsMenu", "Set &Colors...", ""},
      {"ViewPositionDisplaySamplesMenu", "&Sample Number", ""}, {"WindowBurnMenuItem", "&Burn", ""},
      {"InternetVeltraneDiscussionsMenu", "&Discussions...", ""}, {"HelpHelpIndexMenu", "Help &Index", "F1"},
      {"HelpSupportMenu", "Contact Veltrane &Support...", ""},
  };
  for (const Entry& e : entries) {
    QAction* item = form_->Item(e.name);
    ASSERT_NE(item, nullptr) << e.name;
    EXPECT_EQ(item->text(), QString::fromLatin1(e.caption)) << e.name;
    EXPECT_EQ(item->shortcut().toString(), QString::fromLatin1(e.shortcut)) << e.name;
  }
  QStringList tops;
  for (QAction* a : form_->menuBar()->actions()) tops << a->text();
  // The eight top-level menus, in menu-bar order.
  EXPECT_EQ(tops, (QStringList{"&File", "&Edit", "&View", "Effe&cts", "&Tools", "&Window", "&Internet", "&Help"}));
  ASSERT_NE(form_->Menu("WavefileButtonsPopupMenu"), nullptr);
  // Beyond the menu bar, the two popup menus must exist, and the wave-file one has exactly two
  // items.
  EXPECT_EQ(form_->Menu("WavefileButtonsPopupMenu")->actions().size(), 2);
  ASSERT_NE(form_->Menu("EffectsPopupMenu"), nullptr);
}

// SetControlState takes a numbered state; the checks after each call pin which items and buttons
// that state turns on or off.
TEST_F(MainFormTest, ControlStatesOnTheWindow) {
  form_->SetControlState(12);
  EXPECT_TRUE(form_->Item("FileSaveMenu")->isEnabled());
  EXPECT_TRUE(form_->Control("PlayButton")->isEnabled());
  EXPECT_TRUE(form_->Item("ViewZoomInMenu")->isEnabled());
  EXPECT_TRUE(form_->Item("ViewPositionDisplayMenu")->isEnabled());
  // Only the state left after 11 is checked; all six selection items end disabled.
  form_->SetControlState(10);
  form_->SetControlState(11);
  for (const char* name : {"EditCutMenu", "EditCopyMenu", "EditCropMenu", "EditCutSelectionToFileMenu",
                           "EditCopySelectionToFileMenu", "EditClearMenu"})
    EXPECT_FALSE(form_->Item(name)->isEnabled()) << name;
  form_->SetControlState(4);
  EXPECT_FALSE(form_->Control("PlayButton")->isEnabled());
  EXPECT_TRUE(form_->Control("StopButton")->isEnabled());
  EXPECT_FALSE(form_->Item("FilePreferencesMenu")->isEnabled());
  form_->SetControlState(1);
  EXPECT_TRUE(form_->Item("EditInsertSilenceMenu")->isEnabled());
  EXPECT_FALSE(form_->Item("FileExportMenu")->isEnabled());
  EXPECT_FALSE(form_->Item("RecordCleanerMenu")->isEnabled());
  EXPECT_FALSE(form_->Control("PauseButton")->isVisible());
}

// One key case: playing and recording are set on the form before the key is sent, and clicked
// names the one button expected to fire.
struct KeyCase {
  const char* what;
  int key;
  Qt::KeyboardModifiers modifiers;
  bool playing;
  bool recording;
  const char* clicked;  // nullptr: no button
};

// Keys map to button clicks by the form's playing and recording flags and by the modifiers held.
TEST_F(MainFormTest, KeysBecomeClicks) {
  const KeyCase cases[] = {
      {"P idle plays", Qt::Key_P, Qt::NoModifier, false, false, "PlayButton"},
      {"P playing pauses", Qt::Key_P, Qt::NoModifier, true, false, "PauseButton"},
      {"Space idle plays", Qt::Key_Space, Qt::NoModifier, false, false, "PlayButton"},
      {"Space playing stops", Qt::Key_Space, Qt::NoModifier, true, false, "StopButton"},
      {"R idle records", Qt::Key_R, Qt::NoModifier, false, false, "StartStopRecordingButton"},
      {"R recording stops", Qt::Key_R, Qt::NoModifier, false, true, "StopButton"},
      {"Escape stops", Qt::Key_Escape, Qt::NoModifier, false, false, "StopButton"},
      {"Shift+P does nothing", Qt::Key_P, Qt::ShiftModifier, false, false, nullptr},
      {"Ctrl+R does nothing", Qt::Key_R, Qt::ControlModifier, false, false, nullptr},
      {"Q does nothing", Qt::Key_Q, Qt::NoModifier, false, false, nullptr},
  };
  const char* buttons[] = {"PlayButton", "PauseButton", "StopButton", "StartStopRecordingButton"};
  // All four buttons are enabled first, so only the key mapping decides which one clicks.
  for (const char* b : buttons) Button(b)->SetEnabled(true);
  // Recording with no file open first asks for the new file's format: that dialog is closed.
  QTimer closer;
  // The timer fires every 20 ms inside any modal loop and rejects the dialog, so the R case
  // returns instead of waiting for a user.
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  closer.start(20);
  for (const KeyCase& c : cases) {
    form_->IsPlaying = c.playing;
    form_->IsRecording = c.recording;
    // Spies are made fresh for each case, so every count starts at zero.
    std::map<std::string, std::unique_ptr<QSignalSpy>> spies;
    for (const char* b : buttons) spies[b] = std::make_unique<QSignalSpy>(Button(b), &TARL32RectBtnEx::clicked);
    // Only a key release is sent; the mapping acts on the release.
    QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers);
    QApplication::sendEvent(form_->Control("PositionBox"), &release);  // previewed from any control
    // processEvents delivers the click, which is posted rather than made at once.
    QApplication::processEvents();
    for (const char* b : buttons) {
      // The named button must fire exactly once and every other button not at all; a nullptr case
      // expects no click anywhere.
      const int expected = (c.clicked != nullptr && std::string(c.clicked) == b) ? 1 : 0;
      EXPECT_EQ(spies[b]->count(), expected) << c.what << ": " << b;
    }
  }
  // A disabled button takes no posted click.
  Button("PlayButton")->SetEnabled(false);
  form_->IsPlaying = false;
  QSignalSpy play(Button("PlayButton"), &TARL32RectBtnEx::clicked);
  QKeyEvent space(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
  QApplication::sendEvent(form_, &space);
  QApplication::processEvents();
  EXPECT_EQ(play.count(), 0);
}

// The status panels are filled from the file's name and its format, and all six are cleared
// together.
TEST_F(MainFormTest, StatusBarTexts) {
  form_->UpdateStatusBar(QStringLiteral("/music/abcdefghijkl.wav"), 61001, false, 2, 16, 44100);
  EXPECT_EQ(form_->StatusPanelText(0), QStringLiteral("abcdefghijkl.wav"));
  EXPECT_EQ(form_->StatusPanelText(1), QStringLiteral("44100 Hz"));
  EXPECT_EQ(form_->StatusPanelText(2), QStringLiteral("16 Bit"));
  EXPECT_EQ(form_->StatusPanelText(3), QStringLiteral("Stereo"));
  EXPECT_EQ(form_->StatusPanelText(4), QStringLiteral("1:1"));
  EXPECT_EQ(form_->StatusPanelText(5), QStringLiteral("001:01:001"));
  form_->UpdateStatusBar(QStringLiteral("/music/abcdefghijklm.wav"), 0, false, 1, 8, 8000);
  // A 16-character name such as "abcdefghijkl.wav" fits whole. The 17-character
  // "abcdefghijklm.wav" is cut to its first 16 characters with "...." added.
  EXPECT_EQ(form_->StatusPanelText(0), QStringLiteral("abcdefghijklm.wa...."));
  EXPECT_EQ(form_->StatusPanelText(3), QStringLiteral("Mono"));
  // With the clearing flag set, every panel is emptied whatever the other arguments are.
  form_->UpdateStatusBar(QString(), 0, true, 0, 0, 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(form_->StatusPanelText(i), QString()) << i;
}

// Switching windows keeps exactly one visible and moves the next window to where the last one
// stood.
TEST_F(MainFormTest, SwitchingKeepsOneWindowAndThePosition) {
  form_->move(120, 80);
  // pos() is read back after the move, so the check compares against the position the window
  // actually took.
  const QPoint at = form_->pos();
  ASSERT_EQ(VisibleWindows(), 1);
  Button("RipButton")->clicked();
  QApplication::processEvents();
  EXPECT_TRUE(rip_->isVisible());
  EXPECT_EQ(VisibleWindows(), 1);
  EXPECT_EQ(rip_->pos(), at);
  // The application is marked busy while the Rip window is up and no longer once the Burn window
  // replaces it.
  EXPECT_TRUE(arl::AppBusy());  // while the Rip window is up
  rip_->burnButton()->clicked();
  QApplication::processEvents();
  EXPECT_TRUE(burn_->isVisible());
  EXPECT_EQ(VisibleWindows(), 1);
  EXPECT_FALSE(arl::AppBusy());
  burn_->editButton()->clicked();
  QApplication::processEvents();
  EXPECT_TRUE(form_->isVisible());
  EXPECT_EQ(VisibleWindows(), 1);
  EXPECT_TRUE(form_->Item("WindowEditMenuItem")->isChecked());
  // Recording keeps the editor where it is.
  form_->IsRecording = true;
  // With recording on, the Burn button leaves the editor in place.
  Button("BurnButton")->clicked();
  EXPECT_TRUE(form_->isVisible());
  form_->IsRecording = false;
  // The Window menu switches on its own, without the toolbar button.
  form_->Item("WindowBurnMenuItem")->trigger();
  EXPECT_TRUE(burn_->isVisible());
  EXPECT_FALSE(form_->isVisible());
}

// How ReceiveHandOver decides, given the editor's visibility and the busy flag.
TEST_F(MainFormTest, HandOverDecisions) {
  // Visible and idle: accepted. Busy: refused. Hidden: only "/Burn" is accepted.
  EXPECT_TRUE(form_->ReceiveHandOver(arl::BuildParamBlock({"x.wav"})));
  arl::SetAppBusy(true);
  EXPECT_FALSE(form_->ReceiveHandOver(arl::BuildParamBlock({"x.wav"})));
  arl::SetAppBusy(false);
  form_->Item("WindowBurnMenuItem")->trigger();
  ASSERT_FALSE(form_->isVisible());
  EXPECT_FALSE(form_->ReceiveHandOver(arl::BuildParamBlock({"x.wav"})));
  // "/bUrN" is accepted, so the switch is matched without regard to case.
  EXPECT_TRUE(form_->ReceiveHandOver(arl::BuildParamBlock({"/bUrN", "x.wav"})));
  // Runs whatever the accepted hand-overs queued before the fixture tears down.
  QApplication::processEvents();
}

// Only .wav names, in any case, reach the open operation, in block order. An existing file is
// passed as its canonical path; "LOUD.WAV" does not exist and is passed as given.
TEST_F(MainFormTest, ProcessCommandLineOpensOnlyWaveFiles) {
  std::vector<std::string> opened;
  form_->SetOpenFileOperation([&opened](const std::string& path) {
    opened.push_back(path);
    return 0;
  });
  arltest::WriteBytes(dir_.file("real.wav"), {1});
  const std::string real = QDir(QString::fromStdString(dir_.file("real.wav"))).canonicalPath().toStdString();
  form_->ProcessCommandLine(arl::BuildParamBlock({dir_.file("real.wav"), "song.mp3", "LOUD.WAV", "notes.txt"}));
  EXPECT_EQ(opened, (std::vector<std::string>{real, "LOUD.WAV"}));
  EXPECT_FALSE(form_->Control("WaveformBase")->isVisible());
  EXPECT_FALSE(arl::AppBusy());
  // While busy the block is only dropped.
  opened.clear();
  arl::SetAppBusy(true);
  form_->ProcessCommandLine(arl::BuildParamBlock({"a.wav"}));
  EXPECT_TRUE(opened.empty());
  arl::SetAppBusy(false);
}

// The window appears first; the mixer start and then the first FormShow (its command line)
// follow from the loop, in that order; a window closed before they ran still starts the mixer.
TEST(MainFormStartUp, TheMixerAndTheFirstShowFollowTheWindowInOrder) {
  // The settings and the skin pieces are set up here, because this test builds its windows itself
  // rather than through EditorWindows.
  arltest::TempDir dir;
  arltest::PrepareSettings(dir.file("settings.ini"), false);  // no sound server here
  TARL32CoolForm::LoadSkinPieces();
  for (const bool closeEarly : {false, true}) {
    SCOPED_TRACE(closeEarly ? "closed before the start-up finished" : "left to finish");
    const std::string wav = dir.file("first.wav");
    arltest::WriteBytes(wav, {1});
    // The command line names a wave file, so the first FormShow has something to open.
    auto form = std::make_unique<TMainForm>(QStringList{QString::fromStdString(wav)});
    TCDBurnForm burn;
    TCDRipForm rip;
    form->SetWindows(&rip, &burn);
    std::vector<std::string> steps;
    // The open operation records whether the mixer had started when it ran, which is how the order
    // is checked.
    form->SetOpenFileOperation([&steps, &form](const std::string&) {
      steps.push_back(form->Transport()->MixerStarted() ? "open after the mixer" : "open before the mixer");
      return 0;
    });
    form->LateInitialisation();
    form->show();
    EXPECT_TRUE(form->isVisible());
    // Showing the window alone finishes neither the start-up nor the mixer start; both come later
    // from the event loop.
    EXPECT_FALSE(form->StartUpFinished());
    EXPECT_FALSE(form->Transport()->MixerStarted());
    if (closeEarly) {
      // Closing before the loop ran forces both steps to finish, but the file is never opened.
      form->close();
      EXPECT_TRUE(form->StartUpFinished());
      EXPECT_TRUE(form->Transport()->MixerStarted());  // the record source written at close is the mixer's
      EXPECT_TRUE(steps.empty());
    } else {
      // Pump runs the event loop for up to 5000 ms until the start-up reports finished.
      ASSERT_TRUE(arltest::Pump([&form] { return form->StartUpFinished(); }, 5000));
      EXPECT_TRUE(form->Transport()->MixerStarted());
      EXPECT_TRUE(form->Item("WindowEditMenuItem")->isChecked());
      ASSERT_TRUE(arltest::Pump([&steps] { return !steps.empty(); }, 5000));
      EXPECT_EQ(steps, (std::vector<std::string>{"open after the mixer"}));
      EXPECT_FALSE(arl::AppBusy());
    }
    // The form is destroyed before the next round, and processEvents flushes what its destruction
    // queued.
    form.reset();
    QApplication::processEvents();
  }
  arl::SetSettingsFile("");
}

// The Rip and Burn windows are made on first need, once each: not at start-up, then by a switch
// or by files handed to the burn list.
TEST(MainFormStartUp, RipAndBurnWindowsAreMadeWhenFirstNeeded) {
  // Rip and Burn windows come from makers that count their calls, so the test can see when each
  // window is made and how often.
  arltest::TempDir dir;
  arltest::PrepareSettings(dir.file("settings.ini"), false);  // no sound server here
  TARL32CoolForm::LoadSkinPieces();
  // A 400-sample, 8 kHz, mono, 8-bit header with 400 data bytes of 128, the midpoint of unsigned
  // 8-bit PCM.
  std::vector<uint8_t> wav = arltest::PcmWaveHeader(8000, 1, 8, 400);
  wav.resize(wav.size() + 400, 128);
  arltest::WriteBytes(dir.file("one.wav"), wav);
  TMainForm form;
  std::unique_ptr<TCDRipForm> rip;
  std::unique_ptr<TCDBurnForm> burn;
  int ripsMade = 0, burnsMade = 0;
  // Each maker counts its call with the comma operator, then returns a raw pointer to the window
  // its unique_ptr owns.
  form.SetWindowMakers([&] { return ++ripsMade, (rip = std::make_unique<TCDRipForm>()).get(); },
                       [&] { return ++burnsMade, (burn = std::make_unique<TCDBurnForm>()).get(); });
  form.LateInitialisation();
  form.show();
  ASSERT_TRUE(arltest::Pump([&form] { return form.StartUpFinished(); }, 5000));
  // Finishing the start-up made neither window.
  EXPECT_EQ(ripsMade + burnsMade, 0);

  form.SwitchToRip();
  ASSERT_EQ(ripsMade, 1);
  EXPECT_TRUE(rip->isVisible());
  EXPECT_FALSE(form.isVisible());
  // The signals used by the windows' own buttons; the false argument is passed as the signal's
  // parameter.
  emit rip->burnRequested(false);
  ASSERT_EQ(burnsMade, 1);
  EXPECT_TRUE(burn->isVisible());
  for (QWidget* window : {static_cast<QWidget*>(rip.get()), static_cast<QWidget*>(burn.get())})
    EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("LogoImage"))->pixmap().isNull());
  emit burn->ripRequested(false);
  emit rip->editRequested(false);
  EXPECT_TRUE(form.isVisible());
  // A posted block with "/Burn" reuses the Burn window already made: both counts stay at 1, and
  // the file joins its list.
  QCoreApplication::postEvent(&form, new arl::TParamBlockMessage(arl::BuildParamBlock({"/Burn", dir.file("one.wav")})));
  QApplication::processEvents();
  EXPECT_EQ(ripsMade, 1);
  EXPECT_EQ(burnsMade, 1);
  EXPECT_TRUE(burn->isVisible());
  EXPECT_EQ(burn->BurnListFiles().size(), 1);
  form.close();
  arl::SetSettingsFile("");
}

// Only the files that exist join the burn list, in the order given; missing.wav is dropped.
TEST_F(MainFormTest, BurnParameterAddsExistingFilesToTheBurnList) {
  // Two short WAV files (the second named .wav too: the list reads each file's playing time).
  for (const char* name : {"one.wav", "two.wav"}) {
    std::vector<uint8_t> wav = arltest::PcmWaveHeader(8000, 1, 8, 400);
    wav.resize(wav.size() + 400, 128);
    arltest::WriteBytes(dir_.file(name), wav);
  }
  auto* message = new arl::TParamBlockMessage(
      arl::BuildParamBlock({"/Burn", dir_.file("one.wav"), dir_.file("missing.wav"), dir_.file("two.wav")}));
  QCoreApplication::postEvent(form_, message);
  QApplication::processEvents();
  EXPECT_TRUE(burn_->isVisible());
  EXPECT_FALSE(form_->isVisible());
  ASSERT_EQ(burn_->BurnListFiles().size(), 2);
  EXPECT_TRUE(burn_->BurnListFiles()[0].endsWith(QStringLiteral("one.wav")));
  EXPECT_TRUE(burn_->BurnListFiles()[1].endsWith(QStringLiteral("two.wav")));
}

// Widening the window by 100 and heightening it by 60 moves each control by its anchors.
TEST_F(MainFormTest, ResizeFollowsTheAnchorsAndNeverGoesBelowTheDesignSize) {
  const QSize design = form_->size();
  form_->resize(design.width() + 100, design.height() + 60);
  QApplication::processEvents();
  ASSERT_EQ(form_->centralWidget()->size(), QSize(749, 524));
  // Anchored on all four sides, the waveform grows from 523×270 to 623×330.
  EXPECT_EQ(form_->Control("WaveformBase")->geometry(), QRect(124, 74, 623, 330));   // all four sides
  EXPECT_EQ(form_->Control("WaveformBevel")->geometry(), QRect(123, 67, 625, 7));    // left, top, right
  EXPECT_EQ(form_->Control("OverviewBase")->geometry(), QRect(145, 425, 580, 53));   // left, right, bottom
  EXPECT_EQ(form_->Control("Scale")->geometry(), QRect(124, 404, 623, 20));
  EXPECT_EQ(form_->Control("WaveformLeftScrollButton")->geometry(), QRect(124, 425, 20, 53));
  EXPECT_EQ(form_->Control("WaveformRightScrollButton")->geometry(), QRect(728, 425, 20, 53));
  // Anchored top and right, the zoom button moves from x 621 to 721 and keeps its size.
  EXPECT_EQ(form_->Control("ZoomInButton")->geometry(), QRect(721, 37, 24, 24));     // top, right
  EXPECT_EQ(form_->Control("PlayButton")->geometry(), QRect(80, 36, 38, 25));        // stays
  EXPECT_EQ(form_->Control("Panel1")->geometry(), QRect(0, 500, 749, 24));
  EXPECT_EQ(form_->Control("ButtonBarPanel")->geometry(), QRect(0, 477, 749, 23));
  // A request below the design size is clamped back to it, and the controls return to their design
  // rectangles.
  form_->resize(300, 200);
  QApplication::processEvents();
  EXPECT_EQ(form_->size(), design);  // the design size is the minimum
  EXPECT_EQ(form_->Control("WaveformBase")->geometry(), QRect(124, 74, 523, 270));
}

// With the left meter set to 0.97, applying the scheme lights the left clipping light, while the
// right one stays at the off colour.
TEST_F(MainFormTest, ClippingLightsFollowTheSchemeAndTheMeters) {
  auto* left = static_cast<TARL32VerticalLEDs*>(form_->Control("LedRowLeft"));
  left->SetProgress(0.97f);
  form_->ApplyColorScheme();
  EXPECT_EQ(form_->Control("LeftChannelClipping")->palette().color(QPalette::Window), QColor(255, 128, 0));
  EXPECT_EQ(form_->Control("RightChannelClipping")->palette().color(QPalette::Window), QColor(128, 128, 128));
  EXPECT_EQ(left->Color(), QColor(Qt::black));
  EXPECT_EQ(left->LEDOnColor(), QColor(255, 0, 0));
  EXPECT_EQ(left->LEDOffColor(), QColor(128, 0, 0));
}

// Closing the Rip window closes the editor too, so no window is left visible.
TEST_F(MainFormTest, ClosingTheRipWindowClosesTheEditor) {
  static_cast<TARL32RectBtnEx*>(form_->Control("RipButton"))->clicked();
  ASSERT_TRUE(rip_->isVisible());
  form_->RecordSourceIndex = 2;
  EXPECT_TRUE(rip_->close());
  EXPECT_EQ(VisibleWindows(), 0);
  arl::SettingsStore store(arl::kGroupSettings);
  // Reading back the record source set just before the close shows that the editor's close handler
  // ran.
  EXPECT_EQ(store.ReadInt("Last Record Source Selected", -1), 2);  // the editor's FormClose ran
}

TEST_F(MainFormTest, ClosingWritesTheRecordSourceAndHidesEverything) {
  form_->RecordSourceIndex = 3;
  EXPECT_TRUE(form_->close());
  EXPECT_FALSE(form_->isVisible());
  arl::SettingsStore store(arl::kGroupSettings);
  EXPECT_EQ(store.ReadInt("Last Record Source Selected", -1), 3);
  EXPECT_FALSE(arl::AppBusy());
}

// Loading, applying, cancelling and confirming the colour scheme through the colour dialog,
// checked against the stored values.
TEST_F(MainFormTest, ColorSchemeLoadSaveApplyCancel) {
  {
    arl::SettingsStore store(arl::kGroupColorScheme);
    // "xyz" cannot be read as a colour; "clNavy" is a named colour and is read as custom.
    ASSERT_EQ(store.WriteString("Axis", "xyz"), 0);
    ASSERT_EQ(store.WriteString("LED Off", "clNavy"), 0);
  }
  auto* leds = static_cast<TARL32VerticalLEDs*>(form_->Control("LedRowLeft"));
  arl::ScriptedPrompts prompts;
  {
    TColorForm colors;
    colors.SetApplyScheme([this] { form_->ApplyColorScheme(); });
    // "xyz" is as good as missing: default colour, flag set. The custom "LED Off" is applied.
    EXPECT_TRUE(arl::ColorSchemes()[2].useDefault);
    EXPECT_EQ(arl::ColorSchemes()[2].customColor, arl::ColorSchemes()[2].defaultColor);
    EXPECT_FALSE(arl::ColorSchemes()[10].useDefault);
    EXPECT_EQ(leds->LEDOffColor(), QColor(0, 0, 128));
    EXPECT_EQ(colors.SelectedElement(), 0);
    EXPECT_TRUE(colors.DefaultChosen());

    colors.SelectElement(9);  // "LED On"
    // AnswerColor queues the colour that the next colour prompt returns.
    prompts.AnswerColor(0x00FF00u);
    colors.ChangeColorClick();
    EXPECT_FALSE(colors.DefaultChosen());
    EXPECT_EQ(colors.SampleColor(), 0x00FF00u);
    colors.SelectElement(3);  // "Cursor" customised to exactly its default
    colors.ChooseCustomize();
    prompts.AnswerColor(0x00FF00u);
    colors.ChangeColorClick();
    EXPECT_FALSE(arl::ColorSchemes()[3].useDefault);
    // Apply saves the table and pushes it to the editor through the callback set above.
    colors.ApplyClick();
    EXPECT_EQ(leds->LEDOnColor(), QColor(0, 255, 0));

    colors.SelectElement(9);
    prompts.AnswerColor(0xFF0000u);  // blue, never saved
    colors.ChangeColorClick();
    colors.SelectElement(10);
    colors.ChooseDefault();
    EXPECT_EQ(colors.SampleColor(), 0x000080u);
    // Cancel drops the changes made since the last Apply, both in the table and in the store.
    colors.CancelClick();
  }
  {
    arl::SettingsStore store(arl::kGroupColorScheme);
    EXPECT_EQ(store.ReadString("LED On", ""), "clLime");
    EXPECT_EQ(store.ReadString("Cursor", ""), "clLime");
    EXPECT_EQ(store.ReadString("LED Off", ""), "clNavy");
    // The unreadable Axis entry has been replaced by a written colour value.
    EXPECT_EQ(store.ReadString("Axis", ""), "$00FFB56A");
  }
  // After Cancel the table is the saved one and the editor shows the last applied colours.
  EXPECT_EQ(arl::GetSchemeColor(9), 0x00FF00u);
  EXPECT_EQ(leds->LEDOnColor(), QColor(0, 255, 0));
  // A stored custom colour equal to the default is loaded back as using the default.
  EXPECT_TRUE(arl::ColorSchemes()[3].useDefault);  // custom = default sets the flag on the next load
  EXPECT_FALSE(arl::ColorSchemes()[10].useDefault);
  {
    // A second dialog's OK saves its change and accepts, without any Apply.
    TColorForm again;
    again.SelectElement(4);
    prompts.AnswerColor(0x123456u);
    again.ChangeColorClick();
    again.OkClick();
    EXPECT_EQ(again.result(), QDialog::Accepted);
  }
  arl::SettingsStore store(arl::kGroupColorScheme);
  EXPECT_EQ(store.ReadString("Selection Background", ""), "$00123456");
  EXPECT_EQ(arl::GetSchemeColor(4), 0x123456u);
}

// An object whose handling of one event fails the first time.
class FailingReceiver : public QObject {
 public:
  // A custom event type above QEvent::User, used only by this receiver.
  static QEvent::Type Kind() { return static_cast<QEvent::Type>(QEvent::User + 900); }
  int handled = 0;

 protected:
  bool event(QEvent* event) override {
    if (event->type() != Kind()) return QObject::event(event);
    if (++handled == 1) throw std::runtime_error("The drive went away.");
    return true;
  }
};

// An exception thrown while an event is handled is shown as an error box titled with the window
// title, and handling continues with the next event.
TEST(ApplicationObject, ExceptionsReachingTheLoopAreShownAndTheProgramGoesOn) {
  ASSERT_NE(dynamic_cast<TArlApplication*>(QApplication::instance()), nullptr);
  FailingReceiver receiver;
  arl::ScriptedPrompts prompts;
  QCoreApplication::postEvent(&receiver, new QEvent(FailingReceiver::Kind()));
  QCoreApplication::postEvent(&receiver, new QEvent(FailingReceiver::Kind()));
  // Both posted events are delivered now, so the second delivery follows the shown failure.
  QCoreApplication::sendPostedEvents(&receiver);
  EXPECT_EQ(receiver.handled, 2);  // the second event is handled after the failure was shown
  ASSERT_EQ(prompts.boxes().size(), 1u);
  EXPECT_EQ(prompts.boxes()[0].text, "The drive went away.");
  EXPECT_EQ(prompts.boxes()[0].title, "Veltrane Auralith");
  EXPECT_EQ(prompts.boxes()[0].icon, arl::PromptIcon::Error);
}

}  // namespace
