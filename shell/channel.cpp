#include "shell/channel.h"

#include <mutex>
#include <random>

#include "host/windows.h"
#include "shell/message.h"

namespace vantrel::shell {
namespace {

bool is_valid_text(const Json& v) {
  const auto& s = v.get_ref<const std::string&>();
  return g_utf8_validate_len(s.data(), s.size(), nullptr);
}

JSCValue* to_js(JSCContext* ctx, const Json& value) {
  if (value.is_string()) {
    const auto& s = value.get_ref<const std::string&>();
    GBytes* bytes = g_bytes_new_static(s.data(), s.size());
    JSCValue* out = jsc_value_new_string_from_bytes(ctx, bytes);
    g_bytes_unref(bytes);
    return out;
  }
  if (value.is_array()) {
    JSCValue* array = jsc_value_new_array(ctx, G_TYPE_NONE);
    for (std::size_t i = 0; i < value.size(); ++i) {
      JSCValue* item = to_js(ctx, value[i]);
      jsc_value_object_set_property_at_index(array, static_cast<guint>(i), item);
      g_object_unref(item);
    }
    return array;
  }
  std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  return jsc_value_new_from_json(ctx, text.c_str());
}

// The reply and the script context of one call. The last holder of a responder may be a reader
// or job thread; WebKit's objects are let go on the main thread only (freeing them elsewhere
// corrupts the script engine's state).
struct PendingReply {
  PendingReply(WebKitScriptMessageReply* r, JSCContext* c) : reply(r), ctx(c) {
    webkit_script_message_reply_ref(reply);
    g_object_ref(ctx);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    post_to_main([reply = reply, ctx = ctx] {
      webkit_script_message_reply_unref(reply);
      g_object_unref(ctx);
    });
  }
  WebKitScriptMessageReply* reply;
  JSCContext* ctx;
};

struct GFreeDeleter {
  void operator()(char* p) const { g_free(p); }
};

}  // namespace

std::string channel_token() {
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  std::string t;
  for (int i = 0; i < 32; ++i) t.push_back(hex[rd() & 15]);
  return t;
}

// The token the script carries is what the host checks on every call, so frames and pages of
// other origins cannot call in even though they can reach the message handler.
std::string channel_script(const std::string& token, const std::string& label) {
  return R"JS((() => {
  const token = )JS" + nlohmann::json(token).dump() + R"JS(;
  const label = )JS" + nlohmann::json(label).dump() + R"JS(;
  const handler = window.webkit.messageHandlers.vantrel;
  const listeners = new Map();
  const ipc = {
    label,
    invoke(name, args) {
      let message;
      try {
        message = JSON.stringify({ token, name: String(name), args: args === undefined ? {} : args });
      } catch (err) {
        return Promise.reject(String(err && err.message ? err.message : err));
      }
      // Texts come back as they are, in a one-item array; everything else as JSON text.
      return handler.postMessage(message).then((answer) => {
        if (Array.isArray(answer)) return answer[0];
        const reply = JSON.parse(answer);
        if (reply.ok) return reply.value;
        throw reply.error;
      });
    },
    // Blocks the page until the host has read the files: for a caller that cannot wait for a
    // promise. The texts come from the app scheme, the token in a header the host checks.
    readTextsNow(paths) {
      if (!Array.isArray(paths)) throw new TypeError("readTextsNow takes a list of paths");
      if (paths.length === 0) return [];
      const query = paths.map((path) => "path=" + encodeURIComponent(String(path))).join("&");
      const xhr = new XMLHttpRequest();
      xhr.open("GET", new URL()JS" + nlohmann::json(kTextsPath).dump() + R"JS( + "?" + query, location.href).href, false);
      xhr.setRequestHeader()JS" + nlohmann::json(kTokenHeader).dump() + R"JS(, token);
      try {
        xhr.send();
      } catch (err) {
        throw new Error("could not read the files: " + String(err && err.message ? err.message : err));
      }
      if (xhr.status === 200) return JSON.parse(xhr.responseText);
      throw new Error(xhr.responseText || "could not read the files (status " + xhr.status + ")");
    },
    listen(channel, fn) {
      let set = listeners.get(channel);
      if (!set) listeners.set(channel, (set = new Set()));
      set.add(fn);
      return () => set.delete(fn);
    },
    __emit(channel, payload) {
      const set = listeners.get(channel);
      if (!set) return;
      const value = JSON.parse(payload);
      for (const fn of [...set]) {
        try { fn(value); } catch (err) { console.error(err); }
      }
    },
  };
  Object.defineProperty(window, "__vantrelIpc", { value: Object.freeze(ipc), writable: false, configurable: false });
})();)JS";
}

