// The workspace grant and the two plain file commands. All three go through the file-system
// scope: the grant widens it, the file commands read and write only inside it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/commands.h"
#include "host/temp_files.h"

namespace vantrel {

Status allow_workspace(HostApp& app, const std::string& path, bool create) {
  // Only a real folder is granted, in its canonical form: a relative path would depend on the
  // host's working folder, and the root would open every file of the machine.
  auto folder = config::normalize_path(path);
  if (!folder) return make_error("cannot open " + path + " as a workspace: " + folder.error());
  if (folder.value() == "/") return make_error("the file-system root cannot be opened as a workspace");
  // A new project's folder cannot be made through the file scope before it is granted, and
  // cannot be granted before it exists: the grant makes it, then checks it as any other.
  if (create) {
    std::error_code ec;
    std::filesystem::create_directories(folder.value(), ec);
    if (ec) return make_error("cannot create " + path + ": " + ec.message());
    folder = config::normalize_path(path);
    if (!folder) return make_error("cannot open " + path + " as a workspace: " + folder.error());
  }
  struct stat st;
  if (::stat(folder.value().c_str(), &st) != 0) return make_error(std::strerror(errno) + std::string(": ") + path);
  if (!S_ISDIR(st.st_mode)) return make_error("not a folder: " + path);
  if (folder.value() == "/") return make_error("the file-system root cannot be opened as a workspace");

  Status first = app.fs_scope().grant_directory(folder.value(), true);
  if (!first.ok()) return first;
  // A `.vantrel` that is a link out of the workspace must not widen the scope to its target.
  auto meta = config::normalize_path(folder.value() + "/.vantrel");
  if (!meta) return make_error(meta.error());
  if (!config::path_within(meta.value(), folder.value()))
    return make_error("the .vantrel folder of " + path + " leads outside the workspace");
  return app.fs_scope().grant_directory(meta.value(), true);
}

Result<CheckedCopy> check_copy(HostApp& app, const std::string& src, const std::string& dest) {
  auto from = app.fs_scope().check(src);
  if (!from) return make_error(from.error());
  auto to = app.fs_scope().check(dest);
  if (!to) return make_error(to.error());
  return CheckedCopy{std::move(from).value(), std::move(to).value(), dest};
}

Status copy_file(HostApp& app, const std::string& src, const std::string& dest) {
  auto checked = check_copy(app, src, dest);
  if (!checked) return make_error(checked.error());
  return copy_checked(checked.value());
}

Status copy_checked(const CheckedCopy& copy) {
  namespace fs = std::filesystem;
  const std::string& dest = copy.dest;
  std::error_code ec;
  fs::path dest_path(copy.to);
  if (dest_path.has_parent_path()) {
    fs::create_directories(dest_path.parent_path(), ec);
    if (ec) return make_error(ec.message());
  }
  // The copy goes to a hidden file beside the destination and replaces it by a rename, so a
  // copy cut short (a crash, a full disk) leaves the old file whole rather than a truncated one.
  fs::path tmp = temp_path_beside(dest_path);
  fs::copy_file(copy.from, tmp, fs::copy_options::none, ec);
  if (ec) return make_error(ec.message());
  int fd = ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
  bool synced = fd >= 0 && ::fdatasync(fd) == 0;
  int err = errno;
  if (fd >= 0) ::close(fd);
  if (!synced || ::rename(tmp.c_str(), dest_path.c_str()) != 0) {
    if (synced) err = errno;
    ::unlink(tmp.c_str());
    return make_error(std::string("copy to ") + dest + " failed: " + std::strerror(err));
  }
  return ok_status();
}

Result<std::vector<std::uint8_t>> read_binary_file(HostApp& app, const std::string& path) {
  auto checked = app.fs_scope().check(path);
  if (!checked) return make_error(checked.error());
  std::ifstream in(checked.value(), std::ios::binary);
  if (!in) return make_error(std::strerror(errno));
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return make_error(std::strerror(errno));
  return bytes;
}

Result<std::string> file_bytes_as_json(const std::string& checked_path) {
  int fd = ::open(checked_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return make_error(std::strerror(errno));
  struct stat st {};
  std::string text;
  // At most four characters a byte ("255,"): reserved once, the buffer never moves, and the
  // pages the shorter numbers leave unused are never touched.
  if (::fstat(fd, &st) == 0 && st.st_size > 0) text.reserve(static_cast<std::size_t>(st.st_size) * 4 + 64);
  text.push_back('[');
  static const auto digits = [] {
    std::array<std::array<char, 4>, 256> t{};
    for (int b = 0; b < 256; ++b) std::snprintf(t[b].data(), 4, "%d", b);
    return t;
  }();
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      return make_error(std::strerror(err));
    }
    if (n == 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      const char* d = digits[static_cast<unsigned char>(buf[i])].data();
      text.append(d, d[1] == 0 ? 1 : d[2] == 0 ? 2 : 3);
      text.push_back(',');
    }
  }
  ::close(fd);
  if (text.size() > 1) text.pop_back();
  text.push_back(']');
  return text;
}

}  // namespace vantrel
