// Preferences and recording-format logic without widgets: a scripted engine, a private settings
// file and every message through the scripted prompt host.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "ErrorMessage.h"
#include "PreferencesLogic.h"
#include "Prompt.h"
#include "RecSettingsLogic.h"
#include "SettingsStore.h"
#include "TempFiles.h"
#include "TestSupport.h"

namespace {

// Two devices of each kind. It records every folder and device selection it is given, and fails
// descriptions only for the listed (input, index) pairs.
class FakeEngine : public arl::SettingsEngine {
 public:
  std::vector<std::string> inputs = {"Microphone", "Monitor of Speakers"};
  std::vector<std::string> outputs = {"Speakers", "Headphones"};
  std::set<std::pair<bool, int>> failingDescriptions;
  int selectResult = 0;
  int preferredInput = 1, preferredOutput = 0;
  std::vector<std::string> tempPaths;
  std::vector<std::pair<bool, int>> selections;

  int SetTempPath(const std::string& folder) override {
    tempPaths.push_back(folder);
    return 0;
  }
  int DeviceCount(bool input) override { return static_cast<int>((input ? inputs : outputs).size()); }
  int DeviceDescription(bool input, int index, std::string& text) override {
    if (failingDescriptions.count({input, index}) != 0) return input ? 154 : 151;
    text = (input ? inputs : outputs)[static_cast<std::size_t>(index)];
    return 0;
  }
  int SelectDevice(bool input, int index) override {
    selections.emplace_back(input, index);
    return selectResult;
  }
  int PreferredDevice(bool input, int& index) override {
    index = input ? preferredInput : preferredOutput;
    return 0;
  }
  bool SupportsInputFormat(int, uint32_t, int, int) override { return true; }
};

class PreferencesTest : public ::testing::Test {
 protected:
  // Each test gets a settings file of its own in a temporary directory.
  void SetUp() override { arl::SetSettingsFile(dir.file("auralith.ini")); }
  void TearDown() override { arl::SetSettingsFile(""); }
  void Store(const std::string& name, const std::string& value) {
    arl::SettingsStore s(arl::kGroupSettings);
    s.WriteString(name, value);
  }
  void StoreInt(const std::string& name, int value) {
    arl::SettingsStore s(arl::kGroupSettings);
    s.WriteInt(name, value);
  }
  // Reads straight from the Settings group; '<missing>' marks a name that was never written.
  std::string Stored(const std::string& name) {
    arl::SettingsStore s(arl::kGroupSettings);
    return s.ReadString(name, "<missing>");
  }
  arltest::TempDir dir;
  arl::ScriptedPrompts prompts;
  FakeEngine engine;
  const std::string system = arl::WithTrailingSeparator(arl::SystemTempFolder());
};

// With an empty store: no messages, the system folder handed to the engine once, and each list's
// default entry selected at position 2 after the two devices.
TEST_F(PreferencesTest, FirstStartUsesTheDefaultsAndListsTheDevices) {
  arl::PreferencesLogic p(engine);
  p.Create();
  EXPECT_TRUE(prompts.boxes().empty());
  EXPECT_EQ(p.tempPathEdit, system);
  EXPECT_EQ(engine.tempPaths, std::vector<std::string>{system});
  EXPECT_TRUE(p.testLevelsCheck);
  ASSERT_EQ(p.inputDevices().size(), 3u);
  EXPECT_EQ(p.inputDevices()[2].index, -1);
  EXPECT_EQ(p.inputDevices()[2].name, "Default Recording Device");
  EXPECT_EQ(p.outputDevices()[2].name, "Default Playback Device");
  EXPECT_EQ(p.inputSelection, 2);
  EXPECT_EQ(p.outputSelection, 2);
  // -1 asks the engine for its preferred device.
  EXPECT_EQ(p.GetInputDeviceIndex(), 1);
  EXPECT_EQ(p.GetOutputDeviceIndex(), 0);
}

TEST_F(PreferencesTest, DeletedTempFolderFallsBackAndIsWrittenBack) {
  // The stored folder does not exist, so Create reports it, falls back to the system folder, and
  // Destroy stores that fallback.
  Store("Temp Path", dir.file("gone"));
  arl::PreferencesLogic p(engine);
  p.Create();
  ASSERT_EQ(prompts.numbers(), std::vector<int>{441});
  EXPECT_EQ(prompts.boxes()[0].text, "Error: Invalid Temporary file location. Auralith will store temp files at '" +
                                         system + "'. To change Temporary file location go to File->Preferences.");
  EXPECT_EQ(prompts.boxes()[0].icon, arl::PromptIcon::Error);
  EXPECT_EQ(p.GetTempFolder(), system);
  p.Destroy();
  EXPECT_EQ(Stored("Temp Path"), system);
}

TEST_F(PreferencesTest, NewTempFolderTakesEffectAtTheNextStartAndIsAnnouncedOnce) {
  std::filesystem::create_directory(dir.file("work"));
  arl::PreferencesLogic p(engine);
  p.Create();
  // The new folder lacks the trailing separator and is stored with it. The engine keeps its single
  // start-up call because the change is only pending.
  p.tempPathEdit = dir.file("work");
  ASSERT_TRUE(p.OkClicked());
  ASSERT_EQ(prompts.numbers(), std::vector<int>{421});
  EXPECT_EQ(prompts.boxes()[0].icon, arl::PromptIcon::Information);
  EXPECT_EQ(p.GetTempFolder(), dir.file("work") + "/");
  EXPECT_EQ(engine.tempPaths.size(), 1u);  // the engine keeps the old folder for this run
  ASSERT_TRUE(p.OkClicked());               // reopened and OK again: no second message
  EXPECT_EQ(prompts.numbers().size(), 1u);
  p.Destroy();
  EXPECT_EQ(Stored("Temp Path"), dir.file("work") + "/");
}

TEST_F(PreferencesTest, OkWithAMissingFolderKeepsTheDialogOpen) {
  arl::PreferencesLogic p(engine);
  p.Create();
  // A missing folder gives message 180 and false. The Default path is already the effective
  // folder, so the following OK adds no message.
  p.tempPathEdit = dir.file("nothing-here");
  EXPECT_FALSE(p.OkClicked());
  EXPECT_EQ(prompts.numbers(), std::vector<int>{180});
  p.DefaultTempPathClicked();
  EXPECT_EQ(p.tempPathEdit, system);
  EXPECT_TRUE(p.OkClicked());
  EXPECT_EQ(prompts.numbers(), std::vector<int>{180});
}

TEST_F(PreferencesTest, VanishedDeviceSelectsTheDefaultAndIsStoredAsDefault) {
  // Input 5 is not among the two inputs, so it falls to the default entry and is written back as
  // -1. Output 1 exists and stays at position 1.
  StoreInt("Last Input Device Selected", 5);
  StoreInt("Last Output Device Selected", 1);
  arl::PreferencesLogic p(engine);
  p.Create();
  EXPECT_EQ(p.inputSelection, 2);
  EXPECT_EQ(p.outputSelection, 1);
  EXPECT_EQ(p.GetOutputDeviceIndex(), 1);
  // The stored input became -1, so the engine's preferred input is returned.
  EXPECT_EQ(p.GetInputDeviceIndex(), engine.preferredInput);
  p.Destroy();
  EXPECT_EQ(Stored("Last Input Device Selected"), "-1");
  EXPECT_EQ(Stored("Last Output Device Selected"), "1");
}

TEST_F(PreferencesTest, OkSelectsTheChosenDevicesAndCancelRestores) {
  arl::PreferencesLogic p(engine);
  p.Create();
  engine.selections.clear();
  // Positions 0 and 1 commit engine indices 0 and 1 and select them in the engine in that order.
  p.inputSelection = 0;
  p.outputSelection = 1;
  p.testLevelsCheck = false;
  ASSERT_TRUE(p.OkClicked());
  EXPECT_EQ(engine.selections, (std::vector<std::pair<bool, int>>{{true, 0}, {false, 1}}));
  EXPECT_FALSE(p.GetAlwaysTestLevels());
  p.inputSelection = 1;
  p.testLevelsCheck = true;
  // None of these reach the committed state. Cancel brings back position 0, the cleared switch and
  // the system folder.
  p.tempPathEdit = "/elsewhere";
  p.CancelClicked();
  EXPECT_EQ(p.inputSelection, 0);
  EXPECT_FALSE(p.testLevelsCheck);
  EXPECT_EQ(p.tempPathEdit, system);
  EXPECT_EQ(p.GetInputDeviceIndex(), 0);
}

TEST_F(PreferencesTest, DeviceProblemsAreReported) {
  // Input 0's description fails and there are no playback devices. Each of the two SelectDevice
  // calls in ListDevices fails with 155 and gives one message, then zero playback devices gives
  // 194.
  engine.failingDescriptions = {{true, 0}};
  engine.outputs.clear();
  engine.selectResult = 155;  // invalid input device index
  arl::PreferencesLogic p(engine);
  p.Create();
  EXPECT_EQ(p.inputDevices()[0].name, "Unknown Device");
  // The engine's selection codes go through the engine table; no playback device gives 194.
  EXPECT_EQ(prompts.numbers(), (std::vector<int>{381, 381, 194}));
  ASSERT_EQ(p.outputDevices().size(), 1u);
  // With no devices, the default entry is the whole list.
  EXPECT_EQ(p.outputSelection, 0);
}

// ---- Recording format -------------------------------------------------------------------

arl::RecSettingsLogic::SupportQuery Only(std::set<std::tuple<uint32_t, int, int>> formats) {
  // Ignores the device and accepts only the listed (rate, bits, channels) triples.
  return [formats](int, uint32_t rate, int bits, int channels) { return formats.count({rate, bits, channels}) != 0; };
}

TEST(RecSettings, OnlyTheSupportedRatesDepthsAndChannelsAreOffered) {
  // Build prefers 44100 Hz, 16 Bit and Stereo, all offered here. Moving to 22050 Hz leaves only
  // Mono, so the remembered channel position 1 falls back to 0.
  arl::RecSettingsLogic r(Only({{22050, 16, 1}, {44100, 16, 1}, {44100, 16, 2}}));
  r.Build(-1);
  EXPECT_EQ(r.rateItems, (std::vector<std::string>{"22050 Hz", "44100 Hz"}));
  EXPECT_EQ(r.bitItems, std::vector<std::string>{"16 Bit"});
  EXPECT_EQ(r.channelItems, (std::vector<std::string>{"Mono", "Stereo"}));
  EXPECT_EQ(r.chosen(), (arl::RecordingFormat{44100, 16, 2}));
  // From 44100 Hz Stereo to a rate that offers only mono.
  r.rateIndex = 0;
  r.RateChanged();
  EXPECT_EQ(r.channelItems, std::vector<std::string>{"Mono"});
  EXPECT_EQ(r.channelIndex, 0);
  r.OkClicked();
  EXPECT_EQ(r.chosen(), (arl::RecordingFormat{22050, 16, 1}));
}

TEST(RecSettings, NothingSupportedLeavesEmptyBoxesAndTheFallbackFormat) {
  // With nothing supported, every box is empty and OkClicked falls back to 44100 Hz, 16 bits,
  // stereo.
  arl::RecSettingsLogic r(Only({}));
  r.Build(-1);
  EXPECT_TRUE(r.rateItems.empty());
  EXPECT_TRUE(r.bitItems.empty());
  EXPECT_TRUE(r.channelItems.empty());
  r.OkClicked();
  EXPECT_EQ(r.chosen(), (arl::RecordingFormat{44100, 16, 2}));
}

TEST(RecSettings, ThePreferredRateOffersItsOwnDepthsNotThoseOfTheFirstRate) {
  // The first rate has only 8-bit mono; 44100 Hz has only 16-bit stereo.
  arl::RecSettingsLogic r(Only({{8000, 8, 1}, {44100, 16, 2}}));
  // The first RateChanged fills 8000 Hz's 8-bit mono. Switching to 44100 Hz refills the dependent
  // lists, so only 16 Bit and Stereo remain.
  r.Build(3);
  EXPECT_EQ(r.rateItems[static_cast<std::size_t>(r.rateIndex)], "44100 Hz");
  EXPECT_EQ(r.bitItems, std::vector<std::string>{"16 Bit"});
  EXPECT_EQ(r.channelItems, std::vector<std::string>{"Stereo"});
  EXPECT_EQ(r.chosen(), (arl::RecordingFormat{44100, 16, 2}));
  EXPECT_EQ(r.supported().size(), 2u);
}

TEST(RecSettings, DepthChangeRefillsTheChannelsAndCancelKeepsTheChoice) {
  // The only rate is 48000 Hz. Build picks 16 Bit and Stereo; going back to 8 Bit leaves only
  // Mono, and chosen() changes only at OkClicked.
  arl::RecSettingsLogic r(Only({{48000, 8, 1}, {48000, 16, 1}, {48000, 16, 2}}));
  r.Build(-1);
  EXPECT_EQ(r.chosen(), (arl::RecordingFormat{48000, 16, 2}));
  r.bitIndex = 0;  // 8 Bit
  r.BitsChanged();
  EXPECT_EQ(r.channelItems, std::vector<std::string>{"Mono"});
  // Cancel: nothing is taken from the boxes.
  EXPECT_EQ(r.chosen(), (arl::RecordingFormat{48000, 16, 2}));
  r.OkClicked();
  EXPECT_EQ(r.chosen(), (arl::RecordingFormat{48000, 8, 1}));
}

}  // namespace
