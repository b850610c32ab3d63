#pragma once
// The app scheme's route for the page's synchronous text reads: which caller is answered, and
// with what. No window or request objects here, so tests call it directly.
#include <string>
#include <string_view>

#include "config/fs_scope.h"

namespace vantrel::shell {

/// An HTTP answer of the app scheme.
struct TextRouteReply {
  int status = 200;
  std::string content_type;
  std::string body;
};

/// Answers one request to the text route. `request_uri` is the request's address, its query one
/// `path=` item per file (percent-encoded; other items are ignored). `sent_token` is the request's
/// token header (null when absent), `window_token` the token of the window whose view sent it
/// (null when no window is known), `page_uri` that view's page and `label` its window's label.
/// A caller without the window's token, or from a page outside the app scheme, gets 403 with
/// kRefusedCallText; a window without the file read grant gets 403 with the grant's refusal; a
/// query that cannot be decoded gets 400. Otherwise 200 and a JSON list in the paths' order: each
/// file's text as `fs_ops::read_text_file` reads it in `scope`, or {"error": text} in its place.
TextRouteReply answer_text_route(std::string_view request_uri, const char* sent_token, const std::string* window_token,
                                 std::string_view page_uri, std::string_view label, const config::FsScope& scope);

}  // namespace vantrel::shell
