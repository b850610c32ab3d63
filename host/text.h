#pragma once
// Turning the bytes that child processes print into the texts the page sees.
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

/// Decodes UTF-8, replacing each maximal invalid subsequence by one U+FFFD; valid input comes
/// back unchanged, NUL bytes included.
std::string decode_utf8_lossy(std::string_view bytes);

/// Removes leading and trailing Unicode white space (White_Space property) from valid UTF-8.
std::string_view trim_unicode(std::string_view text);

/// Splits at `sep`; an empty last piece after a final separator is not returned.
std::vector<std::string_view> split_records(std::string_view text, char sep);

}  // namespace vantrel
