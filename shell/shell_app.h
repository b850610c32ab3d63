#pragma once
// The desktop shell over GTK 3 and WebKitGTK 4.1: the application builder that ties its windows,
// the app scheme serving the embedded UI, the command channel, the ordered command worker, the
// application menu and the plugins.
#include <memory>
#include <vector>

#include "config/app_config.h"
#include "shell/plugin.h"

namespace vantrel::shell {

struct ShellOptions {
  bool automation = false;  // allow WebDriver sessions; only with the explicit flag
};

/// Builds and runs the application; returns the process exit status.
class ShellBuilder {
 public:
  ShellBuilder();
  ~ShellBuilder();
  /// Plugins are registered in call order.
  ShellBuilder& plugin(std::unique_ptr<Plugin> p);
  ShellBuilder& options(ShellOptions o);
  /// Builds the application with the configuration and runs its event loop.
  int run(config::AppConfig cfg, int argc, char** argv);

 private:
  std::vector<std::unique_ptr<Plugin>> plugins_;
  ShellOptions options_;
};

}  // namespace vantrel::shell
