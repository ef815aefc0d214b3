// The Burn window's command writing through the CD engine to the disc-image target: the speed
// dialog, the progress dialog and the new image, ripped back track by track.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <thread>

#include "BurnListPanel.h"
#include "CdDrives.h"
#include "CdEngine.h"
#include "EditorWindows.h"
#include "ImageRip.h"
#include "Prompt.h"
#include "Ripping.h"
#include "SettingsStore.h"
#include "TBurnProgressDialog.h"
#include "TOKBottomDlg.h"
#include "TestSupport.h"

namespace {

// 8000 Hz 8-bit mono WAV of `seconds` (converted to CD audio on the way to the disc).
std::string Wav(const arltest::TempDir& dir, const std::string& name, uint32_t seconds) {
  const uint32_t bytes = seconds * 8000;
  std::vector<uint8_t> b = arltest::PcmWaveHeader(8000, 1, 8, bytes);
  // A sawtooth from 108 to 147 with a 40-byte period, so the tracks hold sound rather than
  // silence.
  for (uint32_t i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(128 + (i % 40) - 20));
  arltest::WriteBytes(dir.file(name), b);
  return dir.file(name);
}

TEST(BurnWriteWindow, TheBurnCommandWritesADiscImageThatRipsBack) {
  arltest::TempDir dir, work;
  arltest::PrepareSettings(dir.file("settings.ini"), false);
  std::filesystem::create_directories(dir.file("images"));
  // The image folder and the Disc Image writer send the burn to a cue file in dir's images folder.
  arl::SettingsStore(arl::kGroupConfiguration).WriteString(arl::cd::kImageFolderSetting, dir.file("images"));
  arl::SettingsStore(arl::kGroupBurnSetting).WriteString("Writer", "Disc Image");
  {
    arltest::EditorWindows windows(work.path().string());
    TCDBurnForm& burn = windows.Burn();
    windows.Form().hide();
    burn.show();
    QApplication::processEvents();
    ASSERT_TRUE(burn.AddFile(QString::fromStdString(Wav(dir, "a.wav", 5)), false));
    ASSERT_TRUE(burn.AddFile(QString::fromStdString(Wav(dir, "b.wav", 7)), false));
    arl::ScriptedPrompts prompts;  // every question gets its first button
    bool speedShown = false, progressShown = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      // The speed dialog is confirmed only once; the progress dialog is only noted.
      if (auto* speed = qobject_cast<TOKBottomDlg*>(modal); speed && !speedShown) {
        speedShown = true;
        speed->OKBtn->click();
      }
      if (qobject_cast<TBurnProgressDialog*>(modal)) progressShown = true;
    });
    driver.start(10);
    burn.panel()->BurnCDBitBtn->click();
    // Waits until the writer's result, box 287, is the last box shown.
    ASSERT_TRUE(arltest::Pump([&] { return !prompts.numbers().empty() && prompts.numbers().back() == 287; }, 20000))
        << "shown: " << ::testing::PrintToString(prompts.numbers());
    EXPECT_TRUE(speedShown);
    EXPECT_TRUE(progressShown);
  }
  const std::string cue = dir.file("images") + "/Burned CD 1.cue";
  ASSERT_TRUE(std::filesystem::exists(cue));
  const int drive = arltest::ImageDrive("Burned CD 1.cue");
  ASSERT_GE(drive, 0);
  ASSERT_EQ(ASPIGetNumTracks(drive), 2);
  uint8_t audio = 0;
  int32_t length = 0, start = 0;
  ASSERT_EQ(ASPIGetTrackDetails(drive, 2, &audio, &length, &start), 0);
  // At 75 sectors a second, 7 seconds give 525 sectors, and track 2 starts at 375, straight after
  // the 5-second first track.
  EXPECT_EQ(length, 7 * 75);
  EXPECT_EQ(start, 5 * 75);
  arl::SetSettingsFile("");
}

}  // namespace
