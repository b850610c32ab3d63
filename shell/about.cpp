#include "shell/about.h"

namespace vantrel::shell {

// Without these the dialog takes the program's file name ("vantrel"), shows no version and
// draws a missing-image mark where the logo goes.
GtkWidget* new_about_dialog(const config::AppConfig& cfg) {
  GtkWidget* dialog = gtk_about_dialog_new();
  GtkAboutDialog* about = GTK_ABOUT_DIALOG(dialog);
  gtk_window_set_title(GTK_WINDOW(dialog), ("About " + cfg.product_name).c_str());
  gtk_about_dialog_set_program_name(about, cfg.product_name.c_str());
  gtk_about_dialog_set_version(about, cfg.version.c_str());
  gtk_about_dialog_set_comments(about, "Local-first markdown workspace");
  const auto& icon = cfg.default_window_icon;
  if (icon.rgba) {
    GdkPixbuf* drawn = gdk_pixbuf_new_from_data(icon.rgba, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                                static_cast<int>(icon.height), static_cast<int>(icon.width * 4),
                                                nullptr, nullptr);
    GdkPixbuf* logo = gdk_pixbuf_scale_simple(drawn, 96, 96, GDK_INTERP_BILINEAR);
    gtk_about_dialog_set_logo(about, logo);
    g_object_unref(logo);
    g_object_unref(drawn);
  }
  return dialog;
}

}  // namespace vantrel::shell
