#pragma once
// The table of running assistant-program jobs: run id to child process id, under one lock.
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace vantrel {

class CliJobs {
 public:
  /// Records a job and returns a ticket that identifies this entry (two jobs may share a run id).
  std::uint64_t add(const std::string& run_id, pid_t pid) {
    std::lock_guard lock(mu_);
    std::uint64_t ticket = ++next_ticket_;
    jobs_[run_id] = Entry{pid, ticket};
    return ticket;
  }

  /// Removes the entry only when it is still the one the ticket names.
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

  std::size_t size() const {
    std::lock_guard lock(mu_);
    return jobs_.size();
  }

 private:
  struct Entry {
    pid_t pid;
    std::uint64_t ticket;
  };
  mutable std::mutex mu_;
  std::map<std::string, Entry> jobs_;
  std::uint64_t next_ticket_ = 0;
};

}  // namespace vantrel
