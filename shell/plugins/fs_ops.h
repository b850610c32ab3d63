#pragma once
// The file-system plugin's operations, each checked against the scope before it touches the
// disk and acting on the checked (normalised) path. No GTK: tests call them directly.
#include <string>

#include "config/fs_scope.h"
#include "host/records.h"
#include "host/result.h"

namespace vantrel::shell::fs_ops {

Result<std::string> read_text_file(const config::FsScope& scope, const std::string& path);
/// The file's lines without their endings ("\n" or "\r\n"); no last empty line after a final break.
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

}  // namespace vantrel::shell::fs_ops
