// Application facts for the pages, and the link opener, which the pages reach only through the
// host's `open_external` (it has no operations of its own for them).
#include "shell/plugins.h"
#include "shell/plugins/support.h"

namespace vantrel::shell {
namespace {

class AppPlugin final : public Plugin {
 public:
  std::string_view id() const override { return "app"; }

  bool handle(PluginHost& host, PluginCall& call) override {
    const config::AppConfig& cfg = host.app_config();
    if (call.command == "name") call.respond(Reply::success(Json(cfg.product_name)));
    else if (call.command == "version") call.respond(Reply::success(Json(cfg.version)));
    else return false;
    return true;
  }
};

class OpenerPlugin final : public Plugin {
 public:
  std::string_view id() const override { return "opener"; }
  bool handle(PluginHost&, PluginCall&) override { return false; }
};

}  // namespace

std::unique_ptr<Plugin> make_app_plugin() { return std::make_unique<AppPlugin>(); }
std::unique_ptr<Plugin> make_opener_plugin() { return std::make_unique<OpenerPlugin>(); }

}  // namespace vantrel::shell
