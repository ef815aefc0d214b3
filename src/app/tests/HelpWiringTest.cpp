// The help, web and About items of the windows and the Help buttons of the dialogs, offscreen: F1
// and each Help button open the page of their context, the web items open the completed vendor
// addresses, and About shows the compiled-in version.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "AboutBox.h"
#include "ArlVersion.h"
#include "CDBurnForm.h"
#include "CDRipForm.h"
#include "EditorWindows.h"
#include "HelpTopics.h"
#include "HelpWindow.h"
#include "InsertSilenceForm.h"
#include "MuteForm.h"
#include "PreferencesForm.h"
#include "PreferencesLogic.h"
#include "QtTestApp.h"
#include "Prompt.h"
#include "ShellTestApp.h"
#include "RecSettingsForm.h"
#include "RecSettingsLogic.h"
#include "SettingsEngine.h"
#include "SettingsStore.h"
#include "SongInfoForm.h"
#include "TestSupport.h"
#include "TrimSilenceForm.h"
#include "WMAExportForm.h"

namespace {

// Registers the shell test application as a global test environment once for the whole test
// program; the pointer is kept only so that the registration runs during static initialisation.
[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::ShellTestApp);

// Each test points the help system at the built help folder and the settings at a fresh file in
// its own temporary folder. The scripted prompts record the boxes and the opened addresses, and
// the tests read them back through boxes() and urls().
class HelpWiring : public ::testing::Test {
 protected:
  void SetUp() override {
    arl::SetHelpFolder(ARL_HELP_DIR);
    arl::SetSettingsFile(dir.file("settings.ini"));
  }
  void TearDown() override {
    // Deletes the help window if one was opened, so that the next test's Shown() cannot see a page
    // left over from this one. The folder and the settings file are reset afterwards.
    delete arl::HelpWindowIfOpen();
    arl::SetHelpFolder("");
    arl::SetSettingsFile("");
  }
  // Gives the current page only when a help window exists and is visible, and an empty string
  // otherwise. A hidden leftover window therefore counts as no page shown.
  static std::string Shown() {
    const arl::THelpForm* help = arl::HelpWindowIfOpen();
    return help && help->isVisible() ? help->CurrentPage().toStdString() : std::string();
  }
  // Every context used here must have a help topic, because the result of FindHelpTopic is
  // dereferenced without a check.
  static std::string PageOf(int context) { return arl::FindHelpTopic(context)->page; }
  // Presses F1 in a shown, active window.
  static void PressF1(QWidget* window) {
    // The window is shown, activated and made the application's active window before the key goes
    // in, so F1 reaches the window that should handle it.
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, Qt::Key_F1);
  }
  // Triggers an item that opens the About box and returns the box's version line.
  static QString AboutVersion(QAction* item) {
    // The zero-delay timer is queued before the trigger, so it fires inside the modal box's own
    // event loop. There it reads the label, accepts the box and lets trigger() return. If no About
    // box opens modal, the version stays empty and the caller's comparison fails.
    QString version;
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<arl::TAboutBox*>(QApplication::activeModalWidget())) {
        // The label is found by its object name "Version", so renaming it in the box breaks this
        // helper.
        version = box->findChild<QLabel*>(QStringLiteral("Version"))->text();
        box->accept();
      }
    });
    item->trigger();
    return version;
  }

  // Per-test folder that holds settings.ini; SetUp and the editor windows use it.
  arltest::TempDir dir;
  // Records every box and address instead of showing or opening it, and answers boxes as scripted.
  arl::ScriptedPrompts prompts;
};

