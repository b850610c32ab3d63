/*
 * Checks the plugins' file operations, the change watcher and the textual path rules against real
 * folders on disk. The operations take the scope as an argument: a test starts without grants,
 * widens scope_ through grant_directory or grant_picks, then tries paths inside it, outside it and
 * through links. The watcher is given its folders directly and reports from its own side into a
 * Reports object, which the test thread reads under a lock. The sleeps in those tests outlast the
 * quiet period, so that an unwanted batch has time to appear.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

#include "shell/plugins/dialog.h"
#include "shell/plugins/fs_ops.h"
#include "shell/plugins/path.h"
#include "shell/plugins/watcher.h"
#include "shell/tests/temp_tree.h"

using namespace vantrel;
using namespace vantrel::shell;
namespace fs = std::filesystem;

namespace {

class Folder : public TempTree {
 protected:
  std::vector<std::string> folders() const override { return {"ws/sub", "outside"}; }
  std::map<std::string, std::string> files() const override { return {{"outside/secret.md", "secret"}}; }
  void SetUp() override {
    // The base set-up has to come first, as root_ is used right after it.
    TempTree::SetUp();
    ws_ = (root_ / "ws").string();
  }
  // Reads straight from disk without asking the scope, so a test can look at files the operations
  // refuse. A file that cannot be opened gives an empty string.
  static std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string ws_;
  config::FsScope scope_;
};

}  // namespace

TEST_F(Folder, EveryOperationIsRefusedOutsideTheScope) {
  const std::string secret = p("outside/secret.md");
  const std::string text = "forbidden path: " + secret;
  EXPECT_EQ(fs_ops::read_text_file(scope_, secret).error(), text);
  EXPECT_EQ(fs_ops::read_text_file_lines(scope_, secret).error(), text);
  EXPECT_EQ(fs_ops::write_text_file(scope_, secret, "x").error(), text);
  // Even the question whether a file exists gets the refusal instead of true or false, so nothing
  // is learned about files outside.
  EXPECT_EQ(fs_ops::exists(scope_, secret).error(), text);
  EXPECT_EQ(fs_ops::remove(scope_, secret, false).error(), text);
  EXPECT_EQ(fs_ops::mkdir(scope_, p("outside/new"), true).error(), "forbidden path: " + p("outside/new"));
  EXPECT_EQ(fs_ops::read_dir(scope_, p("outside")).error(), "forbidden path: " + p("outside"));
  // The refused write and remove must have had no effect, beyond merely returning an error.
  EXPECT_EQ(slurp(secret), "secret");
  EXPECT_FALSE(fs::exists(root_ / "outside/new"));
}

TEST_F(Folder, ReadsWritesAndListsInsideTheScope) {
  ASSERT_TRUE(scope_.grant_directory(ws_, true).ok());
  ASSERT_TRUE(fs_ops::write_text_file(scope_, p("ws/a.md"), "one\r\ntwo\n\nfour\n").ok());
  EXPECT_EQ(fs_ops::read_text_file(scope_, p("ws/a.md")).value(), "one\r\ntwo\n\nfour\n");
  // Both kinds of line ending are dropped. The blank line in the middle is kept as "", but the
  // final newline does not open a fifth line.
  EXPECT_EQ(fs_ops::read_text_file_lines(scope_, p("ws/a.md")).value(),
            (std::vector<std::string>{"one", "two", "", "four"}));
  EXPECT_TRUE(fs_ops::exists(scope_, p("ws/a.md")).value());
  EXPECT_FALSE(fs_ops::exists(scope_, p("ws/none.md")).value());
  ASSERT_TRUE(fs_ops::mkdir(scope_, p("ws/x/y"), true).ok());
  // The folder exists by now, which is an error when the flag is false.
  EXPECT_FALSE(fs_ops::mkdir(scope_, p("ws/x/y"), false).ok());
  fs::create_symlink(root_ / "outside", root_ / "ws/link");

  Json entries = fs_ops::read_dir(scope_, ws_).value();
  std::map<std::string, Json> by_name;
  for (const Json& e : entries) by_name[e["name"].get<std::string>()] = e;
  // The four are a.md, sub, x and link.
  ASSERT_EQ(by_name.size(), 4u);
  EXPECT_EQ(by_name["a.md"], (Json{{"name", "a.md"}, {"isDirectory", false}, {"isFile", true}, {"isSymlink", false}}));
  EXPECT_EQ(by_name["sub"]["isDirectory"], true);
  // The link is described as itself: its target is a folder, yet isDirectory is false.
  EXPECT_EQ(by_name["link"], (Json{{"name", "link"}, {"isDirectory", false}, {"isFile", false}, {"isSymlink", true}}));

  // Removing the link removes the link only; its target stays.
  ASSERT_TRUE(fs_ops::remove(scope_, p("ws/link"), false).ok());
  EXPECT_TRUE(fs::exists(root_ / "outside/secret.md"));
  // ws/x still holds y, so removing it without the recursive flag has to fail.
  EXPECT_FALSE(fs_ops::remove(scope_, p("ws/x"), false).ok());
  ASSERT_TRUE(fs_ops::remove(scope_, p("ws/x"), true).ok());
  EXPECT_FALSE(fs::exists(root_ / "ws/x"));
}

TEST_F(Folder, ReadsATreeInOneCallEnteringOnlyTheWalkedFolders) {
  ASSERT_TRUE(scope_.grant_directory(ws_, true).ok());
  for (const char* dir : {"ws/sub/deep", "ws/.hidden", "ws/node_modules", "ws/sub/deep/deeper"}) fs::create_directories(root_ / dir);
  for (const char* file : {"ws/a.md", "ws/sub/b.md", "ws/sub/deep/deeper/c.md", "ws/.hidden/h.md", "ws/node_modules/m.md"})
    std::ofstream(p(file)) << "x";
  fs::create_symlink(root_ / "outside", root_ / "ws/sub/link");

  // Names and kinds only, each entered folder with its own listing, in name order.
  std::function<Json(const Json&)> shape = [&](const Json& entries) {
    std::map<std::string, Json> by_name;
    for (const Json& e : entries) {
      std::string kind = e["isDirectory"].get<bool>() ? "dir" : e["isSymlink"].get<bool>() ? "link" : "file";
      // An entered folder becomes a pair of kind and listing, while one that was not entered stays
      // the bare word "dir". This is how the expected text below tells the two apart.
      by_name[e["name"].get<std::string>()] = e.contains("entries") ? Json{kind, shape(e["entries"])} : Json(kind);
    }
    return Json(by_name);
  };
  // The skips name node_modules and, by the flag, folders starting with a dot. Skipped folders are
  // still listed; only their contents are left out.
  Json tree = fs_ops::read_tree(scope_, ws_ + "/", fs_ops::TreeSkips{{"node_modules"}, true}).value();
  EXPECT_EQ(shape(tree), Json::parse(R"({
    ".hidden": "dir", "a.md": "file", "node_modules": "dir",
    "sub": ["dir", {"b.md": "file", "deep": ["dir", {"deeper": ["dir", {"c.md": "file"}]}], "link": "link"}]
  })"));
  // Each entry is read_dir's own; the root is checked as read_dir checks it.
  EXPECT_EQ(tree.size(), fs_ops::read_dir(scope_, ws_).value().size());
  EXPECT_EQ(fs_ops::read_tree(scope_, p("outside"), {}).error(), "forbidden path: " + p("outside"));
  // With nothing skipped every folder but the link is entered.
  Json all = fs_ops::read_tree(scope_, ws_, {}).value();
  EXPECT_EQ(shape(all)[".hidden"], Json::parse(R"(["dir", {"h.md": "file"}])"));
  EXPECT_EQ(shape(all)["sub"][1]["link"], "link");
}

TEST_F(Folder, LinksInsideTheWorkspaceCannotReachOut) {
  ASSERT_TRUE(scope_.grant_directory(ws_, true).ok());
  fs::create_symlink(root_ / "outside/secret.md", root_ / "ws/s.md");
  // The target does not exist yet, so a write that followed this link would create a new file
  // outside the workspace.
  fs::create_symlink(root_ / "outside/planted.md", root_ / "ws/dangling.md");
  EXPECT_FALSE(fs_ops::read_text_file(scope_, p("ws/s.md")).ok());
  EXPECT_FALSE(fs_ops::write_text_file(scope_, p("ws/s.md"), "x").ok());
  EXPECT_FALSE(fs_ops::write_text_file(scope_, p("ws/dangling.md"), "x").ok());
  EXPECT_EQ(slurp(p("outside/secret.md")), "secret");
  EXPECT_FALSE(fs::exists(root_ / "outside/planted.md"));
}

TEST_F(Folder, WriteReplacesWholeAndKeepsTheMode) {
  ASSERT_TRUE(scope_.grant_directory(ws_, true).ok());
  // The old text is longer than the new one, so overwriting it in place without truncation would
  // leave a visible tail.
  std::ofstream(p("ws/a.md")) << "a much longer old text";
  ::chmod(p("ws/a.md").c_str(), 0640);
  ASSERT_TRUE(fs_ops::write_text_file(scope_, p("ws/a.md"), "new").ok());
  EXPECT_EQ(slurp(p("ws/a.md")), "new");
  struct stat st;
  ASSERT_EQ(::stat(p("ws/a.md").c_str(), &st), 0);
  // The mask removes the file type bits and leaves the permissions. A replacement created with the
  // usual 0644 would fail here.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Unlike the host's copy_file, a write does not make missing parent folders.
  EXPECT_FALSE(fs_ops::write_text_file(scope_, p("ws/missing/a.md"), "x").ok());
  EXPECT_FALSE(fs_ops::write_text_file(scope_, p("ws/sub"), "x").ok());
  std::size_t files = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(root_ / "ws")) ++files;
  // The two entries are a.md and sub, so the refused writes have left nothing either.
  EXPECT_EQ(files, 2u) << "no temporary file is left behind";
}

TEST_F(Folder, DialogPicksWidenTheScopeAsAsked) {
  // The pick is a folder without recursion, so it opens files directly in ws, even ones created
  // later, but not those in ws/sub.
  ASSERT_TRUE(grant_picks(scope_, {ws_}, true, false).ok());
  std::ofstream(p("ws/top.md")) << "t";
  std::ofstream(p("ws/sub/deep.md")) << "d";
  EXPECT_TRUE(fs_ops::read_text_file(scope_, p("ws/top.md")).ok());
  EXPECT_FALSE(fs_ops::read_text_file(scope_, p("ws/sub/deep.md")).ok());
  ASSERT_TRUE(grant_picks(scope_, {p("outside/secret.md")}, false, false).ok());
  EXPECT_TRUE(fs_ops::read_text_file(scope_, p("outside/secret.md")).ok());
  // Each letter becomes a pair of both cases, lower first, so the pattern matches whatever case
  // the file name or the given extension uses.
  EXPECT_EQ(extension_pattern("Md"), "*.[mM][dD]");
}

namespace {

// Collects the watcher's reports for the test thread.
struct Reports {
  std::mutex mu;
  std::condition_variable cv;
  std::vector<std::vector<std::string>> batches;

  // The callback keeps a pointer to this object, so a Reports must outlive its watcher. The tests
  // declare it first, which means it is destroyed last.
  Watcher::Report sink() {
    return [this](std::vector<std::string> paths) {
      std::lock_guard lock(mu);
      batches.push_back(std::move(paths));
      cv.notify_all();
    };
  }
  // Here n counts all batches since the start, not new ones. A batch that arrived before the call
  // satisfies the wait at once, and false means the time ran out.
  bool wait_for(std::size_t n, int ms) {
    std::unique_lock lock(mu);
    return cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return batches.size() >= n; });
  }
};

}  // namespace

TEST_F(Folder, WatchReportsABurstOnceAfterTheQuietPeriod) {
  Reports reports;
  // The second path of the root is the one used in reports: a change in ws/sub/n.md is reported as
  // /shown/ws/sub/n.md.
  auto watcher = Watcher::start({WatchRoot{ws_, "/shown/ws"}}, true, std::chrono::milliseconds(150), reports.sink());
  ASSERT_TRUE(watcher) << watcher.error();
  // Twenty writes 5 ms apart leave gaps far below the 150 ms quiet period, so the burst should be
  // held back until it ends.
  for (int i = 0; i < 20; ++i) {
    std::ofstream(p("ws/sub/n.md")) << i;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(reports.wait_for(1, 3000));
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  std::lock_guard lock(reports.mu);
  ASSERT_EQ(reports.batches.size(), 1u);
  // Twenty changes to one file appear as a single path.
  EXPECT_EQ(reports.batches[0], std::vector<std::string>{"/shown/ws/sub/n.md"});
}

TEST_F(Folder, RecursiveWatchFollowsNewFoldersButNotLinks) {
  fs::create_directories(root_ / "outside/d");
  fs::create_symlink(root_ / "outside", root_ / "ws/out");
  Reports reports;
  auto watcher = Watcher::start({WatchRoot{ws_, ws_}}, true, std::chrono::milliseconds(50), reports.sink());
  ASSERT_TRUE(watcher);
  std::ofstream(p("outside/d/x.md")) << "x";
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  {
    std::lock_guard lock(reports.mu);
    EXPECT_TRUE(reports.batches.empty()) << "a change behind a link is not watched";
  }
  // The file follows its new folders immediately, perhaps before they are being watched, and must
  // be reported all the same.
  fs::create_directories(root_ / "ws/new/inner");
  std::ofstream(p("ws/new/inner/late.md")) << "x";
  ASSERT_TRUE(reports.wait_for(1, 3000));
  // Waiting past the 50 ms quiet period puts the next file into a batch of its own.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::ofstream(p("ws/new/inner/later.md")) << "x";
  ASSERT_TRUE(reports.wait_for(2, 3000));
  std::lock_guard lock(reports.mu);
  std::vector<std::string> first = reports.batches[0];
  // Only membership is checked, since the batch may also name the new folders.
  EXPECT_NE(std::find(first.begin(), first.end(), p("ws/new/inner/late.md")), first.end());
  std::vector<std::string> second = reports.batches[1];
  EXPECT_NE(std::find(second.begin(), second.end(), p("ws/new/inner/later.md")), second.end());
}

TEST_F(Folder, FlatWatchIgnoresDeeperChanges) {
  Reports reports;
  auto watcher = Watcher::start({WatchRoot{ws_, ws_}}, false, std::chrono::milliseconds(30), reports.sink());
  ASSERT_TRUE(watcher);
  std::ofstream(p("ws/sub/deep.md")) << "x";
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  {
    std::lock_guard lock(reports.mu);
    EXPECT_TRUE(reports.batches.empty());
  }
  // This change shows that the watcher was working, so the silence before it means the deeper
  // change was ignored.
  std::ofstream(p("ws/top.md")) << "x";
  ASSERT_TRUE(reports.wait_for(1, 3000));
  // A root that does not exist makes start fail instead of giving a watcher that stays silent.
  EXPECT_FALSE(Watcher::start({WatchRoot{p("ws/none"), p("ws/none")}}, false, std::chrono::milliseconds(0),
                              reports.sink()));
}

struct PathCase {
  const char* in;
  const char* out;
};

class TextPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(TextPaths, Normalise) { EXPECT_EQ(normalize_text_path(GetParam().in), GetParam().out); }

// In "a/../../b" the first ".." cancels a and the second is kept, as a relative path may climb,
// giving "../b". In "/../x" there is nothing above the root, so the ".." is dropped. A path with
// nothing left becomes ".".
INSTANTIATE_TEST_SUITE_P(Table, TextPaths,
                         ::testing::Values(PathCase{"/a/./b/../c/", "/a/c"}, PathCase{"a/../../b", "../b"},
                                           PathCase{"/../x", "/x"}, PathCase{"", "."}, PathCase{"a/..", "."},
                                           PathCase{"//a//b", "/a/b"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });
