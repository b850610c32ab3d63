#include "config/access.h"

namespace vantrel::config {

AccessDecision check_access(std::string_view command, std::string_view, bool) {
  // No plugin operation is granted until the access table is in place.
  return AccessDecision{false, {}, "Command " + std::string(command) + " not allowed by ACL"};
}

}  // namespace vantrel::config
