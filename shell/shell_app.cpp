#include "shell/shell_app.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "config/access.h"
#include "host/dispatcher.h"
#include "host/headless_app.h"
#include "host/menu.h"
#include "host/windows.h"
#include "shell/about.h"
#include "shell/message.h"
#include "shell/page_guard.h"

namespace vantrel::shell {
namespace {

template <class T>
struct GObjectUnref {
  void operator()(T* p) const {
    if (p) g_object_unref(p);
  }
};

std::string random_token() {
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  std::string t;
  for (int i = 0; i < 32; ++i) t.push_back(hex[rd() & 15]);
  return t;
}

// The page script of the command channel. It is injected only into top frames of the app
// scheme; the token it carries is what the host checks on every call, so frames and pages
// of other origins cannot call in even though they can reach the message handler.
std::string ipc_script(const std::string& token, const std::string& label) {
  return R"JS((() => {
  const token = )JS" + nlohmann::json(token).dump() + R"JS(;
  const label = )JS" + nlohmann::json(label).dump() + R"JS(;
  const handler = window.webkit.messageHandlers.vantrel;
  const listeners = new Map();
  const ipc = {
    label,
    invoke(name, args) {
      let message;
      try {
        message = JSON.stringify({ token, name: String(name), args: args === undefined ? {} : args });
      } catch (err) {
        return Promise.reject(String(err && err.message ? err.message : err));
      }
      // Texts come back as they are, in a one-item array; everything else as JSON text.
      return handler.postMessage(message).then((answer) => {
        if (Array.isArray(answer)) return answer[0];
        const reply = JSON.parse(answer);
        if (reply.ok) return reply.value;
        throw reply.error;
      });
    },
    listen(channel, fn) {
      let set = listeners.get(channel);
      if (!set) listeners.set(channel, (set = new Set()));
      set.add(fn);
      return () => set.delete(fn);
    },
    __emit(channel, payload) {
      const set = listeners.get(channel);
      if (!set) return;
      const value = JSON.parse(payload);
      for (const fn of [...set]) {
        try { fn(value); } catch (err) { console.error(err); }
      }
    },
  };
  Object.defineProperty(window, "__vantrelIpc", { value: Object.freeze(ipc), writable: false, configurable: false });
})();)JS";
}

// A reply of file texts skips JSON: escaping the text here and parsing it again in the page
// cost more than the read. Valid UTF-8 only (the JSON path replaces bad bytes), and arrays only
// of texts and small records, so a list of numbers such as a binary file keeps the one JSON text.
bool is_valid_text(const Json& v) {
  const auto& s = v.get_ref<const std::string&>();
  return g_utf8_validate_len(s.data(), s.size(), nullptr);
}

bool travels_as_texts(const Json& value) {
  if (value.is_string()) return is_valid_text(value);
  if (!value.is_array()) return false;
  bool text = false;
  for (const Json& item : value) {
    if (item.is_string()) {
      if (!is_valid_text(item)) return false;
      text = true;
    } else if (!item.is_object()) {
      return false;
    }
  }
  return text;
}

JSCValue* to_js(JSCContext* ctx, const Json& value) {
  if (value.is_string()) {
    const auto& s = value.get_ref<const std::string&>();
    GBytes* bytes = g_bytes_new_static(s.data(), s.size());
    JSCValue* out = jsc_value_new_string_from_bytes(ctx, bytes);
    g_bytes_unref(bytes);
    return out;
  }
  if (value.is_array()) {
    JSCValue* array = jsc_value_new_array(ctx, G_TYPE_NONE);
    for (std::size_t i = 0; i < value.size(); ++i) {
      JSCValue* item = to_js(ctx, value[i]);
      jsc_value_object_set_property_at_index(array, static_cast<guint>(i), item);
      g_object_unref(item);
    }
    return array;
  }
  std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  return jsc_value_new_from_json(ctx, text.c_str());
}

struct Window;

}  // namespace

class ShellApp final : public HostApp, public PluginHost {
 public:
  ShellApp(config::AppConfig cfg, ShellOptions options, std::vector<std::unique_ptr<Plugin>> plugins)
      : cfg_(std::move(cfg)), options_(options), plugins_(std::move(plugins)) {
    worker_ = std::thread([this] { worker_loop(); });
  }

