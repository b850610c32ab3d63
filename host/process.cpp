/*
 * Starts child processes through posix_spawn and collects their exit codes. Each runner fills a
 * SpawnOptions and goes through spawn_process, which wires the streams and returns the pid with
 * the host's pipe ends. The runners then differ in how they wait: run_captured drains the pipes
 * first, run_quiet_with_limit polls until a deadline and kills, and spawn_detached_watched polls
 * briefly, then leaves the wait to a thread. A started child must be waited for once, because its
 * pid may be reused afterwards.
 */
#include "host/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

extern char** environ;

namespace vantrel {

// The old descriptor is closed before the new one is stored, so never pass the descriptor already
// held: it would be closed and its stale number kept.
void UniqueFd::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

namespace {

// Owners of the two posix_spawn records, so that every way out destroys them.
struct FileActions {
  posix_spawn_file_actions_t fa;
  FileActions() { posix_spawn_file_actions_init(&fa); }
  ~FileActions() { posix_spawn_file_actions_destroy(&fa); }
};
struct SpawnAttr {
  posix_spawnattr_t attr;
  SpawnAttr() { posix_spawnattr_init(&attr); }
  ~SpawnAttr() { posix_spawnattr_destroy(&attr); }
};

// Sets up one of the child's standard streams; for a pipe, `host_end` receives the host's side
// and `child_end` keeps the child's side open until the spawn is done.
int plan_stream(FileActions& fa, int target, Stdio how, UniqueFd& host_end, UniqueFd& child_end) {
  switch (how) {
    case Stdio::Inherit:
      return 0;
    case Stdio::Null:
      return posix_spawn_file_actions_addopen(&fa.fa, target, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY, 0);
    case Stdio::Pipe: {
      int fds[2];
      // Close-on-exec from birth: a child started by another thread meanwhile must not
      // inherit this pipe, or its reader would never see the end of the stream.
      if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
      UniqueFd read_end(fds[0]), write_end(fds[1]);
      // The child reads its standard input, so for target 0 it gets the read end and the host the
      // write end; for the outputs it is the reverse.
      if (target == 0) {
        host_end = std::move(write_end);
        child_end = std::move(read_end);
      } else {
        host_end = std::move(read_end);
        child_end = std::move(write_end);
      }
      // The copy made by dup2 does not carry close-on-exec, so the stream survives the exec while
      // the original pipe end does not.
      return posix_spawn_file_actions_adddup2(&fa.fa, child_end.get(), target);
    }
  }
  return EINVAL;
}

}  // namespace

Result<Child> spawn_process(const SpawnOptions& options) {
  if (options.argv.empty() || options.argv[0].empty()) return make_error(std::strerror(ENOENT));
  if (Status s = refuse_nul(options.argv, options.cwd); !s) return std::move(s).take_error();
  FileActions fa;
  SpawnAttr attr;
  Child child;
  // The file actions record only descriptor numbers, so these owners must live until posix_spawnp
  // has returned.
  UniqueFd child_ends[3];
  const Stdio modes[3] = {options.in, options.out, options.err};
  UniqueFd* host_ends[3] = {&child.in, &child.out, &child.err};
  for (int target = 0; target < 3; ++target) {
    if (int rc = plan_stream(fa, target, modes[target], *host_ends[target], child_ends[target]))
      return make_error(std::strerror(rc));
  }
  // File actions run in the order they were added. This one must follow the stream set-up, or it
  // would close the pipe ends before they are copied onto 0 to 2.
  if (int rc = posix_spawn_file_actions_addclosefrom_np(&fa.fa, 3)) return make_error(std::strerror(rc));
  if (options.cwd) {
    if (int rc = posix_spawn_file_actions_addchdir_np(&fa.fa, options.cwd->c_str()))
      return make_error(std::strerror(rc));
  }

  // The attribute setters below only store values; each takes effect only when its flag is set
  // here.
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  sigset_t defaults, mask;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&mask);
  posix_spawnattr_setsigdefault(&attr.attr, &defaults);
  posix_spawnattr_setsigmask(&attr.attr, &mask);
  // A session leader also leads a new process group, so new_session takes precedence and new_group
  // adds nothing to it.
  if (options.new_session) {
    flags |= POSIX_SPAWN_SETSID;
  } else if (options.new_group) {
    flags |= POSIX_SPAWN_SETPGROUP;
    // Group 0 means the child's own pid.
    posix_spawnattr_setpgroup(&attr.attr, 0);
  }
  posix_spawnattr_setflags(&attr.attr, flags);

