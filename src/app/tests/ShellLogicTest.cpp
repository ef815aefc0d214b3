// Widget-free parts of the shell: the parameter block, the control-state table, the status-bar
// texts, the long path form and the colour names.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "ControlStates.h"
#include "LongPath.h"
#include "ParamBlock.h"
#include "StatusBarText.h"
#include "TestSupport.h"
#include "ColorScheme.h"

namespace {

// BuildParamBlock lays parameters out in 256-byte slots, parameter i starting at byte i * 256, and
// puts the count in the four bytes after 256 slots, so the block is 65536 + 4 = 65540 bytes long.
// The 300-character third parameter checks truncation.
TEST(ParamBlock, LayoutOfABuiltBlock) {
  const auto block = arl::BuildParamBlock({"/Burn", "a.wav", std::string(300, 'x')});
  ASSERT_EQ(block->size(), 65540u);
  EXPECT_EQ(arl::RawParamCount(*block), 3u);
  // The count word is little-endian: 3 lands in byte 65536 and the next byte stays 0.
  EXPECT_EQ((*block)[65536], 3);
  EXPECT_EQ((*block)[65537], 0);
  // Reading the slot as a C string works because each kept parameter is followed by a zero byte
  // inside its own slot.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block->data())), "/Burn");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block->data() + 256)), "a.wav");
  EXPECT_EQ((*block)[512 + 254], 'x');
  EXPECT_EQ((*block)[512 + 255], 0);  // 255 characters kept, then the terminator
  // Slot 3 begins at byte 768 and, with only three parameters, is left zero.
  EXPECT_EQ((*block)[768], 0);
  // ReadParamBlock returns the truncated form, so a parameter longer than 255 characters does not
  // survive the round trip unchanged.
  const auto read = arl::ReadParamBlock(*block);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[2], std::string(255, 'x'));
}

// The count is capped at 255, so slots 0 through 254 are filled in order and the parameters from
// p255 on are dropped.
TEST(ParamBlock, MoreThan255ParametersTravelAs255) {
  std::vector<std::string> many;
  for (int i = 0; i < 300; ++i) many.push_back("p" + std::to_string(i));
  const auto block = arl::BuildParamBlock(many);
  EXPECT_EQ(arl::RawParamCount(*block), 255u);
  const auto read = arl::ReadParamBlock(*block);
  ASSERT_EQ(read.size(), 255u);
  EXPECT_EQ(read.back(), "p254");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block->data() + 255 * 256)), "");  // slot 255 stays empty
}

// ReadParamBlock must not rely on the block being well formed. An oversized count is limited to
// 255, and each slot is read for at most 255 characters even when no terminator is found.
TEST(ParamBlock, ALyingBlockIsReadWithinItsSlots) {
  arl::ParamBlock block;
  block.fill('A');  // no terminator anywhere, count word 0x41414141
  const auto read = arl::ReadParamBlock(block);
  ASSERT_EQ(read.size(), 255u);
  for (const std::string& slot : read) EXPECT_EQ(slot, std::string(255, 'A'));
  block.fill(0);
  // Only the first count byte is set, which makes a count of 2 with every other byte zero.
  block[65536] = 2;
  std::memcpy(block.data(), "one", 3);
  // This fills all 256 bytes of slot 1 with no terminator, and the read still stops after 255.
  std::memset(block.data() + 256, 'B', 256);
  const auto two = arl::ReadParamBlock(block);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0], "one");
  EXPECT_EQ(two[1], std::string(255, 'B'));
}