  ~ShellApp() override {
    {
      std::lock_guard lock(queue_mu_);
      stopping_ = true;
    }
    queue_cv_.notify_all();
    if (worker_.joinable()) worker_.join();
  }

  int run(int argc, char** argv);

  // HostApp
  Result<std::filesystem::path> config_dir() override {
    const char* base = g_get_user_config_dir();
    if (!base || !*base) return make_error("could not determine the configuration folder");
    return std::filesystem::path(base) / cfg_.identifier;
  }
  Status create_window(const WindowSpec& spec) override {
    return on_main<Status>([&] { return create_window_main(spec); });
  }
  Status open_url(const std::string& url) override { return open_with_default_handler(url); }
  CliJobs& cli_jobs() override { return jobs_; }
  std::vector<std::string> window_labels() override {
    return on_main<std::vector<std::string>>([&] {
      std::vector<std::string> out;
      for (auto& [label, w] : windows_) out.push_back(label);
      return out;
    });
  }
  Result<bool> is_focused(const std::string& label) override {
    return on_main<Result<bool>>([&]() -> Result<bool> {
      auto it = windows_.find(label);
      if (it == windows_.end()) return make_error("window not found");
      return static_cast<bool>(gtk_window_is_active(GTK_WINDOW(it->second.window)));
    });
  }
  void eval_script(const std::string& label, const std::string& script) override {
    run_on_main([this, label, script] {
      auto it = windows_.find(label);
      if (it == windows_.end()) return;
      webkit_web_view_evaluate_javascript(it->second.view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                          nullptr);
    });
  }

  // PluginHost
  const config::AppConfig& app_config() const override { return cfg_; }
  config::FsScope& fs_scope() override { return scope_; }
  bool automation() const override { return options_.automation; }
  void emit(const std::string& label, const std::string& channel, const Json& payload) override {
    std::string text = payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    run_on_main([this, label, channel, text] {
      auto it = windows_.find(label);
      if (it == windows_.end()) return;
      GVariantBuilder b;
      g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
      g_variant_builder_add(&b, "{sv}", "channel", g_variant_new_string(channel.c_str()));
      g_variant_builder_add(&b, "{sv}", "payload", g_variant_new_string(text.c_str()));
      webkit_web_view_call_async_javascript_function(
          it->second.view, "window.__vantrelIpc && window.__vantrelIpc.__emit(channel, payload)", -1,
          g_variant_builder_end(&b), nullptr, nullptr, nullptr, nullptr, nullptr);
    });
  }
  void run_on_main(std::function<void()> fn) override {
    auto* boxed = new std::function<void()>(std::move(fn));
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  }
  GtkWindow* gtk_window(const std::string& label) override {
    auto it = windows_.find(label);
    return it == windows_.end() ? nullptr : GTK_WINDOW(it->second.window);
  }

 private:
  struct WindowRec {
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    std::string token;
  };

  struct Job {
    std::string name;
    nlohmann::json args;
    Responder respond;
  };

  template <class T, class F>
  T on_main(F&& fn) {
    if (g_main_context_is_owner(g_main_context_default()) || !loop_running_) return fn();
    std::promise<T> done;
    auto fut = done.get_future();
    run_on_main([&] { done.set_value(fn()); });
    return fut.get();
  }

  void worker_loop() {
    // Host commands run here one at a time, in arrival order, so a slow git or program probe
    // never holds the windows; window work is marshalled back to the main thread.
    for (;;) {
      Job job;
      {
        std::unique_lock lock(queue_mu_);
        queue_cv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_ && queue_.empty()) return;
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      try {
        invoke_dispatcher(job.name, job.args, *this, job.respond);
      } catch (const std::exception& e) {
        job.respond(Reply::failure(e.what()));
      }
    }
  }

  void enqueue(Job job) {
    {
      std::lock_guard lock(queue_mu_);
      queue_.push_back(std::move(job));
    }
    queue_cv_.notify_one();
  }

