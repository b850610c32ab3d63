/*
 * Builds window specs, hands them to the host app, and decides by its text which address a window
 * may go to or have opened outside. A further window's label joins the process id with a
 * millisecond value from unique_ms, whose last value is the one state kept here. A workspace path
 * reaches the new window as an init script.
 */
#include "host/windows.h"

#include <unistd.h>

#include <atomic>
#include <chrono>

#include <glib.h>
#include <nlohmann/json.hpp>

#include "host/commands.h"

namespace vantrel {

// The last value is shared by all threads; when another thread changes it first, the failed
// exchange reloads prev and next is worked out again. With 1000 handed out last, a clock of 1000
// gives 1001, and a clock set back to 990 then gives 1002.
std::int64_t unique_ms(std::int64_t wall_ms) {
  static std::atomic<std::int64_t> last{-1};
  if (wall_ms < 0) wall_ms = 0;
  std::int64_t prev = last.load();
  std::int64_t next;
  do {
    next = wall_ms > prev ? wall_ms : prev + 1;
  } while (!last.compare_exchange_weak(prev, next));
  return next;
}

std::string further_window_label(std::uint32_t pid, std::int64_t wall_ms) {
  return "win-" + std::to_string(pid) + "-" + std::to_string(wall_ms < 0 ? 0 : wall_ms);
}

std::string initial_workspace_script(const std::string& path) {
  // dump() escapes quotes, backslashes and control characters; invalid UTF-8 throws, which
  // the caller reports as the encoding error.
  return "window.__vantrelInitialWorkspace = " + nlohmann::json(path).dump() + ";";
}

WindowSpec main_window_spec() {
  WindowSpec spec;
  spec.label = "main";
  spec.width = kMainWidth;
  spec.height = kMainHeight;
  spec.min_width = kMinWidth;
  spec.min_height = kMinHeight;
  return spec;
}

Status open_workspace_window(HostApp& app, const std::optional<std::string>& path) {
  using namespace std::chrono;
  auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  WindowSpec spec;
  spec.label = further_window_label(static_cast<std::uint32_t>(::getpid()), unique_ms(now));
  spec.width = kExtraWidth;
  spec.height = kExtraHeight;
  spec.min_width = kMinWidth;
  spec.min_height = kMinHeight;
  // An empty path counts as no path, and one that cannot be encoded returns from here before a
  // window is created.
  if (path && !path->empty()) {
    try {
      spec.init_script = initial_workspace_script(*path);
    } catch (const std::exception& e) {
      return make_error(e.what());
    }
  }
  return app.create_window(spec);
}

Status open_new_window(HostApp& app, const OptText& path) { return open_workspace_window(app, path); }

bool is_allowed_navigation(std::string_view url) {
  // The scheme decides first; only http(s) needs the host, which the URL parser lower-cases.
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) {
    if (!g_ascii_isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    c = static_cast<char>(g_ascii_tolower(c));
  }
  if (scheme == "ipc" || scheme == "blob" || scheme == "data" || scheme == "asset" || scheme == kAppScheme)
    return true;
  if (scheme != "http" && scheme != "https") return false;
  // The view need not end in NUL, so the parser gets a copy. It separates user info and port from
  // the host: in localhost:80@other the host is other, which is refused below.
  GUri* uri = g_uri_parse(std::string(url).c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return false;
  std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  g_uri_unref(uri);
  for (char& c : host) c = static_cast<char>(g_ascii_tolower(c));
  // Whole names are compared, so localhost.other is refused, while the port plays no part.
  return host == "localhost" || host == "127.0.0.1" || host == "ipc.localhost" || host == "asset.localhost" ||
         host == std::string(kAppScheme) + ".localhost";
}

Status open_external(HostApp& app, const std::string& url) {
  std::string lower = url;
  for (auto& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  auto starts = [&](std::string_view p) { return lower.compare(0, p.size(), p) == 0; };
  if (!(starts("https://") || starts("http://") || starts("mailto:")))
    return make_error("Only http(s) and mailto links can be opened.");
  // The address goes on as given, since lower-casing could change its path; lower serves the check
  // only.
  return app.open_url(url);
}

}  // namespace vantrel
