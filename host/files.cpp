// The workspace grant and the two plain file commands.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/commands.h"

namespace vantrel {

Status allow_workspace(HostApp& app, const std::string& path) {
  Status first = app.grant_directory(path, true);
  if (!first.ok()) return first;
  std::string meta = path;
  while (!meta.empty() && (meta.back() == '/' || meta.back() == '\\')) meta.pop_back();
  return app.grant_directory(meta + "/.vantrel", true);
}

Status copy_file(const std::string& src, const std::string& dest) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dest_path(dest);
  if (dest_path.has_parent_path()) {
    fs::create_directories(dest_path.parent_path(), ec);
    if (ec) return make_error(ec.message());
  }
  fs::copy_file(src, dest_path, fs::copy_options::overwrite_existing, ec);
  if (ec) return make_error(ec.message());
  return ok_status();
}

Result<std::vector<std::uint8_t>> read_binary_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return make_error(std::strerror(errno));
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return make_error(std::strerror(errno));
  return bytes;
}

}  // namespace vantrel
