/*
 * Turns requested paths into system calls and gives back a value or an error. Text reads open the
 * file first and put the descriptor's own location to the scope; the other operations pass the
 * path to `scope.check` and then work on the path it returns. Folder listing is one shared
 * routine: a plain listing calls it once, while a tree read calls it again for each sub-folder it
 * enters and nests the results. No state is kept between calls, so the order of work on one file
 * is up to the caller.
 */
#include "shell/plugins/fs_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/temp_files.h"

namespace vantrel::shell::fs_ops {
namespace {

// Callers pass errno as an argument, so it is read before the string building here can change it.
Error os_error(const char* what, const std::string& path, int err) {
  return make_error(std::string("failed to ") + what + " " + path + ": " + std::strerror(err));
}

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

OpenFile::~OpenFile() {
  if (fd_ >= 0) ::close(fd_);
}

Result<OpenFile> open_text_file(const config::FsScope& scope, const std::string& path) {
  // Open first, then ask the kernel where the opened file really is: one look-up in place of
  // one per path component, and nothing can be swapped between the check and the read.
  // O_NONBLOCK keeps a planted FIFO from stalling the open; it changes nothing for files.
  if (path.find('\0') != std::string::npos || path.empty() || path.front() != '/')
    return make_error("forbidden path: " + path);
  int fd = ::open(config::lexical_path(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // Saved at once, because the scope check below may overwrite errno.
    int err = errno;
    auto checked = scope.check(path);  // out of scope is told as such, not as "missing"
    if (!checked) return std::move(checked).take_error();
    return os_error("read", path, err);
  }
  // Owns the descriptor from here on, so each refusal below closes it; the size is not known yet,
  // hence 0.
  OpenFile file(fd, 0);
  char link[64], real[PATH_MAX + 1];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  // readlink adds no terminating zero, so the length must come from `n`. If the link cannot be
  // read, the check falls back to the path as given.
  ssize_t n = ::readlink(link, real, PATH_MAX);
  bool allowed = n > 0 ? scope.permits(std::string(real, static_cast<std::size_t>(n))) : scope.check(path).ok();
  if (!allowed) return make_error("forbidden path: " + path);
  struct stat st;
  if (::fstat(fd, &st) != 0) return os_error("read", path, errno);
  // A read-only open succeeds on a folder, so it has to be refused here.
  if (S_ISDIR(st.st_mode)) return os_error("read", path, EISDIR);
  if (!S_ISREG(st.st_mode)) return make_error("failed to read " + path + ": not a regular file");
  // `release` leaves -1 in `file`, so the descriptor keeps exactly one owner.
  return OpenFile(file.release(), static_cast<std::size_t>(st.st_size));
}

// The size is only a first guess. For a 10-byte file the buffer holds 11: the read asks for 11,
// gets 10 and stops. Had the file grown, all 11 would arrive, the buffer would double to 22 and
// reading would go on. A reported size of 0 still leaves one byte to double from.
Result<std::string> read_open_file(const OpenFile& file, const std::string& shown) {
  // A short read of a regular file means its end, so one read usually suffices.
  std::string out(file.size() + 1, '\0');
  std::size_t have = 0;
  for (;;) {
    if (have == out.size()) out.resize(out.size() * 2);
    std::size_t asked = out.size() - have;
    ssize_t n = ::read(file.fd(), out.data() + have, asked);
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_error("read", shown, errno);
    }
    have += static_cast<std::size_t>(n);
    if (n == 0 || static_cast<std::size_t>(n) < asked) break;
  }
  out.resize(have);
  return out;
}

Result<std::string> read_text_file(const config::FsScope& scope, const std::string& path) {
  auto file = open_text_file(scope, path);
  if (!file) return std::move(file).take_error();
  return read_open_file(file.value(), path);
}

// "a\r\nb\n" gives "a" (break at 2, stop at 1), then "b" from 3; `i` becomes 5, the size, and the
// loop ends without an empty third line. Empty text gives no lines.
std::vector<std::string> split_lines(const std::string& s) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t j = s.find('\n', i);
    std::size_t end = j == std::string::npos ? s.size() : j;
    // Without `end > i`, a text that starts with a line break would look at the character before
    // the string.
    std::size_t stop = end > i && s[end - 1] == '\r' ? end - 1 : end;
    lines.push_back(s.substr(i, stop - i));
    if (j == std::string::npos) break;
    i = j + 1;
  }
  return lines;
}