TEST_F(HelpWiring, RipAndBurnWindowsOpenTheirPagesWebPagesAndAbout) {
  TCDRipForm rip;
  PressF1(&rip);
  EXPECT_EQ(Shown(), PageOf(arl::kHelpRipWindow));
  // Shown without the WMA library, the Burn window first offers it; the answer here is No.
  prompts.AnswerBox(arl::PromptAnswer::No);
  TCDBurnForm burn;
  PressF1(&burn);
  EXPECT_EQ(Shown(), PageOf(arl::kHelpBurnWindow));
  // The offer may arrive after F1 has been handled, so the test waits up to 5000 ms for a first
  // recorded box.
  ASSERT_TRUE(arltest::WaitUntil([this] { return !prompts.boxes().empty(); }, 5000));
  EXPECT_EQ(prompts.boxes().front().title, "Codec Not Found");

  {
    // The store sits in its own scope so it is gone before the items read the code. WriteString
    // returns 0 on success. The & in "R&D" checks the encoding: it appears as %26 in every address
    // below.
    arl::SettingsStore settings(arl::kGroupSettings);
    ASSERT_EQ(settings.WriteString("Affiliate Code", "R&D"), 0);
  }
  // Support and then About on each window; this gives the first two, identical, support addresses
  // in the list below.
  for (QWidget* window : {static_cast<QWidget*>(&rip), static_cast<QWidget*>(&burn)}) {
    window->findChild<QAction*>(QStringLiteral("HelpSupportMenu"))->trigger();
    const QString version = AboutVersion(window->findChild<QAction*>(QStringLiteral("HelpAboutMenu")));
    EXPECT_EQ(version, QStringLiteral("Version ") + QString::fromLatin1(arl::kProductVersion));
  }
  rip.findChild<QAction*>(QStringLiteral("HelpRipTutorialMenu"))->trigger();
  burn.findChild<QAction*>(QStringLiteral("HelpOnlineTutorialsMenu"))->trigger();
  // The order is the order of the triggers: Rip support, Burn support, the Rip tutorial, then the
  // Burn tutorials.
  const std::vector<std::string> expected = {
      "https://www.veltrane.com/support?ref=R%26D&pt=ARL32",
      "https://www.veltrane.com/support?ref=R%26D&pt=ARL32",
      "https://www.veltrane.com/auralith/tutorials/ripping?ref=R%26D&pt=ARL32",
      "https://www.veltrane.com/auralith/tutorials?ref=R%26D&pt=ARL32",
  };
  EXPECT_EQ(prompts.urls(), expected);
}

// Each dialog's Help button opens the page of its own context, and none of them raises a box.
TEST_F(HelpWiring, DialogHelpButtonsOpenTheirPages) {
  arl::EngineSettingsBackend engine;  // the program's own, on the audio engine
  arl::PreferencesLogic preferences(engine);
  // Create runs before the form is built on the logic.
  preferences.Create();
  TPreferencesForm preferencesForm(preferences);
  prompts.Clear();  // what the devices said (no sound server here)
  preferencesForm.HelpButton->click();
  EXPECT_EQ(Shown(), PageOf(arl::kHelpPreferences));

  // The recording logic gets a format check that accepts any values, so building the dialog needs
  // no device.
  arl::RecSettingsLogic recording([](int, uint32_t, int, int) { return true; });
  TRecSettingsForm recordingForm(recording);
  recordingForm.HelpButton->click();
  EXPECT_EQ(Shown(), PageOf(arl::kHelpRecordingFormat));

  TSongInfoForm songInfo;
  songInfo.HelpButton->click();
  EXPECT_EQ(Shown(), PageOf(arl::kHelpSongInfo));

  TMuteForm mute(2);
  mute.HelpButton->click();
  EXPECT_EQ(Shown(), PageOf(arl::kHelpMute));
  TTrimSilenceForm trim;
  trim.HelpButton->click();
  EXPECT_EQ(Shown(), PageOf(arl::kHelpTrimSilence));
  TInsertSilenceForm insert;
  insert.HelpButton->click();
  EXPECT_EQ(Shown(), PageOf(arl::kHelpInsertSilence));
  TWMAExportForm wma;
  wma.HelpButton->click();
  EXPECT_EQ(Shown(), PageOf(arl::kHelpWmaExport));
  // Only boxes raised after the Clear count, so this covers the Help buttons and the dialogs'
  // construction.
  EXPECT_TRUE(prompts.boxes().empty());
}

