#pragma once
// The table of running assistant-program jobs: run id to the job's child, under one lock.
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vantrel {

/// What other threads may tell a running job. Only the job's own worker signals or reaps its
/// child: it alone knows the child is not yet reaped, so a process id it signals can never
/// belong to another process.
class CliJobControl {
 public:
  void request_cancel() {
    {
      std::lock_guard lock(mu_);
      cancel_ = true;
      ++generation_;
    }
    cv_.notify_all();
  }

  /// Wakes the worker early (a reader has finished).
  void wake() {
    {
      std::lock_guard lock(mu_);
      ++generation_;
    }
    cv_.notify_all();
  }

  bool cancel_requested() const {
    std::lock_guard lock(mu_);
    return cancel_;
  }

  /// The worker's pause between two checks: up to `d`, shorter when something happened.
  void pause(std::chrono::milliseconds d) {
    std::unique_lock lock(mu_);
    cv_.wait_for(lock, d, [&] { return generation_ != seen_; });
    seen_ = generation_;
  }

 private:
  mutable std::mutex mu_;
  std::condition_variable cv_;
  bool cancel_ = false;
  std::uint64_t generation_ = 0;
  std::uint64_t seen_ = 0;
};

class CliJobs {
 public:
  /// Records a job and returns a ticket that identifies this entry (two jobs may share a run id;
  /// the later one takes the entry).
  std::uint64_t add(const std::string& run_id, pid_t pid, std::shared_ptr<CliJobControl> control) {
    std::lock_guard lock(mu_);
    std::uint64_t ticket = ++next_ticket_;
    jobs_[run_id] = Entry{pid, ticket, std::move(control)};
    return ticket;
  }

  /// Removes the entry only when it is still the one the ticket names, so a job that ends
  /// never drops the entry of a later job with the same run id.
  void remove(const std::string& run_id, std::uint64_t ticket) {
    std::lock_guard lock(mu_);
    auto it = jobs_.find(run_id);
    if (it != jobs_.end() && it->second.ticket == ticket) jobs_.erase(it);
  }

  std::optional<pid_t> find(const std::string& run_id) const {
    std::lock_guard lock(mu_);
    auto it = jobs_.find(run_id);
    if (it == jobs_.end()) return std::nullopt;
    return it->second.pid;
  }

  std::shared_ptr<CliJobControl> control(const std::string& run_id) const {
    std::lock_guard lock(mu_);
    auto it = jobs_.find(run_id);
    if (it == jobs_.end()) return nullptr;
    return it->second.control;
  }

  std::size_t size() const {
    std::lock_guard lock(mu_);
    return jobs_.size();
  }

 private:
  struct Entry {
    pid_t pid;
    std::uint64_t ticket;
    std::shared_ptr<CliJobControl> control;
  };
  mutable std::mutex mu_;
  std::map<std::string, Entry> jobs_;
  std::uint64_t next_ticket_ = 0;
};

}  // namespace vantrel
