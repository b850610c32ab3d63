/*
 * Reads typed values out of a call's JSON arguments and runs blocking work on one thread in
 * posting order. The readers look a key up through raw and report a missing or mistyped value by
 * throwing from fail, which ShellApp::handle_call turns into a failure reply. The worker shares
 * its queue and stop flag under one mutex, with a separate atomic count of unfinished work.
 */
#include "shell/plugins/support.h"

namespace vantrel::shell {

// Arguments that are not an object count as having no keys. The pointer leads into the call's own
// JSON, so it is valid only as long as that is.
const nlohmann::json* CallArgs::raw(const char* key) const {
  if (!call_.args.is_object()) return nullptr;
  auto it = call_.args.find(key);
  return it == call_.args.end() ? nullptr : &*it;
}

void CallArgs::fail(const char* key, const std::string& reason) const {
  throw ArgumentError("invalid args `" + std::string(key) + "` for command `" + call_.command + "`: " + reason);
}

std::string CallArgs::text(const char* key) const {
  const nlohmann::json* v = raw(key);
  if (!v) fail(key, "command " + call_.command + " missing required key " + key);
  if (!v->is_string()) fail(key, "invalid type: " + std::string(v->type_name()) + ", expected a string");
  return v->get<std::string>();
}

std::optional<std::string> CallArgs::opt_text(const char* key) const {
  const nlohmann::json* v = raw(key);
  // An explicit null counts as absent, but a value of another type still throws.
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_string()) fail(key, "invalid type: " + std::string(v->type_name()) + ", expected a string");
  return v->get<std::string>();
}

std::vector<std::string> CallArgs::texts(const char* key) const {
  const nlohmann::json* v = raw(key);
  if (!v) fail(key, "command " + call_.command + " missing required key " + key);
  if (!v->is_array()) fail(key, "invalid type: " + std::string(v->type_name()) + ", expected a sequence");
  std::vector<std::string> out;
  for (const nlohmann::json& item : *v) {
    if (!item.is_string()) fail(key, "invalid type: " + std::string(item.type_name()) + ", expected a string");
    out.push_back(item.get<std::string>());
  }
  return out;
}

bool CallArgs::flag(const char* key, bool fallback) const {
  const nlohmann::json* v = raw(key);
  if (!v || v->is_null()) return fallback;
  if (!v->is_boolean()) fail(key, "invalid type: " + std::string(v->type_name()) + ", expected a boolean");
  return v->get<bool>();
}

std::uint64_t CallArgs::number(const char* key) const {
  const nlohmann::json* v = raw(key);
  if (!v) fail(key, "command " + call_.command + " missing required key " + key);
  // The JSON parser stores non-negative integers as unsigned, so 3 passes while -1 and 3.0 are
  // refused.
  if (!v->is_number_unsigned()) fail(key, "invalid type: " + std::string(v->type_name()) + ", expected u64");
  return v->get<std::uint64_t>();
}

std::uint64_t CallArgs::number_or(const char* key, std::uint64_t fallback) const {
  const nlohmann::json* v = raw(key);
  if (!v || v->is_null()) return fallback;
  return number(key);
}

SerialWorker::SerialWorker() : thread_([this] { loop(); }) {}

// Work already queued still runs: loop returns only when it finds the queue empty after a wake-up,
// so the join can take as long as that work does.
SerialWorker::~SerialWorker() {
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

void SerialWorker::post(std::function<void()> fn) {
  // Counted before it is queued; otherwise the worker could finish it and subtract first, taking
  // the unsigned count below zero.
  outstanding_.fetch_add(1, std::memory_order_acq_rel);
  {
    std::lock_guard lock(mu_);
    queue_.push_back(std::move(fn));
  }
  cv_.notify_one();
}

void SerialWorker::loop() {
  for (;;) {
    std::function<void()> fn;
    {
      std::unique_lock lock(mu_);
      cv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      // The wait ends on work or on stopping, so an empty queue here means stopping.
      if (queue_.empty()) return;
      fn = std::move(queue_.front());
      queue_.pop_front();
    }
    // Runs without the lock, so post does not wait for it. An exception leaving fn would end the
    // process.
    fn();
    // Subtracted after fn returns, so idle() stays false while the last item is still running.
    outstanding_.fetch_sub(1, std::memory_order_acq_rel);
  }
}

}  // namespace vantrel::shell
