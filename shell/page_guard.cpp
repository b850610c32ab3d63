#include "shell/page_guard.h"

#include <memory>
#include <vector>

namespace vantrel::shell {

// Long enough for a save of one document to reach the disk, short enough that a hung page does
// not keep a closed window on the screen.
constexpr unsigned kCloseFlushMs = 2500;

void keep_edit_items_in_context_menu(WebKitWebView* view) {
  g_signal_connect(view, "context-menu",
                   G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) -> gboolean {
                     std::vector<WebKitContextMenuItem*> drop;
                     for (GList* l = webkit_context_menu_get_items(menu); l; l = l->next) {
                       auto* item = static_cast<WebKitContextMenuItem*>(l->data);
                       switch (webkit_context_menu_item_get_stock_action(item)) {
                         case WEBKIT_CONTEXT_MENU_ACTION_CUT:
                         case WEBKIT_CONTEXT_MENU_ACTION_COPY:
                         case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
                         case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL: break;
                         default: drop.push_back(item);
                       }
                     }
                     for (WebKitContextMenuItem* item : drop) webkit_context_menu_remove(menu, item);
                     // TRUE: no menu at all rather than an empty one.
                     return webkit_context_menu_get_n_items(menu) == 0;
                   }),
                   nullptr);
}

namespace {

struct Flush {
  std::function<void()> then;
  guint timer = 0;
  bool done = false;

  // Ends the flush once, from whichever of the reply and the timer comes first.
  static void finish(const std::shared_ptr<Flush>& f) {
    if (f->done) return;
    f->done = true;
    if (f->timer) g_source_remove(f->timer), f->timer = 0;
    auto then = std::move(f->then);
    then();
  }
};

}  // namespace

void flush_page(WebKitWebView* view, unsigned timeout_ms, std::function<void()> then) {
  auto flush = std::make_shared<Flush>();
  flush->then = std::move(then);
  auto* for_timer = new std::shared_ptr<Flush>(flush);
  flush->timer = g_timeout_add_full(
      G_PRIORITY_DEFAULT, timeout_ms,
      [](gpointer data) -> gboolean {
        auto f = *static_cast<std::shared_ptr<Flush>*>(data);
        f->timer = 0;  // this source ends as it returns
        Flush::finish(f);
        return G_SOURCE_REMOVE;
      },
      for_timer, [](gpointer data) { delete static_cast<std::shared_ptr<Flush>*>(data); });
  // A page without the function (still loading, or another page) has nothing to write.
  static const char kBody[] = "if (typeof window.__vantrelFlush === 'function') await window.__vantrelFlush(); return true;";
  webkit_web_view_call_async_javascript_function(
      view, kBody, -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<Flush>> f(static_cast<std::shared_ptr<Flush>*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value) g_object_unref(value);
        if (error) g_error_free(error);  // a failed flush still lets the window go, as the timer would
        Flush::finish(*f);
      },
      new std::shared_ptr<Flush>(flush));
}

void flush_before_close(GtkWidget* window, WebKitWebView* view) {
  // States of the window's close, kept on the window itself: 1 while the page flushes, 2 once
  // it has and the close may go through.
  g_signal_connect(window, "delete-event", G_CALLBACK(+[](GtkWidget* w, GdkEvent*, gpointer data) -> gboolean {
                     auto state = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(w), "vantrel-close"));
                     if (state == 2) return FALSE;
                     if (state == 1) return TRUE;
                     g_object_set_data(G_OBJECT(w), "vantrel-close", GINT_TO_POINTER(1));
                     g_object_ref(w);
                     flush_page(WEBKIT_WEB_VIEW(data), kCloseFlushMs, [w] {
                       g_object_set_data(G_OBJECT(w), "vantrel-close", GINT_TO_POINTER(2));
                       // Already destroyed (the app ended meanwhile): the ref keeps the object, nothing to close.
                       if (gtk_widget_get_realized(w) || gtk_widget_get_visible(w)) gtk_window_close(GTK_WINDOW(w));
                       g_object_unref(w);
                     });
                     return TRUE;
                   }),
                   view);
}

void prefer_dark_chrome(bool dark) {
  // Plugin calls may come from the command thread; GTK's settings are the main thread's.
  g_main_context_invoke(
      nullptr,
      [](gpointer data) -> gboolean {
        g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", GPOINTER_TO_INT(data) != 0, nullptr);
        return G_SOURCE_REMOVE;
      },
      GINT_TO_POINTER(dark ? 1 : 0));
}

bool has_gpu_render_node(const char* dri_dir) {
  GDir* dir = g_dir_open(dri_dir, 0, nullptr);
  if (!dir) return false;
  bool found = false;
  for (const char* name; !found && (name = g_dir_read_name(dir));) found = g_str_has_prefix(name, "renderD");
  g_dir_close(dir);
  return found;
}

}  // namespace vantrel::shell
