// Git commands over `git -C <workspace>`. Paths travel NUL-separated so that every name comes
// back byte for byte, and every path the UI sees is relative to the workspace folder, which may
// lie anywhere inside its repository.
#include "host/git.h"

#include <charconv>
#include <limits>

#include "host/commands.h"
#include "host/process.h"
#include "host/text.h"

namespace vantrel {
namespace {

// Parses a signed 64-bit decimal with an optional sign; anything else, or an overflow, is 0.
std::int64_t parse_i64_or_zero(std::string_view s) {
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s.front() == '-') return 0;  // "+-1" is no number
  }
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return 0;
  return v;
}

// A path as git prints it (from the repository root) made relative to the workspace, or
// nothing when it lies outside it.
std::optional<std::string_view> below_prefix(std::string_view path, std::string_view prefix) {
  if (path.substr(0, prefix.size()) != prefix) return std::nullopt;
  return path.substr(prefix.size());
}

bool is_metadata_path(std::string_view p) { return p == ".vantrel" || p.substr(0, 9) == ".vantrel/"; }

// The workspace's place inside its repository ("" at the top, else "sub/dir/"), or nothing
// when git ran but the folder is not in a work tree.
Result<std::optional<std::string>> workspace_prefix(const std::string& workspace) {
  auto run = run_git(workspace, {"rev-parse", "--show-prefix"});
  if (!run) return std::move(run).take_error();
  if (run.value().code != 0) return std::optional<std::string>();
  std::string prefix = std::move(run.value().out);
  if (!prefix.empty() && prefix.back() == '\n') prefix.pop_back();
  return std::optional<std::string>(std::move(prefix));
}

// The error text of a failed step of a commit: git's own words, wherever it put them.
std::string failed_step_text(const Captured& run, const char* step) {
  std::string err(trim_unicode(decode_utf8_lossy(run.err)));
  if (!err.empty()) return err;
  std::string out(trim_unicode(decode_utf8_lossy(run.out)));
  if (!out.empty()) return out;
  return std::string("git ") + step + " failed with exit code " + std::to_string(run.code);
}

std::vector<std::string> with_paths(std::vector<std::string> args, const Texts& files) {
  args.push_back("--");
  args.insert(args.end(), files.begin(), files.end());
  return args;
}

std::string joined(const std::vector<std::string>& paths) {
  std::string out;
  for (const std::string& p : paths) out += (out.empty() ? "" : ", ") + decode_utf8_lossy(p);
  return out;
}

// Paths below the pathspecs with unmerged index entries (each named once), relative to the
// workspace.
Result<std::vector<std::string>> unmerged_paths(const std::string& workspace, const Texts& pathspecs) {
  auto run = run_git(workspace, with_paths({"--literal-pathspecs", "ls-files", "-u", "-z"}, pathspecs));
  if (!run) return std::move(run).take_error();
  if (run.value().code != 0) return make_error(failed_step_text(run.value(), "ls-files"));
  std::vector<std::string> paths;
  for (std::string_view rec : split_records(run.value().out, '\0')) {
    std::size_t tab = rec.find('\t');
    if (tab == std::string_view::npos) continue;
    std::string path(rec.substr(tab + 1));
    if (paths.empty() || paths.back() != path) paths.push_back(std::move(path));
  }
  return paths;
}

// The stage-0 index entries below some pathspecs: per path (relative to the workspace) its
// mode and object name.
using IndexEntries = std::map<std::string, std::pair<std::string, std::string>, std::less<>>;

Result<IndexEntries> index_entries(const std::string& workspace, const Texts& pathspecs) {
  auto run = run_git(workspace, with_paths({"--literal-pathspecs", "ls-files", "-s", "-z"}, pathspecs));
  if (!run) return std::move(run).take_error();
  if (run.value().code != 0) return make_error(failed_step_text(run.value(), "ls-files"));
  IndexEntries entries;
  // "<mode> <object> <stage>\t<path>"
  for (std::string_view rec : split_records(run.value().out, '\0')) {
    std::size_t tab = rec.find('\t');
    std::size_t sp1 = rec.find(' ');
    std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : rec.find(' ', sp1 + 1);
    if (tab == std::string_view::npos || sp2 == std::string_view::npos || sp2 > tab) continue;
    if (rec.substr(sp2 + 1, tab - sp2 - 1) != "0") continue;
    entries[std::string(rec.substr(tab + 1))] = {std::string(rec.substr(0, sp1)),
                                                 std::string(rec.substr(sp1 + 1, sp2 - sp1 - 1))};
  }
  return entries;
}

