#include "shell/plugins/watcher.h"

#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace vantrel::shell {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO |
                                  IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

struct Dir {
  std::string real;
  std::size_t root;
};

}  // namespace

struct Watcher::State {
  std::vector<WatchRoot> roots;
  bool recursive = false;
  std::chrono::milliseconds delay{0};
  Report report;
  std::map<int, Dir> dirs;  // watch descriptor -> the watched path, for this watch
  std::vector<std::string> pending;
  std::set<std::string> pending_set;
  Clock::time_point deadline{};

  std::string shown(const std::string& real, std::size_t root) const {
    const WatchRoot& r = roots[root];
    return r.shown + real.substr(r.real.size());
  }

  void note(const std::string& real, std::size_t root) {
    std::string path = shown(real, root);
    if (pending_set.insert(path).second) pending.push_back(std::move(path));
  }
};

namespace {

// Every watch of the process shares one inotify instance and one reader thread: an instance
// costs a descriptor of the user's small allowance (128 by default), so an instance per watch
// ran out in a long session. The kernel hands out one descriptor per watched path and
// instance, so each descriptor keeps the list of watches that asked for its path.
//
// Reports are made with the lock held: once a watch has been detached no report of it runs or
// will run, so its owner may free what the report uses.
class Hub {
 public:
  static Hub& get() {
    static Hub* hub = new Hub();  // never destroyed: its thread may outlive static destruction
    return *hub;
  }

  Status attach(Watcher::State* w) {
    std::lock_guard lock(mu_);
    if (inotify_ < 0) {
      int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      if (fd < 0) return make_error(std::string("cannot start a watch: ") + std::strerror(errno));
      inotify_ = fd;
    }
    if (!thread_started_) {
      wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
      if (wake_ < 0) return make_error(std::string("cannot start a watch: ") + std::strerror(errno));
      std::thread([this] { run(); }).detach();
      thread_started_ = true;
    }
    for (std::size_t i = 0; i < w->roots.size(); ++i) {
      Status s = add(w, w->roots[i].real, i, false);
      if (!s.ok()) {
        drop(w);
        return s;
      }
    }
    watches_.insert(w);
    poke();  // its quiet period may be shorter than the one the thread waits for
    return ok_status();
  }

  void detach(Watcher::State* w) {
    std::lock_guard lock(mu_);
    drop(w);
    watches_.erase(w);
  }

 private:
  Hub() = default;

  void poke() {
    std::uint64_t one = 1;
    if (wake_ >= 0) (void)!::write(wake_, &one, sizeof one);
  }

  // Ends `w`'s interest in each of its descriptors; a descriptor no watch holds is removed.
  void drop(Watcher::State* w) {
    for (const auto& [wd, dir] : w->dirs) {
      auto it = holders_.find(wd);
      if (it == holders_.end()) continue;
      it->second.erase(w);
      if (it->second.empty()) {
        ::inotify_rm_watch(inotify_, wd);
        holders_.erase(it);
      }
    }
    w->dirs.clear();
  }

  // Watches `real` for `w` and, for a recursive watch of a folder, every folder beneath it.
  // With `report_found` the entries met on the way are noted as changed: they may have been
  // created before their folder's watch was in place.
  Status add(Watcher::State* w, const std::string& real, std::size_t root, bool report_found) {
    std::vector<std::string> todo{real};
    bool first = true;
    while (!todo.empty()) {
      std::string dir = std::move(todo.back());
      todo.pop_back();
      struct stat st;
      if (::lstat(dir.c_str(), &st) != 0) {
        if (first) return make_error(std::string(std::strerror(errno)) + ": " + w->roots[root].shown);
        continue;
      }
      int wd = ::inotify_add_watch(inotify_, dir.c_str(), kEvents | (S_ISDIR(st.st_mode) ? IN_ONLYDIR : 0));
      if (wd < 0) {
        if (first) return make_error("cannot watch " + w->roots[root].shown + ": " + std::strerror(errno));
        continue;
      }
      w->dirs[wd] = Dir{dir, root};
      holders_[wd].insert(w);
      first = false;
      if (!S_ISDIR(st.st_mode) || !w->recursive) continue;
      DIR* d = ::opendir(dir.c_str());
      if (!d) continue;
      while (dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        std::string child = dir + "/" + e->d_name;
        if (report_found) w->note(child, root);
        bool is_dir = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
          struct stat cs;
          is_dir = ::lstat(child.c_str(), &cs) == 0 && S_ISDIR(cs.st_mode);
        }
        if (is_dir) todo.push_back(std::move(child));
      }
      ::closedir(d);
    }
    return ok_status();
  }

