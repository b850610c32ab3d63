#pragma once
// The seam between the shell and its plugins (dialog, file system, clipboard, HTTP client,
// link opener) and built-in groups (app, path, window). A plugin answers "plugin:<id>|<command>"
// calls that the access table let through.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/app_config.h"
#include "config/fs_scope.h"
#include "host/dispatcher.h"

typedef struct _GtkWindow GtkWindow;

namespace vantrel::shell {

/// What a plugin may ask of the running shell.
class PluginHost {
 public:
  virtual ~PluginHost() = default;
  virtual const config::AppConfig& app_config() const = 0;
  /// The scope shared by every window; thread-safe.
  virtual config::FsScope& fs_scope() = 0;
  /// Pushes an event to one window's page; its listeners of `channel` get the payload. Any thread.
  virtual void emit(const std::string& window_label, const std::string& channel, const Json& payload) = 0;
  /// Runs `fn` on the main thread; any thread, not awaited.
  virtual void run_on_main(std::function<void()> fn) = 0;
  /// The GTK window of a label, or null. Main thread only.
  virtual GtkWindow* gtk_window(const std::string& label) = 0;
  /// The labels of the open windows, in label order. Main thread only.
  virtual std::vector<std::string> window_labels() = 0;
  /// True only when the app was started with --automation.
  virtual bool automation() const { return false; }
};

struct PluginCall {
  std::string command;  // the part after "|"
  nlohmann::json args;
  std::string window_label;
  std::vector<std::uint64_t> scope_ids;
  Responder respond;  // exactly once, from any thread
};

class Plugin {
 public:
  virtual ~Plugin() = default;
  /// "fs", "dialog", "clipboard-manager", "http", "opener", "app", "path", "window", ...
  virtual std::string_view id() const = 0;
  /// Called on the main thread. Returns false, without answering, for a command it does not have.
  virtual bool handle(PluginHost& host, PluginCall& call) = 0;
  /// The page of a window is gone: the window closed, or the page reloads or navigates away.
  /// Called on the main thread; what that page started for itself ends here.
  virtual void page_ended(PluginHost& host, const std::string& window_label) {}
};

using PluginFactory = std::function<std::unique_ptr<Plugin>()>;

}  // namespace vantrel::shell
