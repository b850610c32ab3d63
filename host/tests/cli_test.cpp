// The assistant program: allow-list, resolution and the runner, against small stand-in
// programs that each test writes into a folder of its own.
#include "host/cli.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <future>

#include "fixtures/child_support.h"
#include "host/commands.h"

using namespace vantrel;
using namespace vantrel::test;
using namespace std::chrono_literals;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// The wording is fixed: the tests below cut the limits to a few seconds, yet still expect 600s
// here and 6h in the notice after it.
const std::string kIdleNotice =
    "claude produced no output for 600s and was stopped (the process appeared stuck). Partial output is shown below.";
const std::string kTotalNotice = "claude ran longer than 6h and was stopped. Partial output is shown below.";

// The last path component decides, after trailing separators and a closing "/." are dropped. Both
// slash kinds and a drive prefix end a folder part on every platform, so "C:claude" passes here
// too. A closing ".." leaves no program name, and case, a longer name or a trailing blank each
// make the comparison fail.
TEST(CliAllowList, ComparesTheFileNameExactly) {
  struct Case {
    const char* program;
    bool allowed;
  };
  for (const Case& c : {Case{"claude", true},
                        Case{"claude.exe", true},
                        Case{"claude.cmd", true},
                        Case{"claude.bat", true},
                        Case{"C:\\Tools\\claude.exe", true},
                        Case{"C:/Tools/claude.exe", true},
                        Case{"C:claude", true},
                        Case{"/home/u/.local/bin/claude", true},
                        Case{"../claude", true},
                        Case{"claude/", true},
                        Case{"claude/.", true},
                        Case{"dir\\claude\\", true},
                        Case{"Claude", false},
                        Case{"claude.EXE", false},
                        Case{"claude-code", false},
                        Case{"claude.sh", false},
                        Case{"", false},
                        Case{"/", false},
                        Case{"claude/..", false},
                        Case{"node", false},
                        Case{"/usr/bin/claude ", false},
                        Case{"claude\\..", false}}) {
    EXPECT_EQ(is_allowed_cli_program(c.program), c.allowed) << c.program;
  }
}

// Points HOME and PATH into a temporary folder, so a test decides what a search can find by
// writing scripts there. dir_ has to be declared before home_ and path_, because their
// initialisers read it.
class CliResolve : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* p : {"/opt/homebrew/bin/claude", "/usr/local/bin/claude", "/usr/bin/claude"})
      if (std::filesystem::exists(p)) GTEST_SKIP() << p << " exists on this machine; the search would find it";
    CliLimits limits;
    limits.probe = 500ms;
    set_cli_limits_for_tests(limits);
  }
  // The limits live outside the fixture object, so the defaults are put back for later tests in
  // the same process.
  void TearDown() override { set_cli_limits_for_tests(CliLimits{}); }
  TempDir dir_{"resolve"};
  ScopedEnv home_{"HOME", dir_.str() + "/home"};
  ScopedEnv path_{"PATH", dir_.str() + "/bin"};
};

TEST_F(CliResolve, APathMustNameAnExistingProgram) {
  auto prog = write_script(dir_ / "tools/claude", "exit 0\n").string();
  std::filesystem::create_directories(dir_ / "folder/claude");
  EXPECT_EQ(resolve_cli_path(prog), prog);
  EXPECT_EQ(resolve_cli_path(dir_.str() + "/missing/claude"), std::nullopt);
  EXPECT_EQ(resolve_cli_path(dir_.str() + "/folder/claude"), std::nullopt);  // a folder is no program
  // A regular file followed by a slash is no valid path to it, although the allow-list ignores
  // that slash.
  EXPECT_EQ(resolve_cli_path(prog + "/"), std::nullopt);
  EXPECT_EQ(which_cli(prog).value(), OptText(prog));
  // A name off the allow-list gives a successful result without a path here, whereas a run refuses
  // it with an error.
  EXPECT_EQ(which_cli("node").value(), std::nullopt);
}

// A program found through PATH comes back as the bare name; one found in the home folder comes
// back with its full path. The PATH copy is written first and alone, and it stays in place, so the
// second answer shows that the home folder takes precedence.
TEST_F(CliResolve, WellKnownFolderBeforeTheProbe) {
  write_script(dir_ / "bin/claude", "exit 0\n");
  EXPECT_EQ(resolve_cli_path("claude"), OptText("claude"));
  auto local = write_script(dir_ / "home/.local/bin/claude", "exit 0\n").string();
  EXPECT_EQ(resolve_cli_path("claude"), OptText(local));
}

