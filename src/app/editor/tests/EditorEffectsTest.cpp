// Effects in the editor window, offscreen with real files: the bundled Amplify plug-in from the
// Effects menu with its real dialog, the commit and one Undo; the quick buttons and the More
// Effects pop-up; and Cancel pressed in "Applying effect..." while a slow test plug-in runs.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <set>

#include "AppBusy.h"
#include "ColorScheme.h"
#include "EditorDocuments.h"
#include "EditorEffects.h"
#include "EffectLibrary.h"
#include "FixtureParams.h"
#include "MainForm.h"
#include "ProgressBarForm.h"
#include "Prompt.h"
#include "SettingsStore.h"
#include "SharedLibrary.h"
#include "TempFiles.h"
#include "../../tests/EditorWindows.h"
#include "../../tests/ShellTestApp.h"
#include "TestSupport.h"
#include "WaveFile.h"
#include "display/DisplayMath.h"
#include "display/Overview.h"
#include "display/PeakFile.h"
#include "display/WaveDisplay.h"
#include "display/WaveSource.h"

namespace fs = std::filesystem;

namespace {

// The constant only exists so the shell test application is registered as a global environment
// during static initialisation.
[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::ShellTestApp);

std::vector<int16_t> Samples(uint32_t frames) {
  std::vector<int16_t> s(frames);
  for (uint32_t i = 0; i < frames; ++i) s[i] = static_cast<int16_t>(static_cast<int32_t>(i * 37 % 24000) - 12000);
  return s;
}

void WriteMono(const std::string& path, const std::vector<int16_t>& samples) {
  // 8 kHz 16-bit mono, so one sample per frame and the frame counts passed to Open are sample
  // counts.
  arl::WaveWriteHandle w = arl::CreateWaveFile(path, 8000, 16, 1);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(arl::WriteWaveData(w, samples.data(), static_cast<uint32_t>(samples.size() * 2)));
  ASSERT_TRUE(arl::FinishWaveFile(w));
}

// Returns an empty vector when the file cannot be opened and trims to the bytes actually read, so
// a short read gives fewer samples rather than trailing zeros.
std::vector<int16_t> ReadMono(const std::string& path) {
  arl::WaveReader r;
  std::vector<int16_t> out;
  if (arl::OpenWaveForReading(path, r) != arl::kWaveOk) return out;
  out.resize(r.dataSize / 2);
  uint32_t got = 0;
  if (!out.empty()) arl::ReadWaveData(r, 0, r.dataSize, got, out.data());
  arl::CloseWaveReader(r);
  out.resize(got / 2);
  return out;
}

// The files of a folder, peak caches aside (the redisplay writes the workspace's).
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() != ".vtp") names.insert(e.path().filename().string());
  return names;
}

// Answers the next modal dialog named `name` (accept or reject) as soon as it is up.
void AnswerDialog(const QString& name, bool accept, bool& seen) {
  // The timer has no parent and deletes itself after answering one dialog; `seen` is captured by
  // reference, so the caller's flag must outlive it, and if no dialog of that name comes up the
  // timer keeps running.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, name, accept, &seen] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // Any other modal widget, or none, is ignored until the named dialog is the active modal one.
    if (dialog == nullptr || dialog->objectName() != name) return;
    seen = true;
    accept ? dialog->accept() : dialog->reject();
    timer->stop();
    timer->deleteLater();
  });
  timer->start();
}

