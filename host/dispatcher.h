#pragma once
// The host's side of the command channel: selects one of the 21 commands by its exact name,
// takes its arguments out of the JSON object and answers the call exactly once.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/host_app.h"
#include "host/records.h"

namespace vantrel {

struct Reply {
  bool ok = true;
  Json value;         // the result when ok
  std::string error;  // the error text otherwise
  /// When set, the result as JSON text, sent as it stands in place of `value`: a large result
  /// built as text costs a fraction of the same result as a Json tree.
  std::optional<std::string> value_json;
  static Reply success(Json v) { return Reply{true, std::move(v), {}, {}}; }
  static Reply success_json(std::string text) { return Reply{true, nullptr, {}, std::move(text)}; }
  static Reply failure(std::string text) {
    if (text.empty()) text = "unknown error";
    return Reply{false, nullptr, std::move(text), {}};
  }
};

/// Called exactly once per handled call, possibly from another thread, and possibly after the
/// application has ended (a run can outlive it): a responder owns or checks what it reaches.
using Responder = std::function<void(Reply)>;

/// The 21 command names, in the order of the command table.
const std::vector<std::string_view>& command_names();

/// Whether the name is one of the 21 (exact, byte for byte).
bool is_host_command(std::string_view name);

/// Whether the command must not be run on the ordered worker (it answers later on its own thread).
bool is_async_command(std::string_view name);

/// Handles one call. Returns false, without answering, for a name that is none of the 21.
/// Synchronous commands answer before this returns; `run_cli` answers from a thread of its own.
bool invoke_dispatcher(std::string_view name, const nlohmann::json& args, HostApp& app, const Responder& respond);

/// The error a shell gives for a name no command has.
std::string unknown_command_text(std::string_view name);

}  // namespace vantrel
