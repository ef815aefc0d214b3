// The editor window with real files under the offscreen platform: the fixture its tests share
// (a fresh settings file and work folder per test, the three windows, typing into the read-outs,
// triggering menu items, cancelling the progress dialog) and small WAV helpers.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <filesystem>

#include "AppBusy.h"
#include "AudioEngine.h"
#include "CDBurnForm.h"
#include "CodeTables.h"
#include "CDRipForm.h"
#include "ColorScheme.h"
#include "EditorDocuments.h"
#include "EditorEditing.h"
#include "EditorTransport.h"
#include "EditorView.h"
#include "EditorLogic.h"
#include "FileJobs.h"
#include "SongTags.h"
#include "MainForm.h"
#include "Prompt.h"
#include "SettingsStore.h"
#include "../../tests/EditorWindows.h"
#include "../../tests/ShellTestApp.h"
#include "../../tests/WaveFixtures.h"
#include "TestSupport.h"
#include "WaveFile.h"
#include "display/Overview.h"
#include "display/Scale.h"
#include "display/WaveDisplay.h"
#include "widgets/ARL32CoolForm.h"
#include "widgets/ARL32RectBtnEx.h"
#include "LameEncode.h"
#include "Mp3Wav.h"
#include "WmaStreamBinding.h"
#include <QPushButton>
#include <QContextMenuEvent>
#include <QMenu>
#include "ProgressBarForm.h"
#include "WaveToMp3ConversionForm.h"
#include <QTimer>
#include <QDialog>
#include <cstdlib>
#include <functional>
#include <set>

namespace editortest {

namespace fs = std::filesystem;

// A 16-bit mono WAV whose every sample is distinct enough to show where it came from.
inline std::vector<int16_t> Samples(uint32_t frames) {
  std::vector<int16_t> s(frames);
  for (uint32_t i = 0; i < frames; ++i) s[i] = static_cast<int16_t>(static_cast<int32_t>(i % 60000) - 30000);
  return s;
}

inline void WriteMonoWave(const std::string& path, const std::vector<int16_t>& samples, uint32_t rate = 8000) {
  arltest::WriteWave16(path, 1, rate, samples);
}

inline std::vector<int16_t> ReadMonoWave(const std::string& path) { return arltest::ReadWave16(path); }

class EditorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arltest::PrepareSettings(dir_.file("settings.ini"), false);  // no sound server here
    fs::create_directory(dir_.path() / "work");
    windows_ = std::make_unique<arltest::EditorWindows>((dir_.path() / "work").string());
    form_ = &windows_->Form();
  }
  void TearDown() override {
    CloseWindows();
    arl::SetSettingsFile("");
  }
  void CloseWindows() {
    form_ = nullptr;
    windows_.reset();
  }
  TEditorDocuments* files() { return form_->Documents(); }
  arl::TARL32WaveDisplay* display() { return files()->CurrentFile()->Display; }
  // Waits until the current file's workspace copy has ended.
  void WaitForWorkspace() {
    QElapsedTimer t;
    t.start();
    while (files()->CurrentFile()->WorkspaceState == 1 && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(files()->CurrentFile()->WorkspaceState, 3);
  }
  // Types `text` into the read-out `box` (clicked open, Enter applies).
  void Type(const char* box, const char* edit, const QString& text) {
    QTest::mouseClick(form_->Control(box), Qt::LeftButton);
    auto* line = static_cast<QLineEdit*>(form_->Control(edit));
    ASSERT_TRUE(line->isVisible()) << box;
    line->setText(text);
    QTest::keyClick(line, Qt::Key_Return);
    ASSERT_FALSE(line->isVisible()) << box;
  }
  QString Text(const char* name) { return static_cast<QLabel*>(form_->Control(name))->text(); }
  void Trigger(const char* item) {
    QAction* a = form_->Item(item);
    ASSERT_TRUE(a->isEnabled()) << item;
    a->trigger();
    QApplication::processEvents();
  }
  // The names in a folder, for before/after comparisons.
  static std::set<fs::path> FilesIn(const fs::path& folder) {
    std::set<fs::path> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path());
    return names;
  }
  // Presses Cancel on the progress dialog once it is up with `caption`; `saw` tells whether it
  // was, and `atCancel` runs just before the press.
  static void CancelProgressDialog(const QString& caption, bool& saw, std::function<void()> atCancel = {}) {
    QTimer::singleShot(0, [caption, &saw, atCancel] {
      if (TProgressBarForm* dialog = TProgressBarForm::Active()) {
        saw = dialog->windowTitle() == caption;
        if (atCancel) atCancel();
        dialog->CancelButton->click();
      }
    });
  }
  // The temporary files of the current file and the workspace's peak cache.
  std::vector<std::string> TempFilesOfCurrent() {
    const TLoadedFilesInfoStruct* r = files()->CurrentFile();
    return {r->WorkspaceFile, r->UndoFile, r->RedoFile, fs::path(r->WorkspaceFile).replace_extension("vtp").string()};
  }

  arltest::TempDir dir_;
  std::unique_ptr<arltest::EditorWindows> windows_;
  TMainForm* form_ = nullptr;
};


}  // namespace editortest