class EditorEffectsTest : public ::testing::Test {
 protected:
  // The settings file is set before the level-test flag is written, and the prompt host is
  // installed before OpenFile so that message boxes go to prompts_.
  void Open(const std::string& pluginFolder, uint32_t frames) {
    arl::SetSettingsFile(dir_.file("settings.ini"));
    arl::SettingsStore(arl::kGroupSettings).WriteBool("Always Test Levels", false);
    arl::ColorSchemes() = arl::DefaultColorSchemeTable();
    arl::SetAppBusy(false);
    arl::SetEffectPluginFolder(pluginFolder);
    fs::create_directory(dir_.path() / "work");
    windows_ = std::make_unique<arltest::EditorWindows>((dir_.path() / "work").string());
    form_ = &windows_->Form();
    original_ = Samples(frames);
    WriteMono(dir_.file("tone.wav"), original_);
    arl::SetPromptHost(&prompts_);
    ASSERT_EQ(form_->Documents()->OpenFile(dir_.file("tone.wav")), 0);
    QElapsedTimer t;
    t.start();
    while (Record().WorkspaceState == 1 && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(Record().WorkspaceState, 3);
    form_->Documents()->WaitForPeakFiles();
  }
  void TearDown() override {
    arl::SetPromptHost(nullptr);
    form_ = nullptr;
    windows_.reset();
    arl::SetEffectPluginFolder("");
    arl::SetSettingsFile("");
  }
  // Dereferences without a check, so it is only valid after Open has succeeded.
  TLoadedFilesInfoStruct& Record() { return *form_->Documents()->CurrentFile(); }
  QAction* EffectItem(const QString& caption) {
    for (QAction* a : form_->Menu("EffectsMenu")->actions())
      if (a->text() == caption) return a;
    return nullptr;
  }
  // The numbers of the message boxes recorded by prompts_, in the order they came up.
  std::vector<int> Shown() const {
    std::vector<int> n;
    for (const auto& b : prompts_.boxes()) n.push_back(b.number);
    return n;
  }

  arltest::TempDir dir_;
  std::unique_ptr<arltest::EditorWindows> windows_;
  TMainForm* form_ = nullptr;
  arl::ScriptedPrompts prompts_;
  std::vector<int16_t> original_;
};

TEST_F(EditorEffectsTest, AmplifyFromTheMenuThenOneUndoRestoresTheFile) {
  Open(ARL_PLUGIN_BIN_DIR, 20000);
  // Every bundled effect is in the menu and in the pop-up, in the same order.
  QStringList menu, popup;
  // Only visible actions are compared, so hidden entries in either menu do not count.
  for (QAction* a : form_->Menu("EffectsMenu")->actions())
    if (a->isVisible()) menu << a->text();
  for (QAction* a : form_->Menu("EffectsPopupMenu")->actions())
    if (a->isVisible()) popup << a->text();
  EXPECT_EQ(menu, popup);
  for (const char* caption : {"E&Qualize...", "&Normalize...", "&Amplify...", "&Reverse...", "Fade &In...",
                              "Fade &Out...", "&Echo...", "&Chorus...", "&Flange...", "Mi&x..."})
    EXPECT_TRUE(menu.contains(QString::fromLatin1(caption))) << caption;

  // Frames 5000 to 12000, which the loop below treats as a half-open range.
  Record().Display->SetSelection(5000, 12000);
  QAction* amplify = EffectItem(QStringLiteral("&Amplify..."));
  ASSERT_NE(amplify, nullptr);
  bool dialogSeen = false;
  // Armed before trigger because the modal dialog comes up while the effect is being started; the
  // timer answers it from the dialog's own event loop.
  AnswerDialog(QStringLiteral("EffectDialog"), true, dialogSeen);  // +6 dB, the default
  // Snapshot before the effect, to show that no temporary or intermediate file remains afterwards.
  const std::set<std::string> before = Names(dir_.path() / "work");
  amplify->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(dialogSeen);
  EXPECT_TRUE(Shown().empty());
  // The dialog's Preview finds the file and the selection being edited on the window.
  EXPECT_EQ(form_->property("arlEffectSource").toString().toStdString(), Record().WorkspaceFile);
  EXPECT_EQ(form_->property("arlEffectSelectionStart").toUInt(), 5000u);
  EXPECT_EQ(form_->property("arlEffectSelectionEnd").toUInt(), 12000u);

  const std::vector<int16_t> after = ReadMono(Record().WorkspaceFile);
  ASSERT_EQ(after.size(), original_.size());
  // 10^(6/20) is about 1.995, e.g. sample 1000 is expected as 1995.
  const double gain = std::pow(10.0, 6.0 / 20.0);
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (i < 5000 || i >= 12000) {
      ASSERT_EQ(after[i], original_[i]) << i;
    } else {
      const double want = std::clamp(std::round(original_[i] * gain), -32768.0, 32767.0);
      // A tolerance of one step allows for rounding in the plug-in that differs from std::round.
      ASSERT_NEAR(after[i], want, 1.0) << i;
    }
  }
  EXPECT_EQ(Record().ModificationState, 1);
  EXPECT_TRUE(form_->Item("EditUndoMenu")->isEnabled());
  EXPECT_EQ(Record().Display->SelectionStartPos(), 5000u);  // the selection stays
  EXPECT_EQ(Record().Display->SelectionEndPos(), 12000u);
  EXPECT_EQ(Names(dir_.path() / "work"), before);  // no temporary result left behind