TEST_F(CliResolve, ALeadingTildeIsTheHomeFolder) {
  // The Settings hint reads ~/.local/bin/claude; no shell expands it on the way.
  EXPECT_EQ(resolve_cli_path("~/.local/bin/claude"), std::nullopt);
  // The lookup above ran before this file existed, so a tilde path is expanded and then still
  // checked on disk.
  auto local = write_script(dir_ / "home/.local/bin/claude", "exit 0\n").string();
  EXPECT_EQ(resolve_cli_path("~/.local/bin/claude"), OptText(local));
  EXPECT_EQ(which_cli("~/.local/bin/claude").value(), OptText(local));
  EXPECT_EQ(vet_cli_program("~/.local/bin/claude").value(), local);
  // Only "~/" at the start: another user's "~name" and a "~" further on stay as written.
  EXPECT_EQ(resolve_cli_path("~root/claude"), std::nullopt);
  EXPECT_EQ(resolve_cli_path(dir_.str() + "/~/claude"), std::nullopt);
  // With HOME set to a relative folder the tilde form finds nothing, though the program written
  // above still exists.
  ScopedEnv no_home{"HOME", "relative"};
  EXPECT_EQ(resolve_cli_path("~/.local/bin/claude"), std::nullopt);
}

TEST_F(CliResolve, TheProbeMustExitZeroInTime) {
  struct Case {
    const char* body;
    bool found;
  };
  // The first body succeeds only when its first argument is --version and otherwise exits 9, which
  // checks how the probe calls the program. Printing a version is not enough: the second body does
  // so and exits 1.
  for (const Case& c : {Case{"[ \"$1\" = --version ] && echo 2.0 && exit 0\nexit 9\n", true},
                        Case{"echo 2.0\nexit 1\n", false}, Case{"exec sleep 30\n", false}}) {
    // Each pass overwrites the same file, so an answer remembered from an earlier pass would fail
    // the next one.
    write_script(dir_ / "bin/claude", c.body);
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(resolve_cli_path("claude").has_value(), c.found) << c.body;
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s);
  }
  // The allow-list accepts this Windows path, but nothing by that name exists here, so an allowed
  // name alone does not resolve.
  EXPECT_EQ(resolve_cli_path("C:\\Tools\\claude.exe"), std::nullopt);
}

class CliRun : public ::testing::Test {
 protected:
  void SetUp() override { limits(3000ms, 30s); }
  void TearDown() override { set_cli_limits_for_tests(CliLimits{}); }

  // Starts from a fresh CliLimits, so a field not set here has its default. A test that calls this
  // again replaces what SetUp chose.
  static void limits(std::chrono::milliseconds idle, std::chrono::milliseconds total) {
    CliLimits l;
    l.idle = idle;
    l.total = total;
    l.stop_grace = 300ms;
    set_cli_limits_for_tests(l);
  }
  // The file must be called claude to pass the allow-list, so two different programs at the same
  // time need two folders. A second call with the same folder replaces the script.
  std::string stand_in(const std::string& body, const std::string& folder = "bin") {
    return write_script(dir_ / (folder + "/claude"), body).string();
  }
  Result<CliResult> run(const std::string& program, const Texts& args = {}, const std::string& input = "",
                        const std::string& run_id = "run") {
    return run_cli(jobs_, ws_.str(), program, args, input, run_id);
  }
  // The strings are captured by copy because the caller's temporaries may be gone before the
  // thread reads them. A future from std::async waits in its destructor, so a test that returns
  // early still sees its run end before jobs_ and the folders are destroyed.
  std::future<Result<CliResult>> run_async(const std::string& program, const std::string& run_id,
                                           const Texts& args = {}) {
    return std::async(std::launch::async, [=, this] { return run(program, args, "", run_id); });
  }
  void wait_registered(const std::string& run_id) {
    ASSERT_TRUE(eventually([&] { return jobs_.find(run_id).has_value(); }));
  }
  // Stand-ins touch "$READY" once they have started what the test is about.
  void wait_ready() {
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(ready_); }));
    std::filesystem::remove(ready_);
  }

  TempDir dir_{"cli"};
  TempDir ws_{"ws"};
  // Initialised after dir_ and before ready_env_, which reads it; members are built in the order
  // of declaration.
  std::string ready_ = dir_.str() + "/ready";
  ScopedEnv ready_env_{"READY", ready_};
  CliJobs jobs_;
};

