#pragma once
// What a window does around its page: the page's own context menu, its unsaved edits when the
// window goes, and the GTK chrome following the page's theme.
#include <webkit2/webkit2.h>

#include <functional>

namespace vantrel::shell {

/// The page's right-click menu keeps only Cut, Copy, Paste and Select All, where WebKit offers
/// them (editable or selected text); with none of them no menu opens. Navigation items (Back,
/// Reload, ...) would leave the page and drop its state.
void keep_edit_items_in_context_menu(WebKitWebView* view);

/// Asks the page to write its pending edits (`window.__vantrelFlush`, a Promise) and calls `then`
/// once it has, or once `timeout_ms` have passed, whichever comes first; exactly once.
void flush_page(WebKitWebView* view, unsigned timeout_ms, std::function<void()> then);

/// A close of `window` (its close button, Close Window, Quit, the page's window.close()) first
/// lets the page write its pending edits, for at most a short while, then closes it.
void flush_before_close(GtkWidget* window, WebKitWebView* view);

/// The event a page emits with {"dark": true|false} when its theme changes; the host's own
/// chrome (the menu bars) follows it.
inline constexpr const char* kWindowThemeEvent = "vantrel://window-theme";

/// Asks GTK for its dark (or light) variant, for every window's menu bar.
void prefer_dark_chrome(bool dark);

/// Whether `dri_dir` (the system's /dev/dri by default) lists a GPU's render node (renderD*).
/// Without one the GL that composited pages get is the software one.
bool has_gpu_render_node(const char* dri_dir = "/dev/dri");

}  // namespace vantrel::shell
