// A bare WebKitGTK window that loads one file and reports its first paint after the load,
// the baseline of the start-up benchmark.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

// Disconnects itself, so only one paint is reported. The match needs the same function and data
// pointer that on_load() connected, which is why view is passed along.
static void on_after_paint(GdkFrameClock* clock, gpointer view) {
  std::printf("first-paint %ld\n", static_cast<long>(g_get_monotonic_time() / 1000));
  std::fflush(stdout);
  g_signal_handlers_disconnect_by_func(clock, reinterpret_cast<gpointer>(on_after_paint), view);
  gtk_main_quit();
}

static void on_load(WebKitWebView* view, WebKitLoadEvent event, gpointer window) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  // The frame clock exists only once the window is realized, which gtk_widget_show_all() in main()
  // has done before the main loop delivers load events.
  GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(window));
  g_signal_connect(clock, "after-paint", G_CALLBACK(on_after_paint), view);
  gtk_widget_queue_draw(GTK_WIDGET(view));
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  // Checked after gtk_init(), which removes the options GTK itself understands from argv, so
  // argv[1] is the file to load.
  if (argc < 2) return 2;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 832);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load), window);
  gchar* uri = g_filename_to_uri(argv[1], nullptr, nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri);
  g_free(uri);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
