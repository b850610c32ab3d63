#pragma once
// The file-system plugin's operations, each checked against the scope before it touches the
// disk and acting on the checked (normalised) path. No GTK: tests call them directly.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/fs_scope.h"
#include "host/records.h"
#include "host/result.h"

namespace vantrel::shell::fs_ops {

/// A file that passed the scope check, open for reading.
class OpenFile {
 public:
  OpenFile(int fd, std::size_t size) : fd_(fd), size_(size) {}
  OpenFile(OpenFile&& o) noexcept : fd_(std::exchange(o.fd_, -1)), size_(o.size_) {}
  OpenFile& operator=(OpenFile&&) = delete;
  ~OpenFile();
  int fd() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  std::size_t size() const { return size_; }

 private:
  int fd_;
  std::size_t size_;
};

/// Opens a regular file, then checks where the kernel says the opened file is.
Result<OpenFile> open_text_file(const config::FsScope& scope, const std::string& path);
/// Reads the whole of an opened file; `shown` names it in errors.
Result<std::string> read_open_file(const OpenFile& file, const std::string& shown);
Result<std::string> read_text_file(const config::FsScope& scope, const std::string& path);
/// The text's lines without their endings ("\n" or "\r\n"); no last empty line after a final break.
std::vector<std::string> split_lines(const std::string& text);
Result<std::vector<std::string>> read_text_file_lines(const config::FsScope& scope, const std::string& path);
/// Replaces the file through a temporary file and a rename, keeping the old file's mode, so a
/// failed write never leaves a truncated file behind.
Status write_text_file(const config::FsScope& scope, const std::string& path, const std::string& contents);
Result<bool> exists(const config::FsScope& scope, const std::string& path);
Status mkdir(const config::FsScope& scope, const std::string& path, bool recursive);
/// Removes a file, a link (never its target) or a folder (with its contents when recursive).
Status remove(const config::FsScope& scope, const std::string& path, bool recursive);
/// [{name, isDirectory, isFile, isSymlink}] of the folder's entries, links not followed.
Result<Json> read_dir(const config::FsScope& scope, const std::string& path);

/// The folders a tree read does not enter: those named, and with `hidden` every dot folder.
struct TreeSkips {
  std::vector<std::string> names;
  bool hidden = false;
  bool walks(std::string_view name) const;
};
/// `read_dir` of the folder, each entered sub-folder's entry holding its own listing under
/// "entries", or under "error" why it could not be listed. Links are never entered, and each
/// folder passes the scope check as `read_dir`'s does.
Result<Json> read_tree(const config::FsScope& scope, const std::string& path, const TreeSkips& skips);

}  // namespace vantrel::shell::fs_ops
