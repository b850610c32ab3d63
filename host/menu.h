#pragma once
// The application menu as data, and the handler of its two custom items.
#include <string>
#include <vector>

#include "host/host_app.h"

namespace vantrel {

enum class MenuItemKind {
  Custom,
  Separator,
  About,
  Quit,
  CloseWindow,
  Undo,
  Redo,
  Cut,
  Copy,
  Paste,
  SelectAll,
  Minimize,
  Maximize,
  Fullscreen,
};

struct MenuItem {
  MenuItemKind kind;
  std::string id;           // custom items only
  std::string text;         // custom items and About
  std::string accelerator;  // "CmdOrCtrl+Shift+N" form; empty for none
  // Shown beside the item and never bound: the page handles these keys itself (its editors keep
  // their own undo history and clipboard), so the menu only tells the user which keys they are.
  std::string shown_keys = {};
};

struct Submenu {
  std::string text;
  std::vector<MenuItem> items;
};

inline constexpr const char* kHelpScript = "window.__vantrelOpenHelp && window.__vantrelOpenHelp()";

/// The five submenus in order, in the form a Linux desktop expects: the first menu holds About
/// and Quit (Ctrl+Q); hiding windows belongs to the window manager there.
std::vector<Submenu> build_app_menu();

/// Acts on the id of a custom item; other ids do nothing.
void handle_menu_event(HostApp& app, const std::string& id);

/// "CmdOrCtrl+Shift+N" as GTK's accelerator text ("<Primary><Shift>n"); a named key keeps its
/// name ("F1"). Empty for an empty text or one whose key part is empty or a modifier is unknown.
std::string gtk_accelerator(const std::string& accel);

}  // namespace vantrel
