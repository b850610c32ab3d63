#pragma once
// What the command bodies need of the running application. The desktop shell implements it
// over GTK; the command-line tool and the tests implement it without a display.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/fs_scope.h"
#include "host/cli_jobs.h"
#include "host/result.h"

namespace vantrel {

struct WindowSpec {
  std::string label;
  std::string page = "index.html";
  std::string title = "Vantrel";
  double width = 0;
  double height = 0;
  double min_width = 0;
  double min_height = 0;
  bool navigation_filter = true;
  /// Script run in the window's top-level app page before the page's own scripts.
  std::optional<std::string> init_script;
};

class HostApp {
 public:
  virtual ~HostApp() = default;

  /// The per-user configuration folder ($XDG_CONFIG_HOME/com.vantrel.app).
  virtual Result<std::filesystem::path> config_dir() = 0;
  /// Opens a window; safe to call from any thread (window work happens on the main thread).
  virtual Status create_window(const WindowSpec& spec) = 0;
  /// The file-system scope of the shell's file plugin; the host widens it and its own file
  /// commands check against it. Thread-safe.
  virtual config::FsScope& fs_scope() = 0;
  /// Hands a link to the desktop's default handler.
  virtual Status open_url(const std::string& url) = 0;
  /// The table of running assistant-program jobs. Shared: a run's thread keeps it for as long
  /// as the run goes on, also when the application ends before it.
  virtual std::shared_ptr<CliJobs> cli_jobs() = 0;

  /// Labels of the open windows, in no particular order.
  virtual std::vector<std::string> window_labels() = 0;
  /// Whether the window has the focus; an error when the query fails.
  virtual Result<bool> is_focused(const std::string& label) = 0;
  /// Evaluates a script in the window's page; the result is not awaited.
  virtual void eval_script(const std::string& label, const std::string& script) = 0;
};

}  // namespace vantrel
