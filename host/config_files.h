#pragma once
// The two per-user files of the UI in the configuration folder, read and replaced whole.
#include <chrono>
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

/// Deeper than anything the UI writes; a file nested deeper is refused at read as unreadable,
/// since the page could neither walk nor write it back.
inline constexpr std::size_t kMaxConfigNesting = 512;

/// Whether arrays and objects nest deeper than `limit` anywhere in the text (strings skipped).
bool nests_deeper_than(std::string_view text, std::size_t limit);

/// Removes the temporary files of write_config_file that a killed write left in `folder`: those
/// whose writer process is gone, and any older than `max_age`. Answers how many went.
std::size_t remove_stale_config_temps(const std::filesystem::path& folder,
                                      std::chrono::seconds max_age = std::chrono::hours(1));

/// Whether the bytes are valid UTF-8 (no overlongs, no surrogates, nothing past U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

}  // namespace vantrel