  Status create_window_main(const WindowSpec& spec);
  void page_ended(const std::string& label) {
    for (auto& plugin : plugins_) plugin->page_ended(*this, label);
  }
  WebKitWebView* make_view(const WindowSpec& spec, const std::string& token);
  void build_menu();
  void on_message(const std::string& label, WebKitWebView* view, JSCValue* message, WebKitScriptMessageReply* reply);
  void handle_call(const std::string& label, bool local, const std::string& name, const nlohmann::json& args,
                   Responder respond);
  static void on_activate(GtkApplication* app, gpointer self);
  void setup_main_window();
  void on_automation_started(WebKitAutomationSession* session);
  WebKitWebView* automation_view();
  Responder make_responder(WebKitScriptMessageReply* reply, JSCContext* ctx);
  GtkWidget* focused_window();
  WebKitWebView* focused_view();

  config::AppConfig cfg_;
  ShellOptions options_;
  config::FsScope scope_;  // before the plugins: their threads read it until they are destroyed
  std::vector<std::unique_ptr<Plugin>> plugins_;
  CliJobs jobs_;
  GtkApplication* app_ = nullptr;
  GMenuModel* menubar_model_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  std::map<std::string, WindowRec> windows_;
  bool loop_running_ = false;
  bool held_ = false;

  std::mutex queue_mu_;
  std::condition_variable queue_cv_;
  std::deque<Job> queue_;
  bool stopping_ = false;
  std::thread worker_;
};

namespace {

void serve_scheme(WebKitURISchemeRequest* request, gpointer data) {
  auto* cfg = static_cast<const config::AppConfig*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto served = config::serve_embedded(*cfg->embedded_files, path ? path : "/");
  if (!served) {
    GError* err = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, err);
    g_error_free(err);
    return;
  }
  auto* body = new std::string(std::move(served->body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(body->size()));
  webkit_uri_scheme_response_set_content_type(response, served->content_type.c_str());
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", served->content_type.c_str());
  if (served->is_page) soup_message_headers_append(headers, "Content-Security-Policy", cfg->csp.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
    WebKitURIRequest* req = webkit_navigation_action_get_request(action);
    const char* uri = webkit_uri_request_get_uri(req);
    if (!is_allowed_navigation(uri ? uri : "")) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  } else if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // Pages never open windows of their own; further windows come from the host.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}


}  // namespace

WebKitWebView* ShellApp::make_view(const WindowSpec& spec, const std::string& token) {
  WebKitUserContentManager* ucm = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(ucm, "vantrel", nullptr);
  struct Ctx {
    ShellApp* self;
    std::string label;
  };
  auto* ctx = new Ctx{this, spec.label};
  g_signal_connect_data(
      ucm, "script-message-with-reply-received::vantrel",
      G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
        auto* c = static_cast<Ctx*>(data);
        auto it = c->self->windows_.find(c->label);
        WebKitWebView* view = it == c->self->windows_.end() ? nullptr : it->second.view;
        c->self->on_message(c->label, view, message, reply);
        return TRUE;
      }),
      ctx, [](gpointer data, GClosure*) { delete static_cast<Ctx*>(data); }, GConnectFlags(0));

  const char* allow[] = {"vantrel://*/*", nullptr};
  WebKitUserScript* boot =
      webkit_user_script_new(ipc_script(token, spec.label).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(ucm, boot);
  webkit_user_script_unref(boot);
  if (spec.init_script) {
    WebKitUserScript* init =
        webkit_user_script_new(spec.init_script->c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
    webkit_user_content_manager_add_script(ucm, init);
    webkit_user_script_unref(init);
  }

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                            ucm, "is-controlled-by-automation", options_.automation, nullptr));
  g_object_unref(ucm);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // With no GPU the GL of composited layers is the software one: each layer's textures and the
  // painting threads' buffers then sit in the web process's own memory, beside a CPU copy, and
  // stay after the view that needed them is gone. Painting straight on the CPU holds one copy.
  if (!has_gpu_render_node())
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  if (spec.navigation_filter) g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy), nullptr);
  // window.open and target=_blank never create a view of their own.
  g_signal_connect(view, "create", G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction*, gpointer) -> GtkWidget* {
                     return nullptr;
                   }),
                   nullptr);
  keep_edit_items_in_context_menu(view);
  return view;
}

