#pragma once
// The shell's plugins and built-in command groups, each created with its defaults.
#include <memory>

#include "shell/plugin.h"

namespace vantrel::shell {

std::unique_ptr<Plugin> make_dialog_plugin();
std::unique_ptr<Plugin> make_fs_plugin();
std::unique_ptr<Plugin> make_clipboard_plugin();
std::unique_ptr<Plugin> make_http_plugin();
std::unique_ptr<Plugin> make_opener_plugin();

// Built-in groups the pages may query: application facts, folders, the current window.
std::unique_ptr<Plugin> make_app_plugin();
std::unique_ptr<Plugin> make_path_plugin();
std::unique_ptr<Plugin> make_window_plugin();
std::unique_ptr<Plugin> make_webview_plugin();
std::unique_ptr<Plugin> make_event_plugin();

}  // namespace vantrel::shell
