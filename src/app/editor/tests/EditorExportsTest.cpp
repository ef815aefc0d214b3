// The exports and the splitter launch reached through the editor window's menus, with real
// files and the real encoder libraries, under the offscreen platform.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "../../tests/EditorWindows.h"
#include "../../tests/ShellTestApp.h"
#include "AppBusy.h"
#include "BatchProcessParamSelectionForm.h"
#include "ColorScheme.h"
#include "EditorDocuments.h"
#include "LameEncLoader.h"
#include "PcmToWmaBinding.h"
#include "Prompt.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "WMAExportForm.h"
#include "WMAExportFormForBurn.h"
#include "WaveFile.h"

namespace fs = std::filesystem;

namespace {

// Registering ShellTestApp as a global gtest environment at static initialization sets the
// application up before any test runs; the pointer is kept only so that this call runs.
[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::ShellTestApp);

// A stereo 44.1 kHz tone of `seconds` through the program's own writer.
void WriteTone(const std::string& path, double seconds) {
  // The file is 44.1 kHz, 16-bit, 2-channel. A failed ASSERT here returns from WriteTone only, not
  // from the test that called it.
  arl::WaveWriteHandle w = arl::CreateWaveFile(path, 44100, 16, 2);
  ASSERT_NE(w, nullptr);
  std::vector<int16_t> block;
  // For example, 0.5 s gives 22050 frames, and each frame pushes the same value twice (left, then
  // right), so the block holds 44100 samples.
  const auto frames = static_cast<uint32_t>(seconds * 44100);
  for (uint32_t i = 0; i < frames; ++i) {
    // A 440 Hz sine with amplitude 12000, well inside the int16 range of ±32767.
    const auto v = static_cast<int16_t>(std::lround(12000 * std::sin(2 * M_PI * 440.0 * i / 44100)));
    block.push_back(v);
    block.push_back(v);
  }
  // The size is in bytes, two per int16: 1.0 s is 88200 samples, so 176400 bytes.
  ASSERT_TRUE(arl::WriteWaveData(w, block.data(), static_cast<uint32_t>(block.size() * 2)));
  ASSERT_TRUE(arl::FinishWaveFile(w));
}

// Runs `action` on the modal dialog of type T once it is up.
template <typename T>
void WhenModal(std::function<void(T&)> action) {
  // The timer has no parent and polls every 10 ms, so it keeps firing inside the modal dialog's
  // own event loop while the triggering call blocks. Set it up before the action that opens the
  // dialog. It stops and is queued for deletion before `action` runs, so `action` runs once even
  // if it pumps events itself. If no dialog of type T appears, it keeps polling.
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, action] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    poll->stop();
    poll->deleteLater();
    action(*dialog);
  });
  poll->start();
}

// Clicks a named button of whatever modal dialog comes up next.
void ClickWhenModal(const char* button) {
  // The button is looked up by object name among the dialog's children.
  WhenModal<QDialog>([button](QDialog& d) { d.findChild<QPushButton*>(button)->click(); });
}

class EditorExports : public ::testing::Test {
 protected:
  // The settings file is set first so that the WriteBool below lands in the temporary file. The
  // encoder libraries are loaded from the build folder, and the editor's workspaces go into
  // "work", apart from "music" and "out".
  void SetUp() override {
    arl::SetSettingsFile(dir_.file("settings.ini"));
    arl::SettingsStore(arl::kGroupSettings).WriteBool("Always Test Levels", false);
    arl::ColorSchemes() = arl::DefaultColorSchemeTable();
    arl::SetAppBusy(false);
    arl::SetPcmToWmaFolder(ARL_BIN_DIR);
    arl::SetLameEncFolder(ARL_BIN_DIR);
    fs::create_directories(dir_.path() / "work");
    fs::create_directories(dir_.path() / "music");
    fs::create_directories(dir_.path() / "out");
    windows_ = std::make_unique<arltest::EditorWindows>((dir_.path() / "work").string());
    form_ = &windows_->Form();
  }
  // The windows are destroyed before the encoder folders and the settings file are cleared, so
  // their shutdown still sees the test's settings.
  void TearDown() override {
    windows_.reset();
    arl::SetPcmToWmaFolder("");
    arl::SetLameEncFolder("");
    arl::SetSettingsFile("");
  }
  TEditorDocuments* files() { return form_->Documents(); }
  // The loop waits at most 10 s while the workspace is still in state 1, pumping events in 10 ms
  // slices. On timeout it returns anyway, and the later checks report the failure.
  std::string Open(const std::string& name, double seconds) {
    const std::string path = dir_.file("music/" + name);
    WriteTone(path, seconds);
    EXPECT_EQ(files()->OpenFile(path), 0);
    QElapsedTimer t;
    t.start();
    while (files()->CurrentFile()->WorkspaceState == 1 && t.elapsed() < 10000)
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    return path;
  }
  // The action runs synchronously, so a modal dialog it opens blocks here until a WhenModal
  // handler closes it. The processEvents afterwards runs any work that was queued.
  void Trigger(const char* item) {
    QAction* a = form_->Item(item);
    ASSERT_TRUE(a->isEnabled()) << item;
    a->trigger();
    QApplication::processEvents();
  }
  // The tests pass 1 for WMA and 0 for MP3, as the files they then check show. Every batch writes
  // into the temporary "out" folder.
  void ChooseBatch(int format) {
    WhenModal<TBatchProcessParamSelectionForm>([this, format](TBatchProcessParamSelectionForm& s) {
      s.FormatSelectionComboBox->setCurrentIndex(format);
      s.SaveLocationEditBox->setText(QString::fromStdString(dir_.file("out")));
      s.NextButtonClick();
    });
  }

