/*
 * Answers a page's request for the texts of several files with one JSON list. The checks go from
 * the caller to the data: token and page, then the grant for the window's label, then the query,
 * and only after that is a file read. The first check to fail decides the status, whereas a file
 * that cannot be read leaves the status at 200 and puts an error in its own place.
 */
#include "shell/text_route.h"

#include <glib.h>

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/access.h"
#include "shell/channel.h"
#include "shell/plugins/fs_ops.h"

namespace vantrel::shell {
namespace {

constexpr const char* kPlainText = "text/plain; charset=utf-8";

struct GFreeDeleter {
  void operator()(char* p) const { g_free(p); }
};

TextRouteReply plain(int status, std::string body) { return TextRouteReply{status, kPlainText, std::move(body)}; }

// The decoded `path=` items of the query, in order. '+' stays as it is: the page escapes its
// paths with encodeURIComponent, which writes a space as %20.
Result<std::vector<std::string>> query_paths(std::string_view request_uri) {
  std::string uri(request_uri);
  char* raw_query = nullptr;
  GError* err = nullptr;
  // The flag leaves the query escaped, so a %26 inside a file name is not taken for a separator
  // when the items are split below.
  if (!g_uri_split(uri.c_str(), G_URI_FLAGS_ENCODED_QUERY, nullptr, nullptr, nullptr, nullptr, nullptr, &raw_query,
                   nullptr, &err)) {
    std::string text = std::string("malformed query: ") + (err ? err->message : "not an address");
    g_clear_error(&err);
    return make_error(std::move(text));
  }
  std::unique_ptr<char, GFreeDeleter> owned(raw_query);
  std::vector<std::string> out;
  // An address without a ? leaves raw_query null, which gives an empty list and no error.
  std::string_view query = raw_query ? raw_query : "";
  static constexpr std::string_view kKey = "path=";
  while (!query.empty()) {
    std::size_t amp = query.find('&');
    std::string_view item = query.substr(0, amp);
    // After the last item amp is npos and the query becomes empty, which ends the loop.
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (item.substr(0, kKey.size()) != kKey) continue;
    std::string_view value = item.substr(kKey.size());
    // Refuses bad escapes and an escaped NUL, which no path holds.
    std::unique_ptr<char, GFreeDeleter> path(g_uri_unescape_segment(value.data(), value.data() + value.size(), nullptr));
    if (!path) return make_error("malformed query: a path is not percent-encoded text: " + std::string(value));
    out.emplace_back(path.get());
  }
  return out;
}

}  // namespace

TextRouteReply answer_text_route(std::string_view request_uri, const char* sent_token, const std::string* window_token,
                                 std::string_view page_uri, std::string_view label, const config::FsScope& scope) {
  // The null tests must come before the comparison, which reads both strings. An empty window
  // token is refused first because it would equal an empty header.
  if (!window_token || window_token->empty() || !sent_token || *window_token != sent_token || !is_app_page(page_uri))
    return plain(403, kRefusedCallText);
  config::AccessDecision decision = config::check_access("plugin:fs|read_text_file", label, true);
  if (!decision.allowed) return plain(403, decision.error);
  auto paths = query_paths(request_uri);
  if (!paths) return plain(400, paths.error());
  nlohmann::json out = nlohmann::json::array();
  for (const std::string& path : paths.value()) {
    auto text = fs_ops::read_text_file(scope, path);
    if (text) out.push_back(std::move(text).value());
    else out.push_back(nlohmann::json{{"error", text.error()}});
  }
  // By default dump throws on bytes that are not UTF-8; the replace handler writes U+FFFD for
  // them.
  return TextRouteReply{200, "application/json; charset=utf-8",
                        out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

}  // namespace vantrel::shell