// A target that knows which items each menu holds and records enabled and visible states.
class FakeTarget : public arl::ControlStateTarget {
 public:
  // SetMenuItemsEnabled can only reach the items listed here. A menu name missing from this map
  // gets an empty list through operator[], so that call changes nothing.
  std::map<std::string, std::vector<std::string>> menus = {
      {"EditMenu", {"EditUndoMenu", "EditRedoMenu", "EditSelectAllMenu", "EditSelectNoneMenu", "EditCutMenu",
                    "EditCopyMenu", "EditPasteMenu", "EditClearMenu", "EditCropMenu", "EditCutSelectionToFileMenu",
                    "EditCopySelectionToFileMenu", "EditMuteMenu", "EditTrimSilenceMenu", "EditInsertSilenceMenu",
                    "EditChangeFormatMenu"}},
      {"ViewMenu", {"ViewZoomInMenu", "ViewZoomOutMenu", "ViewZoomToSelectionMenu", "ViewZoomToExtantsMenu",
                    "ViewFillScreenMenu", "ViewMinimumSizeMenu", "ViewPositionDisplayMenu", "ViewSetColorsMenu"}},
      {"EffectsMenu", {"Effect1", "Effect2"}},
      {"EffectsPopupMenu", {"Popup1"}},
      {"ToolsMenu", {"ToolsTessalyMenu", "RecordCleanerMenu", "VocalReducerMenu"}},
  };
  // Holds the last enabled state set for each item. An item that was never set counts as enabled
  // through On.
  std::map<std::string, bool> enabled;
  // Holds the items currently made invisible. Making an item visible again removes it from the
  // set.
  std::set<std::string> hidden;
  // Counts every call to the three setters, so a test can prove that a state code applied nothing
  // at all.
  int calls = 0;

  void SetItemEnabled(const std::string& name, bool on) override {
    ++calls;
    enabled[name] = on;
  }
  void SetItemVisible(const std::string& name, bool visible) override {
    ++calls;
    if (visible) hidden.erase(name);
    else hidden.insert(name);
  }
  // A menu-wide switch overwrites each listed item, so a later per-item call can still override
  // one of them.
  void SetMenuItemsEnabled(const std::string& menu, bool on) override {
    ++calls;
    for (const std::string& item : menus[menu]) enabled[item] = on;
  }
  // Unknown items start enabled.
  bool On(const std::string& name) const {
    const auto it = enabled.find(name);
    return it == enabled.end() || it->second;
  }
};

// A labelled sequence of state codes applied in order, plus the expected enabled state of the
// named items only. Items not named are not checked.
struct StateCase {
  const char* what;
  std::vector<int> states;
  std::map<std::string, bool> expected;
};

