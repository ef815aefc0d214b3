// The clean-up tools in the editor window, offscreen, each test case against its own private sound
// server: Center Channel Removal from the Effects menu through its real settings dialog and
// audition page (texts, playback and its end handed to the page), Convert to Stereo kept and taken
// back by one Undo; Escape on every page and dialog; the vocal reducer wizard with its playback
// dialog, help and the No path, and its refusal of a one-channel file; Mono to Stereo on a
// one-channel file, which becomes stereo and mono again on Undo.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <cmath>
#include <deque>
#include <filesystem>
#include <set>

#include "AudioEngine.h"
#include "AudioTestSupport.h"
#include "EditorCleanUp.h"
#include "EditorDocuments.h"
#include "EditorPeaks.h"
#include "EditorRecord.h"
#include "EffectLibrary.h"
#include "HelpTopics.h"
#include "MainForm.h"
#include "Prompt.h"
#include "SettingsStore.h"
#include "../../tests/EditorWindows.h"
#include "../../tests/ShellTestApp.h"
#include "TestSupport.h"
#include "display/WaveDisplay.h"

namespace {

namespace fs = std::filesystem;
using arltest::Pump;

[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::ShellTestApp);

// A second and a half of a centred 1 kHz tone plus a 3 kHz tone in the left channel, 44.1 kHz
// stereo: long enough that a page is seen playing before the end even on a busy machine.
audiotest::Pcm CentreAndSide() {
  audiotest::Pcm pcm;
  const uint32_t frames = 66150;
  pcm.data.resize(frames * 4);
  for (uint32_t i = 0; i < frames; ++i) {
    const double t = i / 44100.0;
    const double centre = 0.3 * std::sin(2 * M_PI * 1000 * t), side = 0.2 * std::sin(2 * M_PI * 3000 * t);
    const double ch[2] = {centre + side, centre};
    for (uint32_t c = 0; c < 2; ++c) {
      const auto v = static_cast<uint16_t>(static_cast<int16_t>(std::lround(ch[c] * 32767)));
      pcm.data[i * 4 + c * 2] = static_cast<uint8_t>(v & 0xFF);
      pcm.data[i * 4 + c * 2 + 1] = static_cast<uint8_t>(v >> 8);
    }
  }
  return pcm;
}

// Answers the modal dialogs as they come up, by object name, in order. A step returns true when it
// is done with its dialog (false: ask again at the next tick). Clicks are queued so that a dialog
// they open runs outside the script's tick.
class ModalScript {
 public:
  using Act = std::function<bool(QWidget&)>;
  ModalScript() {
    timer_.setInterval(20);
    sinceStep_.start();
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (w != nullptr && sinceStep_.elapsed() > kPatienceMs) {
        // A step that never comes true fails the test instead of hanging it.
        ADD_FAILURE() << "no progress at " << w->objectName().toStdString();
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        return;
      }
      if (w == nullptr || steps_.empty() || w->objectName() != steps_.front().first) return;
      Act act = steps_.front().second;
      if (act(*w)) {
        seen_.push_back(steps_.front().first);
        steps_.pop_front();
        sinceStep_.restart();
      }
    });
    timer_.start();
  }
  void Then(const char* name, Act act) { steps_.emplace_back(QString::fromLatin1(name), std::move(act)); }
  void Press(const char* name, const char* button) {
    Then(name, [button](QWidget& w) {
      auto* b = w.findChild<QPushButton*>(QString::fromLatin1(button));
      if (b == nullptr) return false;
      QTimer::singleShot(0, b, &QPushButton::click);
      return true;
    });
  }
  void Accept(const char* name) {
    Then(name, [](QWidget& w) {
      QTimer::singleShot(0, &w, [&w] { static_cast<QDialog&>(w).accept(); });
      return true;
    });
  }
  void Escape(const char* name) {
    Then(name, [](QWidget& w) {
      QTimer::singleShot(0, &w, [&w] { QTest::keyClick(&w, Qt::Key_Escape); });
      return true;
    });
  }
  bool done() const { return steps_.empty(); }
  QStringList seen() const { return seen_; }

 private:
  static constexpr int kPatienceMs = 20000;
  QTimer timer_;
  QElapsedTimer sinceStep_;
  std::deque<std::pair<QString, Act>> steps_;
  QStringList seen_;
};

// Queues a click on a button of `w`.
void Click(QWidget& w, const char* button) {
  auto* b = w.findChild<QPushButton*>(QString::fromLatin1(button));
  ASSERT_NE(b, nullptr) << button;
  QTimer::singleShot(0, b, &QPushButton::click);
}

