#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "host/menu.h"
#include "shell/menu.h"

namespace vantrel {
namespace {

// A key text GTK cannot read leaves its item without a key, silently: check each with GTK itself.
TEST(AppMenuKeys, GtkReadsEveryKeyOfTheMenu) {
  int seen = 0;
  for (const Submenu& sub : build_app_menu()) {
    for (const MenuItem& item : sub.items) {
      for (const std::string& keys : {item.accelerator, item.shown_keys}) {
        if (keys.empty()) continue;
        guint key = 0;
        GdkModifierType mods{};
        gtk_accelerator_parse(gtk_accelerator(keys).c_str(), &key, &mods);
        EXPECT_NE(key, 0u) << keys;
        ++seen;
      }
    }
  }
  EXPECT_GE(seen, 8);
}

// An item whose action has no handler does nothing when chosen, silently.
TEST(AppMenuActions, EveryItemRunsAnActionThatExists) {
  const auto predefined = shell::predefined_menu_actions();
  std::set<std::string> used;
  for (const Submenu& sub : build_app_menu()) {
    for (const MenuItem& item : sub.items) {
      shell::MenuEntry entry = shell::menu_entry(item);
      if (item.kind == MenuItemKind::Separator) {
        EXPECT_TRUE(entry.action.empty());
        continue;
      }
      SCOPED_TRACE(entry.action);
      EXPECT_FALSE(entry.text.empty());
      if (item.kind == MenuItemKind::Custom) {
        EXPECT_EQ(entry.action, "app.custom-" + item.id);
      } else {
        EXPECT_NE(std::find(predefined.begin(), predefined.end(), entry.action), predefined.end());
      }
      EXPECT_TRUE(used.insert(entry.action).second) << "two items share one action";
    }
  }
  EXPECT_GE(used.size(), predefined.size());
}

}  // namespace
}  // namespace vantrel
