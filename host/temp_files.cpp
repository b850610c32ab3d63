#include "host/temp_files.h"

#include <cstdio>
#include <random>

namespace vantrel {

std::string temp_file_name() {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  char name[25];
  std::snprintf(name, sizeof name, ".vt-%016llx.tmp", static_cast<unsigned long long>(rng()));
  return name;
}

std::filesystem::path temp_path_beside(const std::filesystem::path& target) {
  return target.parent_path() / temp_file_name();
}

}  // namespace vantrel