  std::vector<char*> argv;
  argv.reserve(options.argv.size() + 1);
  // The pointers borrow from options.argv, which outlives the call; the cast only satisfies the C
  // signature.
  for (const std::string& a : options.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = -1;
  // The error comes back as the return value, not through errno.
  int rc = posix_spawnp(&pid, argv[0], &fa.fa, &attr.attr, argv.data(), environ);
  if (rc != 0) return make_error(std::strerror(rc));
  child.pid = pid;
  return child;  // the child's ends close here, so only the child holds them
}

// An exit with 3 gives 3; a death by SIGKILL, signal 9, gives 137.
int exit_code_of_status(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

int exit_code_of_siginfo(int kind, int value) {
  if (kind == CLD_EXITED) return value;
  return 128 + value;  // CLD_KILLED, CLD_DUMPED: the value is the signal
}

int wait_for_exit(pid_t pid) {
  int status = 0;
  for (;;) {
    pid_t r = ::waitpid(pid, &status, 0);
    if (r == pid) return exit_code_of_status(status);
    if (r < 0 && errno != EINTR) return -1;
  }
}

Result<Captured> run_captured(const std::vector<std::string>& argv) {
  SpawnOptions opts;
  opts.argv = argv;
  opts.in = Stdio::Null;
  opts.out = Stdio::Pipe;
  opts.err = Stdio::Pipe;
  auto started = spawn_process(opts);
  if (!started) return std::move(started).take_error();
  Child child = std::move(started).value();
  Captured result;
  // Both streams are drained together, so a child that fills one pipe while the host
  // waits on the other cannot stall.
  std::string* sinks[2] = {&result.out, &result.err};
  UniqueFd* fds[2] = {&child.out, &child.err};
  char buf[65536];
  // A stream leaves the loop once it is reset, and the loop ends when both are closed.
  while (*fds[0] || *fds[1]) {
    pollfd pfd[2];
    int n = 0;
    int which[2];
    for (int k = 0; k < 2; ++k) {
      // Only open streams are polled, packed from slot 0. Once stdout has closed, slot 0 holds
      // stderr and which[0] is 1, leading back to the right sink.
      if (*fds[k]) {
        pfd[n] = pollfd{fds[k]->get(), POLLIN, 0};
        which[n++] = k;
      }
    }
    if (::poll(pfd, n, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < n; ++i) {
      // Any event leads to a read, including a hang-up without data: the read then returns 0 and
      // the stream is closed.
      if (!pfd[i].revents) continue;
      int k = which[i];
      ssize_t got = ::read(fds[k]->get(), buf, sizeof buf);
      if (got > 0) {
        sinks[k]->append(buf, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        fds[k]->reset();
      }
    }
  }
  // Waiting comes last, since a child blocked on a full pipe would never exit.
  result.code = wait_for_exit(child.pid);
  return result;
}

Status refuse_nul(const std::vector<std::string>& argv, const std::optional<std::string>& cwd) {
  if (cwd && cwd->find('\0') != std::string::npos) return make_error("invalid folder: it contains a NUL character");
  for (const std::string& a : argv)
    if (a.find('\0') != std::string::npos) return make_error("invalid argument: it contains a NUL character");
  return ok_status();
}

std::optional<int> run_quiet_with_limit(const std::vector<std::string>& argv, std::chrono::milliseconds limit,
                                        bool* timed_out) {
  if (timed_out) *timed_out = false;
  SpawnOptions opts;
  opts.argv = argv;
  // The group of its own lets the kill below reach the child's descendants in it without touching
  // the host.
  opts.new_group = true;
  auto started = spawn_process(opts);
  if (!started) return std::nullopt;
  pid_t pid = started.value().pid;
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return exit_code_of_status(status);
    if (r < 0 && errno != EINTR) return std::nullopt;
    // Checked after waitpid, so even a zero limit looks once. With a limit of 25 ms the looks fall
    // at about 0, 10, 20 and 30 ms, and the last leads to the kill.
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Still running: the leader is not reaped yet, so its group id cannot have been reused.
  ::kill(-pid, SIGKILL);
  // Reaps the killed leader; its code is dropped because the caller gets nothing plus timed_out.
  wait_for_exit(pid);
  if (timed_out) *timed_out = true;
  return std::nullopt;
}

Result<std::optional<int>> spawn_detached_watched(const std::vector<std::string>& argv,
                                                  std::chrono::milliseconds grace) {
  SpawnOptions opts;
  opts.argv = argv;
  opts.in = opts.out = opts.err = Stdio::Inherit;
  opts.new_session = true;
  auto started = spawn_process(opts);
  if (!started) return std::move(started).take_error();
  pid_t pid = started.value().pid;
  const auto deadline = std::chrono::steady_clock::now() + grace;
  for (;;) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return std::optional<int>(exit_code_of_status(status));
    // A failed wait is answered like a program still running, not as an error.
    if (r < 0 && errno != EINTR) return std::optional<int>();
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  try {
    // The pid is captured by value because the thread outlives this call.
    std::thread([pid] { wait_for_exit(pid); }).detach();
  } catch (const std::system_error&) {
    // Without a reaper the child is collected as a zombie when the host ends; it still runs.
  }
  return std::optional<int>();
}

// With no grace there is a single look, and an exit code seen by it is dropped: only a failed
// start is an error.
Status spawn_detached(const std::vector<std::string>& argv) {
  auto started = spawn_detached_watched(argv, std::chrono::milliseconds(0));
  if (!started) return std::move(started).take_error();
  return ok_status();
}

}  // namespace vantrel