Result<std::vector<std::string>> read_text_file_lines(const config::FsScope& scope, const std::string& path) {
  auto text = read_text_file(scope, path);
  if (!text) return std::move(text).take_error();
  return split_lines(text.value());
}

Status write_text_file(const config::FsScope& scope, const std::string& path, const std::string& contents) {
  auto real = scope.check(path);
  if (!real) return std::move(real).take_error();
  const std::string& target = real.value();
  mode_t mode = 0666;
  struct stat st;
  bool existed = ::stat(target.c_str(), &st) == 0;
  if (existed) {
    if (S_ISDIR(st.st_mode)) return os_error("write", path, EISDIR);
    // The rename would replace a file the user may not write; refuse as writing in place would.
    if (::access(target.c_str(), W_OK) != 0) return os_error("write", path, errno);
    // Keeps the permission, setuid, setgid and sticky bits and drops those for the file type.
    mode = st.st_mode & 07777;
  }
  std::string tmp = temp_path_beside(target).string();
  // A replacement starts as 0600, so others cannot open it before it gets the old mode; a new file
  // gets 0666 less the umask. O_EXCL refuses a temporary name that is already taken.
  Fd f{::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, existed ? 0600 : mode)};
  if (f.fd < 0) return os_error("write", path, errno);
  // The errno argument is evaluated before the call, so the unlink cannot change the reported
  // cause.
  auto fail = [&](int err) {
    ::unlink(tmp.c_str());
    return os_error("write", path, err);
  };
  const char* p = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    ssize_t n = ::write(f.fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    // A write may take only part of what it was given; go on from there.
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (existed && ::fchmod(f.fd, mode) != 0) return fail(errno);
  // The contents must reach the disk before the rename, or a crash could leave the name on an
  // incomplete file.
  if (::fdatasync(f.fd) != 0) return fail(errno);
  int fd = f.fd;
  // Cleared first so the destructor does not close the same number again; close is called by hand
  // because it can still report a write error.
  f.fd = -1;
  if (::close(fd) != 0) return fail(errno);
  if (::rename(tmp.c_str(), target.c_str()) != 0) return fail(errno);
  return ok_status();
}

Result<bool> exists(const config::FsScope& scope, const std::string& path) {
  auto real = scope.check(path);
  if (!real) return std::move(real).take_error();
  struct stat st;
  if (::stat(real.value().c_str(), &st) == 0) return true;
  // ENOTDIR means a parent in the path is a file, so nothing can exist below it. Other failures
  // leave the answer unknown and are errors.
  if (errno == ENOENT || errno == ENOTDIR) return false;
  return os_error("check", path, errno);
}

Status mkdir(const config::FsScope& scope, const std::string& path, bool recursive) {
  auto real = scope.check(path);
  if (!real) return std::move(real).take_error();
  if (recursive) {
    std::error_code ec;
    // A folder that already exists counts as success here, while the plain mkdir below fails on
    // it.
    std::filesystem::create_directories(real.value(), ec);
    if (ec) return make_error("failed to create folder " + path + ": " + ec.message());
    return ok_status();
  }
  if (::mkdir(real.value().c_str(), 0777) != 0) return os_error("create folder", path, errno);
  return ok_status();
}

