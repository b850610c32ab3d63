// The terminal launcher: the prompt and a small sh script go into a private launch folder, and
// the desktop's terminal runs the script. The prompt reaches the program only through the file,
// so no text of the user's ever becomes script.
#include "host/terminal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/cli.h"
#include "host/commands.h"
#include "host/process.h"

namespace vantrel {
namespace {

constexpr std::string_view kLaunchPrefix = "vantrel-term-";
// A launch folder younger than this may still be read by a terminal that is starting up.
constexpr long kLaunchFolderMinAgeSecs = 300;

std::string temp_folder() {
  const char* t = std::getenv("TMPDIR");
  return (t && *t) ? std::string(t) : std::string("/tmp");
}

std::int64_t now_millis() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return ms < 0 ? 0 : ms;
}

// Writes a new private file; an existing one (or a link planted in its place) is refused.
Status write_private_file(const std::string& path, const std::string& contents, mode_t mode) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!fd) return make_error(std::strerror(errno));
  std::size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = ::write(fd.get(), contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return make_error(std::strerror(n < 0 ? errno : EIO));
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd.release()) != 0) return make_error(std::strerror(errno));
  return ok_status();
}

}  // namespace

std::string shell_quote(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  out += "'";
  return out;
}

std::vector<std::string> quote_args(const std::vector<std::string>& args) {
  std::vector<std::string> out;
  out.reserve(args.size());
  for (const std::string& a : args) out.push_back(shell_quote(a));
  return out;
}

std::string terminal_error_text(const std::string& description) { return "failed to open Terminal: " + description; }

std::string launch_script(const std::string& workspace, const std::string& program,
                          const std::vector<std::string>& args, const std::string& prompt_path) {
  std::string joined;
  for (const std::string& q : quote_args(args)) {
    if (!joined.empty()) joined += ' ';
    joined += q;
  }
  return "#!/bin/sh\nclear\ncd " + shell_quote(workspace) + " || exit 1\n" + shell_quote(program) + " " + joined +
         " \"$(cat " + shell_quote(prompt_path) + ")\"\n";
}

void remove_old_launch_folders(const std::string& tmp, long min_age_secs) {
  DIR* dir = ::opendir(tmp.c_str());
  if (!dir) return;
  const uid_t me = ::getuid();
  const time_t now = ::time(nullptr);
  while (dirent* e = ::readdir(dir)) {
    std::string_view name = e->d_name;
    if (name.substr(0, kLaunchPrefix.size()) != kLaunchPrefix) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode) || st.st_uid != me || now - st.st_mtime < min_age_secs) continue;
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(tmp) / e->d_name, ec);  // links inside are not followed
  }
  ::closedir(dir);
}

Status open_in_terminal(const std::string& workspace_path, const std::string& program, const Texts& args,
                        const std::string& prompt) {
  // The folder and the arguments are written into the launch script, where a NUL would cut
  // them short; the prompt travels as a file of its own and may hold any byte.
  if (Status s = refuse_nul(args, workspace_path); !s) return s;
  auto vetted = vet_cli_program(program);
  if (!vetted) return std::move(vetted).take_error();

  const std::string tmp = temp_folder();
  remove_old_launch_folders(tmp, kLaunchFolderMinAgeSecs);

  // mkdtemp makes the folder 0700 under a name nobody can guess or plant in advance.
  std::string folder = tmp + "/" + std::string(kLaunchPrefix) + std::to_string(::getpid()) + "-" +
                       std::to_string(now_millis()) + "-XXXXXX";
  if (!::mkdtemp(folder.data())) return make_error(std::strerror(errno));

  const std::string prompt_path = folder + "/prompt.txt";
  if (Status s = write_private_file(prompt_path, prompt, 0600); !s) return s;
  const std::string script_path = folder + "/run.command";
  // The terminal runs the script itself, so it is executable, by its owner alone.
  if (Status s =
          write_private_file(script_path, launch_script(workspace_path, vetted.value(), args, prompt_path), 0700);
      !s)
    return s;

  const char* term = std::getenv("TERMINAL");
  std::string terminal = (term && *term) ? term : "x-terminal-emulator";
  // A terminal that cannot open its window ends at once with an error; one that hands the
  // window to a server of its own ends at once with 0. Either is known within a moment.
  auto started = spawn_detached_watched({terminal, "-e", script_path}, kTerminalEarlyExitGrace);
  if (!started) return make_error(terminal_error_text(started.error()));
  if (started.value() && *started.value() != 0) return make_error(kTerminalFailedText);
  return ok_status();
}

}  // namespace vantrel
