// The lifecycle of file watches: many watches on one inotify instance, and a window's watches
// ending with its page. No display is needed: the plugin runs against a stand-in shell.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>

#include "shell/plugins.h"
#include "shell/plugins/watcher.h"
#include "shell/tests/temp_tree.h"

using namespace vantrel;
using namespace vantrel::shell;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// What the process holds at one moment. Comparing two snapshots shows a leaked descriptor, inotify
// instance or thread as a difference.
struct Handles {
  std::size_t fds = 0;
  std::size_t inotify = 0;
  std::size_t threads = 0;
  bool operator==(const Handles&) const = default;
};

// GoogleTest finds this through the argument's type and uses it to print the counts when two
// snapshots differ.
void PrintTo(const Handles& h, std::ostream* os) {
  *os << "{fds " << h.fds << ", inotify " << h.inotify << ", threads " << h.threads << "}";
}

Handles handles() {
  Handles h;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    // The iterator's own descriptor is counted too. It is there in every snapshot, so it cancels
    // out in a comparison.
    ++h.fds;
    std::error_code ec;
    // With an error code the call returns an empty path for an unreadable link instead of
    // throwing, so a descriptor closed during the walk does no harm.
    if (fs::read_symlink(e.path(), ec).string() == "anon_inode:inotify") ++h.inotify;
  }
  for (const auto& e : fs::directory_iterator("/proc/self/task")) (void)e, ++h.threads;
  return h;
}

// Counts reports and lets the test wait for the next one.
struct Counter {
  std::mutex mu;
  std::condition_variable cv;
  int reports = 0;
  std::vector<std::string> last;
  void add(std::vector<std::string> paths) {
    std::lock_guard lock(mu);
    ++reports;
    last = std::move(paths);
    cv.notify_all();
  }
  // n is a total since the Counter was made, not since this call: after wait_for(1), the next
  // report is awaited with wait_for(2).
  bool wait_for(int n, std::chrono::milliseconds limit = 3000ms) {
    std::unique_lock lock(mu);
    return cv.wait_for(lock, limit, [&] { return reports >= n; });
  }
  int count() {
    std::lock_guard lock(mu);
    return reports;
  }
};

class Watches : public TempTree {
 protected:
  std::vector<std::string> folders() const override { return {"a", "b", "c/deep"}; }
  std::map<std::string, std::string> files() const override { return {}; }

  Result<std::unique_ptr<Watcher>> watch(const std::string& rel, Counter& counter, bool recursive = true) {
    // The callback holds the counter by reference, so the Counter must outlive the watch.
    return Watcher::start({WatchRoot{p(rel), p(rel)}}, recursive, 20ms,
                          [&counter](std::vector<std::string> paths) { counter.add(std::move(paths)); });
  }
};

TEST_F(Watches, ManyWatchesShareOneInstanceAndNoneOutlivesItsEnd) {
  Counter warm;
  { auto w = watch("a", warm); }  // the shared instance and its thread now exist
  const Handles base = handles();
  EXPECT_LE(base.inotify, 1u);
  // Each round ends its watch before the next begins, as w is destroyed at the closing brace,
  // ahead of c.
  for (int i = 0; i < 200; ++i) {
    Counter c;
    auto w = watch(i % 2 ? "a" : "c", c);
    ASSERT_TRUE(w) << w.error();
  }
  EXPECT_EQ(handles(), base);

  std::vector<std::unique_ptr<Watcher>> open;
  Counter c;
  for (int i = 0; i < 150; ++i) {
    // The 150 watches fall 50 to a folder, so this covers many watches on the same folder as well
    // as on different ones.
    auto w = watch(i % 3 == 0 ? "a" : i % 3 == 1 ? "b" : "c", c);
    ASSERT_TRUE(w) << i << ": " << w.error();
    open.push_back(std::move(w).value());
  }
  EXPECT_EQ(handles(), base) << "150 live watches cost no descriptor or thread each";
  open.clear();
  EXPECT_EQ(handles(), base);
}

TEST_F(Watches, TwoWatchesOfOneFolderEachReportAndEndAlone) {
  Counter first, second;
  auto one = watch("a", first);
  // This watch is not recursive and the first one is. Both files are written directly in the
  // folder, where depth makes no difference.
  auto two = watch("a", second, false);
  ASSERT_TRUE(one && two);
  std::ofstream(p("a/x.md")) << "x";
  ASSERT_TRUE(first.wait_for(1));
  ASSERT_TRUE(second.wait_for(1));

  one.value().reset();  // the folder stays watched for the other
  std::ofstream(p("a/y.md")) << "y";
  ASSERT_TRUE(second.wait_for(2));
  // Five times the 20 ms given to the watch, so a first watch that wrongly lived on would have
  // time to report.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(first.count(), 1);
  // last is read directly here, without the lock that count() takes for itself.
  std::lock_guard lock(second.mu);
  EXPECT_EQ(second.last, std::vector<std::string>{p("a/y.md")});
}