  form_->Item("EditUndoMenu")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(ReadMono(Record().WorkspaceFile), original_);
}

// The peaks shown after an effect that makes the file longer are those of the new workspace, in
// the waveform and the overview, and are kept as its current peak cache.
TEST_F(EditorEffectsTest, EchoShowsThePeaksOfTheLongerResult) {
  // 30011 frames, a count that does not fall on a whole block.
  Open(ARL_PLUGIN_BIN_DIR, 30011);
  QAction* echo = EffectItem(QStringLiteral("&Echo..."));
  ASSERT_NE(echo, nullptr);
  bool dialogSeen = false;
  AnswerDialog(QStringLiteral("EffectDialog"), true, dialogSeen);
  const std::set<std::string> before = Names(dir_.path() / "work");
  echo->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(dialogSeen);
  EXPECT_TRUE(Shown().empty());

  const std::string ws = Record().WorkspaceFile;
  arl::display::DisplayFormat format;
  ASSERT_EQ(arl::display::ReadDisplayFormat(ws, format), 0);
  ASSERT_GT(format.totalFrames, original_.size());  // the echo's tail
  EXPECT_EQ(Record().Display->TotalSamples(), format.totalFrames);
  arl::display::PeakCache rebuilt;
  arl::display::PeakBuildControl control;
  // Peaks rebuilt from scratch on the workspace, to compare with those the display shows.
  ASSERT_EQ(arl::display::BuildPeakCache(ws, format, rebuilt, control), 0);
  const arl::display::PeakCache& shown = Record().Display->PeakCacheData();
  ASSERT_EQ(shown.channels.size(), 1u);
  // Only channel 0 is compared, since the file is mono.
  EXPECT_TRUE(shown.channels[0] == rebuilt.channels[0]);
  EXPECT_EQ(&Record().Overview->PeakCacheData(), &shown);  // the overview shares them

  form_->Documents()->WaitForPeakFiles();
  const std::string vtp = arl::SwapExtension(ws, "vtp");
  // After the background writes finish, the workspace's peak file must match the new file's time
  // and hold the same peaks.
  EXPECT_EQ(arl::display::CheckPeakFileTime(vtp, ws), 0);
  arl::display::PeakCache saved;
  ASSERT_EQ(arl::display::ReadPeakFile(vtp, 1, arl::display::BlockCount(format.totalFrames), saved), 0);
  EXPECT_TRUE(saved.channels[0] == rebuilt.channels[0]);
  EXPECT_EQ(Names(dir_.path() / "work"), before);  // nothing left behind
}

TEST_F(EditorEffectsTest, QuickButtonOpensItsEffectAndItsCancelChangesNothing) {
  Open(ARL_PLUGIN_BIN_DIR, 4000);
  bool dialogSeen = false;
  // The dialog is rejected, so the effect must leave the file and the busy flag as they were.
  AnswerDialog(QStringLiteral("EffectDialog"), false, dialogSeen);
  QTest::mouseClick(form_->Control("EffectsButton3"), Qt::LeftButton);  // Normalize
  QApplication::processEvents();
  EXPECT_TRUE(dialogSeen);
  EXPECT_TRUE(Shown().empty());  // a cancelled dialog shows nothing
  EXPECT_EQ(ReadMono(Record().WorkspaceFile), original_);
  EXPECT_FALSE(arl::AppBusy());

  QTest::mouseClick(form_->Control("MoreEffectsButton"), Qt::LeftButton);
  QMenu* popup = form_->Menu("EffectsPopupMenu");
  EXPECT_TRUE(popup->isVisible());
  QWidget* more = form_->Control("MoreEffectsButton");
  // The pop-up's left edge must line up with the More Effects button, taken from the window frame
  // plus the button's offset in the form.
  EXPECT_EQ(popup->pos().x(), form_->frameGeometry().left() + more->mapTo(form_, QPoint(0, 0)).x());
  popup->hide();
}

