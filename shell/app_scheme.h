#pragma once
// The app scheme: the embedded UI files served to the windows' pages, and the page's text reads.
#include <webkit2/webkit2.h>

#include <functional>

#include "config/app_config.h"
#include "shell/text_route.h"

namespace vantrel::shell {

/// Answers a request to kTextsPath, on the main thread.
using TextRoute = std::function<TextRouteReply(WebKitURISchemeRequest* request)>;

/// Registers the app scheme on `context` as secure and CORS-enabled, serving `cfg`'s embedded
/// files with their MIME type and, for pages, the content security policy as a response header.
/// Requests to kTextsPath go to `texts` instead. `cfg` must outlive the context.
void register_app_scheme(WebKitWebContext* context, const config::AppConfig& cfg, TextRoute texts);

}  // namespace vantrel::shell
