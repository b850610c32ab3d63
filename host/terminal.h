#pragma once
// The terminal launcher's parts; the command is declared in commands.h.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

/// Wraps a text in single quotes for sh, each inner quote written as '\''.
std::string shell_quote(std::string_view text);

/// Each argument quoted, in order.
std::vector<std::string> quote_args(const std::vector<std::string>& args);

/// How long a started terminal is watched for an early exit, and what a non-zero one answers.
inline constexpr std::chrono::milliseconds kTerminalEarlyExitGrace{1500};
inline constexpr const char* kTerminalFailedText = "Terminal could not be opened.";

/// "failed to open Terminal: {}" with the system's description of why the terminal did not start.
std::string terminal_error_text(const std::string& description);

/// The launch script: clear, change to the workspace, run the program with its arguments and
/// the content of the prompt file as its last argument. The prompt itself is never in it.
std::string launch_script(const std::string& workspace, const std::string& program,
                          const std::vector<std::string>& args, const std::string& prompt_path);

/// Removes launch folders of earlier launches in `tmp`: only folders of this user (never
/// links), named with the launch prefix and untouched for longer than `min_age_secs`.
void remove_old_launch_folders(const std::string& tmp, long min_age_secs);

}  // namespace vantrel