// The sequences show that later states build on earlier ones. Selection state 10 keeps its edit
// items through state 3, but state 1 turns them off again. States 10 and 11 decide the selection
// items by whichever of them comes last.
TEST(ControlStates, StatesAppliedInSequence) {
  const std::vector<StateCase> cases = {
      {"no file", {1},
       {{"FileNewMenu", true}, {"FileOpenMenu", true}, {"FileSaveMenu", false}, {"FileRevertMenu", false},
        {"EditInsertSilenceMenu", true}, {"EditUndoMenu", false}, {"EditPasteMenu", false}, {"Effect1", false},
        {"Popup1", false}, {"RecordCleanerMenu", false}, {"ViewZoomInMenu", false}, {"ViewSetColorsMenu", true},
        {"PlayButton", false}, {"StopButton", false}, {"FastForwardButton", false}}},
      {"new empty file", {2},
       {{"FileSaveMenu", true}, {"FileCloseMenu", true}, {"RecSettingsButton", true}, {"Effect2", true},
        {"ToolsTessalyMenu", true}, {"EditCutMenu", false}, {"FileRevertMenu", false}, {"PlayButton", false}}},
      {"file with audio after no file", {1, 3},
       {{"FileSaveMenu", false}, {"EditUndoMenu", false}, {"EditSelectAllMenu", true}, {"ViewZoomInMenu", true},
        {"PlayButton", true}, {"StopButton", false}, {"EditCutMenu", false}, {"EditPasteMenu", false}}},
      {"playing", {12, 4},
       {{"PlayButton", false}, {"StopButton", true}, {"RewindButton", true}, {"FilePreferencesMenu", false},
        {"FileExportMenu", false}, {"StartStopRecordingButton", false}, {"FileSaveMenu", true}}},
      {"playback stopped", {12, 4, 5},
       {{"PlayButton", true}, {"StopButton", false}, {"FileExportMenu", true}, {"RecSettingsButton", true}}},
      {"recording", {12, 6},
       {{"FileNewMenu", false}, {"FileOpenMenu", false}, {"StopButton", true}, {"FileExportMenu", false},
        {"EditChangeFormatMenu", false}, {"PlayButton", false}}},
      {"recording stopped", {12, 6, 7},
       {{"FileNewMenu", true}, {"FileSaveMenu", true}, {"FileExportMenu", true}, {"StopButton", false},
        {"EditUndoMenu", false}, {"PlayButton", true}}},
      {"selection then none", {10, 11},
       {{"EditCutMenu", false}, {"EditCopyMenu", false}, {"EditCropMenu", false}, {"EditCutSelectionToFileMenu", false},
        {"EditCopySelectionToFileMenu", false}, {"EditClearMenu", false}}},
      {"none then selection", {11, 10},
       {{"EditCutMenu", true}, {"EditCopyMenu", true}, {"EditCropMenu", true}, {"EditCutSelectionToFileMenu", true},
        {"EditCopySelectionToFileMenu", true}, {"EditClearMenu", true}}},
      {"selection survives state 3 but not state 1", {3, 10, 3},
       {{"EditCutMenu", true}, {"EditClearMenu", true}}},
      {"no file clears the selection items", {3, 10, 1},
       {{"EditCutMenu", false}, {"EditClearMenu", false}, {"EditInsertSilenceMenu", true}}},
      {"file opened", {1, 12},
       {{"FileSaveMenu", true}, {"FileCloseMenu", true}, {"BatchExportMenu", true}, {"EditUndoMenu", false},
        {"PlayButton", true}, {"RecSettingsButton", true}}},
  };
  for (const StateCase& c : cases) {
    // A fresh target for each case keeps one case's states from leaking into the next.
    FakeTarget target;
    for (int n : c.states) arl::ApplyControlState(n, target);
    // Because On treats untouched items as enabled, an expected true also passes when the state
    // table never touches that item.
    for (const auto& [name, on] : c.expected) EXPECT_EQ(target.On(name), on) << c.what << ": " << name;
  }
}

// Only state 1 is checked for hiding the pause button. Codes 8, 9, 0 and 13 must make no setter
// call at all.
TEST(ControlStates, StateOneHidesThePauseButtonAndEightAndNineChangeNothing) {
  FakeTarget target;
  arl::ApplyControlState(1, target);
  EXPECT_EQ(target.hidden.count("PauseButton"), 1u);
  const auto before = target.enabled;
  const int callsBefore = target.calls;
  arl::ApplyControlState(8, target);
  arl::ApplyControlState(9, target);
  arl::ApplyControlState(0, target);
  arl::ApplyControlState(13, target);
  EXPECT_EQ(target.calls, callsBefore);
  EXPECT_EQ(target.enabled, before);
}

TEST(StatusBar, TextsOfAFile) {
  // The duration 3723456 ms is 3723 s and 456 ms, which is 62 min 3 s, shown with a three-digit
  // minute field as "062:03:456".
  arl::StatusBarInput in;
  in.path = "/music/sixteen-chars.wav";
  in.durationMs = 3723456;
  in.channels = 1;
  in.bits = 16;
  in.rate = 44100;
  in.zoom = 256;
  const auto t = arl::StatusBarTexts(in);
  // The name is the file name without its folder. "sixteen-chars.wav" has 17 characters, so its
  // first 16 are kept and "...." is appended.
  EXPECT_EQ(t[0], "sixteen-chars.wa....");
  EXPECT_EQ(t[1], "44100 Hz");
  EXPECT_EQ(t[2], "16 Bit");
  EXPECT_EQ(t[3], "Mono");
  EXPECT_EQ(t[4], "1:256");
  EXPECT_EQ(t[5], "062:03:456");
  in.channels = 2;
  EXPECT_EQ(arl::StatusBarTexts(in)[3], "Stereo");
  // With the clear flag set, every text comes back empty whatever the other fields hold.
  in.clear = true;
  for (const std::string& s : arl::StatusBarTexts(in)) EXPECT_EQ(s, "");
}