// Puts the index entries below the pathspecs back to `before`: entries added since are
// removed, changed or removed ones written again.
Status restore_index(const std::string& workspace, const Texts& pathspecs, const IndexEntries& before) {
  auto now = index_entries(workspace, pathspecs);
  if (!now) return make_error(now.error());
  std::vector<std::string> added;
  std::vector<std::string> put_back{"update-index", "--add"};
  for (const auto& [path, entry] : now.value())
    if (!before.count(path)) added.push_back(path);
  for (const auto& [path, entry] : before) {
    auto it = now.value().find(path);
    if (it != now.value().end() && it->second == entry) continue;
    put_back.insert(put_back.end(), {"--cacheinfo", entry.first, entry.second, path});
  }
  if (!added.empty()) {
    auto run = run_git(workspace, with_paths({"update-index", "--force-remove"}, added));
    if (!run) return make_error(run.error());
    if (run.value().code != 0) return make_error(failed_step_text(run.value(), "update-index"));
  }
  if (put_back.size() > 2) {
    auto run = run_git(workspace, put_back);
    if (!run) return make_error(run.error());
    if (run.value().code != 0) return make_error(failed_step_text(run.value(), "update-index"));
  }
  return ok_status();
}

}  // namespace

Result<Captured> run_git(const std::string& workspace, const std::vector<std::string>& args) {
  std::vector<std::string> argv{"git", "-C", workspace};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_captured(argv);
}

NumstatMap parse_numstat_z(std::string_view out) {
  NumstatMap counts;
  std::vector<std::string_view> fields = split_records(out, '\0');
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string_view f = fields[i];
    std::size_t t1 = f.find('\t');
    if (t1 == std::string_view::npos) continue;
    std::size_t t2 = f.find('\t', t1 + 1);
    if (t2 == std::string_view::npos) continue;
    std::string_view path = f.substr(t2 + 1);
    if (path.empty()) {
      // A rename or copy: the old and the new path follow as fields of their own.
      if (i + 2 >= fields.size()) break;
      path = fields[i + 2];
      i += 2;
    }
    auto& [add, del] = counts[std::string(path)];
    add += parse_i64_or_zero(f.substr(0, t1));
    del += parse_i64_or_zero(f.substr(t1 + 1, t2 - t1 - 1));
  }
  return counts;
}

NumstatMap git_numstat(const std::string& workspace, const std::string& prefix, bool staged) {
  std::vector<std::string> args{"diff", "--numstat", "-z"};
  if (staged) args.insert(args.begin() + 2, "--cached");
  args.insert(args.end(), {"--", "."});
  auto run = run_git(workspace, args);
  if (!run || run.value().code != 0) return {};
  NumstatMap from_root = parse_numstat_z(run.value().out);
  if (prefix.empty()) return from_root;
  NumstatMap relative;
  for (auto& [path, counts] : from_root) {
    if (auto rel = below_prefix(path, prefix)) relative[std::string(*rel)] = counts;
  }
  return relative;
}

std::vector<GitStatusEntry> parse_status_z(std::string_view out, std::string_view prefix) {
  std::vector<GitStatusEntry> entries;
  std::vector<std::string_view> fields = split_records(out, '\0');
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string_view rec = fields[i];
    if (rec.size() <= 3) continue;
    char x = rec[0], y = rec[1];
    // A rename or copy names its old path in the next field; the entry keeps the new one.
    if (x == 'R' || x == 'C' || y == 'R' || y == 'C') ++i;
    auto rel = below_prefix(rec.substr(3), prefix);
    if (!rel || is_metadata_path(*rel)) continue;
    GitStatusEntry e;
    e.relpath = std::string(*rel);  // still raw bytes; decoded once counts are looked up
    e.staged = x != ' ' && x != '?';
    e.code = std::string(trim_unicode(decode_utf8_lossy(rec.substr(0, 2))));
    entries.push_back(std::move(e));
  }
  return entries;
}

std::vector<GitLogEntry> parse_log(std::string_view decoded) {
  std::vector<GitLogEntry> entries;
  for (std::string_view piece : split_records(decoded, '\x1E')) {
    piece = trim_unicode(piece);
    if (piece.empty()) continue;
    std::vector<std::string_view> f = split_records(piece, '\x1F');
    if (f.size() < 4) continue;
    GitLogEntry e;
    e.hash = std::string(f[0]);
    e.author = std::string(f[1]);
    e.message = std::string(f[3]);
    std::int64_t secs = parse_i64_or_zero(trim_unicode(f[2]));
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() / 1000;
    e.timestamp = (secs > kMax || secs < -kMax) ? 0 : secs * 1000;
    entries.push_back(std::move(e));
  }
  return entries;
}

