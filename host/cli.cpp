// The assistant program: allow-list, resolution, the runner and cancellation.
//
// A job's child runs in a process group of its own, so that a cancel or a time limit ends the
// whole tree it started. Only the job's worker signals and reaps the child; it detects the end
// with WNOWAIT and reaps only after the table entry is gone, so the group id it signals is
// never one that the system has handed to another process.
#include "host/cli.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "host/commands.h"
#include "host/config_files.h"
#include "host/process.h"
#include "host/text.h"

namespace vantrel {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::mutex g_limits_mu;
CliLimits g_limits;

CliLimits current_limits() {
  std::lock_guard lock(g_limits_mu);
  return g_limits;
}

constexpr std::string_view kAllowedNames[] = {"claude", "claude.exe", "claude.cmd", "claude.bat"};

// The last normal component, or nothing (empty text, a root, a path ending in "..").
std::optional<std::string_view> file_name_component(std::string_view p) {
  if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')))
    p.remove_prefix(2);
  std::optional<std::string_view> last;
  std::size_t start = 0;
  while (start <= p.size()) {
    std::size_t end = p.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = p.size();
    std::string_view part = p.substr(start, end - start);
    if (!part.empty() && part != ".") last = part;
    start = end + 1;
  }
  if (last && *last == "..") return std::nullopt;
  return last;
}

// A program exists when its metadata can be read (following links) and it is no folder.
bool exists_as_program(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string not_allowed_text(const std::string& program) { return "'" + program + "' is not an allowed program."; }
std::string not_found_text(const std::string& program) {
  return "'" + program + "' was not found. Set its path in Settings.";
}
// A probe that ran out of time says nothing about whether the program is there: a busy machine
// can take that long to start it.
std::string probe_timeout_text(const std::string& program) {
  return "'" + program + "' did not answer '" + program + " --version' within " +
         std::to_string((current_limits().probe.count() + 999) / 1000) +
         " s, so it is not known whether it can run. Try again, or set its full path in Settings.";
}

std::string idle_notice() {
  return "claude produced no output for " + std::to_string(CLI_IDLE_LIMIT_SECS) +
         "s and was stopped (the process appeared stuck). Partial output is shown below.";
}
std::string total_notice() {
  return "claude ran longer than " + std::to_string(CLI_TOTAL_LIMIT_SECS / 3600) +
         "h and was stopped. Partial output is shown below.";
}
std::string cut_notice(const char* stream) {
  std::string mib = std::to_string(CLI_OUTPUT_CAP_BYTES >> 20);
  return std::string("claude's ") + stream + " was longer than " + mib + " MiB; only its last " + mib +
         " MiB are kept.";
}

void append_notice(std::string& text, const std::string& notice) {
  if (!text.empty()) text += "\n\n";
  text += notice;
}

// One output stream of a job. The buffer keeps the end of the stream: once it is well past the
// cap, the front is dropped in one move, so trimming costs little per byte.
struct StreamBuffer {
  std::mutex mu;
  std::string bytes;
  bool cut = false;

  void append(const char* data, std::size_t n) {
    std::lock_guard lock(mu);
    bytes.append(data, n);
    if (bytes.size() > CLI_OUTPUT_CAP_BYTES + CLI_OUTPUT_CAP_BYTES / 4) drop_front();
  }

  // The final text; called once both readers have ended.
  std::string take_text() {
    std::lock_guard lock(mu);
    if (bytes.size() > CLI_OUTPUT_CAP_BYTES) drop_front();
    std::string_view kept = bytes;
    if (cut) {
      // The cut may fall inside a character; its stray continuation bytes are not shown.
      std::size_t skip = 0;
      while (skip < 3 && skip < kept.size() && (static_cast<unsigned char>(kept[skip]) & 0xC0) == 0x80) ++skip;
      kept.remove_prefix(skip);
    }
    return decode_utf8_lossy(kept);
  }

 private:
  void drop_front() {
    bytes.erase(0, bytes.size() - CLI_OUTPUT_CAP_BYTES);
    cut = true;
  }
};

// What a job's worker shares with its two readers.
struct JobShared {
  explicit JobShared(std::shared_ptr<CliJobControl> c) : control(std::move(c)) {}
  std::shared_ptr<CliJobControl> control;
  StreamBuffer out, err;
  std::mutex stamp_mu;
  Clock::time_point last_output = Clock::now();
  std::atomic<int> readers_done{0};
  // Written once to make both readers give up, when an escaped descendant keeps a pipe open.
  UniqueFd abandon{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};

  void stamp() {
    std::lock_guard lock(stamp_mu);
    last_output = Clock::now();
  }
  milliseconds since_output() {
    std::lock_guard lock(stamp_mu);
    return std::chrono::duration_cast<milliseconds>(Clock::now() - last_output);
  }
  void give_up_reading() {
    std::uint64_t one = 1;
    if (abandon) (void)!::write(abandon.get(), &one, sizeof one);
  }
};

void cli_output_reader(UniqueFd pipe, std::shared_ptr<JobShared> shared, StreamBuffer* buffer) {
  char chunk[CLI_READ_CHUNK_BYTES];
  for (;;) {
    pollfd p[2] = {{pipe.get(), POLLIN, 0}, {shared->abandon.get(), POLLIN, 0}};
    int r = ::poll(p, shared->abandon ? 2 : 1, -1);
    if (r < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (p[1].revents) break;
    ssize_t n = ::read(pipe.get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    buffer->append(chunk, static_cast<std::size_t>(n));
    shared->stamp();
  }
  pipe.reset();
  shared->readers_done.fetch_add(1);
  shared->control->wake();
}

void cli_input_writer(UniqueFd pipe, std::string input) {
  std::size_t done = 0;
  while (done < input.size()) {
    ssize_t n = ::write(pipe.get(), input.data() + done, input.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the child closed its end (EPIPE: SIGPIPE is ignored) or another failure
    done += static_cast<std::size_t>(n);
  }
}

void ignore_sigpipe_once() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction sa {};
    sa.sa_handler = SIG_IGN;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGPIPE, &sa, nullptr);
  });
}

// Ends a job that is being torn down by an exception: the group is killed, the readers are
// given up on and joined, the child is reaped and its entry removed.
struct JobCleanup {
  CliJobs& jobs;
  const std::string& run_id;
  std::uint64_t ticket;
  pid_t pid;
  std::shared_ptr<JobShared> shared;
  std::thread* readers[2];
  bool armed = true;

