// The git commands against real temporary repositories.
#include "host/git.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "fixtures/child_support.h"
#include "host/commands.h"

using namespace vantrel;
using namespace vantrel::test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Gives each test a fresh repository in a temporary folder. The variables are members, so they are
// in place before SetUp runs the first git command.
class Git : public ::testing::Test {
 protected:
  // The machine's own git configuration stays out; identity and dates come from the environment.
  ScopedEnv global_{"GIT_CONFIG_GLOBAL", "/dev/null"};
  ScopedEnv system_{"GIT_CONFIG_NOSYSTEM", "1"};
  ScopedEnv an_{"GIT_AUTHOR_NAME", "Ada Tester"};
  ScopedEnv ae_{"GIT_AUTHOR_EMAIL", "ada@example.invalid"};
  ScopedEnv cn_{"GIT_COMMITTER_NAME", "Ada Tester"};
  ScopedEnv ce_{"GIT_COMMITTER_EMAIL", "ada@example.invalid"};
  // A fixed time in seconds since 1970, so the log test can expect an exact value. All commits
  // carry this same date, so their order in a log comes from their ancestry.
  ScopedEnv ad_{"GIT_AUTHOR_DATE", "@1700000000 +0000"};
  ScopedEnv cd_{"GIT_COMMITTER_DATE", "@1700000000 +0000"};
  TempDir dir_{"git"};
  std::string repo_ = dir_.str();

  // Naming the branch makes the result independent of git's own default, which the branch test
  // relies on.
  void SetUp() override { git("init -q -b main"); }

  // The arguments go through a shell, so callers quote names themselves and can add redirections
  // or "|| true". The output keeps its final newline, which the comparisons below add or strip.
  std::string git(const std::string& args) { return sh("git -C " + q(repo_) + " " + args); }
  void put(const std::string& rel, const std::string& text) { write_file(dir_ / rel, text); }
  // The helper puts -C in front of the first command only, so the one after && has to name the
  // repository again.
  void commit_all(const std::string& message) { git("add -A && git -C " + q(repo_) + " commit -q -m " + q(message)); }

  // Entries with the same path would merge into one, the last winning.
  static std::map<std::string, GitStatusEntry> by_path(const std::vector<GitStatusEntry>& list) {
    std::map<std::string, GitStatusEntry> m;
    for (const auto& e : list) m[e.relpath] = e;
    return m;
  }
};

TEST_F(Git, StatusCodesStagedFlagsAndSummedCounts) {
  put("old.md", "a\nb\nc\n");
  put("both.md", "1\n2\n");
  put("plain.md", "x\n");
  // The length is given because the content starts with a NUL byte, which also makes git treat the
  // file as binary.
  put("pic.bin", std::string("\0\1\2", 3));
  put(".vantrel/state.json", "{}");
  put(".vantrelish", "v\n");
  commit_all("base");

  git("mv old.md new.md");
  put("both.md", "1\n2\nstaged\n");
  git("add both.md");
  // Against the index, line "2" goes and "unstaged" comes.
  put("both.md", "1\nunstaged\nstaged\n");  // +1 -1 more on top of the staged +1
  put("plain.md", "x\ny\n");
  put("pic.bin", std::string("\0\3\4", 3));
  put(".vantrel/state.json", "{\"a\":1}");
  put(".vantrelish", "v\nw\n");
  put("fresh.md", "new\n");

  auto status = git_status(repo_);
  ASSERT_TRUE(status.ok()) << status.error();
  auto m = by_path(status.value());
  // The program's own state folder is left out of the list, although the file in it is tracked and
  // changed. Its near namesake .vantrelish is still listed, so the match covers a whole folder
  // name.
  EXPECT_EQ(m.count(".vantrel/state.json"), 0u);

  struct Want {
    const char* path;
    const char* code;
    bool staged;
    std::int64_t add, del;
  };
  // The counts add the staged and the unstaged difference: both.md has 1/0 and 1/1, which makes
  // 2/1. A pure rename, a binary file and an untracked file all count 0/0, even though fresh.md
  // holds a line.
  for (const Want& w : {Want{"new.md", "R", true, 0, 0}, Want{"both.md", "MM", true, 2, 1},
                        Want{"plain.md", "M", false, 1, 0}, Want{"pic.bin", "M", false, 0, 0},
                        Want{".vantrelish", "M", false, 1, 0}, Want{"fresh.md", "??", false, 0, 0}}) {
    SCOPED_TRACE(w.path);
    ASSERT_EQ(m.count(w.path), 1u);
    const GitStatusEntry& e = m[w.path];
    EXPECT_EQ(e.code, w.code);
    EXPECT_EQ(e.staged, w.staged);
    EXPECT_EQ(e.additions, w.add);
    EXPECT_EQ(e.deletions, w.del);
  }
  // The rename is one entry under its new name; old.md does not appear beside it.
  EXPECT_EQ(m.size(), 6u);
}

