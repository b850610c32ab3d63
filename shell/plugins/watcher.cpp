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
#include <set>
#include <thread>

namespace vantrel::shell {

namespace {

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
  int inotify = -1;
  int stop = -1;
  std::map<int, Dir> dirs;  // watch descriptor -> watched path
  std::vector<std::string> pending;
  std::set<std::string> pending_set;
  std::thread thread;

  ~State() {
    if (inotify >= 0) ::close(inotify);
    if (stop >= 0) ::close(stop);
  }

  std::string shown(const std::string& real, std::size_t root) const {
    const WatchRoot& r = roots[root];
    return r.shown + real.substr(r.real.size());
  }

  void note(const std::string& real, std::size_t root) {
    std::string path = shown(real, root);
    if (pending_set.insert(path).second) pending.push_back(std::move(path));
  }

  // Watches `real` and, for a recursive watch of a folder, every folder beneath it. With
  // `report_found` the entries met on the way are noted as changed: they may have been
  // created before their folder's watch was in place.
  Status add(const std::string& real, std::size_t root, bool report_found) {
    std::vector<std::string> todo{real};
    bool first = true;
    while (!todo.empty()) {
      std::string dir = std::move(todo.back());
      todo.pop_back();
      struct stat st;
      if (::lstat(dir.c_str(), &st) != 0) {
        if (first) return make_error(std::string(std::strerror(errno)) + ": " + roots[root].shown);
        continue;
      }
      int wd = ::inotify_add_watch(inotify, dir.c_str(), kEvents | (S_ISDIR(st.st_mode) ? IN_ONLYDIR : 0));
      if (wd < 0) {
        if (first) return make_error("cannot watch " + roots[root].shown + ": " + std::strerror(errno));
        continue;
      }
      dirs[wd] = Dir{dir, root};
      first = false;
      if (!S_ISDIR(st.st_mode) || !recursive) continue;
      DIR* d = ::opendir(dir.c_str());
      if (!d) continue;
      while (dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        std::string child = dir + "/" + e->d_name;
        if (report_found) note(child, root);
        bool is_dir = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
          struct stat cs;
          is_dir = ::lstat(child.c_str(), &cs) == 0 && S_ISDIR(cs.st_mode);
        }
        if (recursive && is_dir) todo.push_back(std::move(child));
      }
      ::closedir(d);
    }
    return ok_status();
  }

  void read_events() {
    alignas(inotify_event) char buf[65536];
    for (;;) {
      ssize_t n = ::read(inotify, buf, sizeof buf);
      if (n <= 0) return;
      for (char* p = buf; p < buf + n;) {
        auto* ev = reinterpret_cast<inotify_event*>(p);
        p += sizeof(inotify_event) + ev->len;
        if (ev->mask & IN_Q_OVERFLOW) {
          for (std::size_t i = 0; i < roots.size(); ++i) note(roots[i].real, i);
          continue;
        }
        auto it = dirs.find(ev->wd);
        if (it == dirs.end()) continue;
        if (ev->mask & IN_IGNORED) {
          dirs.erase(it);
          continue;
        }
        Dir dir = it->second;
        std::string path = ev->len && ev->name[0] ? dir.real + "/" + ev->name : dir.real;
        note(path, dir.root);
        if (recursive && (ev->mask & IN_ISDIR) && (ev->mask & (IN_CREATE | IN_MOVED_TO))) (void)add(path, dir.root, true);
      }
    }
  }

  void run() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point deadline{};
    for (;;) {
      int timeout = -1;
      if (!pending.empty()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        timeout = left > 0 ? static_cast<int>(left) : 0;
      }
      pollfd fds[2] = {{inotify, POLLIN, 0}, {stop, POLLIN, 0}};
      int r = ::poll(fds, 2, timeout);
      if (r < 0 && errno != EINTR) return;
      if (fds[1].revents) return;
      if (r > 0 && (fds[0].revents & POLLIN)) {
        read_events();
        deadline = Clock::now() + delay;  // every change restarts the quiet period
        continue;
      }
      if (!pending.empty() && Clock::now() >= deadline) {
        std::vector<std::string> batch = std::move(pending);
        pending.clear();
        pending_set.clear();
        report(std::move(batch));
      }
    }
  }
};

Watcher::Watcher(std::unique_ptr<State> state) : state_(std::move(state)) {
  state_->thread = std::thread([s = state_.get()] { s->run(); });
}

Watcher::~Watcher() {
  std::uint64_t one = 1;
  if (::write(state_->stop, &one, sizeof one) < 0) {
    // The thread is blocked in poll on this descriptor; a failed write cannot happen with an
    // eventfd below its maximum, so there is nothing else to try.
  }
  state_->thread.join();
}

Result<std::unique_ptr<Watcher>> Watcher::start(std::vector<WatchRoot> roots, bool recursive,
                                                std::chrono::milliseconds delay, Report report) {
  auto state = std::make_unique<State>();
  state->roots = std::move(roots);
  state->recursive = recursive;
  state->delay = delay;
  state->report = std::move(report);
  state->inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (state->inotify < 0) return make_error(std::string("cannot start a watch: ") + std::strerror(errno));
  state->stop = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (state->stop < 0) return make_error(std::string("cannot start a watch: ") + std::strerror(errno));
  for (std::size_t i = 0; i < state->roots.size(); ++i) {
    Status s = state->add(state->roots[i].real, i, false);
    if (!s.ok()) return std::move(s).take_error();
  }
  return std::unique_ptr<Watcher>(new Watcher(std::move(state)));
}

}  // namespace vantrel::shell
