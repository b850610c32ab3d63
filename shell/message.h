#pragma once
// Reading one call of the command channel from the page's text.
#include <string_view>

#include <nlohmann/json.hpp>

#include "config/result.h"

namespace vantrel::shell {

/// The JSON value of a call's text, or "could not read the message: <why>".
///
/// The page's JSON.stringify writes a UTF-16 surrogate that has no partner as a \uXXXX escape,
/// which no UTF-8 text can hold. Such an escape is read as U+FFFD, the replacement character, as
/// a decoder does with a byte it cannot read, so a stray half of an emoji costs one character of
/// one argument rather than the whole call. Paired escapes are read as their one character.
Result<nlohmann::json> read_message(std::string_view text);

}  // namespace vantrel::shell
