#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include "host/menu.h"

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

}  // namespace
}  // namespace vantrel
