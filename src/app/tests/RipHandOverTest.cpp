// Rip to the editor through the whole program's windows: the Rip window rips a disc image and the
// editor opens each track as a new document named after its row, with the audio and the tag.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <filesystem>

#include "BurnListPanel.h"
#include "CdDrives.h"
#include <QLabel>
#include <QPushButton>
#include "CdImage.h"
#include "EditorWindows.h"
#include "Prompt.h"
#include "QtTestApp.h"
#include "RipPanel.h"
#include "SettingsStore.h"
#include "ShellTestApp.h"
#include "TestSupport.h"

namespace {

[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::ShellTestApp);

using arltest::WaitUntil;

// Settings in `dir`, its "images" folder as the disc-image drives, CD-Text only (no network), and
// a "work" folder.
void PrepareFolders(const arltest::TempDir& dir) {
  arl::SetSettingsFile(dir.file("settings.ini"));
  std::filesystem::create_directories(dir.file("images"));
  std::filesystem::create_directories(dir.file("work"));
  arl::SettingsStore config(arl::kGroupConfiguration);
  config.WriteString(arl::cd::kImageFolderSetting, dir.file("images"));
  config.WriteString("CD Info Providers", "");
  config.WriteString("CD Info Folder", dir.file("cdinfo"));
}

// The disc's two tracks listed and its CD-Text looked up.
bool ListedAndLookedUp(TCDRipPanel& panel) {
  return WaitUntil([&] { return panel.TrackListView->topLevelItemCount() == 2; }, 3000) &&
         (panel.LookupNow(), WaitUntil([&] { return !panel.LookupRunning(); }, 3000));
}

TEST(RipHandOver, RippedTracksOpenInTheEditorWithTheirNamesAudioAndTags) {
  arltest::TempDir dir;
  PrepareFolders(dir);
  arltest::ImagePlan plan;
  plan.title = "Album";
  plan.performer = "Band";
  plan.tracks = {{true, 90, "First Song", ""}, {true, 60, "Second Song", ""}};
  const auto image = arltest::WriteCdImage(dir.file("images"), "disc", plan);
  arl::ScriptedPrompts prompts;
  {
    arltest::EditorWindows windows(dir.file("work"));
    windows.Form().hide();
    windows.Rip().show();
    TCDRipPanel* panel = windows.Rip().panel();
    ASSERT_TRUE(ListedAndLookedUp(*panel));
    ASSERT_EQ(panel->TrackListView->topLevelItem(1)->text(0), QStringLiteral("Second Song"));
    for (int i = 0; i < 2; ++i) panel->TrackListView->topLevelItem(i)->setCheckState(0, Qt::Checked);
    panel->RipToEditButtonClick();
    // (The editor may report its recording device when shown without a sound server.)
    for (int n : prompts.numbers()) EXPECT_TRUE(n < 195 || (n > 221 && n != 480)) << n;
    EXPECT_FALSE(windows.Rip().isVisible());
    EXPECT_TRUE(windows.Form().isVisible());
    const auto& files = windows.Files()->LoadedFiles();
    ASSERT_EQ(files.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(files[i]->Path, i == 0 ? "First Song" : "Second Song");
      EXPECT_TRUE(arltest::WaveData(files[i]->WorkspaceFile) == image.pcm[i]) << i;
      ASSERT_TRUE(files[i]->Tags.id3v2 != nullptr);
      EXPECT_EQ(files[i]->Tags.id3v2->Title, i == 0 ? "First Song" : "Second Song");
      EXPECT_EQ(files[i]->Tags.id3v2->Album, "Album");
    }
    windows.Files()->WaitForPeakFiles();
  }
  arl::SetSettingsFile("");
}

TEST(RipHandOver, RipToBurnListAddsRippedTracksNamedByTheirRows) {
  arltest::TempDir dir;
  PrepareFolders(dir);
  arltest::ImagePlan plan;
  plan.title = "Album";
  plan.performer = "Band";
  plan.tracks = {{true, 150, "One: Intro", ""}, {true, 75, "Two", ""}};  // two seconds and one
  const auto image = arltest::WriteCdImage(dir.file("images"), "disc", plan);
  arl::ScriptedPrompts prompts;
  {
    arltest::EditorWindows windows(dir.file("work"));
    windows.Form().hide();
    windows.Rip().show();
    TCDRipPanel* panel = windows.Rip().panel();
    ASSERT_TRUE(ListedAndLookedUp(*panel));
    ASSERT_TRUE(panel->RipToBurnButton->isEnabled());
    for (int i = 0; i < 2; ++i) panel->TrackListView->topLevelItem(i)->setCheckState(0, Qt::Checked);
    panel->RipToBurnButtonClick();
    EXPECT_FALSE(windows.Rip().isVisible());
    EXPECT_TRUE(windows.Burn().isVisible());
    // The caption loses the characters a file name cannot hold; ".wav" is added.
    const std::vector<std::string> expected = {dir.file("work") + "/One Intro.wav", dir.file("work") + "/Two.wav"};
    const auto& entries = windows.Burn().panel()->List().Entries();
    ASSERT_EQ(entries.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(entries[i].FilePath, expected[i]);
      EXPECT_TRUE(entries[i].Ripped);
      EXPECT_TRUE(arltest::WaveData(expected[i]) == image.pcm[i]) << i;
    }
    EXPECT_EQ(windows.Burn().panel()->TotalTimeLable->text(), QStringLiteral("00:00:05"));
    // After a burn with "Delete Ripped Files" the ripped files and entries go.
    windows.Rip().DeleteRippedTrackFiles();
    windows.Burn().panel()->RemoveRippedEntries();
    EXPECT_FALSE(std::filesystem::exists(expected[0]));
    EXPECT_TRUE(windows.Burn().panel()->List().Empty());
  }
  arl::SetSettingsFile("");
}

}  // namespace
