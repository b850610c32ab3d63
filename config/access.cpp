/*
 * Decides whether a page may run a plugin operation, using tables compiled into the program. The
 * rows in kRows are the source of the grants: build_table() turns each into a key with one or two
 * equal entries. check_access() lets host commands through, looks in the denied table first and
 * the granted one second, and asks entry_matches() whether an entry covers the window and the
 * page's origin. The scope ids it returns are keys of command_scope_table(). Each table is built
 * on first use and stays unchanged afterwards, so callers can hold on to the references.
 */
#include "config/access.h"

#include <array>

#include "config/glob.h"

namespace vantrel::config {
namespace {

struct Row {
  std::string_view id;
  std::string_view command;
  int entries;            // 2 where two grants cover the same key; the copies are equal
  std::uint64_t scope_id;  // 0: none
};

// Default sets of the built-in groups, the plugins' default sets and the single grants,
// resolved to keys.
constexpr std::array kRows = {
    Row{"app", "bundle_type", 1, 0},
    Row{"app", "identifier", 1, 0},
    Row{"app", "name", 1, 0},
    Row{"app", "register_listener", 1, 0},
    Row{"app", "remove_listener", 1, 0},
    Row{"app", "shell_version", 1, 0},
    Row{"app", "supports_multiple_windows", 1, 0},
    Row{"app", "version", 1, 0},
    Row{"clipboard-manager", "write_text", 1, 0},
    Row{"dialog", "message", 1, 0},
    Row{"dialog", "open", 2, 0},
    Row{"dialog", "save", 1, 0},
    Row{"event", "emit", 1, 0},
    Row{"event", "emit_to", 1, 0},
    Row{"event", "listen", 1, 0},
    Row{"event", "unlisten", 1, 0},
    Row{"fs", "exists", 2, 0},
    Row{"fs", "mkdir", 2, 0},
    Row{"fs", "read_dir", 2, 0},
    Row{"fs", "read_file", 1, 0},
    Row{"fs", "read_text_file", 2, 0},
    Row{"fs", "read_text_file_lines", 1, 0},
    Row{"fs", "read_text_file_lines_next", 1, 0},
    Row{"fs", "remove", 1, 0},
    Row{"fs", "scope-app-index", 1, 0},
    Row{"fs", "scope-app-recursive", 1, 0},
    Row{"fs", "unwatch", 1, 0},
    Row{"fs", "watch", 1, 0},
    Row{"fs", "write_text_file", 1, 0},
    Row{"http", "fetch", 1, 1},
    Row{"http", "fetch_cancel", 1, 2},
    Row{"http", "fetch_cancel_body", 1, 5},
    Row{"http", "fetch_read_body", 1, 4},
    Row{"http", "fetch_send", 1, 3},
    Row{"image", "from_bytes", 1, 0},
    Row{"image", "from_path", 1, 0},
    Row{"image", "new", 1, 0},
    Row{"image", "rgba", 1, 0},
    Row{"image", "size", 1, 0},
    Row{"menu", "append", 1, 0},
    Row{"menu", "create_default", 1, 0},
    Row{"menu", "get", 1, 0},
    Row{"menu", "insert", 1, 0},
    Row{"menu", "is_checked", 1, 0},
    Row{"menu", "is_enabled", 1, 0},
    Row{"menu", "items", 1, 0},
    Row{"menu", "new", 1, 0},
    Row{"menu", "popup", 1, 0},
    Row{"menu", "prepend", 1, 0},
    Row{"menu", "remove", 1, 0},
    Row{"menu", "remove_at", 1, 0},
    Row{"menu", "set_accelerator", 1, 0},
    Row{"menu", "set_as_app_menu", 1, 0},
    Row{"menu", "set_as_help_menu_for_nsapp", 1, 0},
    Row{"menu", "set_as_window_menu", 1, 0},
    Row{"menu", "set_as_windows_menu_for_nsapp", 1, 0},
    Row{"menu", "set_checked", 1, 0},
    Row{"menu", "set_enabled", 1, 0},
    Row{"menu", "set_icon", 1, 0},
    Row{"menu", "set_text", 1, 0},
    Row{"menu", "text", 1, 0},
    Row{"path", "basename", 2, 0},
    Row{"path", "dirname", 2, 0},
    Row{"path", "extname", 2, 0},
    Row{"path", "is_absolute", 2, 0},
    Row{"path", "join", 2, 0},
    Row{"path", "normalize", 2, 0},
    Row{"path", "resolve", 2, 0},
    Row{"path", "resolve_directory", 2, 0},
    Row{"resources", "close", 1, 0},
    Row{"tray", "get_by_id", 1, 0},
    Row{"tray", "new", 1, 0},
    Row{"tray", "remove_by_id", 1, 0},
    Row{"tray", "set_icon", 1, 0},
    Row{"tray", "set_icon_as_template", 1, 0},
    Row{"tray", "set_icon_with_as_template", 1, 0},
    Row{"tray", "set_menu", 1, 0},
    Row{"tray", "set_show_menu_on_left_click", 1, 0},
    Row{"tray", "set_temp_dir_path", 1, 0},
    Row{"tray", "set_title", 1, 0},
    Row{"tray", "set_tooltip", 1, 0},
    Row{"tray", "set_visible", 1, 0},
    Row{"webview", "get_all_webviews", 1, 0},
    Row{"webview", "internal_toggle_devtools", 1, 0},
    Row{"webview", "webview_position", 1, 0},
    Row{"webview", "webview_size", 1, 0},
    Row{"window", "activity_name", 1, 0},
    Row{"window", "available_monitors", 1, 0},
    Row{"window", "current_monitor", 1, 0},
    Row{"window", "cursor_position", 1, 0},
    Row{"window", "get_all_windows", 1, 0},
    Row{"window", "inner_position", 1, 0},
    Row{"window", "inner_size", 1, 0},
    Row{"window", "internal_toggle_maximize", 1, 0},
    Row{"window", "is_always_on_top", 1, 0},
    Row{"window", "is_closable", 1, 0},
    Row{"window", "is_decorated", 1, 0},
    Row{"window", "is_enabled", 1, 0},
    Row{"window", "is_focused", 1, 0},
    Row{"window", "is_fullscreen", 1, 0},
    Row{"window", "is_maximizable", 1, 0},
    Row{"window", "is_maximized", 1, 0},
    Row{"window", "is_minimizable", 1, 0},
    Row{"window", "is_minimized", 1, 0},
    Row{"window", "is_resizable", 1, 0},
    Row{"window", "is_visible", 1, 0},
    Row{"window", "monitor_from_point", 1, 0},
    Row{"window", "outer_position", 1, 0},
    Row{"window", "outer_size", 1, 0},
    Row{"window", "primary_monitor", 1, 0},
    Row{"window", "scale_factor", 1, 0},
    Row{"window", "scene_identifier", 1, 0},
    Row{"window", "set_title", 1, 0},
    Row{"window", "theme", 1, 0},
    Row{"window", "title", 1, 0},
};

// The URL scope of the HTTP client: loopback servers on any port over http and https, and the
// second model provider's API over https only.
const std::vector<nlohmann::json>& url_allow_list() {
  static const std::vector<nlohmann::json> list = {
      {{"url", "http://localhost:*"}},
      {{"url", "http://127.0.0.1:*"}},
      {{"url", "https://localhost:*"}},
      {{"url", "https://127.0.0.1:*"}},
      {{"url", "https://generativelanguage.googleapis.com/*"}},
  };
  return list;
}

// Expands kRows: the row for dialog and open, for example, becomes the key "plugin:dialog|open"
// with two equal entries. Entries keep the default context, which is local, so no row grants
// anything to a remote page.
AccessTable build_table() {
  AccessTable table;
  for (const Row& row : kRows) {
    AccessEntry entry;
    if (row.scope_id) entry.scope_id = row.scope_id;
    // Covers the window labelled main and labels such as win-2, but not window-2, since the whole
    // label has to match.
    entry.window_patterns = {"main", "win-*"};
    std::string key = "plugin:" + std::string(row.id) + "|" + std::string(row.command);
    // emplace() keeps the first value when a key comes twice, so a doubled grant belongs in the
    // entries field, not in a second row.
    table.emplace(std::move(key), std::vector<AccessEntry>(static_cast<std::size_t>(row.entries), entry));
  }
  return table;
}

// The origin has to agree exactly; after that one matching window pattern is enough. An entry
// without window patterns matches nothing.
bool entry_matches(const AccessEntry& entry, std::string_view label, bool local_origin) {
  if (entry.context.local != local_origin) return false;
  for (const std::string& pattern : entry.window_patterns)
    if (glob_match(pattern, label)) return true;
  return false;
}

}  // namespace

const AccessTable& access_table() {
  static const AccessTable table = build_table();
  return table;
}

// Empty, so the first look-up in check_access() finds nothing at present. An entry added here
// would override a grant for the windows and origin it matches.
const AccessTable& denied_table() {
  static const AccessTable table;
  return table;
}

const std::map<std::uint64_t, ScopeLists>& command_scope_table() {
  static const std::map<std::uint64_t, ScopeLists> table = [] {
    std::map<std::uint64_t, ScopeLists> t;
    // These ids have to cover the scope_id values in kRows, which run from 1 (fetch) to 5
    // (fetch_cancel_body). All five get the same allow list and an empty deny list.
    for (std::uint64_t id = 1; id <= 5; ++id) t.emplace(id, ScopeLists{url_allow_list(), {}});
    return t;
  }();
  return table;
}

const std::map<std::string, ScopeLists>& global_scope_table() {
  // The fs row has to exist even while it is empty: the default constructor of FsScope fetches it
  // with at(), which throws for a missing key.
  static const std::map<std::string, ScopeLists> table = {{"fs", ScopeLists{}}};
  return table;
}

AccessDecision check_access(std::string_view command, std::string_view window_label, bool local_origin) {
  static constexpr std::string_view kPlugin = "plugin:";
  // substr() clamps its length, so a name shorter than the prefix simply compares unequal and
  // counts as a host command.
  if (command.substr(0, kPlugin.size()) != kPlugin) return AccessDecision{true, {}, {}};

  std::string key(command);
  AccessDecision refused{false, {}, "Command " + key + " not allowed by ACL"};
  if (auto denied = denied_table().find(key); denied != denied_table().end())
    for (const AccessEntry& entry : denied->second)
      if (entry_matches(entry, window_label, local_origin)) return refused;

  auto row = access_table().find(key);
  if (row == access_table().end()) return refused;
  AccessDecision decision{true, {}, {}};
  bool any = false;
  // Goes through the whole list instead of stopping at the first match, to gather the scope id of
  // each matching entry. "plugin:http|fetch_send" from the app's own page in main is allowed with
  // scope ids {3}; the same call from a window labelled settings is refused.
  for (const AccessEntry& entry : row->second) {
    if (!entry_matches(entry, window_label, local_origin)) continue;
    any = true;
    if (entry.scope_id) decision.scope_ids.push_back(*entry.scope_id);
  }
  // A known key with no entry for this window or origin is refused with the same text as an
  // unknown key.
  return any ? decision : refused;
}

}  // namespace vantrel::config
