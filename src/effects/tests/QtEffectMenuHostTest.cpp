// The Qt menus filled from plug-in records: captions, hidden items, and triggered items reaching
// the routing, including the pop-up's first-equal-caption rule.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "QtEffectMenuHost.h"
#include "QtTestApp.h"

namespace {

TEST(QtEffectMenuHost, ItemsAndTriggersReachTheirPlugins) {
  arltest::QtApp();
  QMenu effects, popup;
  QAction* designed = effects.addAction(QStringLiteral("SampleEffectMenuItem"));
  designed->setVisible(false);
  QtEffectMenuHost host(&effects, &popup);
  arl::TEffectLibraryList list;
  for (const char* name : {"Echo", "Record Cleaner", "Echo", "mix"}) {
    auto r = std::make_unique<arl::TEffectLibraryInfoStruct>();
    std::snprintf(r->effectName, sizeof r->effectName, "%s", name);
    list.Append(std::move(r));
  }
  arl::TEffectMenus menus(list, host);
  std::vector<int32_t> ran;
  menus.runPluginEffect = [&ran](arl::TEffectLibraryInfoStruct& r) { ran.push_back(r.index); };
  host.onMenuItem = [&menus](std::uintptr_t key) { menus.SampleEffectMenuItemClick(key); };
  host.onPopupItem = [&menus](const std::string& caption) { menus.SampleEffectsPopupMenuItemClick(caption); };
  menus.AddEffectMenuItems();

  ASSERT_EQ(effects.actions().size(), 5);
  ASSERT_EQ(popup.actions().size(), 4);
  EXPECT_EQ(effects.actions()[4]->text(), QStringLiteral("Mi&x..."));
  EXPECT_FALSE(effects.actions()[2]->isVisible());
  EXPECT_FALSE(popup.actions()[1]->isVisible());
  EXPECT_TRUE(popup.actions()[3]->isVisible());

  effects.actions()[3]->trigger();  // the second "&Echo..." item itself
  popup.actions()[2]->trigger();    // its pop-up twin runs the first "&Echo..."
  popup.actions()[3]->trigger();
  menus.EffectsButtonClick(5);
  EXPECT_EQ(ran, (std::vector<int32_t>{3, 1, 4, 4}));

  menus.FreeEffectMenuItems();
  EXPECT_EQ(effects.actions().size(), 1);  // the designed item stays
  EXPECT_TRUE(popup.actions().isEmpty());
}

}  // namespace
