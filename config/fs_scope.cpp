/*
 * Keeps the set of paths the file plugin may touch and tests paths against it. Grants and checks
 * both go through normalize_path(), which first tidies the text with components() and then follows
 * symbolic links in resolve_links(), so both sides compare the same form. Grants become escaped
 * glob patterns in allowed_, and check() returns the normalised path after permits() has tested
 * it. The allowed and forbidden lists each have their own mutex, because windows share one scope.
 */
#include "config/fs_scope.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>

#include <sys/stat.h>
#include <unistd.h>

#include "config/glob.h"

namespace vantrel::config {
namespace {

// Splits at '/' and resolves dots by text alone: "/a/./b//../c" gives a, c. A ".." with nothing
// before it is dropped, so a path cannot climb above the root.
std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view part = path.substr(i, j - i);
    if (part == "..") {
      if (!out.empty()) out.pop_back();
    } else if (!part.empty() && part != ".") {
      out.emplace_back(part);
    }
    i = j + 1;
  }
  return out;
}

std::string join(const std::vector<std::string>& parts, std::size_t count) {
  if (count == 0) return "/";
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += "/" + parts[i];
  return out;
}

std::string append(std::string base, const std::vector<std::string>& parts, std::size_t from) {
  for (std::size_t i = from; i < parts.size(); ++i) {
    // The base may be "/", as join() returns for no parts; without this test the result would
    // start with "//".
    if (base.empty() || base.back() != '/') base.push_back('/');
    base += parts[i];
  }
  return base;
}

constexpr int kMaxLinks = 40;

// Resolves symbolic links component by component, the way the kernel walks a path, so that a
// dangling link is followed to where a write would land. Components from the first one that
// does not exist on are kept as they are. With `follow_final` clear the last component is not
// resolved.
Result<std::string> resolve_links(std::vector<std::string> parts, bool follow_final) {
  std::vector<std::string> done;
  std::deque<std::string> todo(parts.begin(), parts.end());
  bool exists = true;
  int links = 0;
  while (!todo.empty()) {
    std::string name = std::move(todo.front());
    todo.pop_front();
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      // components() has already removed ".." from the caller's path, so one met here comes from a
      // link target and steps up from the link's real folder.
      if (!done.empty()) done.pop_back();
      continue;
    }
    if (!exists || (todo.empty() && !follow_final)) {
      done.push_back(std::move(name));
      continue;
    }
    std::string candidate = append(join(done, done.size()), {name}, 0);
    struct stat st;
    if (::lstat(candidate.c_str(), &st) != 0) {
      exists = false;  // missing, or not searchable: the operation itself will fail on it
      done.push_back(std::move(name));
      continue;
    }
    if (!S_ISLNK(st.st_mode)) {
      done.push_back(std::move(name));
      continue;
    }
    if (++links > kMaxLinks) return make_error("too many levels of symbolic links: " + candidate);
    // Some file systems, such as procfs, report size 0 for a link, hence the PATH_MAX fallback.
    // readlink() adds no terminator, so the string is cut to the returned length.
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
    ssize_t n = ::readlink(candidate.c_str(), target.data(), target.size());
    if (n < 0) return make_error(std::string(std::strerror(errno)) + ": " + candidate);
    target.resize(static_cast<std::size_t>(n));
    // A relative target continues from the folder holding the link: with /data/link pointing to
    // "../logs", done is [data] and the result is /logs. An absolute target starts again from the
    // root.
    if (!target.empty() && target.front() == '/') done.clear();
    std::vector<std::string> more;
    std::size_t i = 0;
    while (i <= target.size()) {
      std::size_t j = target.find('/', i);
      if (j == std::string::npos) j = target.size();
      more.push_back(target.substr(i, j - i));
      i = j + 1;
    }
    todo.insert(todo.begin(), more.begin(), more.end());
  }
  return join(done, done.size());
}

// Takes the values as patterns, without the escaping that grants get. Values of any other shape
// are skipped silently.
void add_compiled(std::vector<std::string>& into, const std::vector<nlohmann::json>& values) {
  for (const nlohmann::json& v : values) {
    if (v.is_string()) into.push_back(v.get<std::string>());
    else if (v.is_object() && v.contains("path") && v["path"].is_string()) into.push_back(v["path"].get<std::string>());
  }
}

}  // namespace

Result<std::string> normalize_path(std::string_view path, bool follow_final) {
  if (path.find('\0') != std::string_view::npos) return make_error("invalid path: it contains a NUL character");
  if (path.empty() || path.front() != '/') return make_error("invalid path: not absolute: " + std::string(path));
  return resolve_links(components(path), follow_final);
}

std::string lexical_path(std::string_view path) {
  std::vector<std::string> parts = components(path);
  return join(parts, parts.size());
}

// A shared prefix is not enough: "/a/bc" starts with "/a/b" but the next character is not '/', so
// it is outside. The root is handled apart because it already ends in '/'.
bool path_within(std::string_view child, std::string_view parent) {
  if (parent == "/") return !child.empty() && child.front() == '/';
  if (child.substr(0, parent.size()) != parent) return false;
  return child.size() == parent.size() || child[parent.size()] == '/';
}

FsScope::FsScope() : FsScope(global_scope_table().at("fs")) {}

FsScope::FsScope(const ScopeLists& compiled) {
  add_compiled(allowed_, compiled.allow);
  add_compiled(forbidden_, compiled.deny);
}

Status FsScope::grant_directory(const std::string& path, bool recursive) {
  auto normal = normalize_path(path);
  if (!normal) return make_error("cannot grant " + path + ": " + normal.error());
  std::string dir = glob_escape(normal.value());
  std::string beneath = (normal.value() == "/" ? std::string() : dir) + (recursive ? "/**" : "/*");
  // Both patterns go in under one lock, so a concurrent check sees the folder and its contents
  // granted together.
  std::lock_guard lock(allowed_mu_);
  allowed_.push_back(std::move(dir));
  allowed_.push_back(std::move(beneath));
  return ok_status();
}

Status FsScope::grant_file(const std::string& path) {
  auto normal = normalize_path(path);
  if (!normal) return make_error("cannot grant " + path + ": " + normal.error());
  std::lock_guard lock(allowed_mu_);
  allowed_.push_back(glob_escape(normal.value()));
  return ok_status();
}

bool FsScope::matches(const std::vector<std::string>& patterns, std::mutex& mu, const std::string& path) const {
  std::lock_guard lock(mu);
  for (const std::string& pattern : patterns)
    if (glob_match(pattern, path, GlobOptions{true})) return true;
  return false;
}

// A forbidden match wins over any grant. The two locks are taken one after the other, never
// together, so they cannot deadlock.
bool FsScope::permits(const std::string& normalised) const {
  return !matches(forbidden_, forbidden_mu_, normalised) && matches(allowed_, allowed_mu_, normalised);
}

Result<std::string> FsScope::check(const std::string& path, bool follow_final) const {
  auto normal = normalize_path(path, follow_final);
  // A path that cannot be normalised gets the same answer as one outside the scope, quoting the
  // caller's own spelling.
  if (!normal || !permits(normal.value())) return make_error("forbidden path: " + path);
  return std::move(normal).value();
}

}  // namespace vantrel::config
