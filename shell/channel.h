#pragma once
// The command channel between a window's page and the host: the page script that wraps the
// script-message handler into `window.__vantrelIpc`, the check that a call came from the app's
// own top-frame page, and the conversion of a reply into the page's values.
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "config/result.h"
#include "host/dispatcher.h"

namespace vantrel::shell {

/// The reply to every call that is not the app's own page's.
inline constexpr const char* kRefusedCallText = "refused: the call did not come from an application page";

/// A fresh per-window token: 32 hex digits from the system's random source.
std::string channel_token();

/// The app scheme's address of the page's synchronous text reads, and the request header that
/// carries the window's token on them.
inline constexpr const char* kTextsPath = "/__texts";
inline constexpr const char* kTokenHeader = "X-Vantrel-Token";

/// The page script of a window: injected only into top frames of the app scheme, it carries the
/// window's token and label and defines `window.__vantrelIpc` (invoke, listen, readTextsNow, and
/// the host's __emit), frozen and not configurable.
std::string channel_script(const std::string& token, const std::string& label);

/// Whether the address is a page of the app scheme.
bool is_app_page(std::string_view page_uri);

/// A call that passed the check.
struct ChannelCall {
  std::string name;
  nlohmann::json args;
};

/// Reads and checks one call: `text` as the page sent it, `token` the window's, `page_uri` the
/// address of the window's page. A text that is no JSON gets the reader's error; a call without
/// the window's token, or from a page outside the app scheme, gets kRefusedCallText. A missing
/// name is the empty name, missing args an empty object.
Result<ChannelCall> check_call(std::string_view text, std::string_view token, std::string_view page_uri);

/// Whether a successful reply goes to the page as its texts, without JSON: a valid UTF-8 text, or
/// an array of texts and records holding at least one valid text. A list of numbers (a binary
/// file) keeps the one JSON text.
bool travels_as_texts(const Json& value);

/// Runs `fn` on the main thread: at once when called there, else queued on the main loop. Never
/// run on the caller's thread otherwise, also once the loop has ended (it then never runs).
void post_to_main(std::function<void()> fn);

/// Answers the page's call once, from any thread; a second answer is ignored. Once `app` has
/// gone (a run that outlived the application), the answer is dropped.
Responder make_responder(WebKitScriptMessageReply* reply, JSCContext* ctx, std::weak_ptr<const void> app);

/// Receives one message of a window: `token` is the window's, null when the window is gone.
/// Answers a refused or unreadable call itself and hands a checked one to `handle`.
using CallHandler = std::function<void(const std::string& name, const nlohmann::json& args, Responder respond)>;
void receive_call(WebKitWebView* view, const std::string* token, JSCValue* message, WebKitScriptMessageReply* reply,
                  std::weak_ptr<const void> app, const CallHandler& handle);

}  // namespace vantrel::shell