TEST_F(CliRun, PassesArgumentsInputAndFolderAndExitCodes) {
  // Brackets around each argument make an empty one visible as [] and show that "two words" was
  // not split. The exit code comes from the environment, so one script serves all three cases.
  auto prog = stand_in("for a in \"$@\"; do printf '[%s]' \"$a\"; done\necho\npwd -P\ncat\nexit \"$EXIT\"\n");
  struct Case {
    const char* exit;
    int code;
  };
  for (const Case& c : {Case{"0", 0}, Case{"3", 3}, Case{"255", 255}}) {
    ScopedEnv exit_code("EXIT", c.exit);
    auto r = run(prog, {"-p", "two words", "", "it's \"q\""}, "input ü\nline 2");
    ASSERT_TRUE(r.ok()) << r.error();
    // pwd -P prints the path with symbolic links resolved, so the expected folder is made
    // canonical as well.
    EXPECT_EQ(r.value().stdout_text, "[-p][two words][][it's \"q\"]\n" +
                                         std::filesystem::canonical(ws_.path()).string() + "\ninput ü\nline 2");
    // A non-zero exit is still a successful result; the code is data for the caller.
    EXPECT_EQ(r.value().code, c.code);
  }
  EXPECT_EQ(jobs_.size(), 0u);
}

TEST_F(CliRun, AChildEndedByASignalReportsANonZeroCode) {
  for (int sig : {SIGKILL, SIGTERM, SIGSEGV}) {
    auto r = run(stand_in("kill -" + std::to_string(sig) + " $$\n"));
    ASSERT_TRUE(r.ok());
    // Follows the shell convention: SIGKILL is 9 and gives 137, SIGSEGV is 11 and gives 139.
    EXPECT_EQ(r.value().code, 128 + sig);
  }
}

TEST_F(CliRun, InvalidAndSplitUtf8) {
  // The euro sign arrives in two writes; 0xFF and a lone continuation byte are invalid.
  auto r = run(stand_in("printf 'a\\342\\202'\nsleep 0.2\nprintf '\\254b\\377c\\200'\nprintf '\\360\\237' >&2\n"));
  ASSERT_TRUE(r.ok());
  // The literal is split because a hex escape takes in every hex digit that follows: "\xACb" would
  // be read as one escape.
  EXPECT_EQ(r.value().stdout_text,
            "a\xE2\x82\xAC"
            "b\xEF\xBF\xBD"
            "c\xEF\xBF\xBD");
  // F0 9F starts a four-byte character that never ends; the two bytes become one replacement
  // character, not two.
  EXPECT_EQ(r.value().stderr_text, "\xEF\xBF\xBD");
}

TEST_F(CliRun, IdleLimitStopsASilentChild) {
  limits(1000ms, 30s);
  struct Case {
    const char* body;
    std::string stderr_text;
  };
  // With nothing on standard error the notice stands alone. Otherwise two line feeds go in front
  // of it, on top of the one the child wrote itself, which makes three after "partial".
  for (const Case& c : {Case{"exec sleep 30\n", kIdleNotice},
                        Case{"echo partial >&2\nexec sleep 30\n", "partial\n\n\n" + kIdleNotice}}) {
    auto t0 = std::chrono::steady_clock::now();
    auto r = run(stand_in(c.body));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().stderr_text, c.stderr_text);
    // Both the idle and the total limit report 124, whatever signal ended the child.
    EXPECT_EQ(r.value().code, 124);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s);
  }
}

TEST_F(CliRun, OutputOnEitherStreamKeepsTheRunAliveUntilTheTotalLimit) {
  // A dot every 0.2 s stays far below 1.5 s of silence, so the 3 s total is the limit that ends
  // this run.
  limits(1500ms, 3000ms);
  // Standard output only once: were the idle measure kept per stream, it would end the run.
  auto r = run(stand_in("echo out\nwhile :; do printf . >&2; sleep 0.2; done\n"));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().stdout_text, "out\n");
  EXPECT_THAT(r.value().stderr_text, StartsWith("...."));
  EXPECT_THAT(r.value().stderr_text, EndsWith("\n\n" + kTotalNotice));
  EXPECT_EQ(r.value().code, 124);
}

TEST_F(CliRun, CancelEndsTheWholeGroupPromptly) {
  struct Case {
    const char* body;
    int code;
  };
  // A grandchild holding the pipes; then a group that ignores SIGTERM and needs SIGKILL.
  for (const Case& c : {Case{"echo started\n(sleep 100) &\ntouch \"$READY\"\nwait\n", 128 + SIGTERM},
                        Case{"trap '' TERM\necho started\nsleep 100 &\ntouch \"$READY\"\nwait\n", 128 + SIGKILL}}) {
    // Rewriting the script is fine here, as the previous pass has already collected its job.
    auto job = run_async(stand_in(c.body), "c1");
    wait_ready();
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(cancel_cli(jobs_, "c1").ok());
    ASSERT_EQ(job.wait_for(5s), std::future_status::ready);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 3s);
    auto r = job.get();
    ASSERT_TRUE(r.ok()) << r.error();
    // Output written before the cancel is kept, and a cancelled run is a result rather than an
    // error.
    EXPECT_EQ(r.value().stdout_text, "started\n");
    EXPECT_EQ(r.value().code, c.code);
    EXPECT_EQ(jobs_.size(), 0u);
  }
  // Cancelling an id without an entry succeeds, so a cancel that arrives after the run has ended
  // does no harm.
  EXPECT_TRUE(cancel_cli(jobs_, "unknown").ok());
}

