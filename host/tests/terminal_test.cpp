// The terminal launcher, with a stand-in terminal that really runs the launch script.
#include "host/terminal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include "fixtures/child_support.h"
#include "host/commands.h"

using namespace vantrel;
using namespace vantrel::test;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The shell expands nothing between single quotes, so a single quote is the one character that
// needs work: it's becomes 'it'\''s', which closes the quoting, adds an escaped quote and opens it
// again.
TEST(ShellQuote, WrapsAndEscapesOnlySingleQuotes) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : {Case{"", "''"}, Case{"plain", "'plain'"}, Case{"it's", "'it'\\''s'"},
                        Case{"$HOME `id` \"x\" \\n", "'$HOME `id` \"x\" \\n'"}, Case{"''", "''\\'''\\'''"}}) {
    EXPECT_EQ(shell_quote(c.in), c.out) << c.in;
  }
  // The whole script is compared as text, so even the two spaces left by the empty argument list
  // count.
  EXPECT_EQ(launch_script("/w", "/p/claude", {}, "/t/prompt.txt"),
            "#!/bin/sh\nclear\ncd '/w' || exit 1\n'/p/claude'  \"$(cat '/t/prompt.txt')\"\n");
}

// The paths are built from dir_ and the environment from the paths, so the order of the members
// matters. Destruction runs in reverse: the ScopedEnv members go first and dir_ last.
class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(tmp_);
    std::filesystem::create_directories(ws_);
    // The stand-in claude writes each argument NUL-ended, then the folder it ran in.
    write_script(prog_,
                 "out=\"$VANTREL_TEST_OUT\"\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.tmp\"\n"
                 "pwd -P >> \"$out.tmp\"\nmv \"$out.tmp\" \"$out\"\n");
    // Accepts nothing but -e followed by the script to run; any other first argument ends it with
    // status 3.
    write_script(term_, "[ \"$1\" = -e ] || exit 3\nexec \"$2\" </dev/null >/dev/null 2>&1\n");
  }

  // Matches on the name prefix alone, at position 0, so plain files and links with that prefix
  // would count as well.
  std::vector<std::filesystem::path> launch_folders() {
    std::vector<std::filesystem::path> out;
    for (auto& e : std::filesystem::directory_iterator(tmp_))
      if (e.path().filename().string().rfind("vantrel-term-", 0) == 0) out.push_back(e.path());
    return out;
  }

  TempDir dir_{"term"};
  std::filesystem::path tmp_ = dir_ / "tmp";
  // Blanks, a quote, a variable and backticks in the folder name make cd fail if the path reaches
  // the shell unquoted.
  std::filesystem::path ws_ = dir_ / "work space's $HOME `id`";
  std::string prog_ = (dir_ / "bin 'x' $y/claude").string();
  std::string term_ = (dir_ / "term.sh").string();
  std::string out_ = dir_.str() + "/out";
  ScopedEnv tmpdir_{"TMPDIR", tmp_.string()};
  ScopedEnv terminal_{"TERMINAL", term_};
  ScopedEnv out_env_{"VANTREL_TEST_OUT", out_};
};

TEST_F(Terminal, TheScriptHandsEverythingOverUnchanged) {
  const Texts args = {"-p", "it's", "$HOME", "`id`", "a  b", ""};
  const std::string prompt = "line 1\nit's $(id) `whoami` \"q\"\n\n";
  ASSERT_TRUE(open_in_terminal(ws_.string(), prog_, args, prompt).ok());
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(out_); }));

  std::string want;
  // The appended NUL keeps argument borders visible: "a  b" stays one entry, and the empty
  // argument still leaves a lone NUL.
  for (const std::string& a : args) want += a + '\0';
  want +=
      "line 1\nit's $(id) `whoami` \"q\"" + std::string(1, '\0');  // command substitution drops the final line feeds
  // pwd -P prints the path with links resolved, hence canonical here.
  want += std::filesystem::canonical(ws_).string() + "\n";
  EXPECT_EQ(read_file(out_), want);

  auto folders = launch_folders();
  ASSERT_EQ(folders.size(), 1u);
  struct stat st {};
  ASSERT_EQ(::stat(folders[0].c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions, which must give group and others
  // nothing.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((folders[0] / "prompt.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(read_file(folders[0] / "prompt.txt"), prompt);
  // The prompt text must stay out of the script, which reads it from prompt.txt when it runs.
  EXPECT_THAT(read_file(folders[0] / "run.command"), Not(HasSubstr("whoami")));
}

TEST_F(Terminal, CleanUpRemovesOnlyOldLaunchFoldersOfThisUser) {
  // Sets both times one hour back. lutimes changes a link itself instead of its target, which the
  // link case below depends on.
  auto make_old = [](const std::filesystem::path& p) {
    struct timeval times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ::lutimes(p.c_str(), times);
  };
  TempDir elsewhere("target");
  write_file(elsewhere / "precious", "keep");
  write_file(tmp_ / "vantrel-term-old/prompt.txt", "p");
  // Must come after the write, since creating a file inside a folder renews the folder's
  // modification time.
  make_old(tmp_ / "vantrel-term-old");
  std::filesystem::create_directories(tmp_ / "vantrel-term-recent");
  write_file(tmp_ / "vantrel-term-file", "f");
  make_old(tmp_ / "vantrel-term-file");
  std::filesystem::create_directory_symlink(elsewhere.path(), tmp_ / "vantrel-term-link");
  make_old(tmp_ / "vantrel-term-link");
  write_file(tmp_ / "other-old/x", "x");
  make_old(tmp_ / "other-old");

  // Cleaning up is part of a launch, so an ordinary launch triggers it.
  ASSERT_TRUE(open_in_terminal(ws_.string(), prog_, {}, "hi").ok());
  EXPECT_FALSE(std::filesystem::exists(tmp_ / "vantrel-term-old"));
  // symlink_status looks at the link itself, so a link that was removed is noticed even though its
  // target still exists.
  for (const char* kept : {"vantrel-term-recent", "vantrel-term-file", "vantrel-term-link", "other-old"})
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(tmp_ / kept))) << kept;
  EXPECT_TRUE(std::filesystem::exists(elsewhere / "precious"));
}

