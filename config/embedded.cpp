/*
 * Serves the UI files that are compiled into the program in Brotli form. serve_embedded() passes
 * the URL path to resolve_request_path(), which decodes it and tries several names through
 * EmbeddedFiles::find(), and then unpacks the file found into a fresh buffer.
 */
#include "config/embedded.h"

#include <brotli/decode.h>

namespace vantrel::config {

std::uint64_t embedded_path_hash(std::uint64_t seed, std::string_view path) {
  // FNV-1a with the seed folded into the offset basis.
  std::uint64_t h = 14695981039346656037ull ^ seed;
  for (unsigned char c : path) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

const EmbeddedFile* EmbeddedFiles::find(std::string_view path) const {
  if (slot_count == 0) return nullptr;
  // A single probe with no collision handling: the slot table has to be laid out with this same
  // hash and seed, each path in a slot of its own. The path comparison below rejects unknown names
  // that land on a used slot.
  std::int32_t index = slots[embedded_path_hash(seed, path) % slot_count];
  if (index < 0) return nullptr;
  const EmbeddedFile& f = entries[index];
  return f.path == path ? &f : nullptr;
}

std::string percent_decode(std::string_view s) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // An escape needs two hex digits after it: "%41" becomes "A", while "%4" at the end and "%zz"
    // are copied unchanged.
    if (s[i] == '%' && i + 2 < s.size()) {
      int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

// For "/docs/" it tries "/docs", "/docs.html" and "/docs/index.html", then falls back to
// "/index.html", so an unknown path yields the start page. The result is null only if that page is
// absent too.
const EmbeddedFile* resolve_request_path(const EmbeddedFiles& files, std::string_view url_path) {
  std::string_view p = url_path;
  if (!p.empty() && p.back() == '/') p.remove_suffix(1);
  std::string decoded = percent_decode(p);
  std::string wanted = decoded.empty() ? "/index.html" : (decoded.front() == '/' ? decoded : "/" + decoded);
  if (const EmbeddedFile* f = files.find(wanted)) return f;
  if (const EmbeddedFile* f = files.find(wanted + ".html")) return f;
  if (const EmbeddedFile* f = files.find(wanted + "/index.html")) return f;
  return files.find("/index.html");
}

std::optional<ServedFile> serve_embedded(const EmbeddedFiles& files, std::string_view url_path) {
  const EmbeddedFile* f = resolve_request_path(files, url_path);
  if (!f) return std::nullopt;
  ServedFile out;
  out.path = std::string(f->path);
  out.content_type = std::string(f->content_type);
  out.is_page = out.path.size() >= 5 && out.path.compare(out.path.size() - 5, 5, ".html") == 0;
  // The decoder writes straight into this buffer, so the recorded size has to equal the unpacked
  // size exactly; any other length counts as failure.
  out.body.resize(f->size);
  size_t decoded_size = f->size;
  if (f->size > 0) {
    auto rc = BrotliDecoderDecompress(f->compressed_size, f->data, &decoded_size,
                                      reinterpret_cast<uint8_t*>(out.body.data()));
    if (rc != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != f->size) return std::nullopt;
  }
  return out;
}

}  // namespace vantrel::config
