/*
 * Reads and replaces the UI's settings and templates as whole text files in the folder that
 * HostApp names. A read loads all the bytes first and hands them on only if they are valid UTF-8
 * and not nested too deep, so the caller gets text, null for a missing file, or an error. A write
 * fills a fresh temporary file, flushes and closes it, then renames it over the target; that order
 * keeps the old file whole until the new one is complete. The first settings read for a folder
 * also sweeps out temporaries left by writes that never got as far as the rename.
 */
#include "host/config_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <set>

#include "host/temp_files.h"

namespace vantrel {
namespace {

std::string os_error(int err) { return std::strerror(err); }

Status write_all(int fd, std::string_view data) {
  // One write may accept fewer bytes than asked, so the view shrinks by what was taken until
  // nothing is left; empty data succeeds without a call.
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return make_error(os_error(errno));
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return ok_status();
}

}  // namespace

bool is_valid_utf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    std::uint32_t cp;
    // The lead byte gives the length and the top bits: C3 A9 starts with cp = 3, then (3 << 6) |
    // 0x29 = 0xE9. A stray continuation byte such as 0x80 fits no pattern and is refused.
    if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07;
    else return false;
    // Checked before the loop, which would otherwise read past the end of a cut-off sequence.
    if (i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // A value that fits a shorter form is refused: C0 AF decodes to 0x2F, below 0x80.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return false;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

Result<OptText> read_config_file(const std::filesystem::path& folder, const std::string& name) {
  const auto path = folder / name;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // A missing file or parent folder is a normal state before the first write, not a failure.
    if (errno == ENOENT || errno == ENOTDIR) return OptText{};
    return make_error(os_error(errno));
  }
  if (S_ISDIR(st.st_mode)) return make_error(os_error(EISDIR));
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return make_error(os_error(errno));
  std::string text;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, since close may overwrite errno.
      int err = errno;
      ::close(fd);
      return make_error(os_error(err));
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  // Checked on the whole text, because a character may straddle two reads.
  if (!is_valid_utf8(text)) return make_error("stream did not contain valid UTF-8");
  if (nests_deeper_than(text, kMaxConfigNesting))
    return make_error("its values are nested more than " + std::to_string(kMaxConfigNesting) + " levels deep");
  return OptText{std::move(text)};
}

// Counts brackets without matching their kinds or recursing. With limit 2, "[[1]]" passes and the
// third bracket of "[[[" answers true.
bool nests_deeper_than(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      // Stops on the closing quote; a backslash skips the next character, so an escaped quote does
      // not end the string.
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

std::size_t remove_stale_config_temps(const std::filesystem::path& folder, std::chrono::seconds max_age) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::size_t removed = 0;
  const auto now = fs::file_time_type::clock::now();
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    // ".vt-<16 hex>.tmp", as every atomic write names its temporary file now: no writer to ask
    // after, so it goes once it is far older than any write takes.
    if (is_temp_file_name(name)) {
      // is_regular_file follows links, so a link to a file needs the second test.
      if (!e.is_regular_file(ec) || e.is_symlink(ec)) continue;
      auto written = e.last_write_time(ec);
      if (!ec && now - written >= max_age && fs::remove(e.path(), ec)) ++removed;
      continue;
    }
    // ".<file>.tmp-<pid>-<random>", as earlier versions named them, for the two files only.
    std::optional<std::string_view> rest;
    for (std::string_view file : {"settings.json", "templates.json"}) {
      std::string prefix = "." + std::string(file) + ".tmp-";
      if (name.rfind(prefix, 0) == 0) rest = std::string_view(name).substr(prefix.size());
    }
    if (!rest) continue;
    std::size_t dash = rest->find('-');
    // Both parts must be non-empty: "4321-77" splits at 4 into process id 4321 and tag 77.
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest->size()) continue;
    std::string_view pid_text = rest->substr(0, dash), tag = rest->substr(dash + 1);
    auto digits = [](std::string_view t) { return t.find_first_not_of("0123456789") == std::string_view::npos; };
    if (!digits(pid_text) || !digits(tag) || pid_text.size() > 9) continue;
    if (!e.is_regular_file(ec) || e.is_symlink(ec)) continue;
    // At most nine digits, so neither stol nor pid_t can overflow. Signal 0 only asks whether the
    // process exists; an error other than ESRCH counts as alive.
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(pid_text)));
    // A writer that still lives may be mid-write; its file goes only once it is far older than
    // any write takes (its id may since belong to another program).
    const bool writer_gone = pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
    auto written = e.last_write_time(ec);
    if (ec) continue;
    // A file whose writer is gone goes at any age; otherwise its age decides, also for this
    // process's own id.
    if (!writer_gone && now - written < max_age) continue;
    if (fs::remove(e.path(), ec)) ++removed;
  }
  return removed;
}

Status write_config_file(const std::filesystem::path& folder, const std::string& name, const std::string& contents) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return make_error(ec.message());
  const auto target = folder / name;

  const auto tmp = folder / temp_file_name();
  // O_EXCL refuses an existing name, so two writers cannot share one temporary file.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return make_error(os_error(errno));
  // Keep the old file's permissions when there is one.
  struct stat st {};
  // fchmod is not subject to the umask, unlike the mode given to open.
  if (::stat(target.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);

  Status written = write_all(fd, contents);
  // Flushed before the rename, or a crash could leave the target's name on incomplete data. The
  // first error is kept, and the close below runs in every case.
  if (written.ok() && ::fsync(fd) != 0) written = make_error(os_error(errno));
  if (::close(fd) != 0 && written.ok()) written = make_error(os_error(errno));
  if (!written.ok()) {
    ::unlink(tmp.c_str());
    return written;
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return make_error(os_error(err));
  }
  // Make the rename itself durable.
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new contents are already in place here, so a failure to sync the folder is not reported.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return ok_status();
}

namespace {

// Each window reads its settings as it starts: the first read in a process clears what writes
// killed mid-way left behind.
void clear_stale_temps_once(const std::filesystem::path& folder) {
  static std::mutex mu;
  static std::set<std::filesystem::path> done;
  std::lock_guard lock(mu);
  // insert reports true only the first time for a folder. The lock is held during the sweep, so a
  // second reader waits for it to end.
  if (done.insert(folder).second) remove_stale_config_temps(folder);
}

}  // namespace

Result<OptText> read_settings(HostApp& app) {
  auto dir = app.config_dir();
  if (!dir.ok()) return std::move(dir).take_error();
  clear_stale_temps_once(dir.value());
  return read_config_file(dir.value(), "settings.json");
}

Status write_settings(HostApp& app, const std::string& contents) {
  auto dir = app.config_dir();
  if (!dir.ok()) return std::move(dir).take_error();
  return write_config_file(dir.value(), "settings.json", contents);
}

// Needs no sweep of its own: the one in read_settings covers the temporaries of both files, which
// share the folder.
Result<OptText> read_templates(HostApp& app) {
  auto dir = app.config_dir();
  if (!dir.ok()) return std::move(dir).take_error();
  return read_config_file(dir.value(), "templates.json");
}

Status write_templates(HostApp& app, const std::string& contents) {
  auto dir = app.config_dir();
  if (!dir.ok()) return std::move(dir).take_error();
  return write_config_file(dir.value(), "templates.json", contents);
}

}  // namespace vantrel
