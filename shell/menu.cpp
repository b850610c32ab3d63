/*
 * Turns the host's menu description into a GMenu model and the GActions behind it. build_menu_bar
 * walks the submenus, asks menu_entry for each item's action and text, and binds the keys. Custom
 * items get actions that pass their id to handle_menu_event, while the rows of kFixed run a local
 * function on the MenuTarget. An item and its action meet only by name, so menu_entry and kFixed
 * have to agree. The actions hold plain pointers to the target and its host.
 */
#include "shell/menu.h"

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "host/menu.h"
#include "shell/about.h"

namespace vantrel::shell {
namespace {

void edit(MenuTarget* t, const char* command) {
  // Without a focused view the command is dropped.
  if (WebKitWebView* v = t->windows.focused_view()) webkit_web_view_execute_editing_command(v, command);
}

// Predefined items act on the focused window. Edit items run the page's editing commands;
// their keys are shown but not bound, so the page keeps its own undo, redo and clipboard keys.
struct Fixed {
  // The action's name without "app.". It must equal what menu_entry returns after that prefix, or
  // the item finds no action and GTK shows it greyed out.
  const char* name;
  void (*fn)(MenuTarget*);
};

const Fixed kFixed[] = {
    {"about",
     [](MenuTarget* t) {
       GtkWidget* dialog = new_about_dialog(t->cfg);
       if (GtkWidget* w = t->windows.focused_window()) gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(w));
       // Runs a nested main loop until the dialog is answered or closed, so the destroy below
       // waits for the user.
       gtk_dialog_run(GTK_DIALOG(dialog));
       gtk_widget_destroy(dialog);
     }},
    // Quit closes every window, each after its page wrote its pending edits; the app ends
    // with its last window.
    {"quit",
     [](MenuTarget* t) {
       // gtk_window_close asks for a delete event instead of destroying the window, so a
       // delete-event handler can hold the close back.
       for (GtkWidget* w : t->windows.all()) gtk_window_close(GTK_WINDOW(w));
     }},
    {"close",
     [](MenuTarget* t) {
       if (GtkWidget* w = t->windows.focused_window()) gtk_window_close(GTK_WINDOW(w));
     }},
    {"edit-Undo", [](MenuTarget* t) { edit(t, WEBKIT_EDITING_COMMAND_UNDO); }},
    {"edit-Redo", [](MenuTarget* t) { edit(t, WEBKIT_EDITING_COMMAND_REDO); }},
    {"edit-Cut", [](MenuTarget* t) { edit(t, WEBKIT_EDITING_COMMAND_CUT); }},
    {"edit-Copy", [](MenuTarget* t) { edit(t, WEBKIT_EDITING_COMMAND_COPY); }},
    {"edit-Paste", [](MenuTarget* t) { edit(t, WEBKIT_EDITING_COMMAND_PASTE); }},
    {"edit-SelectAll", [](MenuTarget* t) { edit(t, WEBKIT_EDITING_COMMAND_SELECT_ALL); }},
    {"minimize",
     [](MenuTarget* t) {
       if (GtkWidget* w = t->windows.focused_window()) gtk_window_iconify(GTK_WINDOW(w));
     }},
    {"maximize",
     [](MenuTarget* t) {
       GtkWidget* w = t->windows.focused_window();
       if (!w) return;
       if (gtk_window_is_maximized(GTK_WINDOW(w))) gtk_window_unmaximize(GTK_WINDOW(w));
       else gtk_window_maximize(GTK_WINDOW(w));
     }},
    {"fullscreen",
     [](MenuTarget* t) {
       GtkWidget* w = t->windows.focused_window();
       if (!w) return;
       // The full-screen state is read from the GdkWindow, which is null until the widget is
       // realized; in that case the window is asked to go full screen.
       GdkWindow* gw = gtk_widget_get_window(w);
       if (gw && (gdk_window_get_state(gw) & GDK_WINDOW_STATE_FULLSCREEN)) gtk_window_unfullscreen(GTK_WINDOW(w));
       else gtk_window_fullscreen(GTK_WINDOW(w));
     }},
};

void add_custom_action(GtkApplication* app, const std::string& name, MenuTarget& target, const std::string& id) {
  // Owned by the signal closure, whose destroy callback below deletes it. The id is a copy, so it
  // does not depend on the caller's string.
  struct Ctx {
    HostApp* host;
    std::string id;
  };
  GSimpleAction* a = g_simple_action_new(name.c_str(), nullptr);
  g_signal_connect_data(
      a, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
        auto* c = static_cast<Ctx*>(data);
        handle_menu_event(*c->host, c->id);
      }),
      new Ctx{&target.host, id}, [](gpointer data, GClosure*) { delete static_cast<Ctx*>(data); }, GConnectFlags(0));
  g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(a));
  g_object_unref(a);
}

}  // namespace

