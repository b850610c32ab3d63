// Secrets in the desktop's credential store.
#include "host/commands.h"

namespace vantrel {

Result<OptText> read_secret(const std::string&) { return make_error("read_secret is not available in this build yet"); }
Status write_secret(const std::string&, const std::string&) {
  return make_error("write_secret is not available in this build yet");
}

}  // namespace vantrel