namespace {

// Prints the time of the window's next paint. A page can finish loading before its window is
// realized, when there is no frame clock to watch yet: the watch then starts at the realize.
void report_next_paint(GtkWidget* top) {
  GdkFrameClock* clock = gtk_widget_get_frame_clock(top);
  if (!clock) {
    static int realize_tag;
    g_signal_connect(top, "realize", G_CALLBACK(+[](GtkWidget* w, gpointer tag) {
                       g_signal_handlers_disconnect_matched(w, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, tag);
                       report_next_paint(w);
                       gtk_widget_queue_draw(w);
                     }),
                     &realize_tag);
    return;
  }
  g_signal_connect(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock* c, gpointer data) {
                     g_print("first-paint %ld\n", static_cast<long>(g_get_monotonic_time() / 1000));
                     g_signal_handlers_disconnect_matched(c, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, data);
                   }),
                   top);
}

}  // namespace

Status ShellApp::create_window_main(const WindowSpec& spec) {
  if (windows_.count(spec.label)) return make_error("a webview with label `" + spec.label + "` already exists");
  std::string token = random_token();
  WebKitWebView* view = make_view(spec, token);
  GtkWidget* window = gtk_application_window_new(app_);
  gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window), FALSE);
  gtk_window_set_title(GTK_WINDOW(window), spec.title.c_str());
  // The sizes are the page's inner size: the menu bar sits above it, outside that size.
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* menubar = gtk_menu_bar_new_from_model(menubar_model_);
  gtk_box_pack_start(GTK_BOX(box), menubar, FALSE, FALSE, 0);
  gtk_widget_show_all(menubar);
  int bar_min = 0, bar_height = 0;
  gtk_widget_get_preferred_height(menubar, &bar_min, &bar_height);
  gtk_window_set_default_size(GTK_WINDOW(window), static_cast<int>(spec.width),
                              static_cast<int>(spec.height) + bar_height);
  GdkGeometry geometry{};
  geometry.min_width = static_cast<int>(spec.min_width);
  geometry.min_height = static_cast<int>(spec.min_height) + bar_height;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &geometry, GDK_HINT_MIN_SIZE);
  const auto& icon = cfg_.default_window_icon;
  if (icon.rgba) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(icon.rgba, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                                 static_cast<int>(icon.height), static_cast<int>(icon.width * 4),
                                                 nullptr, nullptr);
    gtk_window_set_icon(GTK_WINDOW(window), pixbuf);
    g_object_unref(pixbuf);
  }
  gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(view), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  windows_[spec.label] = WindowRec{window, view, token};

  struct Ctx {
    ShellApp* self;
    std::string label;
  };
  g_signal_connect_data(
      window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
        auto* c = static_cast<Ctx*>(data);
        c->self->windows_.erase(c->label);
        c->self->page_ended(c->label);
      }),
      new Ctx{this, spec.label}, [](gpointer data, GClosure*) { delete static_cast<Ctx*>(data); }, GConnectFlags(0));
  // A reload or a navigation ends the page as a close does: what it started (file watches) ends.
  g_signal_connect_data(
      view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        auto* c = static_cast<Ctx*>(data);
        if (event == WEBKIT_LOAD_STARTED) c->self->page_ended(c->label);
      }),
      new Ctx{this, spec.label}, [](gpointer data, GClosure*) { delete static_cast<Ctx*>(data); }, GConnectFlags(0));
  // A close by the user (the close button, Close Window, Quit) waits for the page to write what it
  // has not saved yet.
  flush_before_close(window, view);
  // A page's window.close(), and the end of an automation session, close the window at once: the
  // driver expects it gone when the call returns.
  g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView* v, gpointer) {
                     GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(v));
                     if (GTK_IS_WINDOW(top)) gtk_widget_destroy(top);
                   }),
                   nullptr);

  // With VANTREL_STARTUP_PROBE set, the first window reports its first paint after the page
  // loaded (monotonic milliseconds on standard output), for the start-up benchmark.
  if (spec.label == "main" && g_getenv("VANTREL_STARTUP_PROBE")) {
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent event, gpointer) {
                       if (event != WEBKIT_LOAD_FINISHED) return;
                       report_next_paint(gtk_widget_get_toplevel(GTK_WIDGET(v)));
                       gtk_widget_queue_draw(GTK_WIDGET(v));
                     }),
                     nullptr);
  }
  std::string page = std::string(kAppScheme) + "://localhost/" + spec.page;
  webkit_web_view_load_uri(view, page.c_str());
  gtk_widget_show_all(window);
  if (held_) {
    held_ = false;
    g_application_release(G_APPLICATION(app_));
  }
  return ok_status();
}

