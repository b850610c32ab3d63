#pragma once
// Bodies of the 21 host commands, with their arguments already taken out of the call.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/cli_jobs.h"
#include "host/host_app.h"
#include "host/records.h"
#include "host/result.h"

namespace vantrel {

using OptText = std::optional<std::string>;
using Texts = std::vector<std::string>;

// Workspace grant, plain files, windows and links.
// With `create`, a missing folder is made (with its parents) before it is checked and granted.
Status allow_workspace(HostApp& app, const std::string& path, bool create = false);
Status copy_file(HostApp& app, const std::string& src, const std::string& dest);
/// A copy whose two paths passed the scope: `from` and `to` are the real paths, `dest` the
/// destination as the page named it (for the error text).
struct CheckedCopy {
  std::string from;
  std::string to;
  std::string dest;
};
/// The scope check of `copy_file`, which must run where the grants change (the main thread).
Result<CheckedCopy> check_copy(HostApp& app, const std::string& src, const std::string& dest);
/// The copy itself: it touches nothing shared, so it may run on any thread.
Status copy_checked(const CheckedCopy& copy);
Result<std::vector<std::uint8_t>> read_binary_file(HostApp& app, const std::string& path);
/// The bytes of a file (a path already checked against the scope) as the JSON text of a list
/// of numbers, "[35,32,65]", written straight into one buffer as the file is read.
Result<std::string> file_bytes_as_json(const std::string& checked_path);
Status open_new_window(HostApp& app, const OptText& path);
Status open_external(HostApp& app, const std::string& url);

// Git.
Result<bool> git_is_repo(const std::string& workspace_path);
Result<std::vector<GitLogEntry>> git_log_file(const std::string& workspace_path, const OptText& file,
                                              std::uint32_t limit);
Result<OptText> git_file_at(const std::string& workspace_path, const std::string& hash,
                            const std::string& relpath);
Result<OptText> git_branch(const std::string& workspace_path);
Result<std::vector<GitStatusEntry>> git_status(const std::string& workspace_path);
Result<std::string> git_commit(const std::string& workspace_path, const Texts& files,
                               const std::string& message);

// The assistant program.
Result<OptText> which_cli(const std::string& program);
Result<CliResult> run_cli(CliJobs& jobs, const std::string& workspace_path, const std::string& program,
                          const Texts& args, const std::string& input, const std::string& run_id);
Status cancel_cli(CliJobs& jobs, const std::string& run_id);
Status open_in_terminal(const std::string& workspace_path, const std::string& program, const Texts& args,
                        const std::string& prompt);

// Per-user files.
Result<OptText> read_settings(HostApp& app);
Status write_settings(HostApp& app, const std::string& contents);
Result<OptText> read_templates(HostApp& app);
Status write_templates(HostApp& app, const std::string& contents);

// Secrets in the credential store.
Result<OptText> read_secret(const std::string& key);
Status write_secret(const std::string& key, const std::string& value);

}  // namespace vantrel
