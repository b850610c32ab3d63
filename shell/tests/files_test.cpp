// The host's workspace grant and its two file commands, over the scope they share with the
// file-system plugin.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "host/commands.h"
#include "host/dispatcher.h"
#include "host/headless_app.h"
#include "shell/plugins/fs_ops.h"
#include "shell/tests/temp_tree.h"

using namespace vantrel;
namespace fs = std::filesystem;

namespace {

class Files : public TempTree {
 protected:
  std::vector<std::string> folders() const override { return {"ws/sub", "ws2"}; }
  std::map<std::string, std::string> files() const override { return {{"ws/a.md", "a"}, {"ws2/b.md", "b"}}; }
  // Asks the scope alone, so the path need not exist: ws/sub/x/y.md passes once ws is granted.
  bool reachable(const std::string& rel) { return app_.fs_scope().check(p(rel)).ok(); }

  HeadlessApp app_;
};

}  // namespace

TEST_F(Files, WorkspaceGrantOpensTheTreeAndItsSidecarOnly) {
  // The trailing slash must make no difference to what is granted.
  ASSERT_TRUE(allow_workspace(app_, p("ws") + "/").ok());
  EXPECT_TRUE(reachable("ws/a.md"));
  EXPECT_TRUE(reachable("ws/sub/x/y.md"));
  EXPECT_TRUE(reachable("ws/.vantrel/tasks.json"));
  EXPECT_FALSE(reachable("ws2/b.md"));
}

struct BadGrant {
  const char* path;
  // Only the start is compared, as a message may go on with the path or the system's reason.
  const char* error_start;
};

class RefusedWorkspaces : public Files, public ::testing::WithParamInterface<BadGrant> {};

TEST_P(RefusedWorkspaces, GrantNothing) {
  std::string path = GetParam().path;
  // The temporary root is known only at run time, so the table writes @ in its place: "@ws/a.md"
  // becomes p("ws/a.md"). Paths without the mark are passed exactly as written.
  if (path.rfind("@", 0) == 0) path = p(path.substr(1));
  Status s = allow_workspace(app_, path);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().rfind(GetParam().error_start, 0), 0u) << s.error();
  // A refusal must leave the scope as it was. The second path would become reachable if the root
  // had been granted in spite of the error.
  EXPECT_FALSE(reachable("ws/a.md"));
  EXPECT_FALSE(app_.fs_scope().check("/etc/hostname").ok());
}