Responder ShellApp::make_responder(WebKitScriptMessageReply* reply, JSCContext* ctx) {
  webkit_script_message_reply_ref(reply);
  g_object_ref(ctx);
  struct Pending {
    Pending(WebKitScriptMessageReply* r, JSCContext* c) : reply(r), ctx(c) {}
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    WebKitScriptMessageReply* reply;
    JSCContext* ctx;
    // The last holder of a responder may be a reader or job thread; WebKit's objects are let go
    // on the main thread only (freeing them elsewhere corrupts the script engine's state).
    ~Pending() {
      struct Refs {
        WebKitScriptMessageReply* reply;
        JSCContext* ctx;
      };
      g_main_context_invoke_full(
          nullptr, G_PRIORITY_DEFAULT,
          [](gpointer data) -> gboolean {
            auto* refs = static_cast<Refs*>(data);
            webkit_script_message_reply_unref(refs->reply);
            g_object_unref(refs->ctx);
            return G_SOURCE_REMOVE;
          },
          new Refs{reply, ctx}, [](gpointer data) { delete static_cast<Refs*>(data); });
    }
  };
  auto pending = std::make_shared<Pending>(reply, ctx);
  auto once = std::make_shared<std::once_flag>();
  return [this, pending, once](Reply r) {
    std::call_once(*once, [&] {
      if (r.ok && travels_as_texts(r.value)) {
        run_on_main([pending, value = std::move(r.value)] {
          JSCValue* array = jsc_value_new_array(pending->ctx, G_TYPE_NONE);
          JSCValue* item = to_js(pending->ctx, value);
          jsc_value_object_set_property_at_index(array, 0, item);
          g_object_unref(item);
          webkit_script_message_reply_return_value(pending->reply, array);
          g_object_unref(array);
        });
        return;
      }
      std::string text;
      if (r.ok && r.value_json) {
        // Built in place around the value's text (a binary file's numbers), never copied whole.
        text = std::move(*r.value_json);
        text.insert(0, R"({"ok":true,"value":)");
        text.push_back('}');
      } else {
        Json envelope = r.ok ? Json{{"ok", true}, {"value", std::move(r.value)}} : Json{{"ok", false}, {"error", r.error}};
        text = envelope.dump(-1, ' ', false, Json::error_handler_t::replace);
      }
      run_on_main([pending, text = std::move(text)]() mutable {
        JSCValue* value = jsc_value_new_string(pending->ctx, text.c_str());
        std::string().swap(text);  // the script engine holds its own copy; let ours go before the reply's
        webkit_script_message_reply_return_value(pending->reply, value);
        g_object_unref(value);
      });
    });
  };
}

void ShellApp::on_message(const std::string& label, WebKitWebView* view, JSCValue* message,
                          WebKitScriptMessageReply* reply) {
  JSCContext* ctx = jsc_value_get_context(message);
  Responder respond = make_responder(reply, ctx);
  auto it = windows_.find(label);
  if (!view || it == windows_.end() || !jsc_value_is_string(message)) {
    respond(Reply::failure("refused: the call did not come from an application page"));
    return;
  }
  char* raw = jsc_value_to_string(message);
  auto read = read_message(raw ? raw : "");
  g_free(raw);
  // A text that is no JSON says nothing of where it came from: it is answered as what it is.
  if (!read) {
    respond(Reply::failure(read.error()));
    return;
  }
  nlohmann::json call = std::move(read).value();
  if (!call.is_object() || !call.contains("token") || !call["token"].is_string() ||
      call["token"].get<std::string>() != it->second.token) {
    respond(Reply::failure("refused: the call did not come from an application page"));
    return;
  }
  const char* uri = webkit_web_view_get_uri(view);
  std::string prefix = std::string(kAppScheme) + "://";
  bool local = uri && std::string_view(uri).substr(0, prefix.size()) == prefix;
  if (!local) {
    respond(Reply::failure("refused: the call did not come from an application page"));
    return;
  }
  std::string name = call.contains("name") && call["name"].is_string() ? call["name"].get<std::string>() : "";
  nlohmann::json args = call.contains("args") ? call["args"] : nlohmann::json::object();
  handle_call(label, local, name, args, std::move(respond));
}

