#pragma once
// A watch of files and folders over inotify, with a debounce: changed paths are collected and
// reported together once no change has come for the delay. Recursive watches follow folders
// created later, but never follow links, so a watch cannot leave the folders it was given.
// All watches of the process share one inotify instance and one reader thread.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/result.h"

namespace vantrel::shell {

struct WatchRoot {
  std::string real;   // the checked, normalised path that is watched
  std::string shown;  // the caller's form; reported paths begin with it
};

class Watcher {
 public:
  /// Called on the shared reader thread with each batch of changed paths, each once, in order;
  /// never after the watch's destructor has returned. It must not start or end a watch.
  using Report = std::function<void(std::vector<std::string>)>;

  /// The watches are in place when this returns, so changes made right after are seen.
  static Result<std::unique_ptr<Watcher>> start(std::vector<WatchRoot> roots, bool recursive,
                                                std::chrono::milliseconds delay, Report report);
  ~Watcher();  // ends the watch; a report under way finishes first
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

  struct State;

 private:
  explicit Watcher(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace vantrel::shell