bool is_plain_commit_name(std::string_view hash) {
  if (hash.size() < 4 || hash.size() > 64) return false;
  for (char c : hash) {
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

Result<bool> git_is_repo(const std::string& workspace_path) {
  if (Status s = refuse_nul({workspace_path}); !s) return std::move(s).take_error();
  auto run = run_git(workspace_path, {"rev-parse", "--is-inside-work-tree"});
  return run.ok() && run.value().code == 0;
}

Result<OptText> git_branch(const std::string& workspace_path) {
  if (Status s = refuse_nul({workspace_path}); !s) return std::move(s).take_error();
  auto run = run_git(workspace_path, {"rev-parse", "--abbrev-ref", "HEAD"});
  if (!run || run.value().code != 0) return OptText();
  return OptText(std::string(trim_unicode(decode_utf8_lossy(run.value().out))));
}

Result<std::vector<GitStatusEntry>> git_status(const std::string& workspace_path) {
  if (Status s = refuse_nul({workspace_path}); !s) return std::move(s).take_error();
  auto prefix = workspace_prefix(workspace_path);
  if (!prefix) return std::move(prefix).take_error();
  if (!prefix.value()) return std::vector<GitStatusEntry>();
  const std::string& pre = *prefix.value();

  auto run = run_git(workspace_path, {"status", "--porcelain=v1", "-z", "--", "."});
  if (!run) return std::move(run).take_error();
  if (run.value().code != 0) return std::vector<GitStatusEntry>();
  NumstatMap unstaged = git_numstat(workspace_path, pre, false);
  NumstatMap staged = git_numstat(workspace_path, pre, true);

  std::vector<GitStatusEntry> entries = parse_status_z(run.value().out, pre);
  for (GitStatusEntry& e : entries) {
    for (const NumstatMap* counts : {&unstaged, &staged}) {
      auto it = counts->find(e.relpath);
      if (it == counts->end()) continue;
      e.additions += it->second.first;
      e.deletions += it->second.second;
    }
    e.relpath = decode_utf8_lossy(e.relpath);
  }
  return entries;
}

Result<std::vector<GitLogEntry>> git_log_file(const std::string& workspace_path, const OptText& file,
                                              std::uint32_t limit) {
  if (Status s = refuse_nul({workspace_path, file.value_or("")}); !s) return std::move(s).take_error();
  // Literal pathspecs: a document named "*.md" or ":(top)x" means that file and no other.
  std::vector<std::string> args{"--literal-pathspecs", "log", "-" + std::to_string(limit), std::string(GIT_LOG_FORMAT)};
  if (file) args.insert(args.end(), {"--", *file});
  auto run = run_git(workspace_path, args);
  if (!run) return std::move(run).take_error();
  if (run.value().code != 0) return std::vector<GitLogEntry>();
  return parse_log(decode_utf8_lossy(run.value().out));
}

Result<OptText> git_file_at(const std::string& workspace_path, const std::string& hash, const std::string& relpath) {
  if (Status s = refuse_nul({workspace_path, relpath}); !s) return std::move(s).take_error();
  if (!is_plain_commit_name(hash)) return make_error("'" + hash + "' is not a commit hash");
  // "./" makes the path relative to the workspace rather than to the repository's top.
  auto run = run_git(workspace_path, {"show", "--end-of-options", hash + ":./" + relpath});
  if (!run) return std::move(run).take_error();
  if (run.value().code != 0) return OptText();
  return OptText(decode_utf8_lossy(run.value().out));
}

Result<std::string> git_commit(const std::string& workspace_path, const Texts& files, const std::string& message) {
  if (files.empty()) return make_error("No files selected");
  if (trim_unicode(message).empty()) return make_error("Commit message is required");
  if (Status s = refuse_nul({workspace_path, message}); !s) return std::move(s).take_error();
  if (Status s = refuse_nul(files); !s) return std::move(s).take_error();

  // Staging a conflicted file marks it resolved, markers and all, and a merge can only be
  // concluded as a whole: both are refused before anything is staged.
  auto merging = run_git(workspace_path, {"rev-parse", "-q", "--verify", "MERGE_HEAD"});
  if (!merging) return std::move(merging).take_error();
  if (merging.value().code == 0) {
    auto conflicted = unmerged_paths(workspace_path, {"."});
    if (!conflicted) return std::move(conflicted).take_error();
    if (conflicted.value().empty())
      return make_error("A merge is in progress: conclude it (or abort it) with git before committing chosen files. "
                        "Nothing was staged.");
    return make_error("A merge is in progress and these files still have conflicts: " + joined(conflicted.value()) +
                      ". Resolve them and conclude the merge with git. Nothing was staged.");
  }
  auto conflicted = unmerged_paths(workspace_path, files);
  if (!conflicted) return std::move(conflicted).take_error();
  if (!conflicted.value().empty())
    return make_error("These files still have conflicts: " + joined(conflicted.value()) +
                      ". Resolve them with git first. Nothing was staged.");

  // What the index held for the chosen paths, put back if the commit does not happen.
  auto before = index_entries(workspace_path, files);
  if (!before) return std::move(before).take_error();
  auto undo = [&](std::string error) -> Result<std::string> {
    if (Status back = restore_index(workspace_path, files, before.value()); !back.ok())
      error += " The index could not be put back as it was: " + back.error();
    return make_error(std::move(error));
  };

  auto add = run_git(workspace_path, with_paths({"--literal-pathspecs", "add"}, files));
  if (!add) return std::move(add).take_error();
  if (add.value().code != 0) return undo(failed_step_text(add.value(), "add"));

  auto commit = run_git(workspace_path, with_paths({"--literal-pathspecs", "commit", "-m", message}, files));
  if (!commit) return undo(commit.error());
  if (commit.value().code != 0) return undo(failed_step_text(commit.value(), "commit"));

  auto head = run_git(workspace_path, {"rev-parse", "--short", "HEAD"});
  if (!head) return std::move(head).take_error();
  return std::string(trim_unicode(decode_utf8_lossy(head.value().out)));
}

}  // namespace vantrel
