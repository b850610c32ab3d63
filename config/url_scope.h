#pragma once
// The URL scope of the HTTP client: request URLs are read with GUri, the parser the client
// sends with, and matched component by component against the scope's URL patterns.
#include <glib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/access.h"
#include "config/result.h"

namespace vantrel::config {

/// One URL pattern, split into components; each is a glob where `*` is any run of characters.
struct UrlPattern {
  std::string protocol, username, password, hostname, port, pathname, search, hash;
};

/// Reads the constructor-string form "scheme://host[:port][/path][?query][#fragment]". A
/// missing or empty query or fragment, and a missing, empty or "/" path, become `*`. Only
/// literal text and `*` are supported; named groups, regular expressions and `{}` are refused.
Result<UrlPattern> parse_url_pattern(std::string_view text);

struct GUriUnref {
  void operator()(GUri* u) const { g_uri_unref(u); }
};
using UriPtr = std::unique_ptr<GUri, GUriUnref>;

/// Parses a request URL with the flags the HTTP client uses for its messages.
Result<UriPtr> parse_request_url(std::string_view url);

/// Whether a parsed request URL matches the pattern (scheme and host ignore letter case; the
/// scheme's default port counts as no port).
bool url_pattern_matches(const UrlPattern& pattern, GUri* uri);

/// The check of a request: refused when a deny value matches, allowed when an allow value
/// matches, else refused. The lists are the rows of `scope_ids` followed by `plugin`'s global
/// row. Refusal text: "url not allowed on the configured scope: " + `url_text`.
Status check_request_url(GUri* uri, std::string_view url_text, const std::vector<std::uint64_t>& scope_ids,
                         std::string_view plugin = "http");

}  // namespace vantrel::config