// The editor's F1, Contents, Index and About, then every web item in the Internet and Help menus.
TEST_F(HelpWiring, EditorHelpInternetAndAboutItems) {
  arltest::EditorWindows windows(dir.path().string());
  TMainForm& form = windows.Form();
  PressF1(&form);
  EXPECT_EQ(Shown(), PageOf(arl::kHelpEditor));
  // Contents moves away from the editor page, so the Index check that follows shows the Index item
  // by itself going back to the editor's page.
  form.Item("HelpContents1")->trigger();
  EXPECT_EQ(Shown(), arl::kHelpContentsPage);
  form.Item("HelpHelpIndexMenu")->trigger();
  EXPECT_EQ(Shown(), PageOf(arl::kHelpEditor));
  EXPECT_EQ(AboutVersion(form.Item("HelpAboutMenu")), QStringLiteral("Version ") + QString::fromLatin1(arl::kProductVersion));

  {
    arl::SettingsStore settings(arl::kGroupSettings);
    // A custom discussions address ending in "ref=" gets only the affiliate code appended, without
    // the extra parameter that the built-in addresses carry (see the eighth expected entry).
    ASSERT_EQ(settings.WriteString("Discussions Page", "https://forum.example/board?ref="), 0);
    ASSERT_EQ(settings.WriteString("Affiliate Code", "A1"), 0);
  }
  // Ten items, triggered in this order; the expected list below pairs with them one to one.
  for (const char* name : {"InternetFindMusicMenu", "InternetDownloadNewEffectsMenu", "InternetVeltraneHomeMenu",
                           "InternetVeltraneProductsMenu", "InternetVeltraneFreeDownloadsMenu",
                           "InternetVeltraneSupportMenu", "InternetVeltraneTutorialsMenu",
                           "InternetVeltraneDiscussionsMenu", "HelpSupportMenu", "HelpOnlineTutorialsMenu"})
    form.Item(name)->trigger();
  const std::vector<std::string> expected = {
      "https://www.veltrane.com/music/find?ref=A1&pt=ARL32",
      "https://www.veltrane.com/auralith/effects?ref=A1&pt=ARL32",
      "https://www.veltrane.com/?ref=A1&pt=ARL32",
      "https://www.veltrane.com/products?ref=A1&pt=ARL32",
      "https://www.veltrane.com/downloads/free?ref=A1&pt=ARL32",
      "https://www.veltrane.com/support?ref=A1&pt=ARL32",
      "https://www.veltrane.com/auralith/tutorials?ref=A1&pt=ARL32",
      "https://forum.example/board?ref=A1",
      "https://www.veltrane.com/support?ref=A1&pt=ARL32",
      "https://www.veltrane.com/auralith/tutorials?ref=A1&pt=ARL32",
  };
  EXPECT_EQ(prompts.urls(), expected);
}

// The test program's folder has no update data library: Check For Update says so and the program
// closes, as a damaged installation must.
TEST_F(HelpWiring, CheckForUpdateWithoutTheDataLibraryClosesTheProgram) {
  arltest::EditorWindows windows(dir.path().string());
  TMainForm& form = windows.Form();
  prompts.Clear();  // what the start showed (no sound server here)
  // processEvents lets the closing that follows the box take effect before visibility is checked.
  form.Item("CheckForUpdateMenu")->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(form.isVisible());
  // Exactly one box: the missing-library message, and nothing else after the Clear.
  ASSERT_EQ(prompts.boxes().size(), 1u);
  EXPECT_EQ(prompts.boxes()[0].text,
            "Could not launch the Auralith VTUpdARL32.so has been deleted or missing, please reinstall the program.");
}

}  // namespace
