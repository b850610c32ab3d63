#include "host/dispatcher.h"

#include <array>
#include <thread>

#include "host/commands.h"

namespace vantrel {
namespace {

using nlohmann::json;

std::string json_kind(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "integer `" + v.dump() + "`";
    case json::value_t::number_float: return "floating point `" + v.dump() + "`";
    case json::value_t::string: return "string " + v.dump();
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    default: return "value";
  }
}

// Takes the arguments out of one call in table order; the first failure is kept and
// every later extraction is skipped, so the error always names the first bad key.
class Args {
 public:
  Args(std::string_view command, const json& object) : command_(command), object_(object) {}

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  std::string text(const char* key) {
    const json* v = member(key, true);
    if (!v) return {};
    if (!v->is_string()) return fail(key, "invalid type: " + json_kind(*v) + ", expected a string"), std::string();
    return v->get<std::string>();
  }

  OptText opt_text(const char* key) {
    const json* v = member(key, false);
    if (!v || v->is_null()) return std::nullopt;
    if (!v->is_string()) return fail(key, "invalid type: " + json_kind(*v) + ", expected a string"), std::nullopt;
    return v->get<std::string>();
  }

  Texts texts(const char* key) {
    const json* v = member(key, true);
    if (!v) return {};
    if (!v->is_array()) return fail(key, "invalid type: " + json_kind(*v) + ", expected a sequence"), Texts();
    Texts out;
    out.reserve(v->size());
    for (const json& item : *v) {
      if (!item.is_string()) return fail(key, "invalid type: " + json_kind(item) + ", expected a string"), Texts();
      out.push_back(item.get<std::string>());
    }
    return out;
  }

  bool opt_bool(const char* key) {
    const json* v = member(key, false);
    if (!v || v->is_null()) return false;
    if (!v->is_boolean()) return fail(key, "invalid type: " + json_kind(*v) + ", expected a boolean"), false;
    return v->get<bool>();
  }

  std::uint32_t u32(const char* key) {
    const json* v = member(key, true);
    if (!v) return 0;
    if (v->is_number_unsigned()) {
      auto n = v->get<std::uint64_t>();
      if (n <= 0xFFFFFFFFull) return static_cast<std::uint32_t>(n);
      return fail(key, "invalid value: integer `" + v->dump() + "`, expected u32"), 0;
    }
    if (v->is_number_integer()) return fail(key, "invalid value: integer `" + v->dump() + "`, expected u32"), 0;
    return fail(key, "invalid type: " + json_kind(*v) + ", expected u32"), 0;
  }

 private:
  const json* member(const char* key, bool required) {
    if (failed()) return nullptr;
    if (object_.is_object()) {
      auto it = object_.find(key);
      if (it != object_.end()) return &*it;
    }
    if (required) fail(key, "command " + std::string(command_) + " missing required key " + key);
    return nullptr;
  }

  void fail(const char* key, const std::string& reason) {
    if (failed()) return;
    error_ = "invalid args `" + std::string(key) + "` for command `" + std::string(command_) + "`: " + reason;
  }

  std::string_view command_;
  const json& object_;
  std::string error_;
};

template <class T>
Reply to_reply(Result<T>&& r) {
  if (!r.ok()) return Reply::failure(r.error());
  if constexpr (std::is_same_v<T, Unit>) {
    return Reply::success(nullptr);
  } else if constexpr (std::is_same_v<T, OptText>) {
    const OptText& v = r.value();
    return Reply::success(v ? Json(*v) : Json(nullptr));
  } else {
    return Reply::success(Json(std::move(r).value()));
  }
}

const std::array<std::string_view, 21> kNames = {
    "allow_workspace", "copy_file",      "read_binary_file", "git_is_repo",    "git_log_file",
    "git_file_at",     "git_branch",     "git_status",       "git_commit",     "which_cli",
    "run_cli",         "cancel_cli",     "open_in_terminal", "open_new_window", "read_settings",
    "write_settings",  "read_templates", "write_templates",  "read_secret",    "write_secret",
    "open_external"};

// Runs a synchronous command: takes out its arguments, and answers the argument error or the
// body's result. `body` receives the Args and returns the Reply.
template <class F>
void sync_call(std::string_view name, const json& args, const Responder& respond, F&& body) {
  Args a(name, args);
  Reply reply = body(a);
  if (a.failed()) reply = Reply::failure(a.error());
  respond(std::move(reply));
}

}  // namespace

