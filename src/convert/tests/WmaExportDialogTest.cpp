/*
 * Tests the two WMA export dialogs against the real conversion library loaded from ARL_BIN_DIR.
 * Settings are kept in a temporary ini file, and every message box and file dialog is answered
 * from a script. Execute and Export run the dialog modally, so most tests queue a zero-delay timer
 * on the form that fires inside that loop to read and press its controls. Output goes to an out
 * folder whose entry count shows whether anything was written. The format rule itself is tested
 * without a dialog through ChooseWmaFormatIndex.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

#include "Mp3TestAudio.h"
#include "PcmToWmaBinding.h"
#include "Prompt.h"
#include "QtTestApp.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "WMAExportForm.h"
#include "WMAExportFormForBurn.h"

namespace fs = std::filesystem;

namespace {

class WmaExportDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    arltest::QtApp();
    // Settings and the library folder are set before any form is built, since a form's binding
    // result is read right after construction. TearDown clears both.
    arl::SetSettingsFile(dir.file("settings.ini"));
    arl::SetPcmToWmaFolder(ARL_BIN_DIR);
    fs::create_directory(out());
  }
  void TearDown() override {
    arl::SetSettingsFile("");
    arl::SetPcmToWmaFolder("");
  }
  std::string out() const { return dir.file("out"); }
  std::string Tone(const std::string& name, double seconds, uint32_t rate = 44100) {
    const std::string path = dir.file(name);
    // The frame count is seconds times rate, so 0.5 s at 44100 Hz gives 22050 frames.
    mp3test::WriteWave(path, mp3test::MakeTones(rate, 2, 16, static_cast<uint32_t>(seconds * rate)));
    return path;
  }
  size_t OutFiles() const { return static_cast<size_t>(std::distance(fs::directory_iterator(out()), {})); }
  void Remember(int64_t rate, int64_t index) {
    arl::SettingsStore s(arl::kGroupSettings);
    s.WriteInt("Last WMA Sampling Rate Selected", rate);
    s.WriteInt("Last WMA Format Index Selected", index);
  }
  int64_t Remembered(const char* name) { return arl::SettingsStore(arl::kGroupSettings).ReadInt(name, -1); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& b : prompts.boxes()) texts.push_back(b.text);
    return texts;
  }

  arltest::TempDir dir;
  arl::ScriptedPrompts prompts;
};

TEST(WmaExportChoice, RememberedRateRule) {
  struct Case {
    std::optional<int64_t> rate, index;
    uint32_t source;
    int expected;
    int64_t remember;
  };
  // Fields are remembered rate, remembered index, source rate, expected index and the rate to
  // remember. The index survives only when the remembered rate equals the source's and it lies
  // within the ten entries. Otherwise the last entry, 9, is chosen. In every case the source's
  // rate is what gets remembered.
  for (const Case c : {Case{44100, 2, 44100, 2, 44100}, Case{22050, 2, 44100, 9, 44100},
                       Case{std::nullopt, 2, 44100, 9, 44100}, Case{44100, std::nullopt, 44100, 9, 44100},
                       Case{44100, 40, 44100, 9, 44100}, Case{44100, -1, 44100, 9, 44100}}) {
    int64_t remember = 0;
    EXPECT_EQ(arl::ChooseWmaFormatIndex(c.rate, c.index, c.source, 10, remember), c.expected);
    EXPECT_EQ(remember, c.remember);
  }
  // Only the extension of the last path part changes. The dot in a.b is left alone, a name without
  // an extension gains one, and song.x.wave keeps song.x.
  EXPECT_EQ(arl::ReplaceExtension("/a.b/song.mp3", "wma"), "/a.b/song.wma");
  EXPECT_EQ(arl::ReplaceExtension("/a.b/song", "wav"), "/a.b/song.wav");
  EXPECT_EQ(arl::ReplaceExtension("/a/song.x.wave", "ra"), "/a/song.x.ra");
}

TEST_F(WmaExportDialogs, MenuExportWritesTheFileAndRemembersTheChoice) {
  const std::string source = Tone("work.wav", 2);
  Remember(44100, 3);
  TWMAExportForm form;
  int shownIndex = -1;
  QString shownFormat;
  QTimer::singleShot(0, &form, [&] {
    shownIndex = form.OutputFormatComboBox->currentIndex();
    form.OutputFormatComboBox->setCurrentIndex(form.OutputFormatComboBox->findText("128 kbps, 44 kHz, stereo"));
    shownFormat = form.OutputFormatComboBox->currentText();
    form.ExportButtonClick();
  });
  form.Execute(out() + "/My Song.mp3", source);
  // The remembered 44100 matches the source's rate, so index 3 is preselected.
  EXPECT_EQ(shownIndex, 3);
  EXPECT_EQ(shownFormat, "128 kbps, 44 kHz, stereo");
  const std::string wma = out() + "/My Song.wma";
  EXPECT_EQ(form.FileNameEdit->text().toStdString(), wma);
  ASSERT_EQ(Texts(), std::vector<std::string>{"Exported to file " + wma + " Successfully!"});
  EXPECT_EQ(prompts.boxes()[0].title, "Export Successful!");
  EXPECT_EQ(mp3test::ProbeValue(wma, "stream=codec_name"), "wmav2");
  // Allows 5 percent, 6400 of 128000, around the chosen bit rate.
  EXPECT_NEAR(std::stod(mp3test::ProbeValue(wma, "stream=bit_rate")), 128000, 6400);
  EXPECT_EQ(Remembered("Last WMA Sampling Rate Selected"), 44100);
  EXPECT_EQ(Remembered("Last WMA Format Index Selected"), form.OutputFormatComboBox->findText("128 kbps, 44 kHz, stereo"));
}

TEST_F(WmaExportDialogs, AnotherRemeberedRatePreselectsTheLastFormat) {
  const std::string source = Tone("work.wav", 0.5);
  Remember(22050, 1);
  TWMAExportForm form;
  int shown = -1, count = 0;
  QTimer::singleShot(0, &form, [&] {
    shown = form.OutputFormatComboBox->currentIndex();
    count = form.OutputFormatComboBox->count();
    form.CancelButtonClick();
  });
  form.Execute(out() + "/a.wav", source);
  EXPECT_GT(count, 1);
  // The remembered 22050 differs from the source's 44100, so the last entry is shown although
  // index 1 was remembered.
  EXPECT_EQ(shown, count - 1);
  EXPECT_EQ(OutFiles(), 0u);
  EXPECT_TRUE(prompts.boxes().empty());
  // Closing stores the source's rate with the entry shown.
  EXPECT_EQ(Remembered("Last WMA Sampling Rate Selected"), 44100);
  EXPECT_EQ(Remembered("Last WMA Format Index Selected"), count - 1);
}

TEST_F(WmaExportDialogs, NameChecksAndTheReplaceQuestion) {
  const std::string source = Tone("work.wav", 0.5);
  const std::string existing = out() + "/old.wma";
  arltest::WriteBytes(existing, {'o', 'l', 'd'});
  TWMAExportForm form;
  // Answers are consumed in order: Ok for the invalid-name error, then No for the replace
  // question. The save dialog then returns a name without an extension, which the form completes
  // with .wma.
  prompts.AnswerBox(arl::PromptAnswer::Ok);
  prompts.AnswerBox(arl::PromptAnswer::No);  // do not replace
  prompts.AnswerFiles({true, {out() + "/renamed"}, 0});
  QTimer::singleShot(0, &form, [&] {
    form.FileNameEdit->setText(QString::fromStdString(out() + "/x.mp3"));
    form.ExportButtonClick();  // refused: not a WMA name
    form.FileNameEdit->setText(QString::fromStdString(existing));
    form.ExportButtonClick();  // asks, No: the save dialog gives another name
    EXPECT_FALSE(form.Running());
    EXPECT_EQ(form.FileNameEdit->text().toStdString(), out() + "/renamed.wma");
    form.CancelButtonClick();
  });
  form.Execute(out() + "/a.wav", source);
  ASSERT_EQ(prompts.boxes().size(), 2u);
  EXPECT_EQ(prompts.boxes()[0].text, "Invalid FileName..Select other file to export!");
  EXPECT_EQ(prompts.boxes()[0].title, "Error");
  EXPECT_EQ(prompts.boxes()[1].text, existing + " already exists.\nDo you want to replace it?");
  EXPECT_EQ(prompts.boxes()[1].title, "Choose an Output Filename");
  EXPECT_EQ(prompts.boxes()[1].icon, arl::PromptIcon::Warning);
  EXPECT_EQ(prompts.boxes()[1].buttons, arl::PromptButtons::YesNo);
  ASSERT_EQ(prompts.fileDialogs().size(), 1u);
  EXPECT_EQ(prompts.fileDialogs()[0].title, "Choose an Output Filename");
  EXPECT_EQ(arltest::ReadBytes(existing), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(OutFiles(), 1u);
}

TEST_F(WmaExportDialogs, CancelAbortsAndClosingIsRefusedMeanwhile) {
  // Two minutes of audio keep the conversion running while reject and Cancel are tried.
  const std::string source = Tone("long.wav", 120);
  TWMAExportForm form;
  bool refusedWhileRunning = false;
  QTimer::singleShot(0, &form, [&] {
    form.ExportButtonClick();
    form.reject();  // the close box or Escape
    refusedWhileRunning = form.isVisible() && form.Running();
    form.CancelButtonClick();
  });
  form.Execute(out() + "/long.wav", source);
  EXPECT_TRUE(refusedWhileRunning);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Conversion Process is active. You can not close!",
                                               "Conversion Process Aborted!"}));
  EXPECT_EQ(prompts.boxes()[1].title, "Warning!");
  EXPECT_EQ(OutFiles(), 0u);  // nothing half-written
}

TEST_F(WmaExportDialogs, LibraryFailuresAreTranslated) {
  const std::string source = Tone("work.wav", 0.5);
  TWMAExportForm form;
  QTimer::singleShot(0, &form, [&] {
    form.FileNameEdit->setText(QString::fromStdString(dir.file("missing-folder/a.wma")));
    form.ExportButtonClick();
  });
  form.Execute(out() + "/a.wav", source);
  // A target in a folder that does not exist makes the library fail, and that failure reaches the
  // user only as message 483.
  EXPECT_EQ(prompts.numbers(), std::vector<int>{483});
}

TEST_F(WmaExportDialogs, MissingLibraryOrEntryPointOffersTheDownload) {
  const std::string source = Tone("work.wav", 0.5);
  // A program folder without the library.
  arl::SetPcmToWmaFolder(dir.file("empty"));
  {
    TWMAExportForm form;
    // With no library in the folder, binding fails with 487. Answering Yes to the offer opens one
    // URL, and the form is never shown.
    EXPECT_EQ(form.BindResult(), 487);
    prompts.AnswerBox(arl::PromptAnswer::Yes);
    form.Execute(out() + "/a.wav", source);
    EXPECT_FALSE(form.isVisible());
  }
  ASSERT_EQ(prompts.boxes().size(), 1u);
  EXPECT_EQ(prompts.boxes()[0].title, "Codec Not Found");
  EXPECT_EQ(prompts.urls().size(), 1u);
  // A library of that name without the entry points.
  fs::create_directory(dir.file("impostor"));
  // Another library from the build, copied under the expected name, loads but lacks the entry
  // points, giving 485. Export then returns true, as the cancelled export further down does, after
  // one more message and no output.
  fs::copy_file(fs::path(ARL_BIN_DIR) / "libWmaStream.so", dir.file("impostor/libPCMtoWMA.so"));
  arl::SetPcmToWmaFolder(dir.file("impostor"));
  TWMAExportFormForBurn twin;
  EXPECT_EQ(twin.BindResult(), 485);
  EXPECT_TRUE(twin.Export(out() + "/a.wma", source));
  EXPECT_EQ(prompts.boxes().size(), 2u);
  EXPECT_EQ(OutFiles(), 0u);
}

TEST_F(WmaExportDialogs, TwinStartsByItselfUnlessAskedToWait) {
  const std::string source = Tone("work.wav", 1);
  TWMAExportFormForBurn twin;
  // First of a batch: waits for the format, then the flag is cleared.
  twin.AskForFormat = true;
  bool waited = false;
  QTimer::singleShot(0, &twin, [&] {
    // While waiting, only the format list is enabled; the name field and Browse stay disabled.
    waited = !twin.Running() && twin.OutputFormatComboBox->isEnabled() && !twin.FileNameEdit->isEnabled() &&
             !twin.BrowseButton->isEnabled();
    twin.OutputFormatComboBox->setCurrentIndex(0);
    twin.ExportButtonClick();
  });
  // Export returns false here, and the file is written.
  EXPECT_FALSE(twin.Export(out() + "/one.wma", source));
  EXPECT_TRUE(waited);
  EXPECT_FALSE(twin.AskForFormat);
  // The next one starts on its own with the same format and says nothing.
  EXPECT_FALSE(twin.Export(out() + "/two.wma", source));
  EXPECT_TRUE(prompts.boxes().empty());
  EXPECT_EQ(twin.OutputFormatComboBox->currentIndex(), 0);
  // Equal bit rates show the second file used the format chosen for the first.
  EXPECT_EQ(mp3test::ProbeValue(out() + "/one.wma", "stream=bit_rate"), mp3test::ProbeValue(out() + "/two.wma", "stream=bit_rate"));
  EXPECT_EQ(OutFiles(), 2u);
  // Cancel while it runs sets the batch-cancelled flag.
  const std::string longSource = Tone("long.wav", 120);
  QTimer::singleShot(0, &twin, [&] { twin.CancelButtonClick(); });
  // The two-minute source is still converting when the queued Cancel fires, and no third file is
  // left.
  EXPECT_TRUE(twin.Export(out() + "/three.wma", longSource));
  EXPECT_EQ(OutFiles(), 2u);
}

}  // namespace
