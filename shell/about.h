#pragma once
// The About box: the app's icon, its product name and its version.
#include <gtk/gtk.h>

#include "config/app_config.h"

namespace vantrel::shell {

/// A new About dialog for `cfg`; the caller runs and destroys it.
GtkWidget* new_about_dialog(const config::AppConfig& cfg);

}  // namespace vantrel::shell
