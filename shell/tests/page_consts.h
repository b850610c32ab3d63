#pragma once
// A window's token and page address as the channel tests use them.

namespace vantrel::shell::test_page {

inline constexpr const char* kToken = "0123456789abcdef0123456789abcdef";
inline constexpr const char* kPage = "vantrel://localhost/index.html";

}  // namespace vantrel::shell::test_page