TEST_F(Git, UnusualNamesComeBackExactlyAndCommit) {
  // Each name would break a simpler reading of git's output or input: quotes and a tab trigger
  // git's quoting, " -> " looks like a rename, and the star is a pattern character.
  const std::vector<std::string> names = {"with space.md", "quote\"d 'name'.md", "ünïcødé 漢字.md",
                                          "a -> b.md",     "tab\there.md",       "star*.md"};
  put("keep.md", "k\n");
  commit_all("base");
  for (const auto& n : names) put(n, "text\n");
  // Matches star*.md when that is read as a pattern, so it would be committed by mistake if names
  // were not taken literally.
  put("star-other.md", "not selected\n");

  auto status = git_status(repo_);
  ASSERT_TRUE(status.ok());
  auto m = by_path(status.value());
  for (const auto& n : names) EXPECT_EQ(m.count(n), 1u) << n;

  auto hash = git_commit(repo_, names, "unusual names");
  ASSERT_TRUE(hash.ok()) << hash.error();
  // The commit returns the abbreviated hash, while log entries carry the full one.
  EXPECT_EQ(hash.value() + "\n", git("rev-parse --short HEAD"));
  // Only the listed files went in: "star*.md" named one file, not a pattern.
  auto after = by_path(git_status(repo_).value());
  EXPECT_EQ(after.size(), 1u);
  EXPECT_EQ(after.count("star-other.md"), 1u);
  auto log = git_log_file(repo_, std::string("ünïcødé 漢字.md"), 10);
  ASSERT_TRUE(log.ok());
  ASSERT_EQ(log.value().size(), 1u);
  EXPECT_EQ(log.value()[0].message, "unusual names");
}

TEST_F(Git, WorkspaceInsideALargerRepository) {
  put("top.md", "t\n");
  put("notes/doc.md", "one\n");
  put("notes/.vantrel/x", "x");
  commit_all("base");
  // The workspace is a subfolder, so paths go in and come out relative to it, while git itself
  // counts from the top of the repository.
  const std::string ws = repo_ + "/notes";
  put("notes/doc.md", "one\ntwo\n");
  put("notes/.vantrel/x", "y");
  put("top.md", "t\nchanged outside\n");

  auto status = git_status(ws);
  ASSERT_TRUE(status.ok());
  ASSERT_EQ(status.value().size(), 1u);
  EXPECT_EQ(status.value()[0].relpath, "doc.md");
  EXPECT_EQ(status.value()[0].additions, 1);

  auto hash = git_commit(ws, {"doc.md"}, "second");
  ASSERT_TRUE(hash.ok()) << hash.error();
  auto log = git_log_file(ws, std::string("doc.md"), 50);
  ASSERT_TRUE(log.ok());
  ASSERT_EQ(log.value().size(), 2u);
  EXPECT_EQ(log.value()[0].message, "second");
  // The log starts with the newest commit, so entry 1 is the first one, from before the second
  // line was added.
  auto old = git_file_at(ws, log.value()[1].hash, "doc.md");
  ASSERT_TRUE(old.ok());
  EXPECT_EQ(old.value(), OptText("one\n"));
  EXPECT_EQ(git("status --porcelain -- top.md"), " M top.md\n");  // outside the workspace: untouched
}

