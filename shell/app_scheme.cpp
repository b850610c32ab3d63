/*
 * Answers the requests made under the app scheme. Registration gives WebKit a heap-held record
 * with the configuration and the text route, and serve_scheme gets it back with each request. The
 * request then goes to the route or is looked up among the embedded files; both kinds of answer
 * leave through finish, while a file that is not found ends the request with an error.
 */
#include "shell/app_scheme.h"

#include <string>

#include "host/windows.h"
#include "shell/channel.h"

namespace vantrel::shell {
namespace {

// cfg is borrowed, while the route belongs to this record. The route may be empty; kTextsPath is
// then looked up like a file.
struct SchemeData {
  const config::AppConfig* cfg;
  TextRoute texts;
};

// `extra` is a header name and value, or null.
void finish(WebKitURISchemeRequest* request, int status, const std::string& content_type, std::string text,
            const char* const* extra) {
  // The text moves to the heap because the stream may be read after this function has returned;
  // the bytes object deletes it with its last reference.
  auto* body = new std::string(std::move(text));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(body->size()));
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), soup_status_get_phrase(status));
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  if (extra) soup_message_headers_append(headers, extra[0], extra[1]);
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void serve_scheme(WebKitURISchemeRequest* request, gpointer data) {
  auto* scheme = static_cast<const SchemeData*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (path && std::string_view(path) == kTextsPath && scheme->texts) {
    TextRouteReply reply = scheme->texts(request);
    // A cached reply could hide a later change of the texts; no-store makes a repeated read reach
    // the route again.
    static const char* const no_store[] = {"Cache-Control", "no-store"};
    return finish(request, reply.status, reply.content_type, std::move(reply.body), no_store);
  }
  auto served = config::serve_embedded(*scheme->cfg->embedded_files, path ? path : "/");
  if (!served) {
    GError* err = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, err);
    g_error_free(err);
    return;
  }
  const char* const csp[] = {"Content-Security-Policy", scheme->cfg->csp.c_str()};
  finish(request, 200, served->content_type, std::move(served->body), served->is_page ? csp : nullptr);
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, const config::AppConfig& cfg, TextRoute texts) {
  // The copy supplies the NUL-ended text the calls below need, which a string_view does not
  // promise.
  const std::string scheme(kAppScheme);
  WebKitSecurityManager* sm = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(sm, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(sm, scheme.c_str());
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_scheme, new SchemeData{&cfg, std::move(texts)},
                                         [](gpointer p) { delete static_cast<SchemeData*>(p); });
}

}  // namespace vantrel::shell
