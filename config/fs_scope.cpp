#include "config/fs_scope.h"

namespace vantrel::config {

Status FsScope::grant_directory(const std::string& path, bool) {
  std::lock_guard lock(allowed_mu_);
  allowed_.push_back(path);
  return ok_status();
}

Status FsScope::grant_file(const std::string& path) {
  std::lock_guard lock(allowed_mu_);
  allowed_.push_back(path);
  return ok_status();
}

Status FsScope::check(const std::string& path) const {
  std::lock_guard lock(allowed_mu_);
  for (const auto& a : allowed_)
    if (a == path) return ok_status();
  return make_error("forbidden path: " + path);
}

}  // namespace vantrel::config
