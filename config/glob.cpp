/*
 * Matches shell-style patterns against a whole text and escapes literal text for use in them.
 * match_from() walks pattern and text side by side, calls itself to try the possible lengths of a
 * star, and leaves bracket classes to match_class(). The path_separator option decides whether a
 * single star may cross '/'.
 */
#include "config/glob.h"

namespace vantrel::config {
namespace {

// Reads a class starting at pattern[i] == '['. Returns the index after ']' or npos when the
// class is not closed; `hit` says whether `c` is in it.
std::size_t match_class(std::string_view p, std::size_t i, char c, bool& hit) {
  std::size_t j = i + 1;
  bool negate = j < p.size() && (p[j] == '!' || p[j] == '^');
  if (negate) ++j;
  bool found = false;
  bool first = true;
  // A ']' in first place is an ordinary member, so "[]a]" accepts ']' and 'a'.
  while (j < p.size() && (p[j] != ']' || first)) {
    first = false;
    char lo = p[j];
    if (lo == '\\' && j + 1 < p.size()) lo = p[++j];
    char hi = lo;
    // A '-' just before the closing ']' is not a range: "[a-]" accepts 'a' and '-'.
    if (j + 2 < p.size() && p[j + 1] == '-' && p[j + 2] != ']') {
      j += 2;
      hi = p[j];
      if (hi == '\\' && j + 1 < p.size()) hi = p[++j];
    }
    if (lo <= c && c <= hi) found = true;
    ++j;
  }
  if (j >= p.size()) return std::string_view::npos;
  hit = found != negate;
  return j + 1;
}

bool match_from(std::string_view p, std::string_view t, const GlobOptions& o) {
  std::size_t pi = 0, ti = 0;
  while (pi < p.size()) {
    char c = p[pi];
    if (c == '*') {
      bool across = !o.path_separator;
      std::size_t run = pi;
      while (run < p.size() && p[run] == '*') ++run;
      if (run - pi >= 2) across = true;
      std::string_view rest = p.substr(run);
      // "**/" also stands for no folder at all.
      if (o.path_separator && run - pi >= 2 && !rest.empty() && rest[0] == '/' &&
          match_from(rest.substr(1), t.substr(ti), o))
        return true;
      for (std::size_t k = ti;; ++k) {
        if (match_from(rest, t.substr(k), o)) return true;
        if (k == t.size()) return false;
        if (!across && t[k] == '/') return false;
      }
    }
    // Trailing stars were handled above and can match nothing, so "ab*" still accepts "ab"; any
    // other pattern character needs text.
    if (ti >= t.size()) return false;
    char tc = t[ti];
    if (c == '?') {
      if (o.path_separator && tc == '/') return false;
      ++pi, ++ti;
      continue;
    }
    if (c == '[') {
      bool hit = false;
      std::size_t next = match_class(p, pi, tc, hit);
      if (next != std::string_view::npos) {
        if (!hit || (o.path_separator && tc == '/')) return false;
        pi = next, ++ti;
        continue;
      }
      // An unclosed '[' is an ordinary character.
    }
    // A backslash makes the next character literal, which is what glob_escape() relies on; one at
    // the very end of the pattern stands for itself.
    if (c == '\\' && pi + 1 < p.size()) c = p[++pi];
    if (c != tc) return false;
    ++pi, ++ti;
  }
  return ti == t.size();
}

}  // namespace

bool glob_match(std::string_view pattern, std::string_view text, GlobOptions options) {
  return match_from(pattern, text, options);
}

// For example "a[1]*" becomes "a\[1\]\*", which matches only that name.
std::string glob_escape(std::string_view literal) {
  std::string out;
  out.reserve(literal.size());
  for (char c : literal) {
    if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

}  // namespace vantrel::config
