#pragma once
// The application menu over GTK: the menu bar every window shows, its actions and their keys.
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "config/app_config.h"
#include "host/host_app.h"
#include "host/menu.h"
#include "shell/windows.h"

namespace vantrel::shell {

/// What the menu's actions act on; it must outlive the application.
struct MenuTarget {
  HostApp& host;  // custom items
  Windows& windows;  // the focused window, or all of them
  const config::AppConfig& cfg;  // the About box
};

/// The action an item runs ("app.<name>") and the text it shows; predefined items have texts of
/// their own. A separator has neither.
struct MenuEntry {
  std::string action;
  std::string text;
};
MenuEntry menu_entry(const MenuItem& item);

/// The actions of the predefined items, which act on the focused window or on all of them.
std::vector<std::string> predefined_menu_actions();

/// Adds the actions and keys of the application menu to `app` and returns the menu bar's model,
/// which the caller keeps for every window's menu bar.
GMenuModel* build_menu_bar(GtkApplication* app, MenuTarget& target);

}  // namespace vantrel::shell
