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
  Hide,
  HideOthers,
  ShowAll,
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
};

struct Submenu {
  std::string text;
  std::vector<MenuItem> items;
};

inline constexpr const char* kHelpScript = "window.__vantrelOpenHelp && window.__vantrelOpenHelp()";

/// The five submenus in order. Edit items carry no accelerators: the page keeps its own keys.
std::vector<Submenu> build_app_menu();

/// Acts on the id of a custom item; other ids do nothing.
void handle_menu_event(HostApp& app, const std::string& id);

}  // namespace vantrel
