#pragma once
// A HostApp without a display: for the command-line tool and the tests. Windows cannot be
// opened; the file scope is kept in memory.
#include <glib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/fs_scope.h"
#include "host/host_app.h"

namespace vantrel {

/// Hands a link to the desktop's default handler (the link opener of both app kinds).
Status open_with_default_handler(const std::string& url);

class HeadlessApp : public HostApp {
 public:
  /// An empty `config_dir` means $XDG_CONFIG_HOME/com.vantrel.app.
  explicit HeadlessApp(std::filesystem::path config_dir = {}) : config_dir_(std::move(config_dir)) {}

  Result<std::filesystem::path> config_dir() override;
  Status create_window(const WindowSpec& spec) override;
  config::FsScope& fs_scope() override { return scope_; }
  Status open_url(const std::string& url) override;
  std::shared_ptr<CliJobs> cli_jobs() override { return jobs_; }
  std::vector<std::string> window_labels() override { return {}; }
  Result<bool> is_focused(const std::string&) override { return make_error("no windows"); }
  void eval_script(const std::string&, const std::string&) override {}

  /// Windows asked for, in order (tests read them).
  std::vector<WindowSpec> windows_requested;
  std::vector<std::string> urls_opened;
  bool record_only = false;  // tests: record windows and links instead of acting

 private:
  std::filesystem::path config_dir_;
  config::FsScope scope_;
  std::shared_ptr<CliJobs> jobs_ = std::make_shared<CliJobs>();
};

}  // namespace vantrel
