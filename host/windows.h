#pragma once
// Further windows, their labels, and the navigation filter every window carries.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/host_app.h"

namespace vantrel {

inline constexpr double kMainWidth = 1280, kMainHeight = 832;
inline constexpr double kExtraWidth = 1280, kExtraHeight = 820;
inline constexpr double kMinWidth = 880, kMinHeight = 600;

/// "win-" + pid + "-" + milliseconds. `unique_ms` makes two calls in one millisecond differ:
/// each call gets a millisecond value strictly above the previous one.
std::string further_window_label(std::uint32_t pid, std::int64_t wall_ms);
std::int64_t unique_ms(std::int64_t wall_ms);

/// "window.__vantrelInitialWorkspace = <JSON string>;"
std::string initial_workspace_script(const std::string& path);

WindowSpec main_window_spec();
Status open_workspace_window(HostApp& app, const std::optional<std::string>& path);

/// Whether a window may navigate to the URL: the app's own pages, the shell's internal
/// schemes, and plain loopback hosts over http(s).
bool is_allowed_navigation(std::string_view url);

/// The scheme under which the shell serves the embedded UI.
inline constexpr std::string_view kAppScheme = "vantrel";

}  // namespace vantrel