// "/tmp/.." is refused as the root, so the check has to look at where a path leads and not at its
// spelling. The doubled space in the fourth case is the empty path standing between the words.
INSTANTIATE_TEST_SUITE_P(Table, RefusedWorkspaces,
                         ::testing::Values(BadGrant{"/", "the file-system root"}, BadGrant{"/tmp/..", "the file-system root"},
                                           BadGrant{"ws", "cannot open ws as a workspace"},
                                           BadGrant{"", "cannot open  as a workspace"},
                                           BadGrant{"@ws/a.md", "not a folder"},
                                           BadGrant{"@missing", "No such file or directory"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Files, CreatingGrantMakesTheMissingFolderThenChecksIt) {
  // A new project's folder: made with its parents, then granted as any workspace.
  ASSERT_TRUE(allow_workspace(app_, p("base/new-project"), true).ok());
  EXPECT_TRUE(fs::is_directory(root_ / "base/new-project"));
  EXPECT_TRUE(reachable("base/new-project/plan.md"));
  EXPECT_TRUE(reachable("base/new-project/.vantrel/global.json"));
  // Only the requested folder is granted; its parent base, made on the way, stays closed.
  EXPECT_FALSE(reachable("base/other/x.md"));
  // An existing folder is granted unchanged; the checks of a plain grant still hold.
  EXPECT_TRUE(allow_workspace(app_, p("ws"), true).ok());
  EXPECT_EQ(allow_workspace(app_, "/", true).error(), "the file-system root cannot be opened as a workspace");
  EXPECT_EQ(allow_workspace(app_, "rel/dir", true).error().rfind("cannot open rel/dir as a workspace", 0), 0u);
  // The relative path has to be refused before any folder is made, or "rel" would appear in the
  // current directory.
  EXPECT_FALSE(fs::exists("rel"));
  EXPECT_EQ(allow_workspace(app_, p("ws/a.md"), true).error().rfind("cannot create", 0), 0u);
  // A file in the place of a parent folder stops the creation as well.
  EXPECT_EQ(allow_workspace(app_, p("ws/a.md/inner"), true).error().rfind("cannot create", 0), 0u);
  // Without the flag a missing folder is still refused and nothing is made.
  EXPECT_FALSE(allow_workspace(app_, p("base/second")).ok());
  EXPECT_FALSE(fs::exists(root_ / "base/second"));
}

// The call fails because of the sidecar link, yet the grant of ws itself stays in force. A caller
// must therefore not take an error here to mean that nothing was opened. Had the link been
// followed, the grant would have covered the whole file system, /etc/hostname included.
TEST_F(Files, SidecarLinkOutOfTheWorkspaceIsNotGranted) {
  fs::create_symlink("/", root_ / "ws/.vantrel");
  Status s = allow_workspace(app_, p("ws"));
  EXPECT_FALSE(s.ok());
  EXPECT_TRUE(reachable("ws/a.md"));
  EXPECT_FALSE(app_.fs_scope().check("/etc/hostname").ok());
}

TEST_F(Files, CopyAndBinaryReadStayInsideTheScope) {
  // Before the grant even a file inside ws is refused, which shows that the later success comes
  // from the grant.
  EXPECT_EQ(read_binary_file(app_, p("ws/a.md")).error(), "forbidden path: " + p("ws/a.md"));
  ASSERT_TRUE(allow_workspace(app_, p("ws")).ok());
  EXPECT_EQ(read_binary_file(app_, p("ws/a.md")).value(), std::vector<std::uint8_t>{'a'});
  EXPECT_EQ(read_binary_file(app_, p("ws2/b.md")).error(), "forbidden path: " + p("ws2/b.md"));

  EXPECT_EQ(copy_file(app_, p("ws2/b.md"), p("ws/b.md")).error(), "forbidden path: " + p("ws2/b.md"));
  EXPECT_EQ(copy_file(app_, p("ws/a.md"), p("ws2/a.md")).error(), "forbidden path: " + p("ws2/a.md"));
  EXPECT_FALSE(fs::exists(root_ / "ws2/a.md"));
  // The path is judged by where it leads, but the error repeats it as the caller wrote it, ".."
  // included.
  EXPECT_EQ(copy_file(app_, p("ws/a.md"), p("ws/../ws2/a.md")).error(), "forbidden path: " + p("ws/../ws2/a.md"));

  // The missing folders new and deeper are made by the copy itself.
  ASSERT_TRUE(copy_file(app_, p("ws/a.md"), p("ws/new/deeper/a.md")).ok());
  EXPECT_EQ(read_binary_file(app_, p("ws/new/deeper/a.md")).value(), std::vector<std::uint8_t>{'a'});
  // Over an existing file: replaced whole, with no copy left beside it.
  ASSERT_TRUE(copy_file(app_, p("ws/a.md"), p("ws/new/deeper/a.md")).ok());
  EXPECT_EQ(read_binary_file(app_, p("ws/new/deeper/a.md")).value(), std::vector<std::uint8_t>{'a'});
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "ws/new/deeper"), fs::directory_iterator{}), 1);
  // The destination is spelled inside ws but lands in ws2 through the link, so both the refusal
  // and the absence of the file are checked.
  fs::create_symlink(root_ / "ws2", root_ / "ws/out");
  EXPECT_FALSE(copy_file(app_, p("ws/a.md"), p("ws/out/a.md")).ok());
  EXPECT_FALSE(fs::exists(root_ / "ws2/a.md"));
}

// A name as long as the file system allows, in ASCII and in three-byte characters: the
// temporary file beside it must not be what runs over the limit.
class LongNames : public Files, public ::testing::WithParamInterface<std::string> {};

TEST_P(LongNames, AreWrittenReplacedAndCopiedWithNothingLeftBeside) {
  const std::string& name = GetParam();
  // Guards the table itself: a shorter name would leave room for a temporary suffix and the test
  // would prove nothing. The limit counts bytes, not characters.
  ASSERT_EQ(name.size(), 255u);
  ASSERT_TRUE(allow_workspace(app_, p("ws")).ok());
  const std::string target = p("ws/sub/" + name);
  ASSERT_TRUE(shell::fs_ops::write_text_file(app_.fs_scope(), target, "first").ok());
  // The second write finds the name taken, so it goes through replacement where the first one
  // created the file.
  Status again = shell::fs_ops::write_text_file(app_.fs_scope(), target, "second");
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(read_binary_file(app_, target).value(), (std::vector<std::uint8_t>{'s', 'e', 'c', 'o', 'n', 'd'}));

  const std::string copy = p("ws/copies/" + name);
  Status copied = copy_file(app_, target, copy);
  ASSERT_TRUE(copied.ok()) << copied.error();
  ASSERT_TRUE(copy_file(app_, p("ws/a.md"), copy).ok());  // over an existing file too
  EXPECT_EQ(read_binary_file(app_, copy).value(), std::vector<std::uint8_t>{'a'});
  for (const char* folder : {"ws/sub", "ws/copies"}) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_ / folder)) names.push_back(entry.path().filename().string());
    // Comparing the full listing catches a leftover file under whatever name it was given.
    EXPECT_EQ(names, std::vector<std::string>{name}) << folder;
  }
}

