// Build tool: compresses every file of the UI build with brotli and writes the C++ table
// the host serves them from. Fails when index.html references a file the build did not make.
#include <brotli/encode.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/embedded.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string content_type(const std::string& path) {
  auto ext = fs::path(path).extension().string();
  if (ext == ".html") return "text/html; charset=utf-8";
  if (ext == ".js" || ext == ".mjs") return "text/javascript; charset=utf-8";
  if (ext == ".css") return "text/css; charset=utf-8";
  if (ext == ".woff2") return "font/woff2";
  if (ext == ".woff") return "font/woff";
  if (ext == ".ttf") return "font/ttf";
  if (ext == ".json" || ext == ".map") return "application/json";
  if (ext == ".svg") return "image/svg+xml";
  if (ext == ".png") return "image/png";
  if (ext == ".ico") return "image/x-icon";
  if (ext == ".wasm") return "application/wasm";
  if (ext == ".txt" || ext == ".md") return "text/plain; charset=utf-8";
  return "application/octet-stream";
}

std::string c_string(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') out += '\\', out += static_cast<char>(c);
    else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else out += static_cast<char>(c);
  }
  return out + "\"";
}

void write_if_changed(const fs::path& p, const std::string& text) {
  if (fs::exists(p) && read_file(p) == text) return;
  std::ofstream(p, std::ios::binary) << text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: embedgen DIST_DIR OUT_CPP BLOB_DIR\n";
    return 2;
  }
  fs::path dist = argv[1], out_cpp = argv[2], blob_dir = argv[3];
  if (!fs::is_regular_file(dist / "index.html")) {
    std::cerr << "embedgen: " << (dist / "index.html") << " is missing: the UI build did not run\n";
    return 1;
  }
  fs::create_directories(blob_dir);

  struct Entry {
    std::string path;
    fs::path blob;
    std::size_t size, compressed;
  };
  std::vector<Entry> entries;
  std::vector<fs::path> files;
  for (auto& e : fs::recursive_directory_iterator(dist))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());

  std::set<std::string> paths;
  for (const auto& f : files) {
    std::string rel = "/" + fs::relative(f, dist).generic_string();
    paths.insert(rel);
  }

  // Every local file that the app page references must be part of the build.
  std::string index = read_file(dist / "index.html");
  std::regex ref(R"re((?:src|href)\s*=\s*"(/[^"#?]*)")re");
  for (auto it = std::sregex_iterator(index.begin(), index.end(), ref); it != std::sregex_iterator(); ++it) {
    std::string target = (*it)[1].str();
    if (!paths.count(target)) {
      std::cerr << "embedgen: index.html references " << target << ", which the UI build did not produce\n";
      return 1;
    }
  }

  for (size_t i = 0; i < files.size(); ++i) {
    std::string data = read_file(files[i]);
    std::string rel = "/" + fs::relative(files[i], dist).generic_string();
    std::size_t bound = BrotliEncoderMaxCompressedSize(data.size());
    if (bound == 0) bound = data.size() + 1024;
    std::string packed(bound, '\0');
    std::size_t packed_size = bound;
    if (!BrotliEncoderCompress(9, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                               reinterpret_cast<const uint8_t*>(data.data()), &packed_size,
                               reinterpret_cast<uint8_t*>(packed.data()))) {
      std::cerr << "embedgen: brotli failed on " << rel << "\n";
      return 1;
    }
    packed.resize(packed_size);
    fs::path blob = fs::absolute(blob_dir / (std::to_string(i) + ".br"));
    write_if_changed(blob, packed);
    entries.push_back({rel, blob, data.size(), packed_size});
  }

  // A perfect hash: find a seed under which no two paths share a slot. With n*n slots a random
  // seed is collision-free with a chance of about 0.6, so a few tries suffice.
  std::size_t slot_count = entries.size() * entries.size() + 1;
  std::uint64_t seed = 0;
  std::vector<int> slots;
  for (;; ++seed) {
    if (seed == 100000) {
      std::cerr << "embedgen: no collision-free seed found for " << entries.size() << " files\n";
      return 1;
    }
    slots.assign(slot_count, -1);
    bool clash = false;
    for (size_t i = 0; i < entries.size() && !clash; ++i) {
      auto s = vantrel::config::embedded_path_hash(seed, entries[i].path) % slot_count;
      if (slots[s] >= 0) clash = true;
      else slots[s] = static_cast<int>(i);
    }
    if (!clash) break;
  }

  std::ostringstream cpp;
  cpp << "// Generated by embedgen from the UI build. Do not edit.\n"
      << "#include \"config/embedded.h\"\n\nnamespace {\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    cpp << "extern \"C\" const unsigned char vantrel_ui_" << i << "[];\n";
    cpp << "__asm__(\".section .rodata\\n.global vantrel_ui_" << i << "\\n.type vantrel_ui_" << i
        << ", @object\\n.balign 16\\nvantrel_ui_" << i << ":\\n.incbin \\\"" << entries[i].blob.string()
        << "\\\"\\n.byte 0\\n.previous\\n\");\n";
  }
  cpp << "const vantrel::config::EmbeddedFile kEntries[] = {\n";
  for (size_t i = 0; i < entries.size(); ++i)
    cpp << "  {" << c_string(entries[i].path) << ", vantrel_ui_" << i << ", " << entries[i].compressed << "u, "
        << entries[i].size << "u, " << c_string(content_type(entries[i].path)) << "},\n";
  cpp << "};\nconst std::int32_t kSlots[] = {";
  for (size_t i = 0; i < slots.size(); ++i) cpp << (i ? ", " : "") << slots[i];
  cpp << "};\n}  // namespace\n\nnamespace vantrel::config {\n"
      << "const EmbeddedFiles& embedded_ui_files() {\n"
      << "  static const EmbeddedFiles files{kEntries, " << entries.size() << ", kSlots, " << slot_count << ", "
      << seed << "ull};\n  return files;\n}\n}  // namespace vantrel::config\n";
  write_if_changed(out_cpp, cpp.str());
  std::size_t total = 0, stored = 0;
  for (auto& e : entries) total += e.size, stored += e.compressed;
  std::cout << "embedgen: " << entries.size() << " files, " << total << " bytes, " << stored << " stored\n";
  return 0;
}
