// The calling window and its webview: the title (read and set), the maximise toggle, and the
// read-only queries of the window's state, its monitors and the list of windows. Sizes and
// positions are in physical pixels (logical ones times the scale factor).
#include <gtk/gtk.h>

#include "shell/plugins.h"
#include "shell/plugins/support.h"

namespace vantrel::shell {
namespace {

// GTK measures in logical pixels, so 800 by 600 at scale 2 is reported as 1600 by 1200.
Json size_json(int width, int height, int scale) { return Json{{"width", width * scale}, {"height", height * scale}}; }
Json position_json(int x, int y, int scale) { return Json{{"x", x * scale}, {"y", y * scale}}; }

// A null monitor becomes JSON null, so callers can pass on a failed lookup as it is. The monitor's
// own scale factor is used, which can differ from that of the calling window.
Json monitor_json(GdkMonitor* monitor) {
  if (!monitor) return Json(nullptr);
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  int scale = gdk_monitor_get_scale_factor(monitor);
  const char* model = gdk_monitor_get_model(monitor);
  return Json{{"name", model ? Json(model) : Json(nullptr)},
              {"size", size_json(area.width, area.height, scale)},
              {"position", position_json(area.x, area.y, scale)},
              {"scaleFactor", scale}};
}

// A window that is not realized has no GdkWindow yet and therefore reports false for any flag.
bool window_state_has(GtkWindow* window, GdkWindowState flag) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk && (gdk_window_get_state(gdk) & flag) != 0;
}

// Answers one query of the calling window; false for a command that is not one.
bool answer_window_query(PluginHost& host, PluginCall& call, GtkWindow* window) {
  const std::string& c = call.command;
  GtkWidget* widget = GTK_WIDGET(window);
  const int scale = gtk_widget_get_scale_factor(widget);
  GdkDisplay* display = gtk_widget_get_display(widget);
  // Wraps a value as a success reply. A branch below calls it once and then falls through to the
  // final return true.
  auto ok = [&](Json value) { call.respond(Reply::success(std::move(value))); };
  if (c == "title") {
    const char* current = gtk_window_get_title(window);
    ok(Json(current ? current : ""));
  } else if (c == "set_title") {
    // Throws when the title is missing or not a string, before the window is touched;
    // ShellApp::handle_call catches it and answers with the text.
    std::string title = CallArgs(call).text("title");
    gtk_window_set_title(window, title.c_str());
    ok(nullptr);
  } else if (c == "internal_toggle_maximize") {
    // This only asks the window manager for the change. The reply goes out without waiting for it,
    // so is_maximized may give the old state for a moment.
    if (gtk_window_is_maximized(window)) gtk_window_unmaximize(window);
    else gtk_window_maximize(window);
    ok(nullptr);
  } else if (c == "is_maximized") {
    ok(static_cast<bool>(gtk_window_is_maximized(window)));
  } else if (c == "is_minimized") {
    ok(window_state_has(window, GDK_WINDOW_STATE_ICONIFIED));
  } else if (c == "is_fullscreen") {
    ok(window_state_has(window, GDK_WINDOW_STATE_FULLSCREEN));
  } else if (c == "is_always_on_top") {
    ok(window_state_has(window, GDK_WINDOW_STATE_ABOVE));
  } else if (c == "is_focused") {
    ok(static_cast<bool>(gtk_window_is_active(window)));
  } else if (c == "is_visible") {
    ok(static_cast<bool>(gtk_widget_get_visible(widget)));
  } else if (c == "is_decorated") {
    ok(static_cast<bool>(gtk_window_get_decorated(window)));
  } else if (c == "is_resizable" || c == "is_maximizable") {
    // GTK has no separate maximisable setting, so both queries read the resizable flag.
    ok(static_cast<bool>(gtk_window_get_resizable(window)));
  } else if (c == "is_closable") {
    ok(static_cast<bool>(gtk_window_get_deletable(window)));
  } else if (c == "is_minimizable" || c == "is_enabled") {
    // is_enabled follows the widget's sensitivity, whereas is_minimizable comes out true whatever
    // that is.
    ok(static_cast<bool>(gtk_widget_get_sensitive(widget)) || c == "is_minimizable");
  } else if (c == "scale_factor") {
    ok(scale);
  } else if (c == "inner_size") {
    ok(size_json(gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget), scale));
  } else if (c == "outer_size") {
    GdkWindow* gdk = gtk_widget_get_window(widget);
    // The allocated size serves as the answer until a GdkWindow exists; after that the frame
    // extents replace it and take in the window manager's borders and title bar.
    GdkRectangle frame{0, 0, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget)};
    if (gdk) gdk_window_get_frame_extents(gdk, &frame);
    ok(size_json(frame.width, frame.height, scale));
  } else if (c == "inner_position" || c == "outer_position") {
    GdkWindow* gdk = gtk_widget_get_window(widget);
    int x = 0, y = 0;
    // The origin is the corner of the window's contents on the screen, while the frame extents
    // used for outer_position start at the corner of the decoration. Without a GdkWindow both stay
    // at 0, 0.
    if (gdk && c == "inner_position") gdk_window_get_origin(gdk, &x, &y);
    if (gdk && c == "outer_position") {
      GdkRectangle frame;
      gdk_window_get_frame_extents(gdk, &frame);
      x = frame.x;
      y = frame.y;
    }
    ok(position_json(x, y, scale));
  } else if (c == "theme") {
    // Has to be a gboolean, because g_object_get writes an int-sized value through the pointer and
    // a C++ bool would be too small.
    gboolean dark = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    ok(Json(dark ? "dark" : "light"));
  } else if (c == "current_monitor") {
    GdkWindow* gdk = gtk_widget_get_window(widget);
    // Before the window is realized there is no monitor to look up, and the answer is null.
    ok(monitor_json(gdk ? gdk_display_get_monitor_at_window(display, gdk) : nullptr));
  } else if (c == "primary_monitor") {
    ok(monitor_json(gdk_display_get_primary_monitor(display)));
  } else if (c == "available_monitors") {
    Json all = Json::array();
    for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i)
      all.push_back(monitor_json(gdk_display_get_monitor(display, i)));
    ok(std::move(all));
  } else if (c == "monitor_from_point") {
    CallArgs args(call);
    auto coordinate = [&](const char* key) {
      const nlohmann::json* v = args.raw(key);
      // A coordinate that is absent or not a number counts as 0 instead of failing the call, which
      // is why raw is used here and not one of the throwing readers.
      return v && v->is_number() ? v->get<double>() : 0.0;
    };
    double x = coordinate("x"), y = coordinate("y");
    // The page sends physical pixels and GDK expects logical ones, so the point is divided by the
    // window's scale: x 1500 at scale 2 looks up 750. The cast drops any fraction.
    ok(monitor_json(gdk_display_get_monitor_at_point(display, static_cast<int>(x / scale), static_cast<int>(y / scale))));
  } else if (c == "cursor_position") {
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    int x = 0, y = 0;
    // A seat may have no pointer device, in which case 0, 0 is reported.
    if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
    ok(position_json(x, y, scale));
  } else if (c == "get_all_windows") {
    ok(Json(host.window_labels()));
  } else if (c == "activity_name" || c == "scene_identifier") {
    // Names of a mobile app's activity and of a tablet's window scene: there are none here.
    call.respond(Reply::failure(c + " is not available on this platform"));
  } else {
    // Nothing has been answered at this point; false lets the caller send the "not found" reply.
    return false;
  }
  return true;
}