  arltest::TempDir dir_;
  arl::ScriptedPrompts prompts_;
  std::unique_ptr<arltest::EditorWindows> windows_;
  TMainForm* form_ = nullptr;
};

// AppBusy must be true while the export dialog is open and false once the export finishes. The
// single message box reports the .wma written beside the source file.
TEST_F(EditorExports, WmaExportOfTheCurrentFile) {
  const std::string song = Open("song.wav", 1.0);
  WhenModal<TWMAExportForm>([](TWMAExportForm& f) {
    EXPECT_TRUE(arl::AppBusy());
    f.ExportButtonClick();
  });
  // The handler above was queued first, so it is already polling when the menu opens the dialog.
  Trigger("FileExportToWmaMenu");
  const std::string wma = dir_.file("music/song.wma");
  ASSERT_EQ(prompts_.boxes().size(), 1u);
  EXPECT_EQ(prompts_.boxes()[0].text, "Exported to file " + wma + " Successfully!");
  EXPECT_GT(fs::file_size(wma), 1000u);
  EXPECT_FALSE(arl::AppBusy());
}

// Clicking StartButton on whatever dialog opens starts the export, which must leave a .ra next to
// take.wav.
TEST_F(EditorExports, RealAudioExportWritesBesideTheFile) {
  Open("take.wav", 1.0);
  ClickWhenModal("StartButton");
  Trigger("FileExportToRealAudioMenu");
  EXPECT_GT(fs::file_size(dir_.file("music/take.ra")), 100u);
  EXPECT_FALSE(arl::AppBusy());
}

// The file opened second is current (index 1). The batch must export both files and still leave
// index 1 current, with no message box.
TEST_F(EditorExports, BatchToWmaExportsEveryFileAndKeepsTheCurrentOne) {
  Open("one.wav", 0.5);
  Open("two.wav", 0.5);
  ASSERT_EQ(files()->CurrentIndex(), 1);
  ChooseBatch(1);
  // Each handler polls for its own dialog type, so the parameter form and then the WMA form are
  // each answered when they appear.
  WhenModal<TWMAExportFormForBurn>([](TWMAExportFormForBurn& f) { f.ExportButtonClick(); });
  Trigger("BatchExportMenu");
  EXPECT_TRUE(fs::exists(dir_.file("out/one.wma")));
  EXPECT_TRUE(fs::exists(dir_.file("out/two.wma")));
  EXPECT_EQ(files()->CurrentIndex(), 1);
  EXPECT_TRUE(prompts_.boxes().empty());
}

// After an MP3 batch, the loaded entries point at the new .mp3 files in "out", with FileType 2, a
// bitrate set and ModificationState 2.
TEST_F(EditorExports, BatchToMp3TurnsTheFilesIntoTheirMp3s) {
  Open("one.wav", 0.5);
  Open("two.wav", 0.5);
  ChooseBatch(0);
  ClickWhenModal("StartButton");  // the first file asks for the bitrate
  Trigger("BatchExportMenu");
  const auto& loaded = files()->LoadedFiles();
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0]->Path, dir_.file("out/one.mp3"));
  EXPECT_EQ(loaded[1]->Path, dir_.file("out/two.mp3"));
  for (const auto& r : loaded) {
    EXPECT_EQ(r->FileType, 2);
    EXPECT_GT(r->Mp3BitRate, 0u);
    EXPECT_EQ(r->ModificationState, 2);
    EXPECT_TRUE(fs::exists(r->Path));
  }
}

TEST_F(EditorExports, SplitFileIntoTracksWithoutTheSplitterSaysSo) {
  // The previous values are saved for restoring at the end. Pointing both XDG data paths at empty
  // temporary folders means no desktop entry for Tessaly can be found.
  const QByteArray home = qgetenv("XDG_DATA_HOME"), dirs = qgetenv("XDG_DATA_DIRS");
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dir_.file("xdg-home")));
  qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(dir_.file("xdg-system")));
  Open("song.wav", 0.5);
  Trigger("ToolsTessalyMenu");
  ASSERT_EQ(prompts_.boxes().size(), 1u);
  EXPECT_EQ(prompts_.boxes()[0].text,
            "Tessaly is not installed on this computer. Install it to split files into tracks, then try again.");

  // Installed for the user: it gets the saved file as one argument.
  const std::string probe = dir_.file("my apps/tessaly");
  fs::create_directories(fs::path(probe).parent_path());
  // The probe program is copied under a folder whose name has a space; the Exec line below quotes
  // its path.
  fs::copy_file(ARL_ARGV_PROBE, probe);
  fs::create_directories(dir_.file("xdg-home/applications"));
  // A desktop entry in the user's data folder whose Exec passes the file as `%f`.
  std::ofstream(dir_.file("xdg-home/applications/com.vendor.Tessaly.desktop"))
      << "[Desktop Entry]\nType=Application\nName=Tessaly\nExec=\"" << probe << "\" %f\n";
  const std::string out = dir_.file("argv.txt");
  // The launched probe inherits this variable and writes its arguments to that file.
  qputenv("ARL_ARGV_OUT", QByteArray::fromStdString(out));
  Trigger("ToolsTessalyMenu");
  // The probe runs as a separate process, so this waits up to 500 × 10 ms = 5 s for its output.
  for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(out);
  std::string line;
  std::getline(in, line);
  // The first line must be the opened file's path, passed as one argument.
  EXPECT_EQ(line, dir_.file("music/song.wav"));
  qunsetenv("ARL_ARGV_OUT");
  qputenv("XDG_DATA_HOME", home);
  qputenv("XDG_DATA_DIRS", dirs);
}

}  // namespace
