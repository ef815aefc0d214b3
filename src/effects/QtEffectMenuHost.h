// The Effects menu and the More Effects pop-up as Qt menus: items are QActions, keyed by their
// address; a triggered item is handed to the routing callbacks.
#pragma once

#include <QMenu>

#include <functional>

#include "EffectMenu.h"

class QtEffectMenuHost : public arl::EffectMenuHost {
 public:
  QtEffectMenuHost(QMenu* effectsMenu, QMenu* popupMenu) : effects_(effectsMenu), popup_(popupMenu) {}

  // Called with the item's key when an Effects-menu item made here is triggered.
  std::function<void(std::uintptr_t key)> onMenuItem;
  // Called with the item's caption when a pop-up item is triggered.
  std::function<void(const std::string& caption)> onPopupItem;

  std::uintptr_t AddEffectsMenuItem(const std::string& caption, bool visible) override;
  void AddPopupMenuItem(const std::string& caption, bool visible) override;
  void FreeEffectsMenuItem(std::uintptr_t key) override;
  void ClearPopupMenu() override;
  std::vector<arl::EffectMenuEntry> EffectsMenuItems() const override;

  static QAction* ActionOf(std::uintptr_t key) { return reinterpret_cast<QAction*>(key); }
  static std::uintptr_t KeyOf(const QAction* action) { return reinterpret_cast<std::uintptr_t>(action); }

 private:
  QMenu* effects_;
  QMenu* popup_;
};
