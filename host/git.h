#pragma once
// What the git commands are built from; the commands themselves are declared in commands.h.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/process.h"
#include "host/records.h"

namespace vantrel {

/// The log format: hash, author name, author time and subject parted by 0x1F, each commit
/// ended by 0x1E.
inline constexpr std::string_view GIT_LOG_FORMAT = "--pretty=format:%H\x1F%an\x1F%at\x1F%s\x1E";
static_assert(GIT_LOG_FORMAT.size() == 30);

/// Runs `git -C <workspace> <args...>` with standard input on the null device.
Result<Captured> run_git(const std::string& workspace, const std::vector<std::string>& args);

using NumstatMap = std::map<std::string, std::pair<std::int64_t, std::int64_t>, std::less<>>;

/// Parses `diff --numstat -z` output: per path the summed added and deleted lines; a
/// rename counts under its new path; "-" (a binary file) counts 0.
NumstatMap parse_numstat_z(std::string_view out);

/// Line counts of the unstaged or the staged changes below the workspace, keyed by the path
/// relative to the workspace (`prefix` is the workspace's place in its repository); empty on
/// any failure.
NumstatMap git_numstat(const std::string& workspace, const std::string& prefix, bool staged);

/// Parses `status --porcelain=v1 -z` output into entries (counts left at 0), paths taken
/// relative to the workspace, the workspace's own metadata folder left out.
std::vector<GitStatusEntry> parse_status_z(std::string_view out, std::string_view prefix);

/// Parses log output written with GIT_LOG_FORMAT.
std::vector<GitLogEntry> parse_log(std::string_view decoded);

/// Whether a text may be handed to git as a commit name: hexadecimal digits only, so that it
/// can never be read as an option, a range or a revision expression.
bool is_plain_commit_name(std::string_view hash);

}  // namespace vantrel
