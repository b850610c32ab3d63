#pragma once
// Starting child processes from an argument list (never through a shell), with pipes that do
// not leak into other children, and reading their results.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "host/result.h"

namespace vantrel {

/// A file descriptor with one owner; closed when the owner goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& o) noexcept : fd_(o.release()) {}
  UniqueFd& operator=(UniqueFd&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

enum class Stdio { Null, Inherit, Pipe };

struct SpawnOptions {
  /// argv[0] is the program: looked up on PATH when it holds no "/".
  std::vector<std::string> argv;
  /// The child's working folder; a missing folder makes the start fail.
  std::optional<std::string> cwd;
  Stdio in = Stdio::Null, out = Stdio::Null, err = Stdio::Null;
  /// Its own process group (pgid = its pid), so that the whole tree can be signalled.
  bool new_group = false;
  /// Its own session, detached from the host's terminal and group.
  bool new_session = false;
};

/// A started child. The host's end of each piped stream is set; the others are empty.
struct Child {
  pid_t pid = -1;
  UniqueFd in, out, err;
};

/// Starts a child. Descriptors above 2 are closed in it, signal handling starts from the
/// defaults (the host ignores SIGPIPE; children must not inherit that) and no signal is
/// blocked. The error text is the system's description of why it could not start.
Result<Child> spawn_process(const SpawnOptions& options);

/// The exit code of a wait status: the code it exited with, or 128 + the signal that ended it,
/// so that a killed child never reads as a success.
int exit_code_of_status(int wait_status);

/// The same for what waitid() reports.
int exit_code_of_siginfo(int kind, int value);

/// Waits for the child and answers its exit code; -1 when the wait itself fails.
int wait_for_exit(pid_t pid);

struct Captured {
  int code = -1;
  std::string out;
  std::string err;
};

/// Runs a program to its end with standard input on the null device, capturing both outputs.
Result<Captured> run_captured(const std::vector<std::string>& argv);

/// Runs a program with every stream on the null device and answers its exit code, or nothing
/// when it cannot start or is still running at `limit` (its whole group is then killed; then
/// `timed_out`, when given, is set).
std::optional<int> run_quiet_with_limit(const std::vector<std::string>& argv, std::chrono::milliseconds limit,
                                        bool* timed_out = nullptr);

/// An error when an argument or the folder holds a NUL character. The system reads each as a C
/// string, so it would see only the text before the NUL: another path, another program.
Status refuse_nul(const std::vector<std::string>& argv, const std::optional<std::string>& cwd = std::nullopt);

/// Starts a program in a session of its own and does not wait for it (a reaper thread
/// collects it), so that it outlives nothing it should not and leaves no zombie.
Status spawn_detached(const std::vector<std::string>& argv);

/// As spawn_detached, but waits up to `grace` for an early end: answers the exit code of a
/// program that ended within it, nothing for one still running (then reaped in the background).
Result<std::optional<int>> spawn_detached_watched(const std::vector<std::string>& argv,
                                                  std::chrono::milliseconds grace);

}  // namespace vantrel
