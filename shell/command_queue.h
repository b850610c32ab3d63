#pragma once
// The ordered worker of the host commands.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "host/dispatcher.h"

namespace vantrel::shell {

/// Runs host commands one at a time, in arrival order, on a thread of its own, so a slow git or
/// program probe never holds the windows. A command that throws is answered with the error.
/// The destructor runs what is queued, then joins the thread.
class CommandQueue {
 public:
  explicit CommandQueue(HostApp& app);
  ~CommandQueue();
  CommandQueue(const CommandQueue&) = delete;
  CommandQueue& operator=(const CommandQueue&) = delete;

  void push(std::string name, nlohmann::json args, Responder respond);

 private:
  struct Job {
    std::string name;
    nlohmann::json args;
    Responder respond;
  };
  void loop();

  HostApp& app_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<Job> queue_;
  bool stopping_ = false;
  std::thread worker_;  // last: it starts once the rest is in place
};

}  // namespace vantrel::shell
