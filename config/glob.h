#pragma once
// The one glob matcher of the program: window-label patterns of the access table, the URL
// scope's component patterns and the file-system scope's path patterns all go through it.
#include <string>
#include <string_view>

namespace vantrel::config {

struct GlobOptions {
  /// When set, `*`, `?` and classes never match '/', and `**` matches across components.
  /// When clear, `*` (and `**`) match any run of characters.
  bool path_separator = false;
};

/// Whole-text match of a shell-style pattern: `*`, `**`, `?`, `[abc]`, `[a-z]`, `[!x]` and
/// backslash escapes. Case-sensitive. An unclosed `[` matches itself.
bool glob_match(std::string_view pattern, std::string_view text, GlobOptions options = {});

/// The pattern that matches exactly `literal`: `*`, `?`, `[`, `]` and backslash are escaped.
std::string glob_escape(std::string_view literal);

}  // namespace vantrel::config