QString Text(QWidget& w, const char* name) {
  if (auto* l = w.findChild<QLabel*>(QString::fromLatin1(name))) return l->text();
  if (auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name))) return b->text();
  return QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
}

class EditorCleanUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!audiotest::HaveServer()) GTEST_SKIP() << "no private sound server (run through scripts/with-pulse.sh)";
    arltest::PrepareSettings(dir_.file("settings.ini"), false);
    arl::SetEffectPluginFolder(ARL_PLUGIN_BIN_DIR);
    arl::SetHelpFolder(ARL_HELP_DIR);
    fs::create_directory(dir_.path() / "work");
    windows_ = std::make_unique<arltest::EditorWindows>((dir_.path() / "work").string());
    form_ = &windows_->Form();
    arl::engine::SelectOutputDevice(-1);
  }
  void Open(const audiotest::Pcm& pcm, const char* name = "song.wav") {
    original_ = audiotest::WaveBytes(pcm);
    arltest::WriteBytes(dir_.file(name), original_);
    ASSERT_EQ(form_->Documents()->OpenFile(dir_.file(name)), 0);
    ASSERT_TRUE(Pump([this] { return Record().WorkspaceState == 3; }, 10000));
    form_->Documents()->WaitForPeakFiles();
    before_ = Names();
  }
  void TearDown() override {
    form_ = nullptr;
    windows_.reset();
    arl::engine::AudioEngineShutdown();
    arl::SetEffectPluginFolder("");
    arl::SetHelpFolder("");
    arl::SetSettingsFile("");
  }
  TLoadedFilesInfoStruct& Record() { return *form_->Documents()->CurrentFile(); }
  QAction* EffectItem(const char* contains) {
    for (QAction* a : form_->Menu("EffectsMenu")->actions())
      if (a->text().contains(QString::fromLatin1(contains))) return a;
    return nullptr;
  }
  // The work folder's files, peak caches aside, once the window's background deletions are done.
  std::set<std::string> Names() {
    form_->Documents()->Peaks().WaitForHousekeeping();
    form_->Documents()->WaitForPeakFiles();
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.path() / "work"))
      if (e.path().extension() != ".vtp") names.insert(e.path().filename().string());
    return names;
  }
  bool WorkspaceIsOriginal() { return arltest::ReadBytes(Record().WorkspaceFile) == original_; }

  arltest::TempDir dir_;
  arl::ScriptedPrompts prompts_;
  std::unique_ptr<arltest::EditorWindows> windows_;
  TMainForm* form_ = nullptr;
  std::vector<uint8_t> original_;
  std::set<std::string> before_;
};

TEST_F(EditorCleanUpTest, CentreRemovalConvertedToStereoIsKeptAndOneUndoRestoresTheFile) {
  Open(CentreAndSide());
  QAction* item = EffectItem("Center Channel Removal");
  ASSERT_NE(item, nullptr);
  ModalScript script;
  script.Accept("CleanupSettingsDialog");
  QStringList texts;
  QString toggleAfterEnd;
  bool wizardFlag = false, editorPlaying = true;
  script.Then("TCCRUIForm", [&](QWidget& w) {
    // Playing starts at once; the engine's end of playback reaches the page, not the transport.
    if (texts.isEmpty()) {
      if (Text(w, "PlayButton") != QStringLiteral("S&top Playback")) return false;
      wizardFlag = form_->IsWizardPlaying;
      texts << w.windowTitle() << Text(w, "HeadingLabel") << Text(w, "PlaybackLabel") << Text(w, "KeepButton")
            << Text(w, "TryAgainButton") << Text(w, "ConvertButton") << Text(w, "CancelButton")
            << Text(w, "HelpButton");
    }
    if (Text(w, "PlaybackLabel") != QStringLiteral("Playback stopped.")) return false;
    toggleAfterEnd = Text(w, "PlayButton");
    editorPlaying = form_->IsPlaying;
    Click(w, "ConvertButton");
    return true;
  });
  script.Then("CleanupSettingsDialog", [](QWidget& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Mono to Stereo Convert"));
    static_cast<QDialog&>(w).accept();
    return true;
  });
  QStringList stereoTexts;
  script.Then("TMTSUIForm", [&](QWidget& w) {
    stereoTexts << w.windowTitle() << Text(w, "KeepButton") << Text(w, "TryAgainButton");
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("ConvertButton")), nullptr);
    Click(w, "KeepButton");
    return true;
  });
  item->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(script.done()) << script.seen().join(QStringLiteral(", ")).toStdString();
  EXPECT_EQ(texts, (QStringList{QStringLiteral("Center Channel Removal"), QStringLiteral("Veltrane Vocal Reducer"),
                                QStringLiteral("Now playing back your file with center channel completely removed."),
                                QStringLiteral("This is good - Ke&ep the Result"),
                                QStringLiteral("Not so good - let me wor&k on the Vocal Range settings some more"),
                                QStringLiteral("C&onvert to Stereo"), QStringLiteral("&Cancel"), QStringLiteral("&Help")}));
  EXPECT_EQ(toggleAfterEnd, QStringLiteral("&Start Playback again"));
  EXPECT_TRUE(wizardFlag);
  EXPECT_FALSE(editorPlaying);
  EXPECT_FALSE(form_->IsWizardPlaying);
  EXPECT_EQ(stereoTexts, (QStringList{QStringLiteral("Mono to Stereo Convert"), QStringLiteral("I like it - K&eep this one!"),
                                      QStringLiteral("I want to c&hange some settings and try again")}));
  EXPECT_TRUE(prompts_.boxes().empty());

  // Both effects are in the workspace: the centre is gone from the right channel.
  audiotest::Pcm kept;
  ASSERT_TRUE(audiotest::ReadWave(Record().WorkspaceFile, kept));
  EXPECT_LT(audiotest::ToneAmplitude(kept, 1, 1000, 4410, 13230), 0.03);
  EXPECT_FALSE(WorkspaceIsOriginal());
  EXPECT_EQ(Record().ModificationState, 1);
  EXPECT_EQ(Names(), before_);  // no result or intermediate file left behind
  // One undo step takes both back.
  ASSERT_TRUE(form_->Item("EditUndoMenu")->isEnabled());
  form_->Item("EditUndoMenu")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(WorkspaceIsOriginal());
}

