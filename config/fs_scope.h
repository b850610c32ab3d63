#pragma once
// The run-time file-system scope of the file plugin: empty at start, widened by grants.
#include <mutex>
#include <string>
#include <vector>

#include "config/result.h"

namespace vantrel::config {

class FsScope {
 public:
  /// Adds the folder and what lies beneath it (any depth when recursive, else direct entries).
  Status grant_directory(const std::string& path, bool recursive);
  /// Adds one file.
  Status grant_file(const std::string& path);
  /// Ok when the path may be touched; else the error "forbidden path: <path>".
  Status check(const std::string& path) const;

 private:
  mutable std::mutex allowed_mu_;
  std::vector<std::string> allowed_;
};

}  // namespace vantrel::config
