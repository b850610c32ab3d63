#pragma once
// Small pieces every plugin uses: reading a call's arguments, answering with a result value,
// and one ordered worker thread for blocking work.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "shell/plugin.h"

namespace vantrel::shell {

/// Thrown by CallArgs; the channel answers the call with its text.
struct ArgumentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Typed access to a call's JSON arguments. A missing or mistyped key throws ArgumentError
/// with the text "invalid args `<key>` for command `<command>`: <reason>".
class CallArgs {
 public:
  explicit CallArgs(const PluginCall& call) : call_(call) {}
  std::string text(const char* key) const;
  std::optional<std::string> opt_text(const char* key) const;
  std::vector<std::string> texts(const char* key) const;
  bool flag(const char* key, bool fallback) const;
  std::uint64_t number(const char* key) const;
  std::uint64_t number_or(const char* key, std::uint64_t fallback) const;
  /// The member itself, or null when absent.
  const nlohmann::json* raw(const char* key) const;

 private:
  [[noreturn]] void fail(const char* key, const std::string& reason) const;
  const PluginCall& call_;
};

/// Answers with the value, or with the error text.
template <class T>
void answer(const Responder& respond, Result<T>&& result) {
  if (!result.ok()) return respond(Reply::failure(result.error()));
  if constexpr (std::is_same_v<T, Unit>) respond(Reply::success(nullptr));
  else respond(Reply::success(Json(std::move(result).value())));
}

/// One thread that runs posted work in order; joined on destruction after the queue drains.
class SerialWorker {
 public:
  SerialWorker();
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;
  void post(std::function<void()> fn);
  /// True when everything posted so far has finished. Read from the thread that posts, it
  /// tells whether work done right there would still come after all earlier work.
  bool idle() const { return outstanding_.load(std::memory_order_acquire) == 0; }

 private:
  void loop();
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::atomic<std::size_t> outstanding_{0};
  std::thread thread_;
};

}  // namespace vantrel::shell
