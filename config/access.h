#pragma once
// Which shell and plugin operations ("plugin:<id>|<command>") a page may call, and the scope
// tables the plugins read. All of it is compiled in and read-only.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantrel::config {

/// Where the calling page comes from: the app's own embedded pages, or a remote page.
struct PageContext {
  bool local = true;
  std::string remote_url_pattern;  // only for remote contexts; none in this table
};

struct AccessEntry {
  std::optional<std::uint64_t> scope_id;  // a row of command_scope_table()
  std::vector<std::string> window_patterns;
  std::vector<std::string> webview_patterns;
  PageContext context;
};

/// Key ("plugin:" + id + "|" + command, ordered byte by byte) to its non-empty entries.
using AccessTable = std::map<std::string, std::vector<AccessEntry>>;

/// Allow then deny values; the shape of a value is the plugin's.
struct ScopeLists {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

/// The granted operations: 115 keys, 128 entries.
const AccessTable& access_table();
/// Explicitly forbidden keys; empty.
const AccessTable& denied_table();
/// Scope id to lists: the HTTP client's URL scope, ids 1 to 5.
const std::map<std::uint64_t, ScopeLists>& command_scope_table();
/// Plugin id to lists applied to every command of the plugin: one empty `fs` row.
const std::map<std::string, ScopeLists>& global_scope_table();

struct AccessDecision {
  bool allowed = false;
  std::vector<std::uint64_t> scope_ids;  // of the matching entries, for the plugin's own checks
  std::string error;                     // the refusal text when not allowed
};

/// Checks one call from a window's page. A name that does not start with "plugin:" is a host
/// command and passes without a look-up. `local_origin` is true for the app's own pages.
AccessDecision check_access(std::string_view command, std::string_view window_label, bool local_origin);

}  // namespace vantrel::config
