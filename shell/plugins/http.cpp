// The HTTP client plugin over libsoup 3. A request is created (`fetch`), sent (`fetch_send`),
// and its body read (`fetch_read_body`) or dropped; every URL it will connect to, the first and
// each redirect target, is checked against the URL scope before anything is sent. All of it
// runs on the main loop with libsoup's asynchronous calls, so no window waits on the network.
#include <fcntl.h>
#include <libsoup/soup.h>
#include <unistd.h>

#include <map>
#include <memory>

#include "config/url_scope.h"
#include "shell/plugins.h"
#include "shell/plugins/support.h"

namespace vantrel::shell {
namespace {

// Compared after counting: the 20th redirect is still followed, the 21st is refused.
constexpr int kMaxRedirects = 20;

// One request from `fetch` until its body is read or it is cancelled. The plugin's map and the
// asynchronous call under way share it, so erasing the map entry does not free it beneath a
// callback. Method, headers and payload are kept apart from `msg` because each redirect builds a
// new message from them.
struct Request {
  SoupMessage* msg = nullptr;
  GCancellable* cancel = g_cancellable_new();
  GInputStream* body = nullptr;  // the response body, once the head has arrived
  std::string method;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> payload;
  std::vector<std::uint64_t> scope_ids;  // those of the `fetch` call, for redirect targets
  int redirects = 0;
  std::uint64_t rid = 0;
  bool sent = false;     // fetch_send was called
  bool reading = false;  // fetch_read_body was called