TEST_F(EditorEffectsTest, CancelInApplyingEffectLeavesTheFileAsItWas) {
  // A folder with the slow test plug-in named "Echo" only.
  arltest::TempDir plugins;
  for (const char* lib : {"VTFixEchoUI", "VTFixEngine"}) {
    const std::string file = std::string(lib) + arl::SharedLibrarySuffix();
    fs::copy_file(fs::path(ARL_EFFECT_FIXTURE_DIR) / file, plugins.path() / file);
  }
  Open(plugins.path().string(), 200000);  // seven blocks
  ASSERT_EQ(form_->Effects()->Libraries().Count(), 1u);
  // delayMs makes each apply call slow, so Cancel arrives while the plug-in is still working
  // through the blocks.
  auto* params = static_cast<FixtureParams*>(form_->Effects()->Libraries().At(0)->params);
  params->delayMs = 60;
  // Undo is enabled by hand so that the check at the end shows the cancelled apply switched it
  // off.
  form_->Item("EditUndoMenu")->setEnabled(true);

  bool sawProgress = false;
  auto* timer = new QTimer;
  timer->setInterval(5);
  // Clicks Cancel only once the progress dialog is active and the plug-in has been called at least
  // once, then stops and deletes itself.
  QObject::connect(timer, &QTimer::timeout, [timer, params, &sawProgress] {
    TProgressBarForm* dialog = TProgressBarForm::Active();
    if (dialog == nullptr || params->applyCalls < 1) return;
    sawProgress = dialog->windowTitle() == QStringLiteral("Applying effect...");
    dialog->CancelButton->click();
    timer->stop();
    timer->deleteLater();
  });
  timer->start();
  const std::set<std::string> before = Names(dir_.path() / "work");
  QTest::mouseClick(form_->Control("EffectsButton4"), Qt::LeftButton);  // "Echo"
  QApplication::processEvents();

  EXPECT_TRUE(sawProgress);
  EXPECT_EQ(params->aborted, 1);
  // Fewer than seven calls shows the run stopped before the last block.
  EXPECT_LT(params->applyCalls, 7u);
  EXPECT_EQ(Shown(), (std::vector<int>{129}));
  EXPECT_EQ(ReadMono(Record().WorkspaceFile), original_);
  EXPECT_EQ(Names(dir_.path() / "work"), before);
  EXPECT_FALSE(form_->Item("EditUndoMenu")->isEnabled());
  EXPECT_EQ(Record().ModificationState, 2);
}

}  // namespace

// The plug-ins are loaded once the window is up, not while it is made; a menu opened before that
// still lists them, and nothing is listed twice.
TEST(EditorEffectsStartUp, PlugInsLoadAsTheWindowComesUpOrWhenTheMenuOpensFirst) {
  arltest::TempDir dir;
  arl::SetSettingsFile(dir.file("settings.ini"));
  arl::SettingsStore(arl::kGroupSettings).WriteBool("Always Test Levels", false);
  arl::SetEffectPluginFolder(ARL_PLUGIN_BIN_DIR);
  TARL32CoolForm::LoadSkinPieces();
  // True when the VTAMPUI plug-in library is currently loaded.
  auto mapped = [] { return arltest::Mapped("VTAMPUI"); };
  auto listed = [](TMainForm& form) {
    int n = 0;
    for (QAction* a : form.Menu("EffectsMenu")->actions()) n += a->text() == QStringLiteral("&Amplify...") ? 1 : 0;
    return n;
  };
  {
    TMainForm form;
    EXPECT_FALSE(mapped());
    EXPECT_EQ(listed(form), 0);
    // Emitting aboutToShow before the window is shown loads the plug-ins on demand; the second
    // emission checks that nothing is added twice.
    emit form.Menu("EffectsMenu")->aboutToShow();
    EXPECT_TRUE(mapped());
    EXPECT_EQ(listed(form), 1);
    emit form.Menu("EffectsMenu")->aboutToShow();
    EXPECT_EQ(listed(form), 1);
  }
  {
    TMainForm form;
    form.LateInitialisation();
    form.show();
    EXPECT_EQ(listed(form), 0);
    // StartUpFinished must come true within 5 s of showing, after which the plug-ins are listed.
    ASSERT_TRUE(arltest::Pump([&form] { return form.StartUpFinished(); }, 5000));
    EXPECT_EQ(listed(form), 1);
    // The pop-up menu holds one action per loaded library.
    EXPECT_EQ(form.Effects()->Libraries().Count(), static_cast<std::size_t>(form.Menu("EffectsPopupMenu")->actions().size()));
  }
  // Clears the global plug-in folder and settings file so later tests start from the defaults.
  arl::SetEffectPluginFolder("");
  arl::SetSettingsFile("");
}