TEST_F(EditorCleanUpTest, EscapeCancelsEveryPageAndDialogAndLeavesNothingBehind) {
  Open(CentreAndSide());
  ModalScript script;
  // The wizard: a try plays in the playback dialog (Escape ends it), the confirmation panel comes
  // up at its place, Help shows the guide on its first page, Escape closes the wizard.
  QRect panel;
  bool panelShown = false;
  int heightBefore = 0, heightAfter = 0, helpPage = -1;
  QString helpText, playbackTitle, playbackToggle;
  script.Then("TVRUIForm", [&](QWidget& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Veltrane Voice Reduction Wizard"));
    EXPECT_FALSE(w.findChild<QFrame*>(QStringLiteral("ConfirmPanel"))->isVisible());
    heightBefore = w.height();
    Click(w, "TryButton");
    return true;
  });
  script.Then("TPlaybackForm", [&](QWidget& w) {
    if (Text(w, "PlayButton") != QStringLiteral("S&top Playback")) return false;
    playbackTitle = w.windowTitle();
    QTimer::singleShot(0, &w, [&w] { QTest::keyClick(&w, Qt::Key_Escape); });
    return true;
  });
  script.Then("TVRUIForm", [&](QWidget& w) {
    auto* confirm = w.findChild<QFrame*>(QStringLiteral("ConfirmPanel"));
    if (!confirm->isVisible()) return false;
    panelShown = true;
    panel = confirm->geometry();
    heightAfter = w.height();
    Click(w, "HelpButton");
    return true;
  });
  script.Then("TVOCReducerHelpForm", [&](QWidget& w) {
    auto* pages = w.findChild<QTabWidget*>(QStringLiteral("Pages"));
    helpPage = pages->currentIndex();
    helpText = w.findChild<QTextBrowser*>(QStringLiteral("PageText0"))->toPlainText();
    QTimer::singleShot(0, &w, [&w] { QTest::keyClick(&w, Qt::Key_Escape); });
    return true;
  });
  script.Escape("TVRUIForm");
  form_->Item("VocalReducerMenu")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(script.done()) << script.seen().join(QStringLiteral(", ")).toStdString();
  EXPECT_EQ(playbackTitle, QStringLiteral("Veltrane Vocal Reducer Playback"));
  EXPECT_TRUE(panelShown);
  EXPECT_EQ(panel.top(), 311);
  EXPECT_EQ(heightAfter - heightBefore, panel.height() + 8);
  EXPECT_EQ(helpPage, 0);
  EXPECT_TRUE(helpText.contains(QStringLiteral("Center Channel Removal"))) << helpText.toStdString();
  // The three audition pages.
  int scrubberHelpPage = -1;
  for (const char* page : {"TCCRUIForm", "TNSUIForm", "TMTSUIForm"}) {
    script.Accept("CleanupSettingsDialog");
    if (std::string(page) == "TNSUIForm") {
      // Help on an audition page opens the guide on its own effect's page.
      script.Press(page, "HelpButton");
      script.Then("TVOCReducerHelpForm", [&scrubberHelpPage](QWidget& w) {
        scrubberHelpPage = w.findChild<QTabWidget*>(QStringLiteral("Pages"))->currentIndex();
        QTimer::singleShot(0, &w, [&w] { QTest::keyClick(&w, Qt::Key_Escape); });
        return true;
      });
    }
    script.Escape(page);
  }
  for (const char* effect : {"Center Channel Removal", "Note Scrubber", "Mono to Stereo"}) {
    QAction* item = EffectItem(effect);
    ASSERT_NE(item, nullptr) << effect;
    item->trigger();
    QApplication::processEvents();
  }
  EXPECT_TRUE(script.done()) << script.seen().join(QStringLiteral(", ")).toStdString();
  EXPECT_EQ(scrubberHelpPage, 1);

  EXPECT_TRUE(prompts_.boxes().empty());  // cancelling shows nothing
  EXPECT_FALSE(form_->IsWizardPlaying);
  EXPECT_FALSE(arl::AppBusy());
  EXPECT_TRUE(WorkspaceIsOriginal());
  EXPECT_FALSE(form_->Item("EditUndoMenu")->isEnabled());
  EXPECT_EQ(Names(), before_);
}

