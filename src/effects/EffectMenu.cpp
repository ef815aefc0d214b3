/*
 * Puts the loaded plug-ins on the Effects menu and the More Effects pop-up through EffectMenuHost,
 * and routes clicks back to their records. AddEffectMenuItems stores the key the host returns on
 * each record and in items_, so FindByMenuKey can resolve a click later; FreeEffectMenuItems
 * releases those keys and empties the pop-up. Pop-up clicks and quick buttons find an Effects-menu
 * item by caption and go through SampleEffectMenuItemClick, which brackets CommonMenuClick with
 * setAppBusy. CommonMenuClick sends three clean-up tools to runCleanUp and every other record to
 * runPluginEffect.
 */
#include "EffectMenu.h"

#include <algorithm>
#include <cctype>

namespace arl {

namespace {

struct CaptionRow {
  const char* key;
  const char* caption;
};
constexpr CaptionRow kCaptionRows[] = {
    {"EQualize", "E&Qualize..."}, {"Normalize", "&Normalize..."}, {"Amplify", "&Amplify..."},
    {"Reverse", "&Reverse..."},   {"FadeIn", "Fade &In..."},      {"FadeOut", "Fade &Out..."},
    {"Echo", "&Echo..."},         {"Chorus", "&Chorus..."},       {"Flange", "&Flange..."},
    {"Mix", "Mi&x..."},
};

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
  return s;
}

bool Contains(const std::string& text, const char* part) {
  return part != nullptr && text.find(part) != std::string::npos;
}

}  // namespace

// Search texts are matched against captions as shown, ampersands included: "Qualize" finds
// "E&Qualize..." because the '&' splits "Equalize", and the Mix button tries "Mix" and then
// "Mi&x".
const std::array<EffectQuickButton, 5> kEffectQuickButtons = {{
    {"EffectsButton1", "Apply Equalize Effect", {"Qualize", nullptr}},
    {"EffectsButton2", "Apply Fade Effect", {"Fade", nullptr}},
    {"EffectsButton3", "Apply Normalize Effect", {"Normalize", nullptr}},
    {"EffectsButton4", "Apply Echo Effect", {"Echo", nullptr}},
    {"EffectsButton5", "Mix", {"Mix", "Mi&x"}},
}};

// Row order decides ties: "Fade" becomes "FADE", which is found in "FADEIN" first, giving "Fade
// &In...". An empty name is found in the first key and gets "E&Qualize...".
PredefinedEffectCaption GetPredefinedEffectMenuItemName(const std::string& effectName) {
  const std::string name = Upper(effectName);
  for (const auto& row : kCaptionRows) {
    // The name is searched for within the key.
    if (Upper(row.key).find(name) != std::string::npos) return {row.caption, true};
  }
  if (Contains(effectName, "...")) return {effectName, false};
  return {effectName + "...", false};
}

ScreenPoint MoreEffectsPopupPoint(int windowLeft, int windowTop, int windowHeight, int clientHeight,
                                  int buttonLeft, int buttonTop, int buttonHeight) {
  // y adds the non-client height (outer minus client) to the window top, then the button's top and
  // height. Example: top 100, outer height 600, client 570, button top 10, height 20 gives 100 +
  // 30 + 10 + 20 = 160.
  return {buttonLeft + windowLeft, windowTop + windowHeight - clientHeight + buttonTop + buttonHeight};
}

void TEffectMenus::AddEffectMenuItems() {
  for (std::size_t i = 0; i < list_.Count(); ++i) {
    TEffectLibraryInfoStruct* record = list_.At(i);
    const std::string caption = GetPredefinedEffectMenuItemName(record->effectName).caption;
    // The Record Cleaner is reached through the Tools menu only.
    const bool visible = !Contains(caption, "Record Cleaner");
    // A hidden item still gets a key and a record link, so it can still be run by key.
    const std::uintptr_t key = host_.AddEffectsMenuItem(caption, visible);
    host_.AddPopupMenuItem(caption, visible);
    record->menuKey = key;
    items_.push_back(key);
  }
}

void TEffectMenus::FreeEffectMenuItems() {
  for (std::uintptr_t key : items_) host_.FreeEffectsMenuItem(key);
  host_.ClearPopupMenu();
  items_.clear();
}

void TEffectMenus::SampleEffectMenuItemClick(std::uintptr_t key) {
  if (setAppBusy) setAppBusy(true);
  CommonMenuClick(key);
  if (setAppBusy) setAppBusy(false);
}

void TEffectMenus::SampleEffectsPopupMenuItemClick(const std::string& popupCaption) {
  // Exact caption comparison over every item, designed ones too; the first equal caption wins and
  // no match does nothing.
  for (const EffectMenuEntry& e : host_.EffectsMenuItems()) {
    if (e.caption == popupCaption) {
      SampleEffectMenuItemClick(e.key);
      return;
    }
  }
}

void TEffectMenus::EffectsButtonClick(int button) {
  // Buttons are numbered from 1; any other number is ignored.
  if (button < 1 || button > static_cast<int>(kEffectQuickButtons.size())) return;
  const EffectQuickButton& b = kEffectQuickButtons[static_cast<std::size_t>(button - 1)];
  for (const EffectMenuEntry& e : host_.EffectsMenuItems()) {
    // Contains returns false for a null second text, so one-text buttons test only the first.
    if (Contains(e.caption, b.searchTexts[0]) || Contains(e.caption, b.searchTexts[1])) {
      SampleEffectMenuItemClick(e.key);
      return;
    }
  }
}

void TEffectMenus::CommonMenuClick(std::uintptr_t key) {
  TEffectLibraryInfoStruct* record = key != 0 ? list_.FindByMenuKey(key) : nullptr;
  if (record == nullptr) return;
  const std::string name = record->effectName;
  int cleanUp = 0;
  // Case-sensitive substring tests in this order; the first hit picks the clean-up kind, and such
  // records never reach runPluginEffect.
  if (Contains(name, "Center Channel Removal")) {
    cleanUp = kCleanUpCenterChannelRemoval;
  } else if (Contains(name, "Note Scrubber")) {
    cleanUp = kCleanUpNoteScrubber;
  } else if (Contains(name, "Mono to Stereo")) {
    cleanUp = kCleanUpMonoToStereo;
  }
  if (cleanUp != 0) {
    if (runCleanUp) runCleanUp(cleanUp);
    return;
  }
  if (runPluginEffect) runPluginEffect(*record);
}

}  // namespace arl
