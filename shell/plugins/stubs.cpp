// Plugins whose operations are not in this build yet answer every call as unknown.
#include "shell/plugins.h"

namespace vantrel::shell {
namespace {

// Stands in for a plugin by id alone. Its handle returns false without responding, which
// ShellApp::handle_call turns into a "Command ... not found" failure.
class EmptyPlugin final : public Plugin {
 public:
  explicit EmptyPlugin(std::string_view id) : id_(id) {}
  std::string_view id() const override { return id_; }
  bool handle(PluginHost&, PluginCall&) override { return false; }

 private:
  // A view that owns nothing: the text given to the constructor must outlive the plugin. The
  // factories below pass string literals, which last for the whole program.
  std::string_view id_;
};

}  // namespace

// The id is the part of a command name between "plugin:" and "|", so it must match what the pages
// send.
std::unique_ptr<Plugin> make_dialog_plugin() { return std::make_unique<EmptyPlugin>("dialog"); }
std::unique_ptr<Plugin> make_fs_plugin() { return std::make_unique<EmptyPlugin>("fs"); }
std::unique_ptr<Plugin> make_clipboard_plugin() { return std::make_unique<EmptyPlugin>("clipboard-manager"); }
std::unique_ptr<Plugin> make_http_plugin() { return std::make_unique<EmptyPlugin>("http"); }
std::unique_ptr<Plugin> make_opener_plugin() { return std::make_unique<EmptyPlugin>("opener"); }
std::unique_ptr<Plugin> make_app_plugin() { return std::make_unique<EmptyPlugin>("app"); }
std::unique_ptr<Plugin> make_path_plugin() { return std::make_unique<EmptyPlugin>("path"); }
std::unique_ptr<Plugin> make_window_plugin() { return std::make_unique<EmptyPlugin>("window"); }

}  // namespace vantrel::shell