void ShellApp::handle_call(const std::string& label, bool local, const std::string& name, const nlohmann::json& args,
                           Responder respond) {
  static constexpr std::string_view kPlugin = "plugin:";
  if (name.compare(0, kPlugin.size(), kPlugin) == 0) {
    config::AccessDecision decision = config::check_access(name, label, local);
    if (!decision.allowed) return respond(Reply::failure(decision.error));
    std::string rest = name.substr(kPlugin.size());
    size_t bar = rest.find('|');
    std::string id = bar == std::string::npos ? rest : rest.substr(0, bar);
    std::string command = bar == std::string::npos ? "" : rest.substr(bar + 1);
    for (auto& plugin : plugins_) {
      if (plugin->id() != id) continue;
      PluginCall call{command, args, label, decision.scope_ids, respond};
      try {
        if (plugin->handle(*this, call)) return;
      } catch (const std::exception& e) {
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
  enqueue(Job{name, args, std::move(respond)});
}

GtkWidget* ShellApp::focused_window() {
  GtkWindow* w = gtk_application_get_active_window(app_);
  return w ? GTK_WIDGET(w) : nullptr;
}

WebKitWebView* ShellApp::focused_view() {
  GtkWidget* w = focused_window();
  for (auto& [label, rec] : windows_)
    if (rec.window == w) return rec.view;
  return nullptr;
}

void ShellApp::build_menu() {
  GMenu* bar = g_menu_new();
  int n = 0;
  for (const Submenu& sub : build_app_menu()) {
    GMenu* menu = g_menu_new();
    GMenu* section = g_menu_new();
    auto flush = [&] {
      if (g_menu_model_get_n_items(G_MENU_MODEL(section)) > 0) g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
      g_object_unref(section);
      section = g_menu_new();
    };
    for (const MenuItem& item : sub.items) {
      using K = MenuItemKind;
      std::string action, text = item.text;
      switch (item.kind) {
        case K::Separator: flush(); continue;
        case K::Custom: action = "app.custom-" + item.id; break;
        case K::About: action = "app.about"; break;
        case K::Quit: action = "app.quit", text = "Quit"; break;
        case K::CloseWindow: action = "app.close", text = "Close Window"; break;
        case K::Undo: action = "app.edit-Undo", text = "Undo"; break;
        case K::Redo: action = "app.edit-Redo", text = "Redo"; break;
        case K::Cut: action = "app.edit-Cut", text = "Cut"; break;
        case K::Copy: action = "app.edit-Copy", text = "Copy"; break;
        case K::Paste: action = "app.edit-Paste", text = "Paste"; break;
        case K::SelectAll: action = "app.edit-SelectAll", text = "Select All"; break;
        case K::Minimize: action = "app.minimize", text = "Minimize"; break;
        case K::Maximize: action = "app.maximize", text = "Maximize"; break;
        case K::Fullscreen: action = "app.fullscreen", text = "Toggle Full Screen"; break;
      }
      GMenuItem* entry = g_menu_item_new(text.c_str(), action.c_str());
      if (!item.shown_keys.empty())
        g_menu_item_set_attribute(entry, "accel", "s", gtk_accelerator(item.shown_keys).c_str());
      g_menu_append_item(section, entry);
      g_object_unref(entry);
      if (!item.accelerator.empty()) {
        std::string accel = gtk_accelerator(item.accelerator);
        const char* accels[] = {accel.c_str(), nullptr};
        gtk_application_set_accels_for_action(app_, action.c_str(), accels);
      }
      if (item.kind == K::Custom) {
        struct Ctx {
          ShellApp* self;
          std::string id;
        };
        GSimpleAction* a = g_simple_action_new(action.substr(4).c_str(), nullptr);
        g_signal_connect_data(
            a, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
              auto* c = static_cast<Ctx*>(data);
              handle_menu_event(*c->self, c->id);
            }),
            new Ctx{this, item.id}, [](gpointer data, GClosure*) { delete static_cast<Ctx*>(data); }, GConnectFlags(0));
        g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(a));
        g_object_unref(a);
      }
    }
    flush();
    g_object_unref(section);
    g_menu_append_submenu(bar, sub.text.c_str(), G_MENU_MODEL(menu));
    g_object_unref(menu);
    ++n;
  }

  // Predefined items act on the focused window. Edit items run the page's editing commands;
  // their keys are shown but not bound, so the page keeps its own undo, redo and clipboard keys.
  struct Fixed {
    const char* name;
    void (*fn)(ShellApp*);
  };
  static const Fixed fixed[] = {
      {"about",
       [](ShellApp* s) {
         GtkWidget* dialog = new_about_dialog(s->cfg_);
         if (GtkWidget* w = s->focused_window()) gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(w));
         gtk_dialog_run(GTK_DIALOG(dialog));
         gtk_widget_destroy(dialog);
       }},
      // Quit closes every window, each after its page wrote its pending edits; the app ends
      // with its last window.
      {"quit",
       [](ShellApp* s) {
         std::vector<GtkWidget*> open;
         for (auto& [l, r] : s->windows_) open.push_back(r.window);
         for (GtkWidget* w : open) gtk_window_close(GTK_WINDOW(w));
       }},
      {"close",
       [](ShellApp* s) {
         if (GtkWidget* w = s->focused_window()) gtk_window_close(GTK_WINDOW(w));
       }},
      {"edit-Undo", [](ShellApp* s) { if (auto* v = s->focused_view()) webkit_web_view_execute_editing_command(v, WEBKIT_EDITING_COMMAND_UNDO); }},
      {"edit-Redo", [](ShellApp* s) { if (auto* v = s->focused_view()) webkit_web_view_execute_editing_command(v, WEBKIT_EDITING_COMMAND_REDO); }},
      {"edit-Cut", [](ShellApp* s) { if (auto* v = s->focused_view()) webkit_web_view_execute_editing_command(v, WEBKIT_EDITING_COMMAND_CUT); }},
      {"edit-Copy", [](ShellApp* s) { if (auto* v = s->focused_view()) webkit_web_view_execute_editing_command(v, WEBKIT_EDITING_COMMAND_COPY); }},
      {"edit-Paste", [](ShellApp* s) { if (auto* v = s->focused_view()) webkit_web_view_execute_editing_command(v, WEBKIT_EDITING_COMMAND_PASTE); }},
      {"edit-SelectAll", [](ShellApp* s) { if (auto* v = s->focused_view()) webkit_web_view_execute_editing_command(v, WEBKIT_EDITING_COMMAND_SELECT_ALL); }},
      {"minimize",
       [](ShellApp* s) {
         if (GtkWidget* w = s->focused_window()) gtk_window_iconify(GTK_WINDOW(w));
       }},
      {"maximize",
       [](ShellApp* s) {
         GtkWidget* w = s->focused_window();
         if (!w) return;
         if (gtk_window_is_maximized(GTK_WINDOW(w))) gtk_window_unmaximize(GTK_WINDOW(w));
         else gtk_window_maximize(GTK_WINDOW(w));
       }},
      {"fullscreen",
       [](ShellApp* s) {
         GtkWidget* w = s->focused_window();
         if (!w) return;
         GdkWindow* gw = gtk_widget_get_window(w);
         if (gw && (gdk_window_get_state(gw) & GDK_WINDOW_STATE_FULLSCREEN)) gtk_window_unfullscreen(GTK_WINDOW(w));
         else gtk_window_fullscreen(GTK_WINDOW(w));
       }},
  };
  for (const Fixed& f : fixed) {
    GSimpleAction* a = g_simple_action_new(f.name, nullptr);
    g_signal_connect(a, "activate", G_CALLBACK(+[](GSimpleAction* action, GVariant*, gpointer data) {
                       auto* self = static_cast<ShellApp*>(data);
                       const char* nm = g_action_get_name(G_ACTION(action));
                       for (const Fixed& f2 : fixed)
                         if (g_strcmp0(f2.name, nm) == 0) f2.fn(self);
                     }),
                     this);
    g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(a));
    g_object_unref(a);
  }
  menubar_model_ = G_MENU_MODEL(bar);  // kept for every window's menu bar
}

