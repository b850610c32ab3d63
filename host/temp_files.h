#pragma once
// Names of the temporary files that atomic writes put beside their target before renaming them
// over it.
#include <filesystem>
#include <string>
#include <string_view>

namespace vantrel {

/// ".vt-" + 16 random hexadecimal digits + ".tmp": 24 bytes whatever the target is called, so
/// that a target whose own name is as long as the file system allows can still be written, and
/// one pattern finds the leftovers of a write cut short.
std::string temp_file_name();

/// Whether `name` has the form temp_file_name() gives.
bool is_temp_file_name(std::string_view name);

/// A temporary file in the target's own folder, so that the rename stays on one file system.
std::filesystem::path temp_path_beside(const std::filesystem::path& target);

}  // namespace vantrel