TEST_F(Terminal, RefusalsWriteNothingAndAMissingTerminalIsReported) {
  EXPECT_EQ(open_in_terminal(ws_.string(), "node", {}, "p").error(), "'node' is not an allowed program.");
  const std::string missing = dir_.str() + "/nowhere/claude";
  EXPECT_EQ(open_in_terminal(ws_.string(), missing, {}, "p").error(),
            "'" + missing + "' was not found. Set its path in Settings.");
  // Both refusals come before a launch folder is made.
  EXPECT_TRUE(launch_folders().empty());

  ScopedEnv no_terminal("TERMINAL", dir_.str() + "/no-such-terminal");
  EXPECT_EQ(open_in_terminal(ws_.string(), prog_, {}, "p").error(),
            "failed to open Terminal: No such file or directory");
  EXPECT_EQ(launch_folders().size(), 1u);  // stays until a later launch cleans up
}

TEST_F(Terminal, ANulInTheFolderTheProgramOrAnArgumentIsRefusedAndNothingIsWritten) {
  // The explicit length is needed: built from "\0" alone, the string would be empty.
  const std::string nul("\0", 1);
  struct Case {
    const char* name;
    Status result;
    const char* error;
  };
  // The three launches run while this array is filled, so the folder check after the loop covers
  // them all.
  Case cases[] = {
      {"folder", open_in_terminal(ws_.string() + nul + "/..", prog_, {}, "p"), "invalid folder: it contains a NUL character"},
      {"program", open_in_terminal(ws_.string(), prog_ + nul + "x", {}, "p"), "invalid argument: it contains a NUL character"},
      {"argument", open_in_terminal(ws_.string(), prog_, {"a" + nul + "b"}, "p"), "invalid argument: it contains a NUL character"},
  };
  for (Case& c : cases) EXPECT_EQ(c.result.error(), c.error) << c.name;
  EXPECT_TRUE(launch_folders().empty());
}

TEST_F(Terminal, ATerminalThatEndsAtOnceWithAnErrorIsAFailure) {
  // A terminal that cannot open its window (no display, a bad option) ends at once, non-zero.
  const std::string failing = (dir_ / "failing-term.sh").string();
  write_script(failing, "echo 'cannot open display' >&2\nexit 1\n");
  {
    // The inner block ends this override before the lasting terminal is set up.
    ScopedEnv terminal("TERMINAL", failing);
    EXPECT_EQ(open_in_terminal(ws_.string(), prog_, {}, "p").error(), "Terminal could not be opened.");
  }
  // One still running after the grace is a success, answered without waiting for its end.
  const std::string lasting = (dir_ / "lasting-term.sh").string();
  write_script(lasting, "exec sleep 3\n");
  ScopedEnv terminal("TERMINAL", lasting);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_TRUE(open_in_terminal(ws_.string(), prog_, {}, "p").ok());
  auto waited = std::chrono::steady_clock::now() - t0;
  // The terminal sleeps for 3 seconds, so success may be reported only after a wait; a launcher
  // that answered right after starting it would fail here.
  EXPECT_GE(waited, std::chrono::milliseconds(1400));
  EXPECT_LT(waited, std::chrono::seconds(10));
}

}  // namespace