Status remove(const config::FsScope& scope, const std::string& path, bool recursive) {
  // The link itself is removed, not what it points to, so only its folder has to be in scope.
  auto real = scope.check(path, false);
  if (!real) return std::move(real).take_error();
  struct stat st;
  // lstat keeps a link to a folder out of the folder branches below. It also makes a missing path
  // an error, even for a recursive removal.
  if (::lstat(real.value().c_str(), &st) != 0) return os_error("remove", path, errno);
  if (!S_ISDIR(st.st_mode)) {
    if (::unlink(real.value().c_str()) != 0) return os_error("remove", path, errno);
    return ok_status();
  }
  if (!recursive) {
    if (::rmdir(real.value().c_str()) != 0) return os_error("remove", path, errno);
    return ok_status();
  }
  std::error_code ec;
  std::filesystem::remove_all(real.value(), ec);  // does not follow links inside
  if (ec) return make_error("failed to remove " + path + ": " + ec.message());
  return ok_status();
}

namespace {

// The entries of an open folder, links not followed; closes the folder.
Result<Json> list_open_folder(DIR* dir, const std::string& shown) {
  Json out = Json::array();
  int dfd = ::dirfd(dir);
  int err = 0;
  for (;;) {
    // readdir returns null both at the end and on failure; only errno, cleared before each call,
    // tells them apart.
    errno = 0;
    dirent* e = ::readdir(dir);
    if (!e) {
      err = errno;
      break;
    }
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    unsigned char type = e->d_type;
    // Some file systems leave the type out, so it is looked up. If that fails too, the entry is
    // still listed with all three flags false.
    if (type == DT_UNKNOWN) {
      struct stat st;
      if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    out.push_back(Json{{"name", name},
                       {"isDirectory", type == DT_DIR},
                       {"isFile", type == DT_REG},
                       {"isSymlink", type == DT_LNK}});
  }
  ::closedir(dir);
  if (err) return os_error("read folder", shown, err);
  return out;
}

Result<Json> list_folder(const config::FsScope& scope, const std::string& path) {
  auto real = scope.check(path);
  if (!real) return std::move(real).take_error();
  DIR* dir = ::opendir(real.value().c_str());
  if (!dir) return os_error("read folder", path, errno);
  return list_open_folder(dir, path);
}

// Adds to `entries` in place, depth first. A sub-folder that cannot be listed gets its error in
// its own entry and its siblings are still read.
void fill_tree(const config::FsScope& scope, const std::string& folder, Json& entries, const TreeSkips& skips) {
  for (Json& entry : entries) {
    const std::string& name = entry["name"].get_ref<const std::string&>();
    // A link to a folder has `isDirectory` false, so it is not entered and cannot lead the walk
    // into a loop. Skipped folders stay in the listing without "entries".
    if (!entry["isDirectory"].get<bool>() || !skips.walks(name)) continue;
    std::string below = folder + "/" + name;
    auto listed = list_folder(scope, below);
    if (!listed) {
      entry["error"] = listed.error();
      continue;
    }
    entry["entries"] = std::move(listed).value();
    fill_tree(scope, below, entry["entries"], skips);
  }
}

}  // namespace

// Names are compared whole and by case, at any depth: "build" skips each folder of that name, but
// "build/out" matches nothing.
bool TreeSkips::walks(std::string_view name) const {
  if (hidden && !name.empty() && name.front() == '.') return false;
  for (const std::string& n : names)
    if (n == name) return false;
  return true;
}

Result<Json> read_dir(const config::FsScope& scope, const std::string& path) { return list_folder(scope, path); }

// Only a failure to list the top folder fails the call. The skips are not applied to that folder
// itself.
Result<Json> read_tree(const config::FsScope& scope, const std::string& path, const TreeSkips& skips) {
  auto root = list_folder(scope, path);
  if (!root) return root;
  Json entries = std::move(root).value();
  std::string folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  fill_tree(scope, folder, entries, skips);
  return entries;
}

}  // namespace vantrel::shell::fs_ops
