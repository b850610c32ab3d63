#pragma once
// The assistant program: the allow-list and resolution that every start passes, and the
// runner's constants. The commands themselves are declared in commands.h.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/result.h"

namespace vantrel {

inline constexpr std::size_t CLI_READ_CHUNK_BYTES = 8192;
inline constexpr int CLI_POLL_INTERVAL_MS = 100;
inline constexpr std::int64_t CLI_IDLE_LIMIT_SECS = 600;
inline constexpr std::int64_t CLI_TOTAL_LIMIT_SECS = 21600;
inline constexpr std::int32_t CLI_TIMEOUT_EXIT_CODE = 124;
/// Each output stream keeps at most its last 32 MiB; a runaway child cannot exhaust memory.
inline constexpr std::size_t CLI_OUTPUT_CAP_BYTES = std::size_t{32} << 20;

/// Whether the file-name part of `program` ("/" and "\" both separate, a drive prefix and
/// trailing separators and "." parts ignored) is exactly claude, claude.exe, claude.cmd or
/// claude.bat.
bool is_allowed_cli_program(std::string_view program);

/// The text to start `program` with: a leading "~/" taken as the home folder, then the path
/// itself when it holds a "/" and names an
/// existing non-folder, else the first existing well-known location, else the bare name when
/// `<program> --version` exits 0. Nothing when none of these holds.
std::optional<std::string> resolve_cli_path(const std::string& program);

/// What `resolve_cli_path` found; `timed_out` when the search ended with a probe that was still
/// running at its limit, which leaves open whether the program is there at all.
struct CliResolution {
  std::optional<std::string> path;
  bool timed_out = false;
};
CliResolution resolve_cli(const std::string& program);

/// The shared gate of the runner and the launcher: the allow-list, the resolution, and a
/// relative path made absolute (the child starts in another folder). Errors are the texts
/// the UI shows: not allowed, not found, or a probe that ran out of time.
Result<std::string> vet_cli_program(const std::string& program);

/// Time limits of the runner and the version probe.
struct CliLimits {
  std::chrono::milliseconds idle{CLI_IDLE_LIMIT_SECS * 1000};
  std::chrono::milliseconds total{CLI_TOTAL_LIMIT_SECS * 1000};
  /// Between the polite signal to a job's process group and the forced one, and again before
  /// the readers are given up on when an escaped descendant still holds the pipes.
  std::chrono::milliseconds stop_grace{2000};
  /// How long the version probe may run.
  std::chrono::milliseconds probe{10000};
};

/// For tests only: replaces the limits of jobs started afterwards. No command reaches it.
void set_cli_limits_for_tests(const CliLimits& limits);

}  // namespace vantrel
