// Menu captions, the items made for the plug-ins, and where each click goes.
#include <gtest/gtest.h>

#include <map>

#include "EffectMenu.h"

namespace {

// A name matches a row when, ignoring case, it equals the row's key or is a prefix of it, with the
// first such row winning. So Fade gives the fade-in caption and Mi the mix caption, while a longer
// name such as Echo Deluxe matches nothing. Unmatched names get "..." appended unless they already
// contain it.
TEST(EffectMenuCaption, TableRowsAndOwnNames) {
  const struct {
    const char* name;
    const char* caption;
    bool predefined;
  } cases[] = {
      {"EQualize", "E&Qualize...", true},  {"Normalize", "&Normalize...", true},
      {"Amplify", "&Amplify...", true},    {"Reverse", "&Reverse...", true},
      {"FadeIn", "Fade &In...", true},     {"FadeOut", "Fade &Out...", true},
      {"Echo", "&Echo...", true},          {"Chorus", "&Chorus...", true},
      {"Flange", "&Flange...", true},      {"Mix", "Mi&x...", true},
      {"fadein", "Fade &In...", true},     {"FADEOUT", "Fade &Out...", true},  // case is ignored
      {"Fade", "Fade &In...", true},       {"Mi", "Mi&x...", true},            // part of a key: first row
      {"Echo Deluxe", "Echo Deluxe...", false},                                // contains a key only
      {"Reverb", "Reverb...", false},      {"Tune...", "Tune...", false},
      {"My... Effect", "My... Effect", false},
  };
  for (const auto& c : cases) {
    const arl::PredefinedEffectCaption got = arl::GetPredefinedEffectMenuItemName(c.name);
    EXPECT_EQ(got.caption, c.caption) << c.name;
    EXPECT_EQ(got.predefined, c.predefined) << c.name;
  }
}

TEST(EffectMenuButtons, HintsAndPopupPoint) {
  const char* hints[] = {"Apply Equalize Effect", "Apply Fade Effect", "Apply Normalize Effect", "Apply Echo Effect",
                         "Mix"};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(std::string(arl::kEffectQuickButtons[i].name), "EffectsButton" + std::to_string(i + 1));
    EXPECT_STREQ(arl::kEffectQuickButtons[i].hint, hints[i]);
  }
  // Window at (100, 50), 600 high outside, 570 inside; button at (340, 36), 25 high.
  const arl::ScreenPoint p = arl::MoreEffectsPopupPoint(100, 50, 600, 570, 340, 36, 25);
  EXPECT_EQ(p.x, 440);
  EXPECT_EQ(p.y, 50 + 30 + 36 + 25);
}

// The two menus as lists of captions; the Effects menu starts with its designed, hidden item.
class FakeMenus : public arl::EffectMenuHost {
 public:
  struct Item {
    std::uintptr_t key;
    std::string caption;
    bool visible;
  };
  // Key 1 is the hidden designed item, so plug-in items start at position 1 of effects; new keys
  // count up from 100.
  std::vector<Item> effects{{1, "SampleEffectMenuItem", false}};
  std::vector<Item> popup;
  std::vector<std::uintptr_t> freed;
  bool popupCleared = false;
  std::uintptr_t next = 100;

  std::uintptr_t AddEffectsMenuItem(const std::string& caption, bool visible) override {
    effects.push_back({next, caption, visible});
    return next++;
  }
  void AddPopupMenuItem(const std::string& caption, bool visible) override { popup.push_back({0, caption, visible}); }
  void FreeEffectsMenuItem(std::uintptr_t key) override { freed.push_back(key); }
  void ClearPopupMenu() override {
    popup.clear();
    popupCleared = true;
  }
  std::vector<arl::EffectMenuEntry> EffectsMenuItems() const override {
    std::vector<arl::EffectMenuEntry> out;
    for (const Item& i : effects) out.push_back({i.key, i.caption});
    return out;
  }
};

class EffectMenuRouting : public ::testing::Test {
 protected:
  // Builds records that carry only a name and wires the callbacks to logs, then creates the menu
  // items. runPluginEffect checks that the busy flag was last set to true when it is called.
  void Build(const std::vector<std::string>& names) {
    for (const std::string& n : names) {
      auto r = std::make_unique<arl::TEffectLibraryInfoStruct>();
      std::snprintf(r->effectName, sizeof r->effectName, "%s", n.c_str());
      list_.Append(std::move(r));
    }
    menus_.setAppBusy = [this](bool busy) { busyLog_.push_back(busy); };
    menus_.runPluginEffect = [this](arl::TEffectLibraryInfoStruct& r) {
      EXPECT_FALSE(busyLog_.empty() || !busyLog_.back()) << "the program is busy while an effect runs";
      ran_.push_back(r.index);
    };
    menus_.runCleanUp = [this](int kind) { cleanUps_.push_back(kind); };
    menus_.AddEffectMenuItems();
  }