TEST_F(CliRun, ADescendantThatLeftTheGroupDoesNotHoldTheRunForever) {
  // It reports ready only once it is in a session of its own, out of reach of the group signal.
  auto job = run_async(stand_in("setsid sh -c 'touch \"$READY\"; exec sleep 100' &\necho $!\nexec sleep 100\n"), "esc");
  wait_ready();
  EXPECT_TRUE(cancel_cli(jobs_, "esc").ok());
  ASSERT_EQ(job.wait_for(5s), std::future_status::ready);
  auto r = job.get();
  ASSERT_TRUE(r.ok());
  pid_t escaped = std::stoi(r.value().stdout_text);
  // Sending a signal succeeds only if the process still exists.
  EXPECT_EQ(::kill(escaped, SIGKILL), 0);  // it did escape, and is ended here
}

TEST_F(CliRun, ALargeUnreadInputDoesNotDelayTheResult) {
  auto t0 = std::chrono::steady_clock::now();
  // 16 MiB is far more than a pipe holds, so the writer is still busy when the child exits without
  // reading. The broken pipe must neither block the run nor turn it into an error.
  auto r = run(stand_in("echo done\n"), {}, std::string(16 << 20, 'x'));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().stdout_text, "done\n");
  EXPECT_EQ(r.value().code, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 3s);
}

TEST_F(CliRun, EachStreamKeepsItsLast32MiB) {
  // 41943040 bytes are 40 MiB of "a", followed by END. With a cap of 32 MiB the first 8 MiB and 3
  // bytes are dropped, and the end survives.
  auto r = run(stand_in("head -c 41943040 /dev/zero | tr '\\0' a\nprintf END\necho small >&2\n"));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().stdout_text.size(), CLI_OUTPUT_CAP_BYTES);
  EXPECT_THAT(r.value().stdout_text, EndsWith("aaaEND"));
  // The remark about the cut goes to the error text, so standard output holds nothing but the
  // program's own bytes.
  EXPECT_EQ(r.value().stderr_text,
            "small\n\n\nclaude's standard output was longer than 32 MiB; only its last 32 MiB are kept.");
}

TEST_F(CliRun, ParallelJobsKeepTheirOwnOutput) {
  auto prog = stand_in("sleep 1\necho \"$1\"\n");
  auto t0 = std::chrono::steady_clock::now();
  std::vector<std::future<Result<CliResult>>> jobs;
  // Each job gets its own id and prints its own label, so mixed-up output would show.
  for (int i = 0; i < 4; ++i) jobs.push_back(run_async(prog, "p" + std::to_string(i), {"job " + std::to_string(i)}));
  for (int i = 0; i < 4; ++i) {
    auto r = jobs[i].get();
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().stdout_text, "job " + std::to_string(i) + "\n");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 3s);  // one after the other would take 4 s
  EXPECT_EQ(jobs_.size(), 0u);
}

