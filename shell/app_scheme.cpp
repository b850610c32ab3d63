#include "shell/app_scheme.h"

#include <string>

#include "host/windows.h"

namespace vantrel::shell {
namespace {

void serve_scheme(WebKitURISchemeRequest* request, gpointer data) {
  auto* cfg = static_cast<const config::AppConfig*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto served = config::serve_embedded(*cfg->embedded_files, path ? path : "/");
  if (!served) {
    GError* err = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, err);
    g_error_free(err);
    return;
  }
  auto* body = new std::string(std::move(served->body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(body->size()));
  webkit_uri_scheme_response_set_content_type(response, served->content_type.c_str());
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", served->content_type.c_str());
  if (served->is_page) soup_message_headers_append(headers, "Content-Security-Policy", cfg->csp.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, const config::AppConfig& cfg) {
  const std::string scheme(kAppScheme);
  WebKitSecurityManager* sm = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(sm, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(sm, scheme.c_str());
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_scheme, const_cast<config::AppConfig*>(&cfg),
                                         nullptr);
}

}  // namespace vantrel::shell