void ShellApp::on_automation_started(WebKitAutomationSession* session) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, cfg_.product_name.c_str());
  webkit_application_info_set_version(info, 1, 2, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(+[](WebKitAutomationSession*, gpointer data) -> WebKitWebView* {
                     return static_cast<ShellApp*>(data)->automation_view();
                   }),
                   this);
}

WebKitWebView* ShellApp::automation_view() {
  // The session's first view is the main window; later ones are further windows.
  if (!windows_.count("main")) {
    if (!create_window_main(main_window_spec()).ok()) return nullptr;
    return windows_["main"].view;
  }
  using namespace std::chrono;
  auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  WindowSpec spec = main_window_spec();
  spec.label = further_window_label(static_cast<std::uint32_t>(::getpid()), unique_ms(now));
  spec.width = kExtraWidth;
  spec.height = kExtraHeight;
  if (!create_window_main(spec).ok()) return nullptr;
  return windows_[spec.label].view;
}

void ShellApp::setup_main_window() {
  if (options_.automation) return;  // the WebDriver session asks for the first view
  Status s = create_window_main(main_window_spec());
  if (!s.ok()) {
    g_printerr("error while running Vantrel: failed to set up the main window: %s\n", s.error().c_str());
    std::exit(1);
  }
}

void ShellApp::on_activate(GtkApplication*, gpointer data) {
  auto* self = static_cast<ShellApp*>(data);
  static bool once = false;
  if (once) return;
  once = true;
  self->loop_running_ = true;
  self->setup_main_window();
}

