/*
 * Passes commands from the pushing threads to one worker thread through a locked queue. The worker
 * takes the oldest job, runs it outside the lock so that push need not wait for it, and ends once
 * stopping is set and the queue is empty.
 */
#include "shell/command_queue.h"

namespace vantrel::shell {

CommandQueue::CommandQueue(HostApp& app) : app_(app), worker_([this] { loop(); }) {}

CommandQueue::~CommandQueue() {
  {
    std::lock_guard lock(mu_);
    // Set under the lock, or the worker could miss the wake-up between its test and its sleep.
    stopping_ = true;
  }
  cv_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void CommandQueue::push(std::string name, nlohmann::json args, Responder respond) {
  {
    std::lock_guard lock(mu_);
    queue_.push_back(Job{std::move(name), std::move(args), std::move(respond)});
  }
  cv_.notify_one();
}

void CommandQueue::loop() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mu_);
      cv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_ && queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      invoke_dispatcher(job.name, job.args, app_, job.respond);
    } catch (const std::exception& e) {
      job.respond(Reply::failure(e.what()));
    }
  }
}

}  // namespace vantrel::shell
