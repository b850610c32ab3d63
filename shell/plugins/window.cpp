// The current window: its title, read and set. The label comes with the page's channel.
#include <gtk/gtk.h>

#include "shell/plugins.h"
#include "shell/plugins/support.h"

namespace vantrel::shell {
namespace {

class WindowPlugin final : public Plugin {
 public:
  std::string_view id() const override { return "window"; }

  bool handle(PluginHost& host, PluginCall& call) override {
    if (call.command != "title" && call.command != "set_title") return false;
    std::optional<std::string> title;
    if (call.command == "set_title") title = CallArgs(call).text("title");
    GtkWindow* window = host.gtk_window(call.window_label);
    if (!window) return call.respond(Reply::failure("window not found: " + call.window_label)), true;
    if (title) {
      gtk_window_set_title(window, title->c_str());
      call.respond(Reply::success(nullptr));
    } else {
      const char* current = gtk_window_get_title(window);
      call.respond(Reply::success(Json(current ? current : "")));
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> make_window_plugin() { return std::make_unique<WindowPlugin>(); }

}  // namespace vantrel::shell