  ~JobCleanup() {
    if (!armed) return;
    ::kill(-pid, SIGKILL);
    shared->give_up_reading();
    for (std::thread* t : readers)
      if (t->joinable()) t->join();
    jobs.remove(run_id, ticket);
    wait_for_exit(pid);
  }
};

}  // namespace

bool is_allowed_cli_program(std::string_view program) {
  std::string_view name = file_name_component(program).value_or(program);
  for (std::string_view allowed : kAllowedNames)
    if (name == allowed) return true;
  return false;
}

std::optional<std::string> resolve_cli_path(const std::string& program) { return resolve_cli(program).path; }

CliResolution resolve_cli(const std::string& program) {
  std::string home;
  if (const char* h = std::getenv("HOME"); h && is_valid_utf8(h)) home = h;
  // No shell ever sees the path, so a "~/" from the Settings hint is expanded here.
  if (program.rfind("~/", 0) == 0) {
    if (home.empty() || home.front() != '/') return {};
    std::string expanded = home + program.substr(1);
    if (exists_as_program(expanded)) return {expanded};
    return {};
  }
  if (program.find('/') != std::string::npos) {
    if (exists_as_program(program)) return {program};
    return {};
  }
  for (const std::string& candidate : {home + "/.local/bin/" + program, "/opt/homebrew/bin/" + program,
                                       "/usr/local/bin/" + program, "/usr/bin/" + program}) {
    if (exists_as_program(candidate)) return {candidate};
  }
  bool timed_out = false;
  if (run_quiet_with_limit({program, "--version"}, current_limits().probe, &timed_out) == 0) return {program};
  return {std::nullopt, timed_out};
}

Result<std::string> vet_cli_program(const std::string& program) {
  if (Status s = refuse_nul({program}); !s) return std::move(s).take_error();
  if (!is_allowed_cli_program(program)) return make_error(not_allowed_text(program));
  CliResolution found = resolve_cli(program);
  if (found.timed_out) return make_error(probe_timeout_text(program));
  const std::optional<std::string>& resolved = found.path;
  if (!resolved) return make_error(not_found_text(program));
  if (resolved->find('/') != std::string::npos && resolved->front() != '/') {
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(*resolved, ec);
    if (!ec) return abs.string();
  }
  return *resolved;
}

void set_cli_limits_for_tests(const CliLimits& limits) {
  std::lock_guard lock(g_limits_mu);
  g_limits = limits;
}

Result<OptText> which_cli(const std::string& program) {
  if (Status s = refuse_nul({program}); !s) return std::move(s).take_error();
  if (!is_allowed_cli_program(program)) return OptText();
  CliResolution found = resolve_cli(program);
  if (found.timed_out) return make_error(probe_timeout_text(program));
  return OptText(std::move(found.path));
}

