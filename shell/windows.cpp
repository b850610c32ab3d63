#include "shell/windows.h"

#include <unistd.h>

#include <chrono>

#include "host/windows.h"
#include "shell/channel.h"
#include "shell/page_guard.h"

namespace vantrel::shell {
namespace {

// A closure's data for the signals of one window.
struct LabelCtx {
  Windows* self;
  std::string label;
};

void free_label_ctx(gpointer data, GClosure*) { delete static_cast<LabelCtx*>(data); }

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

Windows::Windows(const config::AppConfig& cfg, bool automation, WindowHooks hooks)
    : cfg_(cfg), automation_(automation), hooks_(std::move(hooks)) {}

void Windows::attach(GtkApplication* app, WebKitWebContext* context) {
  app_ = app;
  context_ = context;
}

void Windows::hold_until_first_window() {
  g_application_hold(G_APPLICATION(app_));
  held_ = true;
}

const WindowRec* Windows::find(const std::string& label) const {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : &it->second;
}

const std::string* Windows::label_of(const WebKitWebView* view) const {
  for (const auto& [label, w] : windows_)
    if (view && w.view == view) return &label;
  return nullptr;
}

std::vector<std::string> Windows::labels() const {
  std::vector<std::string> out;
  for (const auto& [label, w] : windows_) out.push_back(label);
  return out;
}

std::vector<GtkWidget*> Windows::all() const {
  std::vector<GtkWidget*> out;
  for (const auto& [label, w] : windows_) out.push_back(w.window);
  return out;
}

GtkWidget* Windows::focused_window() const {
  GtkWindow* w = gtk_application_get_active_window(app_);
  return w ? GTK_WIDGET(w) : nullptr;
}

WebKitWebView* Windows::focused_view() const {
  GtkWidget* w = focused_window();
  for (const auto& [label, rec] : windows_)
    if (rec.window == w) return rec.view;
  return nullptr;
}

WebKitWebView* Windows::make_view(const WindowSpec& spec, const std::string& token) {
  WebKitUserContentManager* ucm = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(ucm, "vantrel", nullptr);
  g_signal_connect_data(
      ucm, "script-message-with-reply-received::vantrel",
      G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
        auto* c = static_cast<LabelCtx*>(data);
        c->self->hooks_.message(c->label, c->self->find(c->label), message, reply);
        return TRUE;
      }),
      new LabelCtx{this, spec.label}, free_label_ctx, GConnectFlags(0));

  const char* allow[] = {"vantrel://*/*", nullptr};
  WebKitUserScript* boot =
      webkit_user_script_new(channel_script(token, spec.label).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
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
                                            ucm, "is-controlled-by-automation", automation_, nullptr));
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

Status Windows::create(const WindowSpec& spec) {
  if (windows_.count(spec.label)) return make_error("a webview with label `" + spec.label + "` already exists");
  std::string token = channel_token();
  WebKitWebView* view = make_view(spec, token);
  GtkWidget* window = gtk_application_window_new(app_);
  gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window), FALSE);
  gtk_window_set_title(GTK_WINDOW(window), spec.title.c_str());
  // The sizes are the page's inner size: the menu bar sits above it, outside that size.
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* menubar = gtk_menu_bar_new_from_model(menubar_);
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

  g_signal_connect_data(
      window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
        auto* c = static_cast<LabelCtx*>(data);
        c->self->windows_.erase(c->label);
        c->self->hooks_.page_ended(c->label);
      }),
      new LabelCtx{this, spec.label}, free_label_ctx, GConnectFlags(0));
  // A reload or a navigation ends the page as a close does: what it started (file watches) ends.
  g_signal_connect_data(
      view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        auto* c = static_cast<LabelCtx*>(data);
        if (event == WEBKIT_LOAD_STARTED) c->self->hooks_.page_ended(c->label);
      }),
      new LabelCtx{this, spec.label}, free_label_ctx, GConnectFlags(0));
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

void Windows::serve_automation(WebKitWebContext* context) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(
      context, "automation-started", G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
        auto* self = static_cast<Windows*>(data);
        WebKitApplicationInfo* info = webkit_application_info_new();
        webkit_application_info_set_name(info, self->cfg_.product_name.c_str());
        webkit_application_info_set_version(info, 1, 2, 0);
        webkit_automation_session_set_application_info(session, info);
        webkit_application_info_unref(info);
        g_signal_connect(session, "create-web-view",
                         G_CALLBACK(+[](WebKitAutomationSession*, gpointer data) -> WebKitWebView* {
                           return static_cast<Windows*>(data)->automation_view();
                         }),
                         self);
      }),
      this);
}

WebKitWebView* Windows::automation_view() {
  if (!windows_.count("main")) {
    if (!create(main_window_spec()).ok()) return nullptr;
    return windows_["main"].view;
  }
  using namespace std::chrono;
  auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  WindowSpec spec = main_window_spec();
  spec.label = further_window_label(static_cast<std::uint32_t>(::getpid()), unique_ms(now));
  spec.width = kExtraWidth;
  spec.height = kExtraHeight;
  if (!create(spec).ok()) return nullptr;
  return windows_[spec.label].view;
}

}  // namespace vantrel::shell