TEST_F(Git, LogLimitFileFilterAndRecordFields) {
  put("a.md", "1\n");
  commit_all("first");
  put("b.md", "1\n");
  commit_all("second   ");
  put("a.md", "2\n");
  commit_all("third");

  auto all = git_log_file(repo_, std::nullopt, 50);
  ASSERT_TRUE(all.ok());
  ASSERT_EQ(all.value().size(), 3u);
  EXPECT_EQ(all.value()[1].message, "second");  // trailing blanks of the subject dropped
  const GitLogEntry& top = all.value()[0];
  EXPECT_EQ(top.hash + "\n", git("rev-parse HEAD"));
  EXPECT_EQ(top.author, "Ada Tester");
  // git gives seconds and the entry holds milliseconds: 1700000000 times 1000.
  EXPECT_EQ(top.timestamp, 1700000000000);

  EXPECT_EQ(git_log_file(repo_, std::nullopt, 2).value().size(), 2u);
  // Zero means no entries, not an unlimited list.
  EXPECT_TRUE(git_log_file(repo_, std::nullopt, 0).value().empty());
  auto a = git_log_file(repo_, std::string("a.md"), 50).value();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].message, "third");
  EXPECT_EQ(a[1].message, "first");
}

TEST_F(Git, FileAtACommit) {
  put("doc.md", "first\n");
  commit_all("one");
  put("doc.md", "second\n");
  commit_all("two");
  std::string first = git("rev-parse HEAD~1");
  // Drops the newline, which would otherwise make the hash invalid.
  first.pop_back();

  EXPECT_EQ(git_file_at(repo_, first, "doc.md").value(), OptText("first\n"));
  EXPECT_EQ(git_file_at(repo_, first.substr(0, 8), "doc.md").value(), OptText("first\n"));
  // A file that is not in the commit is no value rather than an error. The same holds for a
  // well-formed hash that names no commit.
  EXPECT_EQ(git_file_at(repo_, first, "missing.md").value(), std::nullopt);
  EXPECT_EQ(git_file_at(repo_, "0123456789abcdef0123456789abcdef01234567", "doc.md").value(), std::nullopt);
}

