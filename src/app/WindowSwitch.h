// The three window-switch buttons every top-level window carries at the top (Rip, Edit, Burn),
// and the Window menu's three radio items.
#pragma once

#include <QString>

class QAction;
class QMenu;
class QWidget;
class TARL32RectBtnEx;

namespace arl {

enum class TopWindow { Rip, Edit, Burn };

struct WindowSwitchButtons {
  TARL32RectBtnEx* rip = nullptr;
  TARL32RectBtnEx* edit = nullptr;
  TARL32RectBtnEx* burn = nullptr;
};

// Creates the buttons at 254, 4 / 322, 4 / 390, 4 (68 × 25) on `parent`, named as given; the
// button of `self` is down and cannot change state.
WindowSwitchButtons CreateWindowSwitchButtons(QWidget* parent, TopWindow self, const QString& ripName,
                                              const QString& editName, const QString& burnName);

struct WindowMenuItems {
  QAction* rip = nullptr;
  QAction* edit = nullptr;
  QAction* burn = nullptr;
};

// Adds "&Rip", "&Edit", "&Burn" as one radio group to `menu`, the item of `self` checked.
WindowMenuItems AddWindowMenuItems(QMenu* menu, TopWindow self);

}  // namespace arl
