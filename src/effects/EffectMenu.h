// The Effects menu and the More Effects pop-up built from the loaded plug-ins, and the routing of
// clicks on their items and on the five quick buttons. The menus themselves are reached through
// EffectMenuHost, so this logic carries no widgets.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "EffectLibrary.h"

namespace arl {

struct PredefinedEffectCaption {
  std::string caption;
  bool predefined = false;  // true when a row of the caption table gave the caption
};

// The menu caption of an effect: the first table row whose key contains the (upper-cased) name,
// otherwise the name itself with "..." appended unless it already contains "...".
PredefinedEffectCaption GetPredefinedEffectMenuItemName(const std::string& effectName);

// Engine kinds of the clean-up tools that the Effects menu routes to their own flows.
inline constexpr int kCleanUpCenterChannelRemoval = 16;
inline constexpr int kCleanUpNoteScrubber = 256;
inline constexpr int kCleanUpMonoToStereo = 4096;

// The quick buttons: object name, hint, and the texts an Effects-menu caption is searched for.
struct EffectQuickButton {
  const char* name;
  const char* hint;
  std::array<const char*, 2> searchTexts;  // second may be nullptr
};
extern const std::array<EffectQuickButton, 5> kEffectQuickButtons;

// Screen point where the More Effects pop-up opens: just below the button, from the window's
// outer top-left, its outer height and client height, and the button's place in the client area.
struct ScreenPoint {
  int x = 0;
  int y = 0;
};
ScreenPoint MoreEffectsPopupPoint(int windowLeft, int windowTop, int windowHeight, int clientHeight,
                                  int buttonLeft, int buttonTop, int buttonHeight);

struct EffectMenuEntry {
  std::uintptr_t key = 0;
  std::string caption;
};

// The two menus as the editor window holds them.
class EffectMenuHost {
 public:
  virtual ~EffectMenuHost() = default;
  // Appends an item to the Effects menu (after its designed items); returns its non-zero key.
  virtual std::uintptr_t AddEffectsMenuItem(const std::string& caption, bool visible) = 0;
  // Appends an item to the More Effects pop-up.
  virtual void AddPopupMenuItem(const std::string& caption, bool visible) = 0;
  // Frees one item made by AddEffectsMenuItem.
  virtual void FreeEffectsMenuItem(std::uintptr_t key) = 0;
  // Deletes every item of the pop-up.
  virtual void ClearPopupMenu() = 0;
  // Every item of the Effects menu in order, designed items included.
  virtual std::vector<EffectMenuEntry> EffectsMenuItems() const = 0;
};

class TEffectMenus {
 public:
  TEffectMenus(TEffectLibraryList& list, EffectMenuHost& host) : list_(list), host_(host) {}

  // Marks the program busy around a menu command (AppBusy).
  std::function<void(bool)> setAppBusy;
  // Runs the plug-in effect flow with the record.
  std::function<void(TEffectLibraryInfoStruct&)> runPluginEffect;
  // Starts a clean-up tool's own flow by engine kind (16, 256, 4096); unset: nothing happens.
  std::function<void(int kind)> runCleanUp;

  void AddEffectMenuItems();
  void FreeEffectMenuItems();
  const std::vector<std::uintptr_t>& PluginMenuItems() const { return items_; }

  void SampleEffectMenuItemClick(std::uintptr_t key);
  void SampleEffectsPopupMenuItemClick(const std::string& popupCaption);
  // Quick button 1..5.
  void EffectsButtonClick(int button);
  void CommonMenuClick(std::uintptr_t key);

 private:
  TEffectLibraryList& list_;
  EffectMenuHost& host_;
  std::vector<std::uintptr_t> items_;
};

}  // namespace arl