TEST_F(CliRun, AJobRemovesOnlyItsOwnEntry) {
  // The two jobs use separate folders, since rewriting a script that a shell is still reading
  // could change the first job.
  auto quick = run_async(stand_in("sleep 0.5\necho quick\n", "a"), "dup");
  wait_registered("dup");
  pid_t first = *jobs_.find("dup");
  auto slow = run_async(stand_in("echo slow\nexec sleep 100\n", "b"), "dup");
  ASSERT_TRUE(eventually([&] { return jobs_.find("dup") != first; }));
  pid_t second = *jobs_.find("dup");
  EXPECT_EQ(quick.get().value().stdout_text, "quick\n");
  EXPECT_EQ(jobs_.find("dup"), second);  // the later job's entry outlives the earlier job
  // The shared id now leads to the later job, so the cancel ends that one.
  EXPECT_TRUE(cancel_cli(jobs_, "dup").ok());
  ASSERT_EQ(slow.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(slow.get().value().code, 128 + SIGTERM);
  EXPECT_EQ(jobs_.size(), 0u);
}

TEST_F(CliRun, RefusalsAndStartFailuresLeaveNoEntry) {
  auto prog = stand_in("exit 0\n");
  // /bin/sh exists, so the refusal comes from the allow-list and not from a failed search.
  EXPECT_EQ(run("/bin/sh").error(), "'/bin/sh' is not an allowed program.");
  EXPECT_EQ(run(dir_.str() + "/none/claude").error(),
            "'" + dir_.str() + "/none/claude' was not found. Set its path in Settings.");
  // The program exists; it is the missing working folder that makes the start fail.
  auto r = run_cli(jobs_, ws_.str() + "/missing", prog, {}, "", "x");
  EXPECT_EQ(r.error(), "failed to start " + prog + ": No such file or directory");
  EXPECT_EQ(jobs_.size(), 0u);
}

// The child runs in ws_, which has no rel folder, so looking the path up after the change of
// folder would find nothing.
TEST_F(CliRun, ARelativeProgramPathIsTakenFromTheHostsFolder) {
  stand_in("pwd -P\n", "rel");
  auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  auto r = run("rel/claude");
  // Put back before the assertion, so a failure does not leave the whole process in a folder that
  // is about to be deleted.
  std::filesystem::current_path(old);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().stdout_text, std::filesystem::canonical(ws_.path()).string() + "\n");
}

}  // namespace

namespace {

// A probe still running at its limit leaves open whether the program is there: the callers
// say so, and never that it was not found.
TEST_F(CliResolve, AProbeThatRunsOutOfTimeIsNeverReportedAsNotFound) {
  write_script(dir_ / "bin/claude", "exec /bin/sleep 30\n");  // PATH holds only the stand-in's folder
  // The fixture's probe limit of 500 ms appears as 1 s in the message.
  const std::string timed_out =
      "'claude' did not answer 'claude --version' within 1 s, so it is not known whether it can run. "
      "Try again, or set its full path in Settings.";
  CliResolution found = resolve_cli("claude");
  EXPECT_TRUE(found.timed_out);
  EXPECT_EQ(found.path, std::nullopt);
  // which_cli gives an error here, unlike the empty value it gives below for a program that was
  // not found.
  EXPECT_EQ(which_cli("claude").error(), timed_out);
  EXPECT_EQ(vet_cli_program("claude").error(), timed_out);
  CliJobs jobs;
  EXPECT_EQ(run_cli(jobs, dir_.str(), "claude", {}, "", "r").error(), timed_out);

  // A probe that ends in time with a failure is the plain "not found", and no time-out.
  write_script(dir_ / "bin/claude", "exit 3\n");
  EXPECT_FALSE(resolve_cli("claude").timed_out);
  EXPECT_EQ(which_cli("claude").value(), std::nullopt);
  EXPECT_EQ(vet_cli_program("claude").error(), "'claude' was not found. Set its path in Settings.");
}

// The system reads every argument as a C string: a NUL would silently shorten it to another
// path or program, so each is refused whole, before anything starts.
TEST_F(CliRun, ANulInAnyArgumentIsRefusedBeforeAnythingStarts) {
  // Had this program started at all, the file would exist, which is what the check after the loop
  // looks for.
  auto prog = stand_in("touch \"$READY\"\n");
  // The length is needed: built from the literal alone, the string would stop at the NUL and be
  // empty.
  const std::string nul("\0", 1);
  struct Case {
    const char* name;
    Result<CliResult> result;
    const char* error;
  };
  // The calls run while this table is built, so all of them are over before the first check. Read
  // as a C string, the program case would be the valid path prog itself.
  Case cases[] = {
      {"program", run(prog + nul + "/../x"), "invalid argument: it contains a NUL character"},
      {"argument", run(prog, {"-p", "a" + nul + "b"}), "invalid argument: it contains a NUL character"},
      {"folder", run_cli(jobs_, ws_.str() + nul + "/..", prog, {}, "", "r"),
       "invalid folder: it contains a NUL character"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.result.ok());
    EXPECT_EQ(c.result.error(), c.error);
  }
  EXPECT_EQ(which_cli(prog + nul).error(), "invalid argument: it contains a NUL character");
  EXPECT_FALSE(std::filesystem::exists(ready_));
  EXPECT_EQ(jobs_.size(), 0u);
  // Input is data, not an argument: a NUL in it reaches the program.
  auto echo = stand_in("od -An -c\n");
  auto r = run(echo, {}, "a" + nul + "b");
  ASSERT_TRUE(r.ok()) << r.error();
  // od -c prints a NUL byte as \0.
  EXPECT_THAT(r.value().stdout_text, HasSubstr("\\0"));
}

}  // namespace
