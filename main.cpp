// Process entry: assembles the shell with its plugins and the compiled-in configuration.
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "config/app_config.h"
#include "shell/plugins.h"
#include "shell/shell_app.h"

namespace {

constexpr std::size_t CONFIG_THREAD_STACK_BYTES = 8u * 1024u * 1024u;

// Lives on the waiting thread's stack; the new thread fills it, and the join makes the result
// visible to the reader.
struct ConfigJob {
  std::optional<vantrel::config::AppConfig> result;
};

void* build_config(void* arg) {
  auto* job = static_cast<ConfigJob*>(arg);
  pthread_setname_np(pthread_self(), "config");
  // An exception leaving a thread's start function would end in std::terminate, so it is turned
  // into a message and exit code 101. _Exit runs no destructors or exit handlers, as the main
  // thread is still waiting in the join.
  try {
    job->result = vantrel::config::app_context(vantrel::config::embedded_ui_files());
  } catch (...) {
    std::fputs("the generated configuration failed while being created\n", stderr);
    std::_Exit(101);
  }
  return nullptr;
}

// The configuration is built on its own thread with a generous stack, while the main thread waits.
vantrel::config::AppConfig build_config_on_thread() {
  pthread_attr_t attr;
  pthread_t thread;
  ConfigJob job;
  if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, CONFIG_THREAD_STACK_BYTES) != 0 ||
      pthread_create(&thread, &attr, build_config, &job) != 0) {
    std::fputs("unable to create thread with 8MiB stack\n", stderr);
    std::abort();
  }
  pthread_attr_destroy(&attr);
  // The join must come before the return: the thread writes into job, which is gone once this
  // function ends. The result holds a value afterwards, because build_config either fills it or
  // ends the process.
  pthread_join(thread, nullptr);
  return std::move(*job.result);
}

int run(int argc, char** argv) {
  vantrel::shell::ShellOptions options;
  // Starts at 1 to skip the program name. Only an exact --automation is picked out here; the full
  // argument list still goes on to builder.run.
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--automation") options.automation = true;

  vantrel::shell::ShellBuilder builder;
  builder.options(options)
      .plugin(vantrel::shell::make_dialog_plugin())
      .plugin(vantrel::shell::make_fs_plugin())
      .plugin(vantrel::shell::make_clipboard_plugin())
      .plugin(vantrel::shell::make_http_plugin())
      .plugin(vantrel::shell::make_opener_plugin())
      .plugin(vantrel::shell::make_app_plugin())
      .plugin(vantrel::shell::make_path_plugin())
      .plugin(vantrel::shell::make_window_plugin())
      .plugin(vantrel::shell::make_webview_plugin())
      .plugin(vantrel::shell::make_event_plugin());
  vantrel::config::AppConfig cfg = build_config_on_thread();
  return builder.run(std::move(cfg), argc, argv);
}

}  // namespace

int main(int argc, char** argv) { return run(argc, argv); }
