// The About box names the app as it is written and shows its version and icon. GTK needs a
// display: the test uses the one it is given, else starts a private Xvfb for itself.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "config/embedded.h"
#include "shell/about.h"

using namespace vantrel;

namespace {

pid_t g_xvfb = 0;

bool gtk_with_a_display() {
  if (!g_getenv("DISPLAY")) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    g_xvfb = ::fork();
    if (g_xvfb == 0) {
      ::close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24", nullptr);
      ::_exit(127);
    }
    ::close(fds[1]);
    char buf[16] = {};
    ssize_t n = ::read(fds[0], buf, sizeof buf - 1);
    ::close(fds[0]);
    if (n <= 0) return false;
    std::string display = ":" + std::string(buf, static_cast<std::size_t>(n));
    while (!display.empty() && (display.back() == '\n')) display.pop_back();
    g_setenv("DISPLAY", display.c_str(), TRUE);
  }
  return gtk_init_check(nullptr, nullptr);
}

}  // namespace

TEST(AboutBox, ShowsTheIconTheProductNameAndTheVersion) {
  if (!gtk_with_a_display()) GTEST_SKIP() << "no display and no Xvfb";
  config::EmbeddedFiles none;
  config::AppConfig cfg = config::app_context(none);
  GtkWidget* dialog = shell::new_about_dialog(cfg);
  GtkAboutDialog* about = GTK_ABOUT_DIALOG(dialog);
  EXPECT_STREQ(gtk_about_dialog_get_program_name(about), "Vantrel");
  EXPECT_STREQ(gtk_about_dialog_get_version(about), cfg.version.c_str());
  EXPECT_FALSE(cfg.version.empty());
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "About Vantrel");
  GdkPixbuf* logo = gtk_about_dialog_get_logo(about);
  ASSERT_NE(logo, nullptr);
  EXPECT_GE(gdk_pixbuf_get_width(logo), 64);
  gtk_widget_destroy(dialog);
  if (g_xvfb > 0) ::kill(g_xvfb, SIGTERM);
}