  arl::TEffectLibraryList list_;
  FakeMenus host_;
  arl::TEffectMenus menus_{list_, host_};
  std::vector<bool> busyLog_;
  std::vector<int32_t> ran_;
  std::vector<int> cleanUps_;
};

TEST_F(EffectMenuRouting, ItemsFollowTheListAndRecordCleanerIsHidden) {
  // Record Cleaner is added hidden to both menus yet still gets a key; each record's menuKey
  // matches its Effects-menu item, keys 100 to 102.
  Build({"Amplify", "Record Cleaner", "Reverb"});
  ASSERT_EQ(host_.effects.size(), 4u);
  ASSERT_EQ(host_.popup.size(), 3u);
  const char* captions[] = {"&Amplify...", "Record Cleaner...", "Reverb..."};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(host_.effects[i + 1].caption, captions[i]);
    EXPECT_EQ(host_.popup[i].caption, captions[i]);
    EXPECT_EQ(host_.effects[i + 1].visible, i != 1);
    EXPECT_EQ(host_.popup[i].visible, i != 1);
    EXPECT_EQ(list_.At(i)->menuKey, host_.effects[i + 1].key);
  }
  EXPECT_EQ(menus_.PluginMenuItems(), (std::vector<std::uintptr_t>{100, 101, 102}));

  // Freeing releases the three plug-in keys only, never the designed item's key 1, and clears the
  // pop-up.
  menus_.FreeEffectMenuItems();
  EXPECT_EQ(host_.freed, (std::vector<std::uintptr_t>{100, 101, 102}));
  EXPECT_TRUE(host_.popupCleared);
  EXPECT_TRUE(menus_.PluginMenuItems().empty());
}

TEST_F(EffectMenuRouting, MenuPopupAndQuickButtonsReachTheirPlugin) {
  Build({"Echo", "FadeOut", "FadeIn", "Mix", "EQualize", "Normalize", "Echo"});
  // At(2) is FadeIn, whose index is 3; the busy flag is set before the run and cleared after it.
  menus_.SampleEffectMenuItemClick(list_.At(2)->menuKey);
  EXPECT_EQ(ran_, (std::vector<int32_t>{3}));
  EXPECT_EQ(busyLog_, (std::vector<bool>{true, false}));

  // Pop-up: the first Effects-menu item with exactly the same caption (two "&Echo..." items).
  ran_.clear();
  // popup[6] holds the second Echo's caption, yet the click goes to the first Effects item with
  // that caption, index 1.
  menus_.SampleEffectsPopupMenuItemClick(host_.popup[6].caption);
  menus_.SampleEffectsPopupMenuItemClick("&echo...");  // case matters: nothing
  EXPECT_EQ(ran_, (std::vector<int32_t>{1}));

  ran_.clear();
  // Buttons are matched by the word in their hint: Fade is a prefix of both FadeOut and FadeIn,
  // and FadeOut comes first in menu order, giving 2.
  for (int b = 1; b <= 5; ++b) menus_.EffectsButtonClick(b);
  // Qualize → EQualize; Fade → the first fade in menu order (FadeOut); Normalize; Echo; Mi&x.
  EXPECT_EQ(ran_, (std::vector<int32_t>{5, 2, 6, 1, 4}));

  ran_.clear();
  // Keys that belong to no plug-in item run nothing.
  menus_.CommonMenuClick(9999);  // unknown key
  menus_.CommonMenuClick(0);
  EXPECT_TRUE(ran_.empty());
}

TEST_F(EffectMenuRouting, QuickButtonsWithoutMatchDoNothing) {
  Build({"Reverb"});
  // Button numbers 0 and 6 are out of range, and 1 to 5 match no loaded effect, so there is
  // neither a run nor a busy change.
  for (int b = 0; b <= 6; ++b) menus_.EffectsButtonClick(b);
  EXPECT_TRUE(ran_.empty());
  EXPECT_TRUE(busyLog_.empty());
}

TEST_F(EffectMenuRouting, CleanUpToolsGoToTheirOwnFlows) {
  Build({"Center Channel Removal", "Note Scrubber", "Mono to Stereo", "mono to stereo"});
  // The first three names go to clean-up flows with kinds 16, 256 and 4096 instead of a plug-in
  // run. The lower-case "mono to stereo" is not recognised and runs as plug-in 4.
  for (std::size_t i = 0; i < 4; ++i) menus_.SampleEffectMenuItemClick(list_.At(i)->menuKey);
  EXPECT_EQ(cleanUps_, (std::vector<int>{16, 256, 4096}));
  EXPECT_EQ(ran_, (std::vector<int32_t>{4}));  // the name test is case-sensitive
}

}  // namespace
