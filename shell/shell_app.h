#pragma once
// The desktop shell over GTK 3 and WebKitGTK 4.1: the application, its windows, the app
// scheme that serves the embedded UI, the command channel and the application menu.
#include <memory>
#include <string>
#include <vector>

#include "config/app_config.h"
#include "host/host_app.h"
#include "shell/plugin.h"

namespace vantrel::shell {

struct ShellOptions {
  bool automation = false;  // allow WebDriver sessions; only with the explicit flag
};

class ShellApp;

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
