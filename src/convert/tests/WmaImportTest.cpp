/*
 * Tests WMA import end to end: ffmpeg makes real WMA files, and the stream library loaded from
 * ARL_BIN_DIR decodes them. Hooks stand in for the host program, logging playback stops, busy
 * flags and each file opened as new. File choices come from ScriptedPrompts, and the decoded file
 * must land in the work folder given as tempFolder. EstimateDecodedWmaBytes is checked on its own.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include <cstdlib>
#include <filesystem>

#include "ImportFromWma.h"
#include "Prompt.h"
#include "QtTestApp.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "WaveFile.h"
#include "WmaStreamBinding.h"
#include "WmatoWaveForm.h"

namespace {

bool MakeWma(const std::string& path, int seconds) {
  // Makes a 1000 Hz stereo sine of the given length at 128 kbit/s, with the path single-quoted for
  // the shell. ffmpeg must be on the PATH, and only exit status 0 counts as success.
  const std::string cmd = "ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=1000:duration=" +
                          std::to_string(seconds) + " -ac 2 -c:a wmav2 -b:a 128k '" + path + "'";
  return std::system(cmd.c_str()) == 0;
}

class WmaImport : public ::testing::Test {
 protected:
  void SetUp() override {
    arltest::QtApp();
    arl::SetSettingsFile(dir.file("settings.ini"));
    arl::SetWmaStreamFolder(ARL_BIN_DIR);
    std::filesystem::create_directory(work());
    hooks.isRecording = [] { return false; };
    hooks.stopPlayback = [this] { ++stops; };
    hooks.setBusy = [this](bool busy) { busyLog.push_back(busy); };
    hooks.openAsNewFile = [this](const std::string& path) { opened.push_back(path); };
    hooks.tempFolder = work();
  }
  void TearDown() override {
    arl::SetSettingsFile("");
    arl::SetWmaStreamFolder("");
  }
  std::string work() const { return dir.file("work"); }
  size_t WorkFiles() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(work()), {}));
  }
  void Choose(const std::string& path) { prompts.AnswerFiles({true, {path}, 0}); }

  arltest::TempDir dir;
  arl::ScriptedPrompts prompts;
  arl::WmaImportHooks hooks;
  std::vector<std::string> opened;
  std::vector<bool> busyLog;
  int stops = 0;
};

TEST_F(WmaImport, DecodesTheChosenFileAndOpensItAsANewFile) {
  const std::string wma = dir.file("tone.wma");
  ASSERT_TRUE(MakeWma(wma, 3));
  Choose(wma);
  TWmatoWaveForm form;
  arl::ImportFromWma(form, hooks);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(std::filesystem::path(opened[0]).parent_path(), std::filesystem::path(work()));
  uint32_t frames = 0;
  arl::WaveFormat format;
  ASSERT_EQ(arl::GetWaveFileInfo(opened[0], &frames, &format), 0);
  EXPECT_EQ(format.samplesPerSec, 44100u);
  // Allows 4096 frames of slack around three seconds at 44100 Hz, which is 132300 frames.
  EXPECT_NEAR(frames, 3 * 44100, 4096);
  EXPECT_TRUE(prompts.boxes().empty());
  EXPECT_EQ(form.windowTitle().toStdString(), "Importing WMA File");
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(busyLog, (std::vector<bool>{true, false}));
}

TEST_F(WmaImport, CancelShowsTheAbortMessageAndLeavesNothing) {
  const std::string wma = dir.file("long.wma");
  // Fifteen minutes of audio keep decoding running when the queued Cancel fires.
  ASSERT_TRUE(MakeWma(wma, 900));
  Choose(wma);
  TWmatoWaveForm form;
  QTimer::singleShot(0, &form, [&form] { form.CancelButtonClick(); });
  arl::ImportFromWma(form, hooks);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(prompts.numbers(), std::vector<int>{490});
  EXPECT_EQ(WorkFiles(), 0u);
  EXPECT_EQ(busyLog.back(), false);
}

TEST_F(WmaImport, RefusalsBeforeAnyDecoding) {
  // A file the library cannot read counts as copy-protected.
  const std::string bogus = dir.file("bogus.wma");
  // 4000 identical filler bytes are not a WMA file the library can read.
  arltest::WriteBytes(bogus, std::vector<uint8_t>(4000, 0x42));
  Choose(bogus);
  TWmatoWaveForm form;
  arl::ImportFromWma(form, hooks);
  ASSERT_EQ(prompts.boxes().size(), 1u);
  EXPECT_EQ(prompts.boxes()[0].text, "Warning: Cannot open file. The file has Copy protection");

  // A work folder that cannot hold the decoded file is refused.
  const std::string wma = dir.file("tone.wma");
  ASSERT_TRUE(MakeWma(wma, 1));
  Choose(wma);
  hooks.tempFolder = dir.file("missing-folder");
  arl::ImportFromWma(form, hooks);
  ASSERT_EQ(prompts.boxes().size(), 2u);
  // rfind from position 0 checks that the text starts with this prefix.
  EXPECT_EQ(prompts.boxes()[1].text.rfind("Warning : There is not enough free space", 0), 0u);

  // Cancelling the file choice does nothing; recording blocks the command entirely.
  arl::ImportFromWma(form, hooks);
  hooks.isRecording = [] { return true; };
  arl::ImportFromWma(form, hooks);
  EXPECT_EQ(prompts.boxes().size(), 2u);
  // Three dialogs were shown: bogus, tone and the unanswered one. The recording call opened none.
  EXPECT_EQ(prompts.fileDialogs().size(), 3u);
  EXPECT_TRUE(opened.empty());
}

TEST_F(WmaImport, MissingLibraryOffersTheDownloadPage) {
  arl::SetWmaStreamFolder(dir.file("nowhere"));
  prompts.AnswerBox(arl::PromptAnswer::Yes);
  TWmatoWaveForm form;
  arl::ImportFromWma(form, hooks);
  ASSERT_EQ(prompts.boxes().size(), 1u);
  EXPECT_EQ(prompts.boxes()[0].title, "Codec Not Found");
  EXPECT_EQ(prompts.boxes()[0].icon, arl::PromptIcon::Information);
  ASSERT_EQ(prompts.urls().size(), 1u);
  EXPECT_TRUE(prompts.fileDialogs().empty());
}

TEST(WmaImportEstimate, UsesTheBitrateOrElseTheDuration) {
  // Bytes times 44100 times 32, divided by the bit rate: 16000 × 44100 × 32 / 128000 = 176400. The
  // unsigned long long keeps the expected product from overflowing int.
  EXPECT_EQ(arl::EstimateDecodedWmaBytes(16000, 128000, 0), 16000ull * 44100 * 32 / 128000);
  // Without a bit rate the duration is used, and 1000 gives the same 176400. With neither, the
  // estimate is 0.
  EXPECT_EQ(arl::EstimateDecodedWmaBytes(16000, 0, 1000), 176400u);
  EXPECT_EQ(arl::EstimateDecodedWmaBytes(16000, 0, 0), 0u);
}

}  // namespace
