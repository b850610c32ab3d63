#pragma once
// Errors are values that carry the text the page or the user sees. The text is never empty.
#include <string>
#include <utility>
#include <variant>

namespace vantrel {

struct Error {
  std::string text;
};

/// Builds an error value; an empty text is replaced so that no caller ever shows a blank message.
inline Error make_error(std::string text) {
  if (text.empty()) text = "unknown error";
  return Error{std::move(text)};
}

struct Unit {};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {
    if (std::get<1>(v_).text.empty()) std::get<1>(v_).text = "unknown error";
  }

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  const std::string& error() const { return std::get<1>(v_).text; }
  Error take_error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, Error> v_;
};

using Status = Result<Unit>;

inline Status ok_status() { return Unit{}; }

}  // namespace vantrel