TEST_F(Watches, AFailedStartLeavesNothingBehind) {
  Counter c;
  { auto w = watch("a", c); }
  const Handles base = handles();
  // The first root exists and the second does not, so the start has to undo whatever it set up for
  // the first. The delay is 0 so that a leftover watch would report within the 200 ms waited
  // below.
  auto bad = Watcher::start({WatchRoot{p("a"), p("a")}, WatchRoot{p("none"), p("none")}}, true, 0ms,
                            [&c](std::vector<std::string> paths) { c.add(std::move(paths)); });
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().find(p("none")), std::string::npos) << bad.error();
  std::ofstream(p("a/x.md")) << "x";
  EXPECT_FALSE(c.wait_for(1, 200ms)) << "the part that did start was ended";
  EXPECT_EQ(handles(), base);
}

// A stand-in for the running shell: events are kept, main-thread work runs at once.
class FakeShell final : public PluginHost {
 public:
  const config::AppConfig& app_config() const override { std::abort(); }
  config::FsScope& fs_scope() override { return scope; }
  // Only the label and channel are kept, as in "other fs-watch:7"; the payload is dropped.
  void emit(const std::string& label, const std::string& channel, const Json&) override {
    std::lock_guard lock(mu);
    events.push_back(label + " " + channel);
    cv.notify_all();
  }
  void run_on_main(std::function<void()> fn) override { fn(); }
  GtkWindow* gtk_window(const std::string&) override { return nullptr; }
  std::vector<std::string> window_labels() override { return {}; }

  bool wait_for_event(const std::string& text) {
    std::unique_lock lock(mu);
    return cv.wait_for(lock, 3s, [&] { return std::find(events.begin(), events.end(), text) != events.end(); });
  }

  config::FsScope scope;
  std::mutex mu;
  std::condition_variable cv;
  std::vector<std::string> events;
};

// Turns the plugin's callback into a blocking call. The promise lives in this frame and is
// captured by reference, so the plugin has to reply exactly once: the future waits for the first
// reply, and a second set_value would throw.
Reply call(Plugin& plugin, PluginHost& host, const std::string& label, const std::string& command, Json args) {
  std::promise<Reply> done;
  PluginCall c{command, nlohmann::json::parse(args.dump()), label, {}, [&done](Reply r) { done.set_value(r); }};
  EXPECT_TRUE(plugin.handle(host, c));
  return done.get_future().get();
}

TEST_F(Watches, APagesWatchesEndWithItAndOtherWindowsKeepTheirs) {
  Counter warm;
  { auto w = watch("a", warm); }
  const Handles base = handles();
  FakeShell shell;
  ASSERT_TRUE(shell.scope.grant_directory(root_.string(), true).ok());
  auto plugin = make_fs_plugin();
  // Returns the new watch's id, which names it both in the unwatch command and in its event
  // channel.
  auto start = [&](const std::string& label, const std::string& rel) {
    Reply r = call(*plugin, shell, label, "watch", Json{{"paths", Json::array({p(rel)})}, {"recursive", true}, {"delayMs", 10}});
    EXPECT_TRUE(r.ok) << r.error;
    return r.value.get<std::uint64_t>();
  };

  std::vector<std::uint64_t> closing;
  for (int i = 0; i < 60; ++i) closing.push_back(start("closing", i % 2 ? "a" : "b"));
  std::uint64_t kept = start("other", "c");
  plugin->page_ended(shell, "closing");
  // Work queued on the plugin's worker after the end sees it done.
  for (std::uint64_t id : closing)
    EXPECT_EQ(call(*plugin, shell, "closing", "unwatch", Json{{"id", id}}).error, "no watch with id " + std::to_string(id));

  // Only the ended page watched a, and only the other window watches c, so the first write must
  // stay silent and the second must be reported.
  std::ofstream(p("a/x.md")) << "x";
  std::ofstream(p("c/deep/y.md")) << "y";
  const std::string kept_event = "other fs-watch:" + std::to_string(kept);
  ASSERT_TRUE(shell.wait_for_event(kept_event));
  std::this_thread::sleep_for(100ms);
  {
    std::lock_guard lock(shell.mu);
    // The kept watch may report more than once, so the events are checked by name and not counted.
    for (const std::string& e : shell.events) EXPECT_EQ(e, kept_event);
  }
  // A reload gives the window a new page; it may start watches again.
  std::uint64_t again = start("closing", "a");
  std::ofstream(p("a/z.md")) << "z";
  EXPECT_TRUE(shell.wait_for_event("closing fs-watch:" + std::to_string(again)));
  plugin->page_ended(shell, "closing");
  plugin->page_ended(shell, "other");
  plugin.reset();  // finishes its queued work
  // base was taken before the plugin existed, so its worker thread must be gone as well for the
  // counts to match.
  EXPECT_EQ(handles(), base);
}

}  // namespace
