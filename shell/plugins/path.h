#pragma once
// The text side of the path plugin, callable without a display.
#include <string>
#include <string_view>

#include "host/result.h"

namespace vantrel::shell {

/// "." and ".." resolved and separators tidied; a relative path keeps its leading "..";
/// the empty result is ".".
std::string normalize_text_path(std::string_view path);

/// "Document" (the user's documents folder) or "Home"; an error when the desktop names none.
Result<std::string> resolve_directory(std::string_view directory);

}  // namespace vantrel::shell