TEST_F(Git, RefusesHashesThatAreNotPlainCommitNames) {
  put("doc.md", "x\n");
  commit_all("one");
  // git would create this file if the first hash below reached it as an option.
  const std::string marker = repo_ + "/written";
  // Names such as HEAD are refused although git knows them, and so is "abc", though its letters
  // are hex digits.
  for (const std::string& hash : {"--output=" + marker, std::string("-p"), std::string("HEAD"), std::string("HEAD~1"),
                                  std::string("abc"), std::string("")}) {
    auto r = git_file_at(repo_, hash, "doc.md");
    ASSERT_FALSE(r.ok()) << hash;
    EXPECT_THAT(r.error(), HasSubstr("is not a commit hash"));
  }
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(Git, CommitFailuresAlwaysExplainThemselves) {
  put("doc.md", "x\n");
  commit_all("one");
  // These two are refused with fixed texts of the host's own; a message of blanks counts as empty.
  EXPECT_EQ(git_commit(repo_, {}, "m").error(), "No files selected");
  EXPECT_EQ(git_commit(repo_, {"doc.md"}, " \t\n ").error(), "Commit message is required");

  auto nothing = git_commit(repo_, {"doc.md"}, "again");  // git says why on its standard output
  ASSERT_FALSE(nothing.ok());
  EXPECT_THAT(nothing.error(), HasSubstr("nothing"));
  auto missing = git_commit(repo_, {"no-such-file.md"}, "m");
  ASSERT_FALSE(missing.ok());
  EXPECT_THAT(missing.error(), HasSubstr("no-such-file.md"));
  auto option_like = git_commit(repo_, {"--all"}, "m");  // a path, never an option
  ASSERT_FALSE(option_like.ok());
  EXPECT_THAT(option_like.error(), HasSubstr("--all"));
}

// name picks the way the commit is made to fail and also names the test; error_part has to appear
// in the error.
struct CommitFault {
  const char* name;
  const char* error_part;
};

class FailedCommits : public Git, public ::testing::WithParamInterface<CommitFault> {
 protected:
  // ls-files -s shows the mode and content hash of every index entry; status adds files the index
  // does not know. Together they reveal changed content as well as a new file left staged.
  std::string index_state() { return git("ls-files -s") + git("status --porcelain"); }
};

TEST_P(FailedCommits, LeaveTheIndexAsItWas) {
  put("partial.md", "1\n");
  put("plain.md", "p\n");
  put("gone.md", "g\n");
  commit_all("base");
  // From here partial.md differs in three places: the last commit, the index and the folder.
  // Committing it means staging the third version, so undoing that must bring back the second and
  // not simply reset to the commit.
  put("partial.md", "1\nstaged\n");
  git("add partial.md");
  put("partial.md", "1\nstaged\nnot staged\n");
  put("plain.md", "p\nq\n");
  put("fresh.md", "new\n");
  put("fresh dir/inside.md", "new\n");
  std::filesystem::remove(dir_ / "gone.md");
  const std::string fault = GetParam().name;
  // Declared outside the branch so that the changed variables last until the commit has run.
  std::optional<ScopedEnv> no_name, no_email, no_cname, no_cemail;
  if (fault == "hook") {
    put(".git/hooks/pre-commit", "#!/bin/sh\necho 'hook says no' >&2\nexit 1\n");
    // git skips a hook that is not executable.
    std::filesystem::permissions(dir_ / ".git/hooks/pre-commit", std::filesystem::perms::owner_all);
  } else {
    // Without this setting git may make up an identity from the user and host name, and the commit
    // would go through.
    git("config user.useConfigOnly true");
    no_name.emplace("GIT_AUTHOR_NAME", std::nullopt);
    no_email.emplace("GIT_AUTHOR_EMAIL", std::nullopt);
    no_cname.emplace("GIT_COMMITTER_NAME", std::nullopt);
    no_cemail.emplace("GIT_COMMITTER_EMAIL", std::nullopt);
  }
  // Taken after the fault is set up, so the only thing that can change it is the commit attempt.
  const std::string before = index_state();
  const std::string head = git("rev-parse HEAD");

  // The selection mixes a partly staged, a changed, a new and a deleted file with a whole new
  // folder, since each one alters the index in its own way.
  auto r = git_commit(repo_, {"partial.md", "plain.md", "fresh.md", "fresh dir/", "gone.md"}, "m");
  ASSERT_FALSE(r.ok());
  EXPECT_THAT(r.error(), HasSubstr(GetParam().error_part));
  // This wording would mean that restoring the index had failed as well.
  EXPECT_THAT(r.error(), ::testing::Not(HasSubstr("could not be put back")));
  EXPECT_EQ(index_state(), before);
  EXPECT_EQ(git("rev-parse HEAD"), head);
  EXPECT_EQ(git("diff --cached -- partial.md").find("not staged"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, FailedCommits,
                         ::testing::Values(CommitFault{"hook", "hook says no"}, CommitFault{"identity", "email"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Git, ConflictsAreNeverStagedAndAMergeIsNamed) {
  put("a.md", "base\n");
  put("other.md", "o\n");
  commit_all("base");
  git("checkout -q -b side");
  put("a.md", "side\n");
  commit_all("side");
  git("checkout -q main");
  put("a.md", "main\n");
  commit_all("main");
  // The merge is meant to stop at a conflict, so its failing exit status is swallowed.
  git("merge -q side >/dev/null 2>&1 || true");
  put("other.md", "o\nmore\n");
  const std::string before = git("ls-files -s") + git("status --porcelain");
  // Makes sure the conflict really exists; without it the refusals below would prove nothing.
  ASSERT_THAT(before, HasSubstr("UU a.md"));

  // Leaving the conflicted file out of the selection does not help, because a merge has to be
  // committed as a whole.
  for (const Texts& files : {Texts{"a.md", "other.md"}, Texts{"other.md"}}) {
    auto r = git_commit(repo_, files, "m");
    ASSERT_FALSE(r.ok());
    EXPECT_THAT(r.error(), HasSubstr("A merge is in progress and these files still have conflicts: a.md."));
    EXPECT_EQ(git("ls-files -s") + git("status --porcelain"), before);
  }
  git("add a.md");  // resolved, but the merge is still to be concluded as a whole
  auto resolved = git_commit(repo_, {"other.md"}, "m");
  ASSERT_FALSE(resolved.ok());
  EXPECT_THAT(resolved.error(), HasSubstr("A merge is in progress: conclude it"));
  git("merge --abort");

  // A conflict left by applying a stash is no merge: the other files still commit.
  put("a.md", "mine\n");
  git("stash -q");
  put("a.md", "theirs\n");
  commit_all("theirs");
  git("stash pop -q >/dev/null 2>&1 || true");
  // The status looks the same as during the merge, so the code UU alone cannot tell the two
  // situations apart.
  ASSERT_THAT(git("status --porcelain"), HasSubstr("UU a.md"));
  auto conflicted = git_commit(repo_, {"a.md"}, "m");
  ASSERT_FALSE(conflicted.ok());
  EXPECT_THAT(conflicted.error(), HasSubstr("These files still have conflicts: a.md."));
  // Still UU: staging the file would have marked the conflict as resolved.
  EXPECT_THAT(git("status --porcelain"), HasSubstr("UU a.md"));
  put("other.md", "o\nagain\n");
  EXPECT_TRUE(git_commit(repo_, {"other.md"}, "m").ok());
}

// git reads each argument as a C string: "a.md\0/../.." would ask for the history of a.md.
TEST_F(Git, ANulInAnyArgumentIsRefusedAndNothingIsStaged) {
  put("a.md", "a\n");
  commit_all("one");
  put("a.md", "changed\n");
  // A real hash, so in the file_at case the path is the one thing wrong.
  std::string hash = git("rev-parse HEAD");
  hash.pop_back();
  const std::string nul("\0", 1);
  // Cut at the NUL, this would be the repository itself, and the commands would quietly work in
  // it.
  const std::string ws_nul = repo_ + nul + "/..";
  const std::string refused = "invalid argument: it contains a NUL character";
  struct Case {
    const char* name;
    std::string error;
  };
  for (const Case& c : {
           Case{"is_repo", git_is_repo(ws_nul).error()},
           Case{"branch", git_branch(ws_nul).error()},
           Case{"status", git_status(ws_nul).error()},
           Case{"log workspace", git_log_file(ws_nul, std::nullopt, 5).error()},
           Case{"log file", git_log_file(repo_, OptText("a.md" + nul + "/../.."), 5).error()},
           Case{"file_at", git_file_at(repo_, hash, "a.md" + nul + "x").error()},
           Case{"commit file", git_commit(repo_, {"a.md" + nul + "x"}, "m").error()},
           Case{"commit message", git_commit(repo_, {"a.md"}, "m" + nul + "hidden").error()},
           Case{"commit workspace", git_commit(ws_nul, {"a.md"}, "m").error()},
       }) {
    EXPECT_EQ(c.error, refused) << c.name;
  }
  // Neither the index nor HEAD moved, so the commit cases were refused before git changed
  // anything.
  EXPECT_EQ(git("diff --cached --name-only"), "");
  EXPECT_EQ(git("rev-parse HEAD"), hash + "\n");
}

TEST_F(Git, OutsideARepositoryAndWithoutGit) {
  TempDir plain("plain");
  // A folder without a repository is a normal state: the answers are no, no branch and empty
  // lists, not errors.
  EXPECT_FALSE(git_is_repo(plain.str()).value());
  EXPECT_EQ(git_branch(plain.str()).value(), std::nullopt);
  EXPECT_TRUE(git_status(plain.str()).value().empty());
  EXPECT_TRUE(git_log_file(plain.str(), std::nullopt, 5).value().empty());
  EXPECT_TRUE(git_is_repo(repo_).value());

  put("a.md", "a\n");
  // Has to happen before PATH is replaced below, since the helper needs git too.
  commit_all("one");
  EXPECT_EQ(git_branch(repo_).value(), OptText("main"));

  TempDir empty_path("nopath");
  ScopedEnv path("PATH", empty_path.str());
  // Without a git program these two simply say no, while status, log and commit pass on the
  // system's error.
  EXPECT_FALSE(git_is_repo(repo_).value());
  EXPECT_EQ(git_branch(repo_).value(), std::nullopt);
  for (const std::string& err : {git_status(repo_).error(), git_log_file(repo_, std::nullopt, 1).error(),
                                 git_commit(repo_, {"a.md"}, "m").error()})
    EXPECT_EQ(err, "No such file or directory");
}

TEST(GitParse, NumstatRenamesBinariesAndOddNumbers) {
  using namespace std::string_literals;
  // A rename has an empty name field followed by the old and the new name. The s suffix keeps the
  // NUL bytes, and the pieces are split so that a digit after \0 does not become part of the octal
  // escape.
  auto m = parse_numstat_z(
      "3\t1\tplain.md\0-\t-\tpic.bin\0"s
      "2\t0\t\0old name.md\0new\tname.md\0"s
      "x\t+4\tplain.md\0"s
      "5\t5\0"s);
  // plain.md occurs twice and is summed: 3 and "x", which counts as 0, make 3; 1 and "+4" make 5.
  EXPECT_EQ(m["plain.md"], std::make_pair(std::int64_t{3}, std::int64_t{5}));
  EXPECT_EQ(m["pic.bin"], std::make_pair(std::int64_t{0}, std::int64_t{0}));
  EXPECT_EQ(m["new\tname.md"], std::make_pair(std::int64_t{2}, std::int64_t{0}));
  // The last record has counts but no name, so it adds no entry.
  EXPECT_EQ(m.size(), 3u);
}

TEST(GitParse, LogRecordsThatDoNotFitAreSkipped) {
  // Fields end with 1F and records with 1E. The record of h2 has two fields and is skipped, as is
  // the empty one after it; the fifth field of h3 is ignored. The literals are split because
  // letters such as A and B would extend the hex escape.
  auto e = parse_log(
      "h1\x1F"
      "Ann\x1F"
      "12x\x1F"
      "subject\x1E\nh2\x1F"
      "Bob\x1E\n\x1E"
      "h3\x1F"
      "Cy\x1F -5 \x1F"
      "s\x1F"
      "extra\x1E");
  ASSERT_EQ(e.size(), 2u);
  // A time that is not a number becomes 0, and the record is kept. Blanks around a number are
  // accepted: " -5 " seconds give -5000 ms.
  EXPECT_EQ(e[0].timestamp, 0);
  EXPECT_EQ(e[1].hash, "h3");
  EXPECT_EQ(e[1].timestamp, -5000);
  EXPECT_EQ(e[1].message, "s");
}

TEST(GitParse, StatusRecordsRelativeToTheWorkspace) {
  using namespace std::string_literals;
  // With -z a rename is followed by its old name as a separate field, which must be consumed with
  // it. The state folder, the path outside ws/ and the last record, too short to hold a path, are
  // dropped; the others lose the ws/ prefix.
  auto e = parse_status_z("R  ws/new.md\0ws/old.md\0?? ws/.vantrel/x\0 M other/a.md\0M  ws/b\0A\0"s, "ws/");
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].relpath, "new.md");
  EXPECT_EQ(e[1].relpath, "b");
}

}  // namespace