const std::vector<std::string_view>& command_names() {
  static const std::vector<std::string_view> names(kNames.begin(), kNames.end());
  return names;
}

bool is_host_command(std::string_view name) {
  // Only names of 7 to 16 bytes can be commands; the rest is compared exactly.
  if (name.size() < 7 || name.size() > 16) return false;
  for (std::string_view n : kNames)
    if (n == name) return true;
  return false;
}

bool is_async_command(std::string_view name) { return name == "run_cli"; }

std::string unknown_command_text(std::string_view name) { return "command " + std::string(name) + " not found"; }

bool invoke_dispatcher(std::string_view name, const json& args, HostApp& app, const Responder& respond) {
  if (!is_host_command(name)) return false;

  // Each lambda takes every argument first, then runs the body only if all were taken.
#define VANTREL_BODY(expr) [&](Args& a) -> Reply { expr }
  if (name == "allow_workspace") {
    sync_call(name, args, respond, VANTREL_BODY(auto path = a.text("path"); auto create = a.opt_bool("create");
                                                if (a.failed()) return {};
                                                return to_reply(allow_workspace(app, path, create));));
  } else if (name == "copy_file") {
    // The paths are checked here, in the order of the calls; the copy ends with a flush to disk
    // that may take a while, so it runs on a thread of its own and the windows are not held
    // meanwhile. The page waits for the answer before it reads the copy or removes the source.
    Args a(name, args);
    auto src = a.text("src");
    auto dest = a.text("dest");
    if (a.failed()) return respond(Reply::failure(a.error())), true;
    auto checked = check_copy(app, src, dest);
    if (!checked) return respond(Reply::failure(checked.error())), true;
    std::thread([copy = std::move(checked).value(), respond]() { respond(to_reply(copy_checked(copy))); }).detach();
  } else if (name == "read_binary_file") {
    // The path is checked here, in the order of the calls; the read, which for a large file
    // takes seconds, runs on a thread of its own that owns all it uses, so the commands after
    // it are not held.
    Args a(name, args);
    auto path = a.text("path");
    if (a.failed()) return respond(Reply::failure(a.error())), true;
    auto checked = app.fs_scope().check(path);
    if (!checked) return respond(Reply::failure(checked.error())), true;
    std::thread([real = std::move(checked).value(), respond]() {
      auto text = file_bytes_as_json(real);
      respond(text ? Reply::success_json(std::move(text).value()) : Reply::failure(text.error()));
    }).detach();
  } else if (name == "git_is_repo") {
    sync_call(name, args, respond, VANTREL_BODY(auto ws = a.text("workspacePath");
                                                if (a.failed()) return {};
                                                return to_reply(git_is_repo(ws));));
  } else if (name == "git_log_file") {
    sync_call(name, args, respond,
              VANTREL_BODY(auto ws = a.text("workspacePath"); auto file = a.opt_text("file");
                           auto limit = a.u32("limit");
                           if (a.failed()) return {};
                           return to_reply(git_log_file(ws, file, limit));));
  } else if (name == "git_file_at") {
    sync_call(name, args, respond,
              VANTREL_BODY(auto ws = a.text("workspacePath"); auto hash = a.text("hash");
                           auto relpath = a.text("relpath");
                           if (a.failed()) return {};
                           return to_reply(git_file_at(ws, hash, relpath));));
  } else if (name == "git_branch") {
    sync_call(name, args, respond, VANTREL_BODY(auto ws = a.text("workspacePath");
                                                if (a.failed()) return {};
                                                return to_reply(git_branch(ws));));
  } else if (name == "git_status") {
    sync_call(name, args, respond, VANTREL_BODY(auto ws = a.text("workspacePath");
                                                if (a.failed()) return {};
                                                return to_reply(git_status(ws));));
  } else if (name == "git_commit") {
    sync_call(name, args, respond,
              VANTREL_BODY(auto ws = a.text("workspacePath"); auto files = a.texts("files");
                           auto message = a.text("message");
                           if (a.failed()) return {};
                           return to_reply(git_commit(ws, files, message));));
  } else if (name == "which_cli") {
    sync_call(name, args, respond, VANTREL_BODY(auto program = a.text("program");
                                                if (a.failed()) return {};
                                                return to_reply(which_cli(program));));
  } else if (name == "run_cli") {
    // The one asynchronous command: the call is handed over at once and answered when the
    // run ends. The thread owns what it uses: a copy of the arguments and of the responder, and
    // a share of the job table, which the application may let go of while the run goes on.
    std::thread([jobs = app.cli_jobs(), args_copy = args, respond]() {
      Args a("run_cli", args_copy);
      auto ws = a.text("workspacePath");
      auto program = a.text("program");
      auto argv = a.texts("args");
      auto input = a.text("input");
      auto run_id = a.text("runId");
      if (a.failed()) return respond(Reply::failure(a.error()));
      respond(to_reply(run_cli(*jobs, ws, program, argv, input, run_id)));
    }).detach();
  } else if (name == "cancel_cli") {
    sync_call(name, args, respond, VANTREL_BODY(auto run_id = a.text("runId");
                                                if (a.failed()) return {};
                                                return to_reply(cancel_cli(*app.cli_jobs(), run_id));));
  } else if (name == "open_in_terminal") {
    // The launch watches the terminal for a moment; the other commands do not wait for that.
    std::thread([args_copy = args, respond]() {
      sync_call("open_in_terminal", args_copy, respond,
                VANTREL_BODY(auto ws = a.text("workspacePath"); auto program = a.text("program");
                             auto argv = a.texts("args"); auto prompt = a.text("prompt");
                             if (a.failed()) return {};
                             return to_reply(open_in_terminal(ws, program, argv, prompt));));
    }).detach();
  } else if (name == "open_new_window") {
    sync_call(name, args, respond, VANTREL_BODY(auto path = a.opt_text("path");
                                                if (a.failed()) return {};
                                                return to_reply(open_new_window(app, path));));
  } else if (name == "read_settings") {
    sync_call(name, args, respond, VANTREL_BODY((void)a; return to_reply(read_settings(app));));
  } else if (name == "write_settings") {
    sync_call(name, args, respond, VANTREL_BODY(auto contents = a.text("contents");
                                                if (a.failed()) return {};
                                                return to_reply(write_settings(app, contents));));
  } else if (name == "read_templates") {
    sync_call(name, args, respond, VANTREL_BODY((void)a; return to_reply(read_templates(app));));
  } else if (name == "write_templates") {
    sync_call(name, args, respond, VANTREL_BODY(auto contents = a.text("contents");
                                                if (a.failed()) return {};
                                                return to_reply(write_templates(app, contents));));
  } else if (name == "read_secret") {
    sync_call(name, args, respond, VANTREL_BODY(auto key = a.text("key");
                                                if (a.failed()) return {};
                                                return to_reply(read_secret(key));));
  } else if (name == "write_secret") {
    sync_call(name, args, respond, VANTREL_BODY(auto key = a.text("key"); auto value = a.text("value");
                                                if (a.failed()) return {};
                                                return to_reply(write_secret(key, value));));
  } else if (name == "open_external") {
    sync_call(name, args, respond, VANTREL_BODY(auto url = a.text("url");
                                                if (a.failed()) return {};
                                                return to_reply(open_external(app, url));));
  }
#undef VANTREL_BODY
  return true;
}

}  // namespace vantrel