TEST_F(EditorCleanUpTest, WizardRefusesAMonoFileThenNoLeadsToNoteScrubberOnAStereoOne) {
  Open(audiotest::Tone(44100, 16, 1, 440, 0.3, 0, 300));
  ModalScript script;
  script.Press("TVRUIForm", "TryButton");
  script.Then("TVRUIForm", [this](QWidget& w) {
    if (prompts_.numbers().empty()) return false;
    EXPECT_FALSE(w.findChild<QFrame*>(QStringLiteral("ConfirmPanel"))->isVisible());
    Click(w, "CancelButton");
    return true;
  });
  form_->Item("VocalReducerMenu")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(script.done()) << script.seen().join(QStringLiteral(", ")).toStdString();
  EXPECT_EQ(prompts_.numbers(), std::vector<int>{477});
  EXPECT_EQ(Names(), before_);

  // A stereo file: the try plays, No opens Note Scrubber's settings on the workspace and its page
  // keeps the result.
  prompts_.Clear();
  Open(CentreAndSide(), "stereo.wav");
  script.Press("TVRUIForm", "TryButton");
  script.Press("TPlaybackForm", "ExitButton");
  script.Then("TVRUIForm", [](QWidget& w) {
    if (!w.findChild<QFrame*>(QStringLiteral("ConfirmPanel"))->isVisible()) return false;
    Click(w, "NoButton");
    return true;
  });
  script.Then("CleanupSettingsDialog", [](QWidget& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Note Scrubber Removal"));
    static_cast<QDialog&>(w).accept();
    return true;
  });
  script.Press("TNSUIForm", "KeepButton");
  form_->Item("VocalReducerMenu")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(script.done()) << script.seen().join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(prompts_.boxes().empty());
  EXPECT_EQ(form_->CleanUp()->Request().inputFilePath, Record().WorkspaceFile);
  EXPECT_FALSE(WorkspaceIsOriginal());
  EXPECT_EQ(Names(), before_);
  form_->Item("EditUndoMenu")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(WorkspaceIsOriginal());
}

}  // namespace

namespace {

TEST_F(EditorCleanUpTest, MonoToStereoOnAOneChannelFileMakesItStereoAndUndoMakesItMonoAgain) {
  Open(audiotest::Tone(44100, 16, 1, 440, 0.3, 0, 1500));
  ModalScript script;
  script.Accept("CleanupSettingsDialog");
  script.Then("TMTSUIForm", [](QWidget& w) {
    if (Text(w, "PlayButton") != QStringLiteral("S&top Playback")) return false;
    Click(w, "KeepButton");
    return true;
  });
  QAction* item = EffectItem("Mono to Stereo");
  ASSERT_NE(item, nullptr);
  item->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(script.done()) << script.seen().join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(prompts_.boxes().empty());
  // The file is stereo now, in the window's record as on disk; the two-channel copy is gone.
  EXPECT_EQ(Record().Format.channels, 2);
  audiotest::Pcm kept;
  ASSERT_TRUE(audiotest::ReadWave(Record().WorkspaceFile, kept));
  EXPECT_EQ(kept.channels, 2);
  EXPECT_EQ(kept.frames(), 66150u);
  EXPECT_EQ(Names(), before_);
  form_->Item("EditUndoMenu")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(WorkspaceIsOriginal());
  EXPECT_EQ(Record().Format.channels, 1);
}

}  // namespace
