// The terminal launcher.
#include "host/commands.h"

namespace vantrel {

Status open_in_terminal(const std::string&, const std::string&, const Texts&, const std::string&) {
  return make_error("open_in_terminal is not available in this build yet");
}

}  // namespace vantrel