TEST(StatusBar, SixteenCharactersShownWholeSeventeenCut) {
  struct Case {
    const char* path;
    const char* shown;
  };
  // Backslash folders are stripped too. Length is counted in characters, not bytes: twelve
  // two-byte UTF-8 characters plus ".wav" make 16 characters, so that name is shown whole.
  const Case cases[] = {
      {"C:\\data\\abcdefghijkl.wav", "abcdefghijkl.wav"},       // 16
      {"/data/abcdefghijklm.wav", "abcdefghijklm.wa...."},       // 17
      {"short.wav", "short.wav"},
      {"/x/\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.wav",
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.wav"},  // 16 characters
  };
  for (const Case& c : cases) {
    arl::StatusBarInput in;
    in.path = c.path;
    EXPECT_EQ(arl::StatusBarTexts(in)[0], c.shown) << c.path;
  }
}

TEST(LongPath, CanonicalAbsolutePathOfExistingFiles) {
  arltest::TempDir dir;
  const std::string file = dir.file("take.wav");
  arltest::WriteBytes(file, {1, 2, 3});
  // The "/./" form resolves to the same canonical path, and the result is absolute.
  EXPECT_EQ(arl::LongPathForm(dir.path().string() + "/./take.wav"), arl::LongPathForm(file));
  EXPECT_FALSE(arl::LongPathForm(file).empty());
  EXPECT_EQ(arl::LongPathForm(file).front(), '/');
  // A path that does not exist, or an empty one, yields an empty string rather than a guess.
  EXPECT_EQ(arl::LongPathForm(dir.file("missing.wav")), "");
  EXPECT_EQ(arl::LongPathForm(""), "");
}

TEST(ColorNames, NamesAndHexForms) {
  struct Case {
    uint32_t color;
    const char* name;
  };
  // The low byte holds red, as clRed 0x0000FF and clMaroon 0x000080 show. Values without a named
  // colour use the form "$" plus eight hex digits. Each case must round-trip through both
  // functions.
  const Case cases[] = {
      {0x000000, "clBlack"}, {0x00FF00, "clLime"}, {0x000080, "clMaroon"}, {0x808080, "clGray"},
      {0x0000FF, "clRed"},   {0xFFB56A, "$00FFB56A"}, {0x0080FF, "$000080FF"}, {0x7F7F00, "$007F7F00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(arl::ColorToName(c.color), c.name);
    EXPECT_EQ(arl::NameToColor(c.name), c.color) << c.name;
  }
  // Parsing accepts names in any letter case, plain decimal and "0x" hex.
  EXPECT_EQ(arl::NameToColor("CLWHITE"), 0xFFFFFFu);
  EXPECT_EQ(arl::NameToColor("16777215"), 0xFFFFFFu);
  EXPECT_EQ(arl::NameToColor("0x00ff00"), 0x00FF00u);
  // Each of these inputs yields no value at all, not a fallback colour.
  for (const char* bad : {"xyz", "", "$", "$80000005", "$00GG0000", "clNothing", "-1", "99999999999"})
    EXPECT_FALSE(arl::NameToColor(bad).has_value()) << bad;
}

TEST(ColorNames, DefaultTable) {
  const auto table = arl::DefaultColorSchemeTable();
  // Index 1 of the default table is the waveform entry, and its default colour prints in the "$"
  // hex form.
  EXPECT_EQ(table[1].name, "Waveform");
  EXPECT_EQ(arl::ColorToName(table[1].defaultColor), "$00FFB56A");
  EXPECT_EQ(arl::SchemeColor(table, 9), 0x0000FFu);
  // SchemeColor returns 0 for index 13 and for a negative index.
  EXPECT_EQ(arl::SchemeColor(table, 13), 0u);
  EXPECT_EQ(arl::SchemeColor(table, -1), 0u);
}

}  // namespace