class WindowPlugin final : public Plugin {
 public:
  std::string_view id() const override { return "window"; }

  bool handle(PluginHost& host, PluginCall& call) override {
    // The label is that of the window whose page made the call. The queries call GTK directly, so
    // this has to run on the main thread.
    GtkWindow* window = host.gtk_window(call.window_label);
    // Returns true although it failed: the call has been answered, and false would make
    // ShellApp::handle_call send a second reply.
    if (!window) return call.respond(Reply::failure("window not found: " + call.window_label)), true;
    return answer_window_query(host, call, window);
  }
};

// The webview queries: each window holds one webview, filling its inside.
class WebviewPlugin final : public Plugin {
 public:
  std::string_view id() const override { return "webview"; }

  bool handle(PluginHost& host, PluginCall& call) override {
    const std::string& c = call.command;
    // The window labels double as webview labels. This is answered before the window lookup
    // because it does not depend on the calling window.
    if (c == "get_all_webviews") return call.respond(Reply::success(Json(host.window_labels()))), true;
    // Unknown commands leave here, ahead of the lookup, so that they are reported as unknown and
    // not as a missing webview. A new command must be added to this test as well as to the
    // branches below.
    if (c != "webview_size" && c != "webview_position" && c != "internal_toggle_devtools") return false;
    GtkWindow* window = host.gtk_window(call.window_label);
    if (!window) return call.respond(Reply::failure("webview not found: " + call.window_label)), true;
    GtkWidget* widget = GTK_WIDGET(window);
    const int scale = gtk_widget_get_scale_factor(widget);
    // Uses the same allocation and scale as inner_size, so both report equal numbers. The position
    // is relative to the window, hence 0, 0.
    if (c == "webview_size")
      call.respond(Reply::success(size_json(gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget), scale)));
    else if (c == "webview_position")
      call.respond(Reply::success(position_json(0, 0, scale)));
    else
      call.respond(Reply::success(nullptr));  // the developer tools are never enabled in this app
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> make_window_plugin() { return std::make_unique<WindowPlugin>(); }
std::unique_ptr<Plugin> make_webview_plugin() { return std::make_unique<WebviewPlugin>(); }

}  // namespace vantrel::shell
