#pragma once
// The run-time file-system scope of the file plugin: empty at start, widened by grants, shared
// by every window. Paths are normalised before they are granted or checked, so "..", repeated
// separators and symbolic links cannot lead out of a granted folder.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "config/access.h"
#include "config/result.h"

namespace vantrel::config {

/// The form a path is granted and checked in: absolute, "." and ".." resolved lexically,
/// no repeated or trailing '/', and its longest existing prefix made canonical (symbolic links
/// resolved). With `follow_final` clear the last component is kept as it is (an operation on
/// a link itself). Refuses relative paths and paths with a NUL character.
Result<std::string> normalize_path(std::string_view path, bool follow_final = true);

/// The path with "." and ".." resolved and repeated or trailing '/' removed, links untouched.
std::string lexical_path(std::string_view path);

/// Whether `child` is `parent` or lies beneath it (both normalised).
bool path_within(std::string_view child, std::string_view parent);

class FsScope {
 public:
  /// Starts with the compiled-in `fs` row of the global scope table.
  FsScope();
  /// Starts with the given compiled-in values: strings or objects with a "path" member, each
  /// a path pattern.
  explicit FsScope(const ScopeLists& compiled);

  /// Adds the folder and a pattern for what lies beneath it: any depth when recursive, else its
  /// direct entries. The path is taken literally (glob characters in it match only themselves).
  Status grant_directory(const std::string& path, bool recursive);
  /// Adds one file, taken literally.
  Status grant_file(const std::string& path);
  /// The normalised path when it may be touched; else "forbidden path: <path>". Operations act
  /// on the returned form, which is the one that was checked.
  Result<std::string> check(const std::string& path, bool follow_final = true) const;
  /// Whether a path that is already in normalised form (for example the kernel's own name of an
  /// open file) may be touched.
  bool permits(const std::string& normalised) const;

 private:
  bool matches(const std::vector<std::string>& patterns, std::mutex& mu, const std::string& path) const;

  mutable std::mutex allowed_mu_;
  std::vector<std::string> allowed_;
  mutable std::mutex forbidden_mu_;
  std::vector<std::string> forbidden_;
};

}  // namespace vantrel::config
