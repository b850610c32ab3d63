#pragma once
// Which shell and plugin operations ("plugin:<id>|<command>") a page may call.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::config {

struct AccessDecision {
  bool allowed = false;
  std::vector<std::uint64_t> scope_ids;  // of the matching entries, for the plugin's own checks
  std::string error;                     // the refusal text when not allowed
};

/// Checks one plugin call from a window's page. `local_origin` is true for the app's own pages.
AccessDecision check_access(std::string_view command, std::string_view window_label, bool local_origin);

}  // namespace vantrel::config
