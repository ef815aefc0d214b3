/*
 * Drives the batch export end to end with real dialogs, the LAME encoder and the PCMtoWMA library
 * loaded from the build folder. Each test queues its dialog actions with WhenShown or WhenTrue
 * before calling BatchExport or Execute, because those calls block in the dialogs' own event
 * loops. Message boxes and file dialogs go through ScriptedPrompts, which records them and returns
 * the answers queued in order. The hooks stand in for the open-file list and record which files
 * were made current, edited, tagged or turned into MP3.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "BatchExport.h"
#include "BatchProcessParamSelectionForm.h"
#include "ExportNames.h"
#include "LameEncLoader.h"
#include "Mp3TestAudio.h"
#include "PcmToWmaBinding.h"
#include "Prompt.h"
#include "QtTestApp.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "WMAExportFormForBurn.h"
#include "WaveToMp3ConversionForm.h"

namespace fs = std::filesystem;

namespace {

// Runs `action` once `ready` holds, checked every 10 ms while `owner` lives.
void WhenTrue(QObject* owner, std::function<bool()> ready, std::function<void()> action) {
  // The poll timer is a child of `owner`, so it is deleted with the dialog even if `ready` never
  // holds.
  auto* poll = new QTimer(owner);
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, owner, [poll, ready, action] {
    if (!ready()) return;
    // The timer is stopped before `action` runs, because the action may open a modal dialog whose
    // nested event loop would otherwise fire this poll again.
    poll->stop();
    poll->deleteLater();
    action();
  });
  poll->start();
}

// Runs `action` once `dialog` is up (it may be shown later, after other dialogs).
void WhenShown(QDialog* dialog, std::function<void()> action) {
  // Polls visibility instead of reacting to a show event, because in a batch the dialog may appear
  // only after the settings dialog has closed.
  WhenTrue(dialog, [dialog] { return dialog->isVisible(); }, std::move(action));
}

class Batch : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings go to a file in the temporary folder, so remembered choices never leak between
    // tests.
    arl::SetSettingsFile(dir.file("settings.ini"));
    arl::SetLameEncFolder(ARL_BIN_DIR);
    fs::create_directory(out());
    fs::create_directory(dir.file("work"));
    // All three files are 1-second 44.1 kHz 16-bit stereo tones; the odd ".wave" name checks how
    // output names are built.
    for (const char* name : {"song.wave", "b.wav", "c.mp3"}) AddFile(name, 1.0);
    hooks.files = [this] { return files; };
    // File 1 is the current file before the batch, which is why each `current` sequence ends with
    // 1 again.
    hooks.currentIndex = [this] { return 1; };
    hooks.makeCurrent = [this](int i) { current.push_back(i); };
    hooks.editSongInfo = [this](int i) { edited.push_back(i); };
    hooks.writeTags = [this](int i, const std::string&) {
      tagged.push_back(i);
      return true;
    };
    hooks.becomeMp3 = [this](int i, const std::string& path, int bitrate) { becameMp3.push_back({i, path, bitrate}); };
    hooks.tempFolder = dir.file("work");
  }
  void TearDown() override {
    arl::SetSettingsFile("");
    arl::SetPcmToWmaFolder("");
    arl::SetLameEncFolder("");
  }
  std::string out() const { return dir.file("out folder"); }
  void AddFile(const std::string& openedAs, double seconds) {
    // Workspace files are numbered by their position in `files`, so each entry gets its own
    // temporary WAV.
    const std::string workspace = dir.file("work/ARL32" + std::to_string(files.size()) + ".tmp");
    mp3test::WriteWave(workspace, mp3test::MakeTones(44100, 2, 16, static_cast<uint32_t>(seconds * 44100)));
    files.push_back({dir.file("originals/" + openedAs), workspace, 2, 44100, 16});
  }
  // Fills the settings dialog when it shows and presses Next.
  void ChooseSettings(int format, bool editSongInfo, bool overwrite) {
    WhenShown(&settings, [this, format, editSongInfo, overwrite] {
      settings.FormatSelectionComboBox->setCurrentIndex(format);
      settings.SaveLocationEditBox->setText(QString::fromStdString(out()));
      settings.EditMp3TagInfoCheckBox->setChecked(editSongInfo);
      settings.Overwrightcheckbox->setChecked(overwrite);
      // Next is pressed from inside the poll, so the choices are already in the controls when the
      // dialog validates them.
      settings.NextButtonClick();
    });
  }
  std::vector<std::string> OutNames() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out())) names.push_back(e.path().filename().string());
    // Sorted, so the expected names can be written in a fixed order whatever order the directory
    // lists them in.
    std::sort(names.begin(), names.end());
    return names;
  }

  struct Mp3Adopted {
    int index;
    std::string path;
    int bitrate;
  };
  // Declared first, because members are built in order and the forms below need a QApplication.
  QApplication& app = arltest::QtApp();  // before the forms below
  arltest::TempDir dir;
  // The WMA dialog binds its library when it is created.
  bool bound = [] {
    arl::SetPcmToWmaFolder(ARL_BIN_DIR);
    return true;
  }();
  arl::ScriptedPrompts prompts;
  std::vector<arl::BatchFile> files;
  arl::BatchHooks hooks;
  std::vector<int> current, edited, tagged;
  std::vector<Mp3Adopted> becameMp3;
  TBatchProcessParamSelectionForm settings;
  TWaveToMP3ConversionForm mp3;
  TWMAExportFormForBurn wma;
};

TEST(BatchNames, OnlyTheLastThreeCharactersAreReplaced) {
  // Only the last three characters of the name are replaced: "song.wave" loses "ave" and keeps the
  // "w", giving "song.wmp3".
  EXPECT_EQ(arl::BatchOutputName("/out", "/in/song.wave", "mp3"), "/out/song.wmp3");
  EXPECT_EQ(arl::BatchOutputName("/out/", "/in/song.wav", "wma"), "/out/song.wma");
  // A name of two characters has nothing left in front once replaced, so the result is just the
  // extension.
  EXPECT_EQ(arl::BatchOutputName("/out", "/in/ab", "mp3"), "/out/mp3");
  // A second of CD audio is 40 kB at 320 kbit/s, plus a tenth.
  EXPECT_EQ(arl::EstimatedBatchKilobytes(176400, {"", "", 2, 44100, 16}), 44u);
  // 176400 bytes of 8-bit mono at 22050 Hz last 8 seconds, that is 320 kB at 320 kbit/s, and a
  // tenth more gives 352.
  EXPECT_EQ(arl::EstimatedBatchKilobytes(176400, {"", "", 1, 22050, 8}), 352u);
}

TEST_F(Batch, SettingsDialogChecksTheFolderAndKeepsTheChoices) {
  WhenShown(&settings, [this] {
    EXPECT_EQ(settings.SaveLocationEditBox->text().toStdString(), dir.file("work"));
    EXPECT_TRUE(settings.EditMp3TagInfoCheckBox->isEnabled());
    settings.FormatSelectionComboBox->setCurrentIndex(1);
    EXPECT_FALSE(settings.EditMp3TagInfoCheckBox->isEnabled());
    // The folder dialog answers with a folder that does not exist, so the Next that follows must
    // show the path error and stay open.
    prompts.AnswerFiles({true, {dir.file("missing")}, 0});
    settings.FolderButtonClick();
    settings.NextButtonClick();  // refused: no such folder
    EXPECT_TRUE(settings.isVisible());
    settings.SaveLocationEditBox->setText(QString::fromStdString(out()));
    settings.Overwrightcheckbox->setChecked(true);
    settings.NextButtonClick();
  });
  // Execute is handed the work folder, which the first WhenShown check finds in the save location
  // box.
  EXPECT_TRUE(settings.Execute(dir.file("work")));
  ASSERT_EQ(prompts.fileDialogs().size(), 1u);
  EXPECT_EQ(prompts.fileDialogs()[0].title, "Select a folder to save your files.");
  EXPECT_EQ(prompts.fileDialogs()[0].kind, arl::FileDialogKind::ChooseFolder);
  ASSERT_EQ(prompts.boxes().size(), 1u);
  EXPECT_EQ(prompts.boxes()[0].text, "Error: Output file path does not exist, please choose another location.");
  EXPECT_EQ(settings.Settings.formatIndex, 1);
  EXPECT_EQ(settings.Settings.folder, out());
  EXPECT_TRUE(settings.Settings.overwrite);
  // Shown again, it starts from the same choices; Cancel ends it.
  WhenShown(&settings, [this] {
    EXPECT_EQ(settings.FormatSelectionComboBox->currentIndex(), 1);
    EXPECT_EQ(settings.SaveLocationEditBox->text().toStdString(), out());
    settings.CancelButton->click();
  });
  EXPECT_FALSE(settings.Execute(dir.file("work")));
}

TEST_F(Batch, Mp3BatchAsksOnceAndUsesTheBitrateForTheRest) {
  // Format 0 is MP3, with song information editing on and overwrite off.
  ChooseSettings(0, true, false);
  WhenShown(&mp3, [this] {
    mp3.BitrateComboBox->setCurrentIndex(mp3.BitrateComboBox->findData(96));
    mp3.StartButtonClick();
  });
  // One answer per file for the song-information question; only the second file gets Yes, so only
  // index 1 is edited.
  for (int i = 0; i < 3; ++i) prompts.AnswerBox(i == 1 ? arl::PromptAnswer::Yes : arl::PromptAnswer::No);
  arl::BatchExport(settings, mp3, wma, hooks);
  EXPECT_EQ(OutNames(), (std::vector<std::string>{"b.mp3", "c.mp3", "song.wmp3"}));
  EXPECT_EQ(mp3.LastBitrate(), 96);
  ASSERT_EQ(becameMp3.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(becameMp3[i].index, i);
    EXPECT_EQ(becameMp3[i].bitrate, 96);
    // The bit rate measured from each written file must be within 5% of the 96 kbit/s chosen once
    // in the dialog.
    EXPECT_NEAR(std::stod(mp3test::ProbeValue(becameMp3[i].path, "stream=bit_rate")), 96000, 4800);
  }
  EXPECT_EQ(edited, std::vector<int>{1});
  EXPECT_EQ(tagged, (std::vector<int>{0, 1, 2}));
  // Files 0 to 2 are made current in turn, then file 1, current before the batch, is restored.
  EXPECT_EQ(current, (std::vector<int>{0, 1, 2, 1}));  // the previous file is current again
  ASSERT_EQ(prompts.boxes().size(), 3u);
  EXPECT_EQ(prompts.boxes()[0].text, "Do you want to enter/modify song information?");
  EXPECT_EQ(prompts.boxes()[0].title, "Song Information");
}

TEST_F(Batch, CancellingTheMp3DialogStopsAndLeavesNothing) {
  // A file already at the output path must survive the cancel byte for byte, even with overwrite
  // on.
  arltest::WriteBytes(out() + "/b.mp3", {'o', 'l', 'd'});
  ChooseSettings(0, false, true);
  WhenShown(&mp3, [this] { mp3.CancelButtonClick(); });
  arl::BatchExport(settings, mp3, wma, hooks);
  EXPECT_EQ(OutNames(), std::vector<std::string>{"b.mp3"});
  EXPECT_EQ(arltest::ReadBytes(out() + "/b.mp3"), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_TRUE(becameMp3.empty());
  // The batch stops at the second file, the one that opened the MP3 dialog; no further file is
  // made current and nothing is restored.
  EXPECT_EQ(current, (std::vector<int>{0, 1}));
}

TEST_F(Batch, WmaBatchAsksForTheFirstFileOnly) {
  ChooseSettings(1, false, false);
  int formatsShown = 0;
  WhenShown(&wma, [this, &formatsShown] {
    formatsShown = wma.OutputFormatComboBox->count();
    // The format is picked by its shown text, so the test does not depend on where that entry sits
    // in the list.
    wma.OutputFormatComboBox->setCurrentIndex(wma.OutputFormatComboBox->findText("64 kbps, 44 kHz, stereo"));
    wma.ExportButtonClick();
  });
  arl::BatchExport(settings, mp3, wma, hooks);
  // More than one entry shows that the format list was filled for the source.
  EXPECT_GT(formatsShown, 1);
  EXPECT_EQ(OutNames(), (std::vector<std::string>{"b.wma", "c.wma", "song.wwma"}));
  for (const auto& name : OutNames())
    EXPECT_NEAR(std::stod(mp3test::ProbeValue(out() + "/" + name, "stream=bit_rate")), 64000, 3200) << name;
  EXPECT_EQ(current, (std::vector<int>{0, 1, 2, 1}));
  EXPECT_TRUE(prompts.boxes().empty());
}

TEST_F(Batch, CancellingTheSecondWmaExportKeepsTheFirst) {
  files.clear();
  AddFile("one.wav", 1.0);
  // Two minutes of audio keeps the second export running long enough for the poll to see it and
  // cancel.
  AddFile("two.wav", 120.0);
  AddFile("three.wav", 1.0);
  ChooseSettings(1, false, false);
  WhenShown(&wma, [this] {
    // Pressing Export here answers the dialog only for the first file; the inner WhenTrue watches
    // for the second file's export to start.
    wma.ExportButtonClick();  // the first file, with the format shown
    // The second starts by itself; cancel it as soon as it runs.
    WhenTrue(
        &wma, [this] { return wma.Running() && wma.Job().destination == out() + "/two.wma"; },
        [this] { wma.CancelButtonClick(); });
  });
  arl::BatchExport(settings, mp3, wma, hooks);
  EXPECT_EQ(OutNames(), std::vector<std::string>{"one.wma"});
  EXPECT_FALSE(wma.BatchCancelled);
  // The third file is never made current, so cancelling the second export ends the batch.
  EXPECT_EQ(current, (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(prompts.boxes().size(), 1u);  // "Conversion Process Aborted!"
}

TEST_F(Batch, AllPresentWithoutOverwriteExportsNothing) {
  // Every output name exists and overwrite is off, so no export may start and the one message
  // lists the refusal.
  for (const char* name : {"song.wwma", "b.wma", "c.wma"}) arltest::WriteBytes(out() + "/" + name, {'x'});
  ChooseSettings(1, false, false);
  WhenShown(&wma, [] { ADD_FAILURE() << "an export dialog was shown"; });
  arl::BatchExport(settings, mp3, wma, hooks);
  ASSERT_EQ(prompts.boxes().size(), 1u);
  EXPECT_EQ(prompts.boxes()[0].text,
            "One or more with the same name already existing at the Save location so files not saved.");
  EXPECT_EQ(arltest::ReadBytes(out() + "/b.wma"), std::vector<uint8_t>{'x'});
  // Only the restoring of the file that was current before the batch is recorded.
  EXPECT_EQ(current, std::vector<int>{1});
}

}  // namespace