MenuEntry menu_entry(const MenuItem& item) {
  using K = MenuItemKind;
  switch (item.kind) {
    case K::Separator: return {};
    // The "custom-" prefix keeps ids apart from predefined names: the id "quit" gives
    // "app.custom-quit", not "app.quit".
    case K::Custom: return {"app.custom-" + item.id, item.text};
    case K::About: return {"app.about", item.text};
    case K::Quit: return {"app.quit", "Quit"};
    case K::CloseWindow: return {"app.close", "Close Window"};
    case K::Undo: return {"app.edit-Undo", "Undo"};
    case K::Redo: return {"app.edit-Redo", "Redo"};
    case K::Cut: return {"app.edit-Cut", "Cut"};
    case K::Copy: return {"app.edit-Copy", "Copy"};
    case K::Paste: return {"app.edit-Paste", "Paste"};
    case K::SelectAll: return {"app.edit-SelectAll", "Select All"};
    case K::Minimize: return {"app.minimize", "Minimize"};
    case K::Maximize: return {"app.maximize", "Maximize"};
    case K::Fullscreen: return {"app.fullscreen", "Toggle Full Screen"};
  }
  return {};
}

std::vector<std::string> predefined_menu_actions() {
  std::vector<std::string> out;
  for (const Fixed& f : kFixed) out.push_back(std::string("app.") + f.name);
  return out;
}

GMenuModel* build_menu_bar(GtkApplication* app, MenuTarget& target) {
  GMenu* bar = g_menu_new();
  for (const Submenu& sub : build_app_menu()) {
    GMenu* menu = g_menu_new();
    GMenu* section = g_menu_new();
    // Ends the current section and starts another; GTK draws the separator between sections. An
    // empty section is skipped, so leading, trailing or doubled separators add nothing: A,
    // separator, separator, B gives [A] and [B].
    auto flush = [&] {
      if (g_menu_model_get_n_items(G_MENU_MODEL(section)) > 0) g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
      g_object_unref(section);
      section = g_menu_new();
    };
    for (const MenuItem& item : sub.items) {
      if (item.kind == MenuItemKind::Separator) {
        flush();
        continue;
      }
      const auto [action, text] = menu_entry(item);
      GMenuItem* entry = g_menu_item_new(text.c_str(), action.c_str());
      // Set before the append, because GMenu copies the item's attributes at that point.
      if (!item.shown_keys.empty())
        g_menu_item_set_attribute(entry, "accel", "s", gtk_accelerator(item.shown_keys).c_str());
      g_menu_append_item(section, entry);
      g_object_unref(entry);
      if (!item.accelerator.empty()) {
        std::string accel = gtk_accelerator(item.accelerator);
        const char* accels[] = {accel.c_str(), nullptr};
        gtk_application_set_accels_for_action(app, action.c_str(), accels);
      }
      // substr(4) cuts "app.", since names in the application's action map carry no prefix:
      // "app.custom-open" is registered as "custom-open".
      if (item.kind == MenuItemKind::Custom) add_custom_action(app, action.substr(4), target, item.id);
    }
    flush();
    // flush leaves a fresh, empty section behind, released here.
    g_object_unref(section);
    g_menu_append_submenu(bar, sub.text.c_str(), G_MENU_MODEL(menu));
    g_object_unref(menu);
  }

  for (const Fixed& f : kFixed) {
    GSimpleAction* a = g_simple_action_new(f.name, nullptr);
    // The handler captures nothing, so the target comes as user data and the row is found again by
    // the action's name.
    g_signal_connect(a, "activate", G_CALLBACK(+[](GSimpleAction* action, GVariant*, gpointer data) {
                       const char* name = g_action_get_name(G_ACTION(action));
                       for (const Fixed& f2 : kFixed)
                         if (g_strcmp0(f2.name, name) == 0) f2.fn(static_cast<MenuTarget*>(data));
                     }),
                     &target);
    g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(a));
    g_object_unref(a);
  }
  return G_MENU_MODEL(bar);
}

}  // namespace vantrel::shell