  Request() = default;
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;
  ~Request() {
    if (body) g_object_unref(body);
    if (msg) g_object_unref(msg);
    g_object_unref(cancel);
  }
};
using RequestPtr = std::shared_ptr<Request>;

// Checks methods and header names: "X-Id" passes, while "X Id", "X:Id" and an empty string fail.
// Control characters and bytes outside ASCII are refused as well.
bool is_token(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (c <= 32 || c >= 127 || std::string_view("\"(),/:;<=>?@[\\]{}").find(static_cast<char>(c)) != std::string_view::npos)
      return false;
  return true;
}

// A line break would end the header and let the rest of the value pass as another one; a zero byte
// would cut it short when it is handed over as a C string. An empty value is allowed.
bool is_header_value(std::string_view s) {
  for (char c : s)
    if (c == '\r' || c == '\n' || c == '\0') return false;
  return true;
}

std::string uri_text(GUri* uri) {
  char* s = g_uri_to_string(uri);
  std::string out = s ? s : "";
  g_free(s);
  return out;
}

// Takes over `err` and frees it, so the caller must not use it afterwards; null gives the
// fallback.
std::string error_text(GError* err, const char* fallback) {
  std::string out = err && err->message ? err->message : fallback;
  if (err) g_error_free(err);
  return out;
}

// Builds the message for `uri` after checking it; the check runs again on the URI the message
// itself holds, which is exactly what libsoup will connect to.
Result<SoupMessage*> make_message(const Request& req, GUri* uri, std::string_view shown) {
  // The scope ids come from the request, so a redirect target is held to the same scopes as the
  // first URL. The caller owns the message returned.
  Status allowed = config::check_request_url(uri, shown, req.scope_ids);
  if (!allowed.ok()) return std::move(allowed).take_error();
  SoupMessage* msg = soup_message_new_from_uri(req.method.c_str(), uri);
  if (!msg) return make_error("invalid request: " + std::string(shown));
  allowed = config::check_request_url(soup_message_get_uri(msg), shown, req.scope_ids);
  if (!allowed.ok()) {
    g_object_unref(msg);
    return std::move(allowed).take_error();
  }
  soup_message_add_flags(msg, SOUP_MESSAGE_NO_REDIRECT);  // followed here, each target checked
  SoupMessageHeaders* headers = soup_message_get_request_headers(msg);
  for (const auto& [name, value] : req.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  if (req.payload) {
    // The bytes are a copy and the message takes its own reference, so the payload stays in the
    // request for a redirect that must send it again.
    GBytes* bytes = g_bytes_new(req.payload->data(), req.payload->size());
    // A null type leaves a Content-Type set by the headers above as it is.
    soup_message_set_request_body_from_bytes(msg, nullptr, bytes);
    g_bytes_unref(bytes);
  }
  return msg;
}

// Keeps requests by id between the page's calls. `fetch` checks and stores one, `send` starts it
// and follows redirects in `on_sent`, and `read_body` collects the body and ends in `on_body`. An
// entry leaves the map when its body read finishes, well or badly, or when it is cancelled.
class HttpPlugin final : public Plugin {
 public:
  std::string_view id() const override { return "http"; }

  ~HttpPlugin() override {
    requests_.clear();
    if (session_) g_object_unref(session_);
  }

  bool handle(PluginHost& host, PluginCall& call) override {
    CallArgs args(call);
    const std::string& c = call.command;
    if (c == "fetch") {
      answer(call.respond, fetch(host, args, call.scope_ids));
    } else if (c == "fetch_send") {
      auto req = find(args.number("rid"));
      // Returns true after a failure as well: the command was known and has been answered. False
      // is only for commands this plugin does not have.
      if (!req) return call.respond(Reply::failure(req.error())), true;
      send(std::move(req).value(), call.respond);
    } else if (c == "fetch_read_body") {
      std::uint64_t rid = args.number("rid");
      auto req = find(rid);
      if (!req) return call.respond(Reply::failure(req.error())), true;
      read_body(rid, std::move(req).value(), call.respond);
    } else if (c == "fetch_cancel" || c == "fetch_cancel_body") {
      std::uint64_t rid = args.number("rid");
      auto req = find(rid);
      if (!req) return call.respond(Reply::failure(req.error())), true;
      // A send or body read under way holds its own reference to the request; it finishes with an
      // error through its own callback and answers its own call. This call is answered separately,
      // at once.
      g_cancellable_cancel(req.value()->cancel);
      requests_.erase(rid);
      call.respond(Reply::success(nullptr));
    } else {
      return false;
    }
    return true;
  }

 private:
  // Made on first use, since the cookie path needs the host's identifier. `send` uses `session_`
  // directly, which works because `fetch` calls this before it stores a request.
  SoupSession* session(PluginHost& host) {
    if (session_) return session_;
    session_ = soup_session_new();
    // Cookies persist across runs beside the other per-user data. The jar keeps the mode of an
    // existing file when it rewrites it, so creating it first keeps session cookies from other
    // users even where the folder itself is open to them.
    std::string dir = std::string(g_get_user_data_dir()) + "/" + host.app_config().identifier;
    g_mkdir_with_parents(dir.c_str(), 0700);
    std::string file = dir + "/.cookies";
    // With O_EXCL an existing file is left alone, so a failed open needs no handling here.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    SoupCookieJar* jar = soup_cookie_jar_text_new(file.c_str(), FALSE);
    soup_session_add_feature(session_, SOUP_SESSION_FEATURE(jar));
    // The session holds its own reference to the jar by now.
    g_object_unref(jar);
    return session_;
  }

  // Nothing goes out yet: the request is checked, built and stored, and the page gets its id. An
  // error on the way leaves no entry in the map.
  Result<std::uint64_t> fetch(PluginHost& host, const CallArgs& args, const std::vector<std::uint64_t>& scope_ids) {
    auto req = std::make_shared<Request>();
    req->method = args.opt_text("method").value_or("GET");
    std::string url = args.text("url");
    req->payload = args.opt_text("body");
    req->scope_ids = scope_ids;
    // A null `headers` counts as none given. Pairs are used, not an object, so a name can occur
    // more than once and the order is kept.
    if (const nlohmann::json* headers = args.raw("headers"); headers && !headers->is_null()) {
      if (!headers->is_array()) return make_error("invalid headers: expected a list of [name, value] pairs");
      for (const nlohmann::json& pair : *headers) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
          return make_error("invalid headers: expected a list of [name, value] pairs");
        std::string name = pair[0].get<std::string>(), value = pair[1].get<std::string>();
        if (!is_token(name)) return make_error("invalid header name: " + name);
        if (!is_header_value(value)) return make_error("invalid value of header " + name);
        req->headers.emplace_back(std::move(name), std::move(value));
      }
    }
    if (!is_token(req->method)) return make_error("invalid method: " + req->method);
    auto uri = config::parse_request_url(url);
    if (!uri) return make_error("url not allowed on the configured scope: " + url);
    auto msg = make_message(*req, uri.value().get(), url);
    if (!msg) return std::move(msg).take_error();
    req->msg = msg.value();
    session(host);
    req->rid = next_rid_++;
    // Copied before `req` is moved into the map.
    std::uint64_t rid = req->rid;
    requests_[rid] = std::move(req);
    return rid;
  }

  Result<RequestPtr> find(std::uint64_t rid) {
    auto it = requests_.find(rid);
    if (it == requests_.end()) return make_error("no request with id " + std::to_string(rid));
    return it->second;
  }

  // What one asynchronous call needs when it returns. It travels as a raw pointer through the C
  // callback, which takes it back into a unique_ptr. `rid` and `sink` are set only for body reads.
  struct Pending {
    HttpPlugin* self;
    RequestPtr req;
    Responder respond;
    std::uint64_t rid = 0;
    GMemoryOutputStream* sink = nullptr;
  };

  void send(RequestPtr req, Responder respond) {
    // The flag is never reset, so a request whose send failed cannot be sent again; the page has
    // to call `fetch` anew.
    if (req->sent) return respond(Reply::failure("the request was already sent"));
    req->sent = true;
    auto* p = new Pending{this, req, std::move(respond)};
    soup_session_send_async(session_, req->msg, G_PRIORITY_DEFAULT, req->cancel, &HttpPlugin::on_sent, p);
  }

  // Runs once per hop. It answers the page on a final response or an error; on a redirect it
  // starts the next hop and leaves the answer to that one.
  static void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Pending> p(static_cast<Pending*>(data));
    Request& req = *p->req;
    GError* err = nullptr;
    GInputStream* stream = soup_session_send_finish(SOUP_SESSION(source), result, &err);
    if (!stream) return p->respond(Reply::failure(error_text(err, "the request failed")));
    guint status = soup_message_get_status(req.msg);
    const char* location = soup_message_headers_get_one(soup_message_get_response_headers(req.msg), "Location");
    bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    // A redirect status without a Location, or another 3xx such as 304, goes to the page as an
    // ordinary response.
    if (!redirect || !location) {
      // The request takes over the stream and releases it in its destructor.
      req.body = stream;
      return p->respond(Reply::success(head(req)));
    }
    g_object_unref(stream);
    if (++req.redirects > kMaxRedirects) return p->respond(Reply::failure("too many redirects"));
    GError* perr = nullptr;
    // Location may be relative: "/b" received for "/a/x" becomes "/b" on the same host. The string
    // belongs to the old message, so it has to be used before that message is released.
    GUri* next = g_uri_parse_relative(soup_message_get_uri(req.msg), location, GUriFlags(SOUP_HTTP_URI_FLAGS), &perr);
    if (!next) return p->respond(Reply::failure(error_text(perr, "invalid redirect location")));
    config::UriPtr owned(next);
    std::string target = uri_text(next);
    // After 303 everything but HEAD becomes GET; after 301 or 302 only POST does. So a PUT
    // answered with 302 stays a PUT and sends its payload again, as does a POST answered with 307
    // or 308.
    bool to_get = status == 303 ? req.method != "HEAD" : (status == 301 || status == 302) && req.method == "POST";
    if (to_get) {
      req.method = "GET";
      req.payload.reset();
      // These headers describe the payload that was just dropped.
      std::erase_if(req.headers, [](const auto& h) {
        return g_ascii_strcasecmp(h.first.c_str(), "Content-Type") == 0 ||
               g_ascii_strcasecmp(h.first.c_str(), "Content-Length") == 0;
      });
    }
    GUri* prev = soup_message_get_uri(req.msg);
    bool same_origin = g_strcmp0(g_uri_get_scheme(prev), g_uri_get_scheme(next)) == 0 &&
                       g_ascii_strcasecmp(g_uri_get_host(prev), g_uri_get_host(next)) == 0 &&
                       g_uri_get_port(prev) == g_uri_get_port(next);
    // Credentials meant for one origin must not reach another. They are removed from the request
    // itself, so a later redirect back to the first origin goes without them too.
    if (!same_origin)
      std::erase_if(req.headers, [](const auto& h) { return g_ascii_strcasecmp(h.first.c_str(), "Authorization") == 0; });
    // Built before the old message is released, so a refused target leaves `req.msg` valid.
    auto msg = make_message(req, next, target);
    if (!msg) return p->respond(Reply::failure(msg.error()));
    g_object_unref(req.msg);
    req.msg = msg.value();
    // The same Pending serves the next hop, so the page's call gets one answer however many
    // redirects there are. The shared `cancel` likewise covers each hop.
    Pending* again = p.release();
    soup_session_send_async(SOUP_SESSION(source), req.msg, G_PRIORITY_DEFAULT, req.cancel, &HttpPlugin::on_sent, again);
  }

