/*
 * Runs the GTK application and routes what its pages ask for. A page message passes through
 * receive_call to handle_call, which hands it to a plugin, to the dispatcher at once, or to the
 * ordered command queue. Code on other threads reaches the windows through on_main, which waits
 * for a result, or run_on_main, which does not. Members are destroyed in reverse order of
 * declaration, so the queue's worker stops before the windows, plugins and scope it may use.
 * ShellBuilder gathers the plugins and options, then builds and runs the application.
 */
#include "shell/shell_app.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <future>

#include "config/access.h"
#include "host/dispatcher.h"
#include "host/headless_app.h"
#include "host/windows.h"
#include "shell/app_scheme.h"
#include "shell/channel.h"
#include "shell/command_queue.h"
#include "shell/menu.h"
#include "shell/text_route.h"
#include "shell/windows.h"

namespace vantrel::shell {

// Ties the application together: the windows and their command channel, the app scheme, the
// menu, the ordered command worker and the plugins.
class ShellApp final : public HostApp, public PluginHost {
 public:
  // The hooks capture this and reach into other members, so they rely on being called after
  // construction. When a page ends, every plugin is told, whichever of them it had used.
  ShellApp(config::AppConfig cfg, ShellOptions options, std::vector<std::unique_ptr<Plugin>> plugins)
      : cfg_(std::move(cfg)),
        options_(options),
        plugins_(std::move(plugins)),
        windows_(cfg_, options_.automation,
                 WindowHooks{[this](const std::string& label, const WindowRec* window, JSCValue* message,
                                    WebKitScriptMessageReply* reply) { on_message(label, window, message, reply); },
                             [this](const std::string& label) {
                               for (auto& plugin : plugins_) plugin->page_ended(*this, label);
                             }}) {}

  // Replies that arrive from here on (a run that outlives the app) are dropped.
  ~ShellApp() override { alive_.reset(); }

  int run(int argc, char** argv);

