/*
 * Decides whether a request URL lies within the scope configured for a command. parse_request_url
 * turns the text into a GUri, and check_request_url collects the allow and deny values from the
 * scope tables. matches_any parses each value into a UrlPattern and compares it with the GUri.
 * Patterns are parsed anew on every check, and nothing is kept between calls.
 */
#include "config/url_scope.h"

#include "config/glob.h"

namespace vantrel::config {
namespace {

// The same flags the HTTP client library applies to the URIs it sends.
constexpr GUriFlags kHttpUriFlags =
    GUriFlags(G_URI_FLAGS_HAS_PASSWORD | G_URI_FLAGS_ENCODED_PATH | G_URI_FLAGS_ENCODED_QUERY |
              G_URI_FLAGS_ENCODED_FRAGMENT | G_URI_FLAGS_SCHEME_NORMALIZE);

// Folds ASCII letters only, whatever the locale; other bytes pass unchanged.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(g_ascii_tolower(c));
  return out;
}

// The -1 for other schemes also lets url_pattern_matches tell http and https from the rest.
int default_port(std::string_view scheme) {
  if (scheme == "http") return 80;
  if (scheme == "https") return 443;
  return -1;
}

bool supported_component(std::string_view s) {
  for (char c : s)
    if (c == ':' || c == '(' || c == ')' || c == '{' || c == '}' || c == '+' || c == '\\') return false;
  return true;
}

bool component_matches(const std::string& pattern, std::string_view value) {
  // Only `*` is special in URL patterns here; escape every other glob character.
  std::string glob;
  // Escaping one character at a time keeps "*" active while a "?" or "[" stays literal. In the
  // search part "a?b", the "?" matches only a question mark.
  for (char c : pattern) {
    if (c == '*') glob.push_back('*');
    else glob += glob_escape(std::string_view(&c, 1));
  }
  return glob_match(glob, value);
}

// Stops at the first match. An empty list gives false, so without allow values every URL is
// refused.
bool matches_any(const std::vector<nlohmann::json>& values, GUri* uri) {
  for (const nlohmann::json& v : values) {
    if (!v.is_object() || !v.contains("url") || !v["url"].is_string()) continue;
    auto pattern = parse_url_pattern(v["url"].get<std::string>());
    if (pattern.ok() && url_pattern_matches(pattern.value(), uri)) return true;
  }
  return false;
}

}  // namespace

Result<UrlPattern> parse_url_pattern(std::string_view text) {
  auto bad = [&] { return make_error("unsupported URL pattern: " + std::string(text)); };
  std::size_t sep = text.find("://");
  if (sep == std::string_view::npos || sep == 0) return bad();
  UrlPattern p;
  p.protocol = lower(text.substr(0, sep));
  std::string_view rest = text.substr(sep + 3);

  // Without any of these characters end is npos, so the authority is the whole rest and nothing
  // remains for the path.
  std::size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  // User info in a pattern is refused because both credential fields are always set to "*" below.
  if (authority.find('@') != std::string_view::npos || authority.empty()) return bad();
  p.username = "*";
  p.password = "*";
  std::size_t colon = authority.rfind(':');
  p.hostname = lower(authority.substr(0, colon));
  if (colon != std::string_view::npos) p.port = std::string(authority.substr(colon + 1));

  // The fragment is cut off before the query is looked for, since a "?" after "#" belongs to the
  // fragment: "/a#b?c" has hash "b?c" and no query.
  std::size_t hash = rest.find('#');
  if (hash != std::string_view::npos) p.hash = std::string(rest.substr(hash + 1)), rest = rest.substr(0, hash);
  std::size_t query = rest.find('?');
  if (query != std::string_view::npos) p.search = std::string(rest.substr(query + 1)), rest = rest.substr(0, query);
  p.pathname = std::string(rest);

  if (p.search.empty()) p.search = "*";
  if (p.hash.empty()) p.hash = "*";
  if (p.pathname.empty() || p.pathname == "/") p.pathname = "*";
  for (const std::string* c : {&p.protocol, &p.hostname, &p.port, &p.pathname, &p.search, &p.hash})
    if (!supported_component(*c)) return bad();
  return p;
}

Result<UriPtr> parse_request_url(std::string_view url) {
  // The copy supplies the terminating zero that GLib needs and a string_view may lack.
  std::string text(url);
  GError* err = nullptr;
  GUri* uri = g_uri_parse(text.c_str(), kHttpUriFlags, &err);
  if (!uri) {
    std::string message = err ? err->message : "invalid URL";
    if (err) g_error_free(err);
    return make_error(message);
  }
  // The UriPtr takes over the reference and releases it with g_uri_unref.
  return UriPtr(uri);
}

bool url_pattern_matches(const UrlPattern& pattern, GUri* uri) {
  const char* scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  // A URI without a host, such as a mailto address, matches no pattern.
  if (!scheme || !host) return false;
  std::string protocol = lower(scheme);
  int port = g_uri_get_port(uri);
  std::string port_text = port < 0 || port == default_port(protocol) ? "" : std::to_string(port);
  // The flags of parse_request_url leave the path percent-encoded, so patterns are compared with
  // the encoded form.
  std::string path = g_uri_get_path(uri);
  if (path.empty() && default_port(protocol) > 0) path = "/";
  // GLib returns null for absent parts. They are compared as empty text, because a string_view
  // must not be built from null.
  const char* user = g_uri_get_user(uri);
  const char* password = g_uri_get_password(uri);
  const char* query = g_uri_get_query(uri);
  const char* fragment = g_uri_get_fragment(uri);
  return component_matches(pattern.protocol, protocol) && component_matches(pattern.username, user ? user : "") &&
         component_matches(pattern.password, password ? password : "") &&
         component_matches(pattern.hostname, lower(host)) && component_matches(pattern.port, port_text) &&
         component_matches(pattern.pathname, path) && component_matches(pattern.search, query ? query : "") &&
         component_matches(pattern.hash, fragment ? fragment : "");
}

Status check_request_url(GUri* uri, std::string_view url_text, const std::vector<std::uint64_t>& scope_ids,
                         std::string_view plugin) {
  std::vector<nlohmann::json> allow, deny;
  for (std::uint64_t id : scope_ids) {
    auto row = command_scope_table().find(id);
    // An id without a row adds no values, so it can neither allow nor refuse anything.
    if (row == command_scope_table().end()) continue;
    allow.insert(allow.end(), row->second.allow.begin(), row->second.allow.end());
    deny.insert(deny.end(), row->second.deny.begin(), row->second.deny.end());
  }
  if (auto global = global_scope_table().find(std::string(plugin)); global != global_scope_table().end()) {
    allow.insert(allow.end(), global->second.allow.begin(), global->second.allow.end());
    deny.insert(deny.end(), global->second.deny.begin(), global->second.deny.end());
  }
  // The order matters: the null test keeps GLib from being handed a null URI, and deny is tried
  // before allow so that a URL on both lists is refused.
  if (!uri || matches_any(deny, uri) || !matches_any(allow, uri))
    return make_error("url not allowed on the configured scope: " + std::string(url_text));
  return ok_status();
}

}  // namespace vantrel::config
