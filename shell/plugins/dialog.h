#pragma once
// What the dialog plugin does with the user's picks: each picked file becomes reachable, each
// picked folder with its direct entries, or its whole tree when the request asked for that.
#include <string>
#include <vector>

#include "config/fs_scope.h"

namespace vantrel::shell {

Status grant_picks(config::FsScope& scope, const std::vector<std::string>& picks, bool directory, bool recursive);

/// A case-insensitive file-name pattern for one extension ("md" -> "*.[mM][dD]").
std::string extension_pattern(const std::string& extension);

}  // namespace vantrel::shell