  // HostApp
  Result<std::filesystem::path> config_dir() override {
    // The path is only put together here; the folder is not created.
    const char* base = g_get_user_config_dir();
    if (!base || !*base) return make_error("could not determine the configuration folder");
    return std::filesystem::path(base) / cfg_.identifier;
  }
  Status create_window(const WindowSpec& spec) override {
    // Commands may call this from the queue's worker, and GTK may be used only on the main thread,
    // so the call hops there and waits for the status.
    return on_main<Status>([&] { return windows_.create(spec); });
  }
  Status open_url(const std::string& url) override { return open_with_default_handler(url); }
  std::shared_ptr<CliJobs> cli_jobs() override { return jobs_; }
  std::vector<std::string> window_labels() override {
    return on_main<std::vector<std::string>>([&] { return windows_.labels(); });
  }
  Result<bool> is_focused(const std::string& label) override {
    // The record is looked up and read inside the hop, and only a bool leaves it, so no window
    // pointer crosses threads.
    return on_main<Result<bool>>([&]() -> Result<bool> {
      const WindowRec* w = windows_.find(label);
      if (!w) return make_error("window not found");
      return static_cast<bool>(gtk_window_is_active(GTK_WINDOW(w->window)));
    });
  }
  void eval_script(const std::string& label, const std::string& script) override {
    // Captures copies, because the caller may have returned by the time this runs. The window is
    // looked up only then, and if it has closed the script is dropped without an error.
    run_on_main([this, label, script] {
      const WindowRec* w = windows_.find(label);
      if (!w) return;
      webkit_web_view_evaluate_javascript(w->view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    });
  }

  // PluginHost
  const config::AppConfig& app_config() const override { return cfg_; }
  config::FsScope& fs_scope() override { return scope_; }
  bool automation() const override { return options_.automation; }
  void emit(const std::string& label, const std::string& channel, const Json& payload) override {
    // Invalid UTF-8 is replaced instead of making dump throw, and g_variant_new_string requires
    // valid UTF-8. The payload is turned into text here, before the hop, so the caller's object
    // need not outlive this call.
    std::string text = payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    run_on_main([this, label, channel, text] {
      const WindowRec* w = windows_.find(label);
      if (!w) return;
      GVariantBuilder b;
      // The dictionary's keys become the arguments of the script below. Passing the text as a
      // value means that quotes or line breaks in it cannot alter the script.
      g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
      g_variant_builder_add(&b, "{sv}", "channel", g_variant_new_string(channel.c_str()));
      g_variant_builder_add(&b, "{sv}", "payload", g_variant_new_string(text.c_str()));
      // The script first tests for the page's receiving object, so an event sent to a page without
      // it has no effect.
      webkit_web_view_call_async_javascript_function(
          w->view, "window.__vantrelIpc && window.__vantrelIpc.__emit(channel, payload)", -1,
          g_variant_builder_end(&b), nullptr, nullptr, nullptr, nullptr, nullptr);
    });
  }
  void run_on_main(std::function<void()> fn) override { post_to_main(std::move(fn)); }
  // Unlike window_labels this does not hop: call it on the main thread, and do not keep the
  // pointer, since the window may close.
  GtkWindow* gtk_window(const std::string& label) override {
    const WindowRec* w = windows_.find(label);
    return w ? GTK_WINDOW(w->window) : nullptr;
  }

 private:
  template <class T, class F>
  T on_main(F&& fn) {
    // Runs fn in place when already on the main thread, where waiting for a posted job would block
    // the very loop that must run it. Without a running loop nothing would take the job either,
    // and get() would wait for ever.
    if (g_main_context_is_owner(g_main_context_default()) || !loop_running_) return fn();
    std::promise<T> done;
    auto fut = done.get_future();
    // Capturing by reference works because get() below keeps this frame alive until the value is
    // set. The caller must not hold a lock that the main thread may need meanwhile.
    run_on_main([&] { done.set_value(fn()); });
    return fut.get();
  }

  void on_message(const std::string& label, const WindowRec* window, JSCValue* message,
                  WebKitScriptMessageReply* reply) {
    // A message from a view that belongs to no known window is passed on with a null view and
    // token, leaving the decision to receive_call.
    receive_call(window ? window->view : nullptr, window ? &window->token : nullptr, message, reply, alive_,
                 [this, &label](const std::string& name, const nlohmann::json& args, Responder respond) {
                   handle_call(label, name, args, std::move(respond));
                 });
  }
  void handle_call(const std::string& label, const std::string& name, const nlohmann::json& args, Responder respond);
  TextRouteReply answer_texts(WebKitURISchemeRequest* request);
  void setup_main_window();

  // Declared first because windows_ and menu_target_ are built from it.
  config::AppConfig cfg_;
  ShellOptions options_;
  config::FsScope scope_;  // before the plugins: their threads read it until they are destroyed
  std::vector<std::unique_ptr<Plugin>> plugins_;
  std::shared_ptr<CliJobs> jobs_ = std::make_shared<CliJobs>();
  // What a reply checks before it goes to the page; threads of runs hold only this weakly.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
  GtkApplication* app_ = nullptr;
  Windows windows_;
  MenuTarget menu_target_{*this, windows_, cfg_};
  bool loop_running_ = false;
  CommandQueue queue_{*this};  // last: its worker may use everything above until it is joined
};

// Names starting with "plugin:" go to a plugin and the rest must be host commands. Of those, the
// async ones start at once and may overtake queued work, while the others run in the order they
// arrived.
void ShellApp::handle_call(const std::string& label, const std::string& name, const nlohmann::json& args,
                           Responder respond) {
  static constexpr std::string_view kPlugin = "plugin:";
  if (name.compare(0, kPlugin.size(), kPlugin) == 0) {
    // Only the app's own pages reach here: the channel refused every other caller.
    config::AccessDecision decision = config::check_access(name, label, true);
    // Access is decided before the plugin lookup, so a refused command gets the refusal text
    // whether or not such a plugin exists.
    if (!decision.allowed) return respond(Reply::failure(decision.error));
    std::string rest = name.substr(kPlugin.size());
    // "plugin:path|join" splits into id "path" and command "join". Without a bar the whole rest is
    // the id and the command is empty.
    size_t bar = rest.find('|');
    std::string id = bar == std::string::npos ? rest : rest.substr(0, bar);
    std::string command = bar == std::string::npos ? "" : rest.substr(bar + 1);
    for (auto& plugin : plugins_) {
      if (plugin->id() != id) continue;
      // respond is not moved here, since the failure replies below still need it.
      PluginCall call{command, args, label, decision.scope_ids, respond};
      try {
        // True means the plugin has answered or will answer later; false means it has not and will
        // not, and control goes on to the "not found" reply. The first plugin with the id decides,
        // as the break stops the search.
        if (plugin->handle(*this, call)) return;
      } catch (const std::exception& e) {
        // ArgumentError from CallArgs ends up here. A plugin should throw only before it has
        // responded, or the call would be answered twice.
        return respond(Reply::failure(e.what()));
      }
      break;
    }
    return respond(Reply::failure("Command " + command + " not found"));
  }
  if (!is_host_command(name)) return respond(Reply::failure(unknown_command_text(name)));
  if (is_async_command(name)) {
    invoke_dispatcher(name, args, *this, respond);
    return;
  }
  queue_.push(name, args, std::move(respond));
}

// The page waits on these reads (a synchronous request), so they are answered here, as the file
// plugin answers its small reads.
TextRouteReply ShellApp::answer_texts(WebKitURISchemeRequest* request) {
  // Each lookup may come up empty: a view outside the known windows has no label, and a request
  // may carry no token header. A missing window or token is passed as null and missing text as "",
  // so answer_text_route can tell them apart.
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const std::string* label = windows_.label_of(view);
  const WindowRec* window = label ? windows_.find(*label) : nullptr;
  const char* page = window ? webkit_web_view_get_uri(window->view) : nullptr;
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* sent = headers ? soup_message_headers_get_one(headers, kTokenHeader) : nullptr;
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  return answer_text_route(uri ? uri : "", sent, window ? &window->token : nullptr, page ? page : "",
                           label ? *label : "", scope_);
}

void ShellApp::setup_main_window() {
  if (options_.automation) return;  // the WebDriver session asks for the first view
  Status s = windows_.create(main_window_spec());
  if (!s.ok()) {
    g_printerr("error while running Vantrel: failed to set up the main window: %s\n", s.error().c_str());
    // std::exit does not unwind the stack, so ShellApp's destructor does not run on this path.
    std::exit(1);
  }
}

int ShellApp::run(int argc, char** argv) {
  // With NON_UNIQUE a second start runs as its own process instead of activating the one already
  // running.
  app_ = gtk_application_new(cfg_.identifier.c_str(), G_APPLICATION_NON_UNIQUE);
  WebKitWebContext* context = webkit_web_context_get_default();
  // The web process's own part (it gives the page's garbage back when the user leaves the page
  // alone) lies in webext/ beside the executable; without it the page works the same.
  if (gchar* exe = g_file_read_link("/proc/self/exe", nullptr)) {
    gchar* dir = g_path_get_dirname(exe);
    gchar* webext = g_build_filename(dir, "webext", nullptr);
    // Set before any view exists, because a web process takes the folder when it starts.
    if (g_file_test(webext, G_FILE_TEST_IS_DIR)) webkit_web_context_set_web_extensions_directory(context, webext);
    g_free(webext);
    g_free(dir);
    g_free(exe);
  }
  // Registered before the first window is created, so that its page can already load through the
  // scheme.
  register_app_scheme(context, cfg_, [this](WebKitURISchemeRequest* request) { return answer_texts(request); });
  if (options_.automation) windows_.serve_automation(context);
  windows_.attach(app_, context);
  // GApplication emits startup before activate, so the menu bar is in place when the main window
  // is created. The plus sign turns the lambda into the plain function pointer that the C callback
  // needs, and self travels as the data pointer.
  g_signal_connect(app_, "startup", G_CALLBACK(+[](GApplication*, gpointer data) {
                     auto* self = static_cast<ShellApp*>(data);
                     self->windows_.set_menu_bar(build_menu_bar(self->app_, self->menu_target_));
                     // Under automation the app stays alive until the session asks for its first view.
                     if (self->options_.automation) self->windows_.hold_until_first_window();
                   }),
                   this);
  g_signal_connect(app_, "activate", G_CALLBACK(+[](GApplication*, gpointer data) {
                     auto* self = static_cast<ShellApp*>(data);
                     // activate can be emitted more than once; the flag keeps a later one from
                     // opening a second main window.
                     static bool once = false;
                     if (once) return;
                     once = true;
                     // From here on, on_main in other threads posts to the loop and waits. The
                     // setup below still runs in place, as this thread owns the main context.
                     self->loop_running_ = true;
                     self->setup_main_window();
                   }),
                   this);
  // Our own flags are not GApplication's; hand it only the program name.
  int status = g_application_run(G_APPLICATION(app_), 1, argv);
  (void)argc;
  // The loop takes no more jobs, so on_main must stop waiting for it; commands may still be
  // finishing on the worker until queue_ is destroyed.
  loop_running_ = false;
  g_object_unref(app_);
  return status;
}

ShellBuilder::ShellBuilder() = default;
ShellBuilder::~ShellBuilder() = default;

// Takes ownership. The order of these calls is the order in which handle_call searches, so with
// two equal ids the earlier plugin wins.
ShellBuilder& ShellBuilder::plugin(std::unique_ptr<Plugin> p) {
  plugins_.push_back(std::move(p));
  return *this;
}

ShellBuilder& ShellBuilder::options(ShellOptions o) {
  options_ = o;
  return *this;
}

int ShellBuilder::run(config::AppConfig cfg, int argc, char** argv) {
  // The plugins are moved out, so a second run of the same builder would start without them. The
  // app is destroyed as this function returns, which joins the worker before the caller gets the
  // exit status.
  ShellApp app(std::move(cfg), options_, std::move(plugins_));
  return app.run(argc, argv);
}

}  // namespace vantrel::shell
