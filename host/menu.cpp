#include "host/menu.h"

#include "host/windows.h"

namespace vantrel {

std::vector<Submenu> build_app_menu() {
  using K = MenuItemKind;
  auto item = [](K kind) { return MenuItem{kind, {}, {}, {}}; };
  return {
      {"Vantrel",
       {MenuItem{K::About, {}, "About Vantrel", {}}, item(K::Separator), item(K::Hide), item(K::HideOthers),
        item(K::ShowAll), item(K::Separator), item(K::Quit)}},
      {"File",
       {MenuItem{K::Custom, "new_window", "New Window", "CmdOrCtrl+Shift+N"}, item(K::Separator),
        item(K::CloseWindow)}},
      {"Edit",
       {item(K::Undo), item(K::Redo), item(K::Separator), item(K::Cut), item(K::Copy), item(K::Paste),
        item(K::SelectAll)}},
      {"Window", {item(K::Minimize), item(K::Maximize), item(K::Separator), item(K::Fullscreen)}},
      {"Help", {MenuItem{K::Custom, "help", "Vantrel Documentation", {}}}},
  };
}

void handle_menu_event(HostApp& app, const std::string& id) {
  if (id == "help") {
    for (const std::string& label : app.window_labels()) {
      Result<bool> focused = app.is_focused(label);
      if (!focused.ok() || !focused.value()) continue;
      app.eval_script(label, kHelpScript);
      return;
    }
  } else if (id == "new_window") {
    (void)open_workspace_window(app, std::nullopt);
  }
}

}  // namespace vantrel
