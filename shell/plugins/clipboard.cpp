// The clipboard plugin: writing text is the one operation the pages are granted.
#include <gtk/gtk.h>

#include "shell/plugins.h"
#include "shell/plugins/support.h"

namespace vantrel::shell {
namespace {

class ClipboardPlugin final : public Plugin {
 public:
  std::string_view id() const override { return "clipboard-manager"; }

  bool handle(PluginHost&, PluginCall& call) override {
    if (call.command != "write_text") return false;
    std::string text = CallArgs(call).text("text");
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    gtk_clipboard_set_text(clipboard, text.data(), static_cast<gint>(text.size()));
    call.respond(Reply::success(nullptr));
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> make_clipboard_plugin() { return std::make_unique<ClipboardPlugin>(); }

}  // namespace vantrel::shell
