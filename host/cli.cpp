// The assistant program: allow-list, resolution, the runner and cancellation.
#include "host/commands.h"

namespace vantrel {

static Error not_yet(const char* name) { return make_error(std::string(name) + " is not available in this build yet"); }

Result<OptText> which_cli(const std::string&) { return not_yet("which_cli"); }
Result<CliResult> run_cli(CliJobs&, const std::string&, const std::string&, const Texts&, const std::string&,
                          const std::string&) {
  return not_yet("run_cli");
}
Status cancel_cli(CliJobs&, const std::string&) { return not_yet("cancel_cli"); }

}  // namespace vantrel
