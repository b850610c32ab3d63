/*
 * Checks the content security policies, the application's identity, and how embedded files are
 * found, unpacked and served. TestTable compresses a handful of files into a lookup table, and
 * ui() shares one such table among the tests. The serving tests pass that table and a request path
 * to serve_embedded and compare the file that comes back. Percent decoding is also tested alone.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/app_config.h"
#include "config/embedded.h"

using namespace vantrel::config;

namespace {

// A small table built the way the build tool builds the real one.
class TestTable {
 public:
  // Works in three steps whose order matters: pack all bodies, build the entries that point at
  // them, then search for a seed that gives each path its own slot.
  explicit TestTable(const std::map<std::string, std::string>& files) {
    for (const auto& [path, body] : files) {
      // The buffer starts at the encoder's upper bound plus some room. The call takes n as the
      // capacity and sets it to the packed size, to which the string is then cut.
      std::string packed(BrotliEncoderMaxCompressedSize(body.size()) + 16, '\0');
      size_t n = packed.size();
      BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, body.size(),
                            reinterpret_cast<const uint8_t*>(body.data()), &n, reinterpret_cast<uint8_t*>(packed.data()));
      packed.resize(n);
      paths_.push_back(path);
      blobs_.push_back(packed);
      sizes_.push_back(body.size());
    }
    // Entries are built only after the vectors have stopped growing. A short blob can live inside
    // its string object, so a later push_back could move the bytes and leave the entry's pointer
    // dangling.
    for (size_t i = 0; i < paths_.size(); ++i)
      entries_.push_back(EmbeddedFile{paths_[i], reinterpret_cast<const unsigned char*>(blobs_[i].data()),
                                      blobs_[i].size(), sizes_[i], paths_[i].ends_with(".html") ? "text/html" : "text/plain"});
    // Six files give 13 slots, so more than half stay free and a seed without clashes is soon
    // found. A slot of -1 is empty; other values are indexes into entries_.
    slots_.assign(entries_.size() * 2 + 1, -1);
    // Tries seeds from 0 upwards, clearing the slots each time. The search can only end if paths
    // are distinct, which the map's unique keys ensure: two equal paths would share a slot under
    // every seed.
    for (std::uint64_t seed = 0;; ++seed) {
      std::fill(slots_.begin(), slots_.end(), -1);
      bool clash = false;
      for (size_t i = 0; i < entries_.size() && !clash; ++i) {
        auto s = embedded_path_hash(seed, entries_[i].path) % slots_.size();
        // The old value must be read before the slot is overwritten, or a clash would go
        // unnoticed.
        clash = slots_[s] >= 0;
        slots_[s] = static_cast<int>(i);
      }
      if (!clash) {
        // The table refers to the storage of entries_ and slots_, so neither vector may change
        // after this.
        table_ = EmbeddedFiles{entries_.data(), entries_.size(), slots_.data(), slots_.size(), seed};
        break;
      }
    }
  }
  // The returned table points into this object, so use it only while the TestTable is alive.
  const EmbeddedFiles& table() const { return table_; }

 private:
  std::vector<std::string> paths_, blobs_;
  std::vector<size_t> sizes_;
  std::vector<EmbeddedFile> entries_;
  std::vector<std::int32_t> slots_;
  EmbeddedFiles table_;
};

// Built on the first call and kept until the program ends. The files cover the serving cases:
// pages with and without a folder, a name with a space, and an empty body.
const TestTable& ui() {
  static const TestTable t({{"/index.html", "<app>"},
                            {"/design-preview-frame.html", "<frame>"},
                            {"/assets/main-abc.js", "js"},
                            {"/docs/index.html", "<docs>"},
                            {"/a b.txt", "spaced"},
                            {"/empty.txt", ""}});
  return t;
}

}  // namespace

// The release policy is compared in full. The development policy is held by its length, its ending
// and a few searches, so an edit to it usually means a new length here.
TEST(Policies, ReleaseAndDevelopmentTextsHaveTheirLengthsAndOrder) {
  EXPECT_EQ(release_csp().size(), 401u);
  EXPECT_EQ(development_csp().size(), 393u);
  EXPECT_EQ(release_csp(),
            "default-src 'self'; img-src 'self' asset: http://asset.localhost data:; style-src 'self' "
            "'unsafe-inline' https://fonts.googleapis.com; script-src 'self' 'unsafe-inline' 'unsafe-eval' blob:; "
            "font-src 'self' data: https://fonts.gstatic.com; frame-src 'self' blob:; child-src 'self' blob:; "
            "connect-src 'self' blob: ipc: http://ipc.localhost https://api.anthropic.com http://localhost:* "
            "http://127.0.0.1:*");
  // The development policy puts script-src last, without blob:, and admits WebSockets to localhost
  // but not 127.0.0.1.
  EXPECT_TRUE(development_csp().ends_with("; script-src 'self' 'unsafe-inline' 'unsafe-eval'"));
  EXPECT_NE(development_csp().find("ws://localhost:*"), std::string::npos);
  EXPECT_EQ(development_csp().find("127.0.0.1"), std::string::npos);
  EXPECT_EQ(release_csp().find("ws://"), std::string::npos);
}

// The description is checked by its length alone, so rewording it calls for a new number unless it
// stays at 50 bytes.
TEST(AppConfig, IdentityAndPackageFacts) {
  AppConfig c = app_context(ui().table());
  EXPECT_EQ(c.product_name, "Vantrel");
  EXPECT_EQ(c.identifier, "com.vantrel.app");
  EXPECT_EQ(c.package.name, "Vantrel");
  EXPECT_EQ(c.package.version.major, 1);
  EXPECT_EQ(c.package.version.minor, 2);
  EXPECT_EQ(c.package.version.patch, 0);
  EXPECT_EQ(c.package.description.size(), 50u);
  EXPECT_EQ(c.csp_locked_directives, std::vector<std::string>{"script-src"});
  EXPECT_TRUE(c.windows.empty());
  EXPECT_EQ(c.default_window_icon.width, 32u);
  EXPECT_EQ(c.default_window_icon.size, 4096u);
}

struct ServeCase {
  const char* request;
  const char* served;
};

class Serving : public ::testing::TestWithParam<ServeCase> {};

TEST_P(Serving, FindsTheFileByTheFallbackRules) {
  auto served = serve_embedded(ui().table(), GetParam().request);
  // A fatal check, since the next line dereferences the result.
  ASSERT_TRUE(served.has_value());
  EXPECT_EQ(served->path, GetParam().served);
}

// A path that names no file is tried as a page and as a folder: "/design-preview-frame" gives the
// .html file and "/docs" gives "/docs/index.html". When nothing fits, the root index is served,
// even for a missing script such as "/assets/missing.js".
INSTANTIATE_TEST_SUITE_P(Rules, Serving,
                         ::testing::Values(ServeCase{"/", "/index.html"}, ServeCase{"", "/index.html"},
                                           ServeCase{"/design-preview-frame.html", "/design-preview-frame.html"},
                                           ServeCase{"/design-preview-frame", "/design-preview-frame.html"},
                                           ServeCase{"/design-preview-frame/", "/design-preview-frame.html"},
                                           ServeCase{"/docs", "/docs/index.html"},
                                           ServeCase{"/docs/", "/docs/index.html"},
                                           ServeCase{"/a%20b.txt", "/a b.txt"},
                                           ServeCase{"/assets/main-abc.js", "/assets/main-abc.js"},
                                           ServeCase{"/no-such-page", "/index.html"},
                                           ServeCase{"/assets/missing.js", "/index.html"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Serving, DecompressesAndMarksPages) {
  auto page = serve_embedded(ui().table(), "/design-preview-frame.html");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->body, "<frame>");
  EXPECT_TRUE(page->is_page);
  auto script = serve_embedded(ui().table(), "/assets/main-abc.js");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->body, "js");
  EXPECT_FALSE(script->is_page);
  // A file of zero bytes must come back as a value with an empty body, distinct from the empty
  // optional that means nothing was found.
  auto empty = serve_embedded(ui().table(), "/empty.txt");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->body, "");
}

// The fallback needs "/index.html" in the table. With only "/only.js" there, an unknown path gives
// no value.
TEST(Serving, NoIndexMeansNothingIsServed) {
  TestTable bare(std::map<std::string, std::string>{{"/only.js", "x"}});
  EXPECT_FALSE(serve_embedded(bare.table(), "/missing").has_value());
}

// Only a percent sign followed by two hex digits is decoded. A lone "%", the non-hex "%zz" and the
// cut-off "%4" stay as they are.
TEST(Serving, PercentDecoding) {
  EXPECT_EQ(percent_decode("%41%62c"), "Abc");
  EXPECT_EQ(percent_decode("100%"), "100%");
  EXPECT_EQ(percent_decode("%zz%4"), "%zz%4");
}
