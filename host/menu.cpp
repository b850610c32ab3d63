/*
 * Describes the application menu as data, acts on its custom items and turns accelerators into
 * GTK's notation. The ids "new_window" and "help" tie the parts together: build_app_menu writes
 * them and handle_menu_event compares against them, so both must change together.
 */
#include "host/menu.h"

#include "host/windows.h"

namespace vantrel {

std::vector<Submenu> build_app_menu() {
  using K = MenuItemKind;
  auto item = [](K kind) { return MenuItem{kind, {}, {}, {}}; };
  // The keys go into the fifth field and the accelerator stays empty, which keeps them display
  // text only.
  auto edit = [](K kind, const char* keys) { return MenuItem{kind, {}, {}, {}, keys}; };
  return {
      {"Vantrel", {MenuItem{K::About, {}, "About Vantrel", {}}, item(K::Separator), MenuItem{K::Quit, {}, {}, "CmdOrCtrl+Q"}}},
      {"File",
       {MenuItem{K::Custom, "new_window", "New Window", "CmdOrCtrl+Shift+N"}, item(K::Separator),
        item(K::CloseWindow)}},
      {"Edit",
       {edit(K::Undo, "CmdOrCtrl+Z"), edit(K::Redo, "CmdOrCtrl+Shift+Z"), item(K::Separator), edit(K::Cut, "CmdOrCtrl+X"),
        edit(K::Copy, "CmdOrCtrl+C"), edit(K::Paste, "CmdOrCtrl+V"), edit(K::SelectAll, "CmdOrCtrl+A")}},
      {"Window", {item(K::Minimize), item(K::Maximize), item(K::Separator), item(K::Fullscreen)}},
      {"Help", {MenuItem{K::Custom, "help", "Vantrel Documentation", "F1"}}},
  };
}

void handle_menu_event(HostApp& app, const std::string& id) {
  if (id == "help") {
    for (const std::string& label : app.window_labels()) {
      // A failed focus query counts as not focused. The first focused window gets the script; with
      // none focused, help does nothing.
      Result<bool> focused = app.is_focused(label);
      if (!focused.ok() || !focused.value()) continue;
      app.eval_script(label, kHelpScript);
      return;
    }
  } else if (id == "new_window") {
    (void)open_workspace_window(app, std::nullopt);
  }
}

std::string gtk_accelerator(const std::string& accel) {
  // Starting with one empty part keeps back() valid for empty text. "Ctrl++" splits into "Ctrl"
  // and "+", while "Ctrl+" leaves an empty key and is refused below.
  std::vector<std::string> parts(1);
  for (char c : accel) {
    // A "+" right after another one (or first) is the key itself, as in "Ctrl++".
    if (c == '+' && !parts.back().empty()) parts.emplace_back();
    else parts.back().push_back(c);
  }
  std::string key = parts.back();
  if (key.empty()) return {};
  std::string out;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string& m = parts[i];
    if (m == "CmdOrCtrl" || m == "CommandOrControl" || m == "Ctrl" || m == "Control") out += "<Primary>";
    else if (m == "Shift") out += "<Shift>";
    else if (m == "Alt") out += "<Alt>";
    else return {};
  }
  // GTK names keys by their keysym: letters in lower case, other keys by name ("F1", "plus").
  if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') key[0] = static_cast<char>(key[0] - 'A' + 'a');
  else if (key == "+") key = "plus";
  else if (key == ",") key = "comma";
  // For "Ctrl++" this gives "<Primary>plus".
  return out + key;
}

}  // namespace vantrel
