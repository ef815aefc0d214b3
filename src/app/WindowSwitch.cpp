/*
 * Builds the Rip, Edit and Burn switch buttons and the matching Window menu radio items for one
 * top-level window. The entry for the window itself is marked: its button is held down and cannot
 * change state, and its menu item is checked.
 */
#include "WindowSwitch.h"

#include <QActionGroup>
#include <QMenu>

#include "Artwork.h"
#include "widgets/ARL32RectBtnEx.h"

namespace arl {
namespace {

TARL32RectBtnEx* MakeButton(QWidget* parent, const QString& name, const QString& picture, const QString& hint, int left,
                            bool self) {
  auto* button = new TARL32RectBtnEx(parent);
  button->setObjectName(name);
  DressButton(button, picture);
  // The lefts 254, 322 and 390 step by 68, the button width, so the three buttons touch.
  button->setGeometry(left, 4, 68, 25);
  button->SetHint(hint);
  if (self) {
    button->SetDown(true);
    // Locking the state keeps the window's own button down when it is clicked.
    button->SetCanChangeState(false);
  }
  return button;
}

}  // namespace

WindowSwitchButtons CreateWindowSwitchButtons(QWidget* parent, TopWindow self, const QString& ripName,
                                              const QString& editName, const QString& burnName) {
  WindowSwitchButtons b;
  b.rip = MakeButton(parent, ripName, QStringLiteral("rip"), QStringLiteral("Extract audio from CD"), 254,
                     self == TopWindow::Rip);
  b.edit = MakeButton(parent, editName, QStringLiteral("edit"), QStringLiteral("Edit"), 322, self == TopWindow::Edit);
  b.burn = MakeButton(parent, burnName, QStringLiteral("burn"), QStringLiteral("Record CD"), 390,
                      self == TopWindow::Burn);
  return b;
}

WindowMenuItems AddWindowMenuItems(QMenu* menu, TopWindow self) {
  auto* group = new QActionGroup(menu);
  // In an exclusive group, checking one item unchecks the others; the group is parented to the
  // menu, so it goes with it.
  group->setExclusive(true);
  WindowMenuItems items;
  items.rip = menu->addAction(QStringLiteral("&Rip"));
  items.edit = menu->addAction(QStringLiteral("&Edit"));
  items.burn = menu->addAction(QStringLiteral("&Burn"));
  for (QAction* a : {items.rip, items.edit, items.burn}) {
    a->setCheckable(true);
    group->addAction(a);
  }
  (self == TopWindow::Rip ? items.rip : self == TopWindow::Edit ? items.edit : items.burn)->setChecked(true);
  return items;
}

}  // namespace arl