  void read_events() {
    alignas(inotify_event) char buf[65536];
    for (;;) {
      ssize_t n = ::read(inotify_, buf, sizeof buf);
      if (n <= 0) return;
      const Clock::time_point now = Clock::now();
      for (char* p = buf; p < buf + n;) {
        auto* ev = reinterpret_cast<inotify_event*>(p);
        p += sizeof(inotify_event) + ev->len;
        if (ev->mask & IN_Q_OVERFLOW) {
          for (Watcher::State* w : watches_) {
            for (std::size_t i = 0; i < w->roots.size(); ++i) w->note(w->roots[i].real, i);
            w->deadline = now + w->delay;
          }
          continue;
        }
        auto it = holders_.find(ev->wd);
        if (it == holders_.end()) continue;
        if (ev->mask & IN_IGNORED) {
          for (Watcher::State* w : it->second) w->dirs.erase(ev->wd);
          holders_.erase(it);
          continue;
        }
        // A copy: a new folder below adds descriptors, which may change the map being walked.
        const std::set<Watcher::State*> holders = it->second;
        for (Watcher::State* w : holders) {
          auto d = w->dirs.find(ev->wd);
          if (d == w->dirs.end()) continue;
          const Dir dir = d->second;
          std::string path = ev->len && ev->name[0] ? dir.real + "/" + ev->name : dir.real;
          w->note(path, dir.root);
          w->deadline = now + w->delay;  // every change restarts the quiet period
          if (w->recursive && (ev->mask & IN_ISDIR) && (ev->mask & (IN_CREATE | IN_MOVED_TO)))
            (void)add(w, path, dir.root, true);
        }
      }
    }
  }

  void run() {
    for (;;) {
      int timeout = -1;
      {
        std::lock_guard lock(mu_);
        const Clock::time_point now = Clock::now();
        for (Watcher::State* w : watches_) {
          if (w->pending.empty()) continue;
          auto left = std::chrono::duration_cast<std::chrono::milliseconds>(w->deadline - now).count();
          int ms = left > 0 ? static_cast<int>(left) + 1 : 0;
          if (timeout < 0 || ms < timeout) timeout = ms;
        }
      }
      pollfd fds[2] = {{inotify_, POLLIN, 0}, {wake_, POLLIN, 0}};
      int r = ::poll(fds, 2, timeout);
      if (r < 0 && errno != EINTR) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        continue;
      }
      std::lock_guard lock(mu_);
      if (r > 0 && (fds[1].revents & POLLIN)) {
        std::uint64_t count;
        (void)!::read(wake_, &count, sizeof count);
      }
      if (r > 0 && (fds[0].revents & POLLIN)) read_events();
      const Clock::time_point now = Clock::now();
      for (Watcher::State* w : watches_) {
        if (w->pending.empty() || now < w->deadline) continue;
        std::vector<std::string> batch = std::move(w->pending);
        w->pending.clear();
        w->pending_set.clear();
        w->report(std::move(batch));
      }
    }
  }

  std::mutex mu_;
  int inotify_ = -1;
  int wake_ = -1;
  bool thread_started_ = false;
  std::map<int, std::set<Watcher::State*>> holders_;
  std::set<Watcher::State*> watches_;
};

}  // namespace

Watcher::Watcher(std::unique_ptr<State> state) : state_(std::move(state)) {}

Watcher::~Watcher() { Hub::get().detach(state_.get()); }

Result<std::unique_ptr<Watcher>> Watcher::start(std::vector<WatchRoot> roots, bool recursive,
                                                std::chrono::milliseconds delay, Report report) {
  auto state = std::make_unique<State>();
  state->roots = std::move(roots);
  state->recursive = recursive;
  state->delay = delay;
  state->report = std::move(report);
  Status attached = Hub::get().attach(state.get());
  if (!attached.ok()) return std::move(attached).take_error();
  return std::unique_ptr<Watcher>(new Watcher(std::move(state)));
}

}  // namespace vantrel::shell
