#include "shell/message.h"

#include <optional>
#include <string>

namespace vantrel::shell {
namespace {

// The value of the four hex digits at `at`, or nothing.
std::optional<unsigned> hex4(std::string_view s, std::size_t at) {
  if (at + 4 > s.size()) return std::nullopt;
  unsigned v = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    char c = s[i];
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
    else return std::nullopt;
    v = v * 16 + d;
  }
  return v;
}

bool is_high(unsigned u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low(unsigned u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The text with every unpaired surrogate escape replaced by \ufffd; nothing when it has none.
// Escapes only stand inside strings, and a backslash outside one is a syntax error either way,
// so the text is walked escape by escape without tracking strings.
std::optional<std::string> without_lone_surrogates(std::string_view s) {
  std::optional<std::string> out;
  std::size_t copied = 0;
  for (std::size_t i = s.find('\\'); i != std::string_view::npos; i = s.find('\\', i)) {
    if (i + 1 >= s.size() || s[i + 1] != 'u') {
      i += 2;
      continue;
    }
    auto unit = hex4(s, i + 2);
    if (!unit || !(is_high(*unit) || is_low(*unit))) {
      i += 2;
      continue;
    }
    if (is_high(*unit) && i + 7 < s.size() && s[i + 6] == '\\' && s[i + 7] == 'u') {
      auto next = hex4(s, i + 8);
      if (next && is_low(*next)) {
        i += 12;
        continue;
      }
    }
    if (!out) out.emplace();
    out->append(s.substr(copied, i - copied));
    out->append("\\ufffd");
    i += 6;
    copied = i;
  }
  if (out) out->append(s.substr(copied));
  return out;
}

}  // namespace

Result<nlohmann::json> read_message(std::string_view text) {
  std::optional<std::string> mended = without_lone_surrogates(text);
  std::string_view input = mended ? std::string_view(*mended) : text;
  try {
    return nlohmann::json::parse(input);
  } catch (const nlohmann::json::exception& e) {
    // "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
    std::string why = e.what();
    if (std::size_t end = why.find("] "); why.rfind("[json.exception.", 0) == 0 && end != std::string::npos)
      why.erase(0, end + 2);
    return make_error("could not read the message: " + why);
  }
}

}  // namespace vantrel::shell
