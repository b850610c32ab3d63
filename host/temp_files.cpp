/*
 * Makes and recognizes temporary file names; the format string and the checker must change
 * together.
 */
#include "host/temp_files.h"

#include <cstdio>
#include <random>

namespace vantrel {

std::string temp_file_name() {
  // One generator per thread, so no lock is needed.
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  // 4 + 16 + 4 characters and the closing NUL.
  char name[25];
  std::snprintf(name, sizeof name, ".vt-%016llx.tmp", static_cast<unsigned long long>(rng()));
  return name;
}

bool is_temp_file_name(std::string_view name) {
  constexpr std::string_view head = ".vt-", tail = ".tmp";
  if (name.size() != head.size() + 16 + tail.size()) return false;
  if (name.substr(0, head.size()) != head || name.substr(name.size() - tail.size()) != tail) return false;
  // Lower case only, as %llx prints.
  return name.substr(head.size(), 16).find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::filesystem::path temp_path_beside(const std::filesystem::path& target) {
  return target.parent_path() / temp_file_name();
}

}  // namespace vantrel