  // The status, headers and URL are those of the last message, so after redirects the page sees
  // where it ended up. Headers are a list of pairs because names such as Set-Cookie may repeat.
  static Json head(const Request& req) {
    Json headers = Json::array();
    SoupMessageHeadersIter it;
    const char *name, *value;
    soup_message_headers_iter_init(&it, soup_message_get_response_headers(req.msg));
    while (soup_message_headers_iter_next(&it, &name, &value)) headers.push_back(Json::array({name, value}));
    const char* reason = soup_message_get_reason_phrase(req.msg);
    return Json{{"status", soup_message_get_status(req.msg)},
                {"statusText", reason ? reason : ""},
                {"url", uri_text(soup_message_get_uri(req.msg))},
                {"headers", std::move(headers)},
                {"rid", req.rid}};
  }

  void read_body(std::uint64_t rid, RequestPtr req, Responder respond) {
    // `body` is set only once a final response has arrived, so this also covers a send still under
    // way or failed.
    if (!req->body) return respond(Reply::failure("the request has not been sent"));
    if (req->reading) return respond(Reply::failure("the body is already being read"));
    req->reading = true;
    auto* p = new Pending{this, req, std::move(respond), rid};
    p->sink = G_MEMORY_OUTPUT_STREAM(g_memory_output_stream_new_resizable());
    // Collects the whole body in memory before answering. Closing the target matters: the bytes
    // can be taken from the memory stream in `on_body` only after it is closed.
    g_output_stream_splice_async(G_OUTPUT_STREAM(p->sink), req->body,
                                 GOutputStreamSpliceFlags(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE |
                                                          G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
                                 G_PRIORITY_DEFAULT, req->cancel, &HttpPlugin::on_body, p);
  }

  static void on_body(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Pending> p(static_cast<Pending*>(data));
    GError* err = nullptr;
    gssize n = g_output_stream_splice_finish(G_OUTPUT_STREAM(p->sink), result, &err);
    // Erased on success and failure alike, so an id allows one body read. `p->req` keeps the
    // request alive until this callback returns; if a cancel has already removed the entry, this
    // does nothing.
    p->self->requests_.erase(p->rid);
    if (n < 0) {
      g_object_unref(p->sink);
      return p->respond(Reply::failure(error_text(err, "reading the response failed")));
    }
    GBytes* bytes = g_memory_output_stream_steal_as_bytes(p->sink);
    g_object_unref(p->sink);
    gsize size = 0;
    const char* data_ptr = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    // An empty body may give a null pointer, which std::string must not be given. Passing the size
    // keeps zero bytes inside the text.
    std::string text(data_ptr ? data_ptr : "", size);
    g_bytes_unref(bytes);
    p->respond(Reply::success(Json(std::move(text))));
  }

  SoupSession* session_ = nullptr;
  std::map<std::uint64_t, RequestPtr> requests_;
  // Only counts up, so the id of a finished request does not come to mean a newer one.
  std::uint64_t next_rid_ = 1;
};

}  // namespace

std::unique_ptr<Plugin> make_http_plugin() { return std::make_unique<HttpPlugin>(); }

}  // namespace vantrel::shell