// Cases are named by index because gtest allows only ASCII letters, digits and underscores in a
// test name.
INSTANTIATE_TEST_SUITE_P(Table, LongNames,
                         ::testing::Values(std::string(252, 'n') + ".md", [] {
                           // 84 characters of three bytes plus ".md" make 84 * 3 + 3 = 255 bytes,
                           // the same size as the ASCII name's 252 + 3.
                           std::string name;
                           for (int i = 0; i < 84; ++i) name += "漢";
                           return name + ".md";
                         }()),
                         [](const auto& info) { return info.index == 0 ? std::string("ascii") : std::string("utf8"); });
namespace {

// Turns the dispatcher's callback into a future the test can wait on. The promise is shared with
// the callback because the reply may come after this function has returned, and it accepts one
// value only, so a command must not reply twice.
std::future<Reply> invoke(HostApp& app, const std::string& name, const Json& args) {
  auto done = std::make_shared<std::promise<Reply>>();
  auto reply = done->get_future();
  EXPECT_TRUE(invoke_dispatcher(name, nlohmann::json::parse(args.dump()), app, [done](Reply r) { done->set_value(std::move(r)); }));
  return reply;
}

}  // namespace

TEST_F(Files, BinaryReadAnswersItsNumbersAsOneText) {
  ASSERT_TRUE(allow_workspace(app_, p("ws")).ok());
  std::string all;
  // Every byte value occurs once, including zero and those from 128 up, which would come out
  // negative if they were treated as signed chars.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::ofstream(p("ws/all.bin"), std::ios::binary) << all;
  std::ofstream(p("ws/empty.bin"), std::ios::binary);
  Reply r = invoke(app_, "read_binary_file", {{"path", p("ws/all.bin")}}).get();
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_TRUE(r.value_json);
  std::vector<int> expected(256);
  for (int b = 0; b < 256; ++b) expected[b] = b;
  EXPECT_EQ(nlohmann::json::parse(*r.value_json).get<std::vector<int>>(), expected);
  EXPECT_EQ(r.value_json->substr(0, 9), "[0,1,2,3,");
  EXPECT_EQ(*invoke(app_, "read_binary_file", {{"path", p("ws/empty.bin")}}).get().value_json, "[]");
  // The scope is asked before the disk: an existing file outside gets the refusal, while a missing
  // one inside gets the system's message.
  EXPECT_EQ(invoke(app_, "read_binary_file", {{"path", p("ws2/b.md")}}).get().error, "forbidden path: " + p("ws2/b.md"));
  EXPECT_EQ(invoke(app_, "read_binary_file", {{"path", p("ws/missing.bin")}}).get().error, "No such file or directory");
}

// The copy runs away from the caller's thread; its answers are those of the call itself.
TEST_F(Files, ADispatchedCopyAnswersAsTheCopyDoes) {
  ASSERT_TRUE(allow_workspace(app_, p("ws")).ok());
  Reply copied = invoke(app_, "copy_file", {{"src", p("ws/a.md")}, {"dest", p("ws/moved/a.md")}}).get();
  ASSERT_TRUE(copied.ok) << copied.error;
  EXPECT_EQ(read_binary_file(app_, p("ws/moved/a.md")).value(), std::vector<std::uint8_t>{'a'});
  EXPECT_EQ(invoke(app_, "copy_file", {{"src", p("ws/a.md")}, {"dest", p("ws2/a.md")}}).get().error,
            "forbidden path: " + p("ws2/a.md"));
  EXPECT_FALSE(fs::exists(root_ / "ws2/a.md"));
  EXPECT_FALSE(invoke(app_, "copy_file", {{"src", p("ws/missing.md")}, {"dest", p("ws/b.md")}}).get().ok);
  // A missing dest must still produce a reply; get() has no time limit, so silence would hang the
  // test.
  EXPECT_FALSE(invoke(app_, "copy_file", {{"src", p("ws/a.md")}}).get().ok);
}

// The shell hands its commands to the dispatcher one at a time: a read that has not ended (here
// a pipe nobody writes yet) must leave the next command free to run and answer.
TEST_F(Files, ACommandAfterAReadThatHasNotEndedIsAnsweredFirst) {
  ASSERT_TRUE(allow_workspace(app_, p("ws")).ok());
  // Opening a pipe for reading blocks until somebody opens it for writing, so the read cannot end
  // before the test writes to it.
  ASSERT_EQ(::mkfifo(p("ws/slow").c_str(), 0600), 0);
  auto read = invoke(app_, "read_binary_file", {{"path", p("ws/slow")}});
  auto next = invoke(app_, "git_is_repo", {{"workspacePath", p("ws2")}});
  ASSERT_EQ(next.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_TRUE(next.get().ok);
  EXPECT_EQ(read.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  // The temporary stream closes at the end of the statement, which gives the reader its end of
  // file after the bytes 65 and 66.
  std::ofstream(p("ws/slow"), std::ios::binary) << "AB";
  ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(*read.get().value_json, "[65,66]");
}
