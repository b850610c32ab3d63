#pragma once
// The application's windows: one GTK window with the menu bar over one web view per label, and
// the views a WebDriver session asks for.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config/app_config.h"
#include "host/host_app.h"

namespace vantrel::shell {

struct WindowRec {
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  std::string token;  // the command channel's token of this window's page
};

/// What the windows tell their owner, on the main thread.
struct WindowHooks {
  /// A message on the command channel; `window` is null once that window is gone.
  std::function<void(const std::string& label, const WindowRec* window, JSCValue* message,
                     WebKitScriptMessageReply* reply)>
      message;
  /// The window's page is gone: the window closed, or the page reloads or navigates away.
  std::function<void(const std::string& label)> page_ended;
};

/// The open windows by label. Main thread only.
class Windows {
 public:
  Windows(const config::AppConfig& cfg, bool automation, WindowHooks hooks);
  Windows(const Windows&) = delete;
  Windows& operator=(const Windows&) = delete;

  /// Before the first window: the application and the views' context.
  void attach(GtkApplication* app, WebKitWebContext* context);
  /// At the application's start-up: the menu bar model every window shows.
  void set_menu_bar(GMenuModel* menubar) { menubar_ = menubar; }
  /// Keeps the application running until the first window has opened.
  void hold_until_first_window();
  /// Lets WebDriver sessions on `context` create the windows: the first view a session asks
  /// for is the main window, later ones are further windows.
  void serve_automation(WebKitWebContext* context);

  /// Opens a window at its app page; an error when the label is taken.
  Status create(const WindowSpec& spec);
  const WindowRec* find(const std::string& label) const;
  /// The label of the window that shows `view`; null when no window does.
  const std::string* label_of(const WebKitWebView* view) const;
  /// In label order.
  std::vector<std::string> labels() const;
  std::vector<GtkWidget*> all() const;
  GtkWidget* focused_window() const;
  WebKitWebView* focused_view() const;

 private:
  WebKitWebView* make_view(const WindowSpec& spec, const std::string& token);
  WebKitWebView* automation_view();

  const config::AppConfig& cfg_;
  bool automation_;
  WindowHooks hooks_;
  GtkApplication* app_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  GMenuModel* menubar_ = nullptr;
  std::map<std::string, WindowRec> windows_;
  bool held_ = false;
};

}  // namespace vantrel::shell
