// Git commands over `git -C <workspace>`.
#include "host/commands.h"

namespace vantrel {

static Error not_yet(const char* name) { return make_error(std::string(name) + " is not available in this build yet"); }

Result<bool> git_is_repo(const std::string&) { return not_yet("git_is_repo"); }
Result<std::vector<GitLogEntry>> git_log_file(const std::string&, const OptText&, std::uint32_t) {
  return not_yet("git_log_file");
}
Result<OptText> git_file_at(const std::string&, const std::string&, const std::string&) {
  return not_yet("git_file_at");
}
Result<OptText> git_branch(const std::string&) { return not_yet("git_branch"); }
Result<std::vector<GitStatusEntry>> git_status(const std::string&) { return not_yet("git_status"); }
Result<std::string> git_commit(const std::string&, const Texts&, const std::string&) {
  return not_yet("git_commit");
}

}  // namespace vantrel