int ShellApp::run(int argc, char** argv) {
  app_ = gtk_application_new(cfg_.identifier.c_str(), G_APPLICATION_NON_UNIQUE);
  context_ = webkit_web_context_get_default();
  // One page of the app's own files: no page cache to go back to, and no decoded copies of
  // resources kept after the page has dropped them.
  webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  WebKitSecurityManager* sm = webkit_web_context_get_security_manager(context_);
  webkit_security_manager_register_uri_scheme_as_secure(sm, std::string(kAppScheme).c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(sm, std::string(kAppScheme).c_str());
  webkit_web_context_register_uri_scheme(context_, std::string(kAppScheme).c_str(), serve_scheme, &cfg_, nullptr);
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(context_, TRUE);
    g_signal_connect(context_, "automation-started",
                     G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
                       static_cast<ShellApp*>(data)->on_automation_started(session);
                     }),
                     this);
  }
  g_signal_connect(app_, "startup", G_CALLBACK(+[](GApplication*, gpointer data) {
                     auto* self = static_cast<ShellApp*>(data);
                     self->build_menu();
                     if (self->options_.automation) {
                       // Stay alive until the session asks for its first view.
                       g_application_hold(G_APPLICATION(self->app_));
                       self->held_ = true;
                     }
                   }),
                   this);
  g_signal_connect(app_, "activate", G_CALLBACK(on_activate), this);
  // Our own flags are not GApplication's; hand it only the program name.
  int status = g_application_run(G_APPLICATION(app_), 1, argv);
  (void)argc;
  loop_running_ = false;
  g_object_unref(app_);
  return status;
}

ShellBuilder::ShellBuilder() = default;
ShellBuilder::~ShellBuilder() = default;

ShellBuilder& ShellBuilder::plugin(std::unique_ptr<Plugin> p) {
  plugins_.push_back(std::move(p));
  return *this;
}

ShellBuilder& ShellBuilder::options(ShellOptions o) {
  options_ = o;
  return *this;
}

int ShellBuilder::run(config::AppConfig cfg, int argc, char** argv) {
  ShellApp app(std::move(cfg), options_, std::move(plugins_));
  return app.run(argc, argv);
}

}  // namespace vantrel::shell
