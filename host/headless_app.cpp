/*
 * Stands in for the desktop shell: a window request fails and a link goes to the desktop's
 * handler, but with `record_only` set both are only appended to the public lists and succeed.
 */
#include "host/headless_app.h"

#include <gio/gio.h>

#include "config/app_config.h"

namespace vantrel {

Result<std::filesystem::path> HeadlessApp::config_dir() {
  // A folder given to the constructor is returned as it stands, without the identifier appended.
  if (!config_dir_.empty()) return config_dir_;
  // Read the variable each time: g_get_user_config_dir() caches its first answer.
  const char* xdg = g_getenv("XDG_CONFIG_HOME");
  std::filesystem::path base;
  // An empty variable counts as unset and falls through to `.config` in the home folder.
  if (xdg && *xdg) base = xdg;
  else if (const char* home = g_get_home_dir(); home && *home) base = std::filesystem::path(home) / ".config";
  else return make_error("could not determine the configuration folder");
  return base / std::string(config::kIdentifier);
}

Status HeadlessApp::create_window(const WindowSpec& spec) {
  if (record_only) {
    windows_requested.push_back(spec);
    return ok_status();
  }
  return make_error("windows cannot be opened without the desktop shell");
}

Status HeadlessApp::open_url(const std::string& url) {
  if (record_only) {
    urls_opened.push_back(url);
    return ok_status();
  }
  return open_with_default_handler(url);
}

Status open_with_default_handler(const std::string& url) {
  GError* err = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &err)) {
    // The message belongs to `err`, so it is copied before the error is freed.
    std::string text = err ? err->message : "could not open the link";
    if (err) g_error_free(err);
    return make_error(text);
  }
  return ok_status();
}

}  // namespace vantrel
