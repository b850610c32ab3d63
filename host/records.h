/*
 * Plain records with the to_json overloads that nlohmann's library finds by argument-dependent
 * lookup, so each overload must stay in its record's namespace. The order of the initializers
 * decides the order of the keys.
 */
#pragma once
// Records that host commands answer with. Their JSON keys keep this order.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace vantrel {

using Json = nlohmann::ordered_json;

struct GitStatusEntry {
  std::string relpath;
  bool staged = false;
  std::string code;
  std::int64_t additions = 0;
  std::int64_t deletions = 0;
};

struct GitLogEntry {
  std::string hash;
  std::string message;
  std::string author;
  std::int64_t timestamp = 0;
};

struct CliResult {
  // The suffix avoids the standard macros stdout and stderr; the JSON keys go without it.
  std::string stdout_text;
  std::string stderr_text;
  std::optional<std::int32_t> code;
};

inline void to_json(Json& j, const GitStatusEntry& e) {
  j = Json{{"relpath", e.relpath},
           {"staged", e.staged},
           {"code", e.code},
           {"additions", e.additions},
           {"deletions", e.deletions}};
}

inline void to_json(Json& j, const GitLogEntry& e) {
  j = Json{{"hash", e.hash}, {"message", e.message}, {"author", e.author}, {"timestamp", e.timestamp}};
}

inline void to_json(Json& j, const CliResult& r) {
  j = Json{{"stdout", r.stdout_text}, {"stderr", r.stderr_text}};
  // Added last to stay the third key; without a code it is null, not left out.
  j["code"] = r.code ? Json(*r.code) : Json(nullptr);
}

}  // namespace vantrel
