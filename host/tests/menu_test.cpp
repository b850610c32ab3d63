/*
 * Checks how menu shortcuts are turned into the form GTK reads, first with a table of single
 * strings and then on the menu the application builds. The second test finds its items by kind and
 * by id, so their place in the menu does not matter.
 */
#include "host/menu.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vantrel {
namespace {

struct AccelCase {
  const char* given;
  const char* gtk;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AccelCase; a failing case then shows its shortcut text.
void PrintTo(const AccelCase& c, std::ostream* os) { *os << '"' << c.given << '"'; }

class GtkAccelerator : public ::testing::TestWithParam<AccelCase> {};

TEST_P(GtkAccelerator, ReadsTheMenuForm) { EXPECT_EQ(gtk_accelerator(GetParam().given), GetParam().gtk); }

INSTANTIATE_TEST_SUITE_P(Cases, GtkAccelerator,
                         ::testing::Values(AccelCase{"CmdOrCtrl+Shift+N", "<Primary><Shift>n"},
                                           AccelCase{"CmdOrCtrl+Q", "<Primary>q"},
                                           AccelCase{"Ctrl+Alt+K", "<Primary><Alt>k"},
                                           // Named keys keep their case: GTK knows "F1", not "f1".
                                           AccelCase{"F1", "F1"}, AccelCase{"Shift+F10", "<Shift>F10"},
                                           AccelCase{"Ctrl++", "<Primary>plus"}, AccelCase{"Ctrl+,", "<Primary>comma"},
                                           AccelCase{"", ""}, AccelCase{"Ctrl+", ""}, AccelCase{"Hyper+K", ""}));

TEST(AppMenu, QuitAndHelpHaveTheirDesktopKeys) {
  auto menu = build_app_menu();
  std::string quit, help;
  for (const Submenu& sub : menu)
    for (const MenuItem& item : sub.items) {
      // A missing item leaves its string empty, which fails the comparison below.
      if (item.kind == MenuItemKind::Quit) quit = gtk_accelerator(item.accelerator);
      if (item.id == "help") help = gtk_accelerator(item.accelerator);
    }
  EXPECT_EQ(quit, "<Primary>q");
  EXPECT_EQ(help, "F1");
}

}  // namespace
}  // namespace vantrel
