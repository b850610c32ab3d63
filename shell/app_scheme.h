#pragma once
// The app scheme: the embedded UI files served to the windows' pages.
#include <webkit2/webkit2.h>

#include "config/app_config.h"

namespace vantrel::shell {

/// Registers the app scheme on `context` as secure and CORS-enabled, serving `cfg`'s embedded
/// files with their MIME type and, for pages, the content security policy as a response header.
/// `cfg` must outlive the context.
void register_app_scheme(WebKitWebContext* context, const config::AppConfig& cfg);

}  // namespace vantrel::shell