Result<CliResult> run_cli_blocking(CliJobs& jobs, const std::string& workspace_path, const std::string& program,
                                   const Texts& args, const std::string& input, const std::string& run_id) {
  if (Status s = refuse_nul(args, workspace_path); !s) return std::move(s).take_error();
  auto vetted = vet_cli_program(program);
  if (!vetted) return std::move(vetted).take_error();
  const std::string& executable = vetted.value();
  const CliLimits limits = current_limits();

  SpawnOptions opts;
  opts.argv.push_back(executable);
  opts.argv.insert(opts.argv.end(), args.begin(), args.end());
  opts.cwd = workspace_path;
  opts.in = opts.out = opts.err = Stdio::Pipe;
  opts.new_group = true;
  auto started = spawn_process(opts);
  if (!started) return make_error("failed to start " + executable + ": " + started.error());
  Child child = std::move(started).value();
  const pid_t pid = child.pid;

  auto control = std::make_shared<CliJobControl>();
  const std::uint64_t ticket = jobs.add(run_id, pid, control);
  auto shared = std::make_shared<JobShared>(control);

  std::thread out_reader, err_reader;
  JobCleanup cleanup{jobs, run_id, ticket, pid, shared, {&out_reader, &err_reader}};
  out_reader = std::thread(cli_output_reader, std::move(child.out), shared, &shared->out);
  err_reader = std::thread(cli_output_reader, std::move(child.err), shared, &shared->err);
  std::thread(cli_input_writer, std::move(child.in), input).detach();
  const Clock::time_point start = Clock::now();

  std::optional<int> exit_code;
  std::optional<std::string> notice;
  std::optional<Clock::time_point> term_at, kill_at;
  bool abandoned = false;
  for (;;) {
    if (!exit_code) {
      siginfo_t info{};
      if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        if (errno != EINTR) {
          int err = errno;
          cleanup.armed = false;
          jobs.remove(run_id, ticket);
          out_reader.detach();
          err_reader.detach();
          return make_error(std::strerror(err));
        }
        continue;
      }
      if (info.si_pid == pid) exit_code = exit_code_of_siginfo(info.si_code, info.si_status);
    }
    if (exit_code && shared->readers_done.load() == 2) break;

    // While the child lives, or after it has ended while something it started still holds
    // the pipes, the same limits and the same cancel apply to the whole group.
    const Clock::time_point now = Clock::now();
    if (!term_at) {
      if (shared->since_output() >= limits.idle) {
        notice = idle_notice();
      } else if (now - start >= limits.total) {
        notice = total_notice();
      }
      if (notice || control->cancel_requested()) {
        ::kill(-pid, SIGTERM);
        term_at = now;
      }
    } else if (!kill_at && now - *term_at >= limits.stop_grace) {
      ::kill(-pid, SIGKILL);
      kill_at = now;
    } else if (kill_at && !abandoned && now - *kill_at >= limits.stop_grace) {
      shared->give_up_reading();  // a descendant left the group and keeps a pipe open
      abandoned = true;
    }
    control->pause(milliseconds(CLI_POLL_INTERVAL_MS));
  }

  cleanup.armed = false;
  out_reader.join();
  err_reader.join();
  jobs.remove(run_id, ticket);
  wait_for_exit(pid);  // only now may the system reuse the id

  CliResult result;
  result.stdout_text = shared->out.take_text();
  result.stderr_text = shared->err.take_text();
  if (shared->out.cut) append_notice(result.stderr_text, cut_notice("standard output"));
  if (shared->err.cut) append_notice(result.stderr_text, cut_notice("standard error"));
  if (notice) {
    append_notice(result.stderr_text, *notice);
    result.code = CLI_TIMEOUT_EXIT_CODE;
  } else {
    result.code = *exit_code;
  }
  return result;
}

Result<CliResult> run_cli(CliJobs& jobs, const std::string& workspace_path, const std::string& program,
                          const Texts& args, const std::string& input, const std::string& run_id) {
  ignore_sigpipe_once();
  try {
    return run_cli_blocking(jobs, workspace_path, program, args, input, run_id);
  } catch (const std::exception& e) {
    return make_error(std::string("run_cli worker failed: ") + e.what());
  } catch (...) {
    return make_error("run_cli worker failed: unknown failure");
  }
}

Status cancel_cli(CliJobs& jobs, const std::string& run_id) {
  // The worker sends the signals: it wakes at once and ends the whole group, SIGTERM first.
  if (auto control = jobs.control(run_id)) control->request_cancel();
  return ok_status();
}

}  // namespace vantrel
