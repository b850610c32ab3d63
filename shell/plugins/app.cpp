// Application facts for the pages, and the link opener, which the pages reach only through the
// host's `open_external` (it has no operations of its own for them).
#include "shell/plugins.h"
#include "shell/page_guard.h"
#include "shell/plugins/support.h"

namespace vantrel::shell {
namespace {

class AppPlugin final : public Plugin {
 public:
  std::string_view id() const override { return "app"; }

  bool handle(PluginHost& host, PluginCall& call) override {
    const config::AppConfig& cfg = host.app_config();
    const std::string& c = call.command;
    if (c == "name") call.respond(Reply::success(Json(cfg.product_name)));
    else if (c == "version") call.respond(Reply::success(Json(cfg.version)));
    else if (c == "identifier") call.respond(Reply::success(Json(cfg.identifier)));
    // The shell layer is built with the app, so its version is the app's.
    else if (c == "shell_version") call.respond(Reply::success(Json(cfg.version)));
    else if (c == "supports_multiple_windows") call.respond(Reply::success(Json(true)));
    // Not installed from a package format the shell knows (an installer, an image, a bundle).
    else if (c == "bundle_type") call.respond(Reply::success(Json(nullptr)));
    // The application raises no events of its own for pages; a listener is accepted and idle.
    else if (c == "register_listener" || c == "remove_listener") call.respond(Reply::success(Json(nullptr)));
    else return false;
    return true;
  }
};

// Events between pages: `emit` reaches the listeners of every window, `emit_to` those of one
// label. Pages listen through their channel's own `listen`, which the shell delivers to; the
// event group's `listen` and `unlisten` only hand out and take back an id.
class EventPlugin final : public Plugin {
 public:
  std::string_view id() const override { return "event"; }

  bool handle(PluginHost& host, PluginCall& call) override {
    const std::string& c = call.command;
    CallArgs args(call);
    if (c == "listen") {
      args.text("event");
      call.respond(Reply::success(Json(++last_listener_)));
    } else if (c == "unlisten") {
      call.respond(Reply::success(nullptr));
    } else if (c == "emit" || c == "emit_to") {
      std::string target = c == "emit_to" ? args.text("target") : std::string();
      std::string event = args.text("event");
      const nlohmann::json* payload = args.raw("payload");
      Json value = payload ? Json(*payload) : Json(nullptr);
      if (event == kWindowThemeEvent && value.is_object() && value.contains("dark") && value["dark"].is_boolean())
        prefer_dark_chrome(value["dark"].get<bool>());
      for (const std::string& label : host.window_labels())
        if (c == "emit" || label == target) host.emit(label, event, value);
      call.respond(Reply::success(nullptr));
    } else {
      return false;
    }
    return true;
  }

 private:
  std::uint64_t last_listener_ = 0;
};

class OpenerPlugin final : public Plugin {
 public:
  std::string_view id() const override { return "opener"; }
  bool handle(PluginHost&, PluginCall&) override { return false; }
};

}  // namespace

std::unique_ptr<Plugin> make_app_plugin() { return std::make_unique<AppPlugin>(); }
std::unique_ptr<Plugin> make_opener_plugin() { return std::make_unique<OpenerPlugin>(); }
std::unique_ptr<Plugin> make_event_plugin() { return std::make_unique<EventPlugin>(); }

}  // namespace vantrel::shell
