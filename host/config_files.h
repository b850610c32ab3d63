#pragma once
// The two per-user files of the UI in the configuration folder, read and replaced whole.
#include <filesystem>
#include <string>

#include "host/commands.h"

namespace vantrel {

/// The file's text; null when the file does not exist; an error text for any other failure
/// (unreadable, a folder, not valid UTF-8).
Result<OptText> read_config_file(const std::filesystem::path& folder, const std::string& name);

/// Replaces the file atomically: a temporary file in the same folder, flushed to disk, then
/// renamed over the old one. A failed write leaves the old file whole.
Status write_config_file(const std::filesystem::path& folder, const std::string& name, const std::string& contents);

/// Whether the bytes are valid UTF-8 (no overlongs, no surrogates, nothing past U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

}  // namespace vantrel
