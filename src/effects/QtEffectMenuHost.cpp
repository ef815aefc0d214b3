/*
 * Backs the effect menus with two Qt menus. Each Effects-menu item is a QAction whose address,
 * through KeyOf, serves as its key, and triggering it hands that key to onMenuItem. A pop-up item
 * instead hands its caption to onPopupItem. FreeEffectsMenuItem turns the key back into the action
 * and deletes it, so a key holds only until then.
 */
#include "QtEffectMenuHost.h"

#include <QAction>

std::uintptr_t QtEffectMenuHost::AddEffectsMenuItem(const std::string& caption, bool visible) {
  QAction* action = effects_->addAction(QString::fromStdString(caption));
  action->setVisible(visible);
  const std::uintptr_t key = KeyOf(action);
  // With effects_ as the context object, Qt drops this connection when that menu is destroyed.
  QObject::connect(action, &QAction::triggered, effects_, [this, key] {
    if (onMenuItem) onMenuItem(key);
  });
  return key;
}

void QtEffectMenuHost::AddPopupMenuItem(const std::string& caption, bool visible) {
  QAction* action = popup_->addAction(QString::fromStdString(caption));
  action->setVisible(visible);
  // The caption is read when the item is triggered, not when it is added, so the callback gets the
  // action's text at that moment.
  QObject::connect(action, &QAction::triggered, popup_, [this, action] {
    if (onPopupItem) onPopupItem(action->text().toStdString());
  });
}

void QtEffectMenuHost::FreeEffectsMenuItem(std::uintptr_t key) {
  QAction* action = ActionOf(key);
  effects_->removeAction(action);
  delete action;
}

void QtEffectMenuHost::ClearPopupMenu() { popup_->clear(); }

std::vector<arl::EffectMenuEntry> QtEffectMenuHost::EffectsMenuItems() const {
  std::vector<arl::EffectMenuEntry> items;
  for (QAction* a : effects_->actions()) items.push_back({KeyOf(a), a->text().toStdString()});
  return items;
}