bool is_app_page(std::string_view page_uri) {
  const std::string prefix = std::string(kAppScheme) + "://";
  return page_uri.substr(0, prefix.size()) == prefix;
}

Result<ChannelCall> check_call(std::string_view text, std::string_view token, std::string_view page_uri) {
  auto read = read_message(text);
  // A text that is no JSON says nothing of where it came from: it is answered as what it is.
  if (!read) return make_error(read.error());
  nlohmann::json call = std::move(read).value();
  if (!call.is_object()) return make_error(kRefusedCallText);
  auto sent = call.find("token");
  if (sent == call.end() || !sent->is_string() || sent->get_ref<const std::string&>() != token)
    return make_error(kRefusedCallText);
  if (!is_app_page(page_uri)) return make_error(kRefusedCallText);
  ChannelCall out;
  if (auto name = call.find("name"); name != call.end() && name->is_string()) out.name = name->get<std::string>();
  if (auto args = call.find("args"); args != call.end()) out.args = std::move(*args);
  else out.args = nlohmann::json::object();
  return out;
}

// A reply of file texts skips JSON: escaping the text here and parsing it again in the page
// cost more than the read. Valid UTF-8 only, as the JSON path replaces bad bytes.
bool travels_as_texts(const Json& value) {
  if (value.is_string()) return is_valid_text(value);
  if (!value.is_array()) return false;
  bool text = false;
  for (const Json& item : value) {
    if (item.is_string()) {
      if (!is_valid_text(item)) return false;
      text = true;
    } else if (!item.is_object()) {
      return false;
    }
  }
  return text;
}

void post_to_main(std::function<void()> fn) {
  if (g_main_context_is_owner(g_main_context_default())) return fn();
  // Always queued: a caller that found the main context free (the loop has ended) must not run
  // window work on its own thread, as g_main_context_invoke would.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(fn)), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_source_attach(source, nullptr);
  g_source_unref(source);
}

Responder make_responder(WebKitScriptMessageReply* reply, JSCContext* ctx, std::weak_ptr<const void> app) {
  auto pending = std::make_shared<PendingReply>(reply, ctx);
  auto once = std::make_shared<std::once_flag>();
  return [app = std::move(app), pending, once](Reply r) {
    std::call_once(*once, [&] {
      if (app.expired()) return;
      if (r.ok && travels_as_texts(r.value)) {
        post_to_main([pending, value = std::move(r.value)] {
          JSCValue* array = jsc_value_new_array(pending->ctx, G_TYPE_NONE);
          JSCValue* item = to_js(pending->ctx, value);
          jsc_value_object_set_property_at_index(array, 0, item);
          g_object_unref(item);
          webkit_script_message_reply_return_value(pending->reply, array);
          g_object_unref(array);
        });
        return;
      }
      std::string text;
      if (r.ok && r.value_json) {
        // Built in place around the value's text (a binary file's numbers), never copied whole.
        text = std::move(*r.value_json);
        text.insert(0, R"({"ok":true,"value":)");
        text.push_back('}');
      } else {
        Json envelope = r.ok ? Json{{"ok", true}, {"value", std::move(r.value)}} : Json{{"ok", false}, {"error", r.error}};
        text = envelope.dump(-1, ' ', false, Json::error_handler_t::replace);
      }
      post_to_main([pending, text = std::move(text)]() mutable {
        JSCValue* value = jsc_value_new_string(pending->ctx, text.c_str());
        std::string().swap(text);  // the script engine holds its own copy; let ours go before the reply's
        webkit_script_message_reply_return_value(pending->reply, value);
        g_object_unref(value);
      });
    });
  };
}

void receive_call(WebKitWebView* view, const std::string* token, JSCValue* message, WebKitScriptMessageReply* reply,
                  std::weak_ptr<const void> app, const CallHandler& handle) {
  Responder respond = make_responder(reply, jsc_value_get_context(message), std::move(app));
  if (!view || !token || !jsc_value_is_string(message)) return respond(Reply::failure(kRefusedCallText));
  std::unique_ptr<char, GFreeDeleter> raw(jsc_value_to_string(message));
  const char* uri = webkit_web_view_get_uri(view);
  auto call = check_call(raw ? raw.get() : "", *token, uri ? uri : "");
  raw.reset();
  if (!call) return respond(Reply::failure(call.error()));
  ChannelCall checked = std::move(call).value();
  handle(checked.name, checked.args, std::move(respond));
}

}  // namespace vantrel::shell
