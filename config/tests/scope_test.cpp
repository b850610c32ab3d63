#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "config/fs_scope.h"
#include "config/url_scope.h"

using namespace vantrel::config;
namespace fs = std::filesystem;

// ---- URL scope ------------------------------------------------------------------------------

struct UrlCase {
  const char* url;
  bool allowed;
};

class UrlScope : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlScope, AdmitsLoopbackAndTheProviderOnly) {
  const UrlCase& c = GetParam();
  auto uri = parse_request_url(c.url);
  vantrel::Status s = uri ? check_request_url(uri.value().get(), c.url, {1}) : vantrel::make_error("unparsable");
  EXPECT_EQ(s.ok(), c.allowed) << c.url;
  if (uri && !c.allowed) {
    EXPECT_EQ(s.error(), std::string("url not allowed on the configured scope: ") + c.url);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, UrlScope,
    ::testing::Values(
        UrlCase{"http://localhost:1234/v1/models", true}, UrlCase{"http://127.0.0.1:11434/api/tags", true},
        UrlCase{"https://localhost:8443/x", true}, UrlCase{"https://127.0.0.1/", true},
        UrlCase{"http://localhost/", true}, UrlCase{"http://localhost", true},
        UrlCase{"http://localhost:1234/v1/chat?stream=true#end", true}, UrlCase{"HTTP://LocalHost:1234/", true},
        UrlCase{"http://user:pw@localhost:1234/", true},
        UrlCase{"https://generativelanguage.googleapis.com/v1beta/models/m:generateContent?key=k", true},
        UrlCase{"https://generativelanguage.googleapis.com", true},
        UrlCase{"https://generativelanguage.googleapis.com:443/x", true},
        UrlCase{"http://generativelanguage.googleapis.com/v1beta", false},
        UrlCase{"https://generativelanguage.googleapis.com:8443/x", false},
        UrlCase{"https://generativelanguage.googleapis.com.evil.com/", false},
        UrlCase{"https://evil.com/generativelanguage.googleapis.com/", false},
        UrlCase{"https://api.anthropic.com/v1/messages", false}, UrlCase{"http://192.168.1.20:1234/v1/models", false},
        UrlCase{"http://127.0.0.1.evil.com:1234/", false}, UrlCase{"http://localhost.evil.com/", false},
        UrlCase{"http://evil.com/?next=http://localhost:1234/", false},
        UrlCase{"http://127.0.0.1:1234@evil.com/", false}, UrlCase{"http://evil.com#@localhost/", false},
        UrlCase{"http://127.0.0.2:1234/", false}, UrlCase{"http://127.1:1234/", false},
        UrlCase{"http://[::1]:1234/", false}, UrlCase{"http://localhost%2eevil.com/", false},
        UrlCase{"ftp://localhost/", false}, UrlCase{"file:///etc/passwd", false}, UrlCase{"not a url", false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(UrlScope, NoScopeIdsAllowNothing) {
  auto uri = parse_request_url("http://localhost:1234/");
  ASSERT_TRUE(uri);
  EXPECT_FALSE(check_request_url(uri.value().get(), "http://localhost:1234/", {}).ok());
  EXPECT_FALSE(check_request_url(uri.value().get(), "http://localhost:1234/", {99}).ok());
  for (std::uint64_t id = 1; id <= 5; ++id) EXPECT_TRUE(check_request_url(uri.value().get(), "x", {id}).ok());
}

TEST(UrlPatterns, ReadWithTheScopeDefaults) {
  auto local = parse_url_pattern("http://localhost:*");
  ASSERT_TRUE(local);
  EXPECT_EQ(local.value().port, "*");
  EXPECT_EQ(local.value().pathname, "*");
  EXPECT_EQ(local.value().search, "*");
  EXPECT_EQ(local.value().hash, "*");
  auto provider = parse_url_pattern("https://generativelanguage.googleapis.com/*");
  ASSERT_TRUE(provider);
  EXPECT_EQ(provider.value().port, "");
  EXPECT_EQ(provider.value().pathname, "/*");
  EXPECT_FALSE(parse_url_pattern("https://example.com/:id"));
  EXPECT_FALSE(parse_url_pattern("example.com"));
}

// ---- File-system scope ------------------------------------------------------------------------

class FsScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("vantrel-scope-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    for (const char* d : {"ws/sub/deep", "ws/.vantrel", "ws2", "outside", "[ab]", "a", "b", "w*", "wx"})
      fs::create_directories(root_ / d);
    for (const char* f : {"ws/a.md", "ws/sub/b.md", "ws/sub/deep/c.md", "ws2/a.md", "outside/secret.md", "a/x.md",
                          "wx/x.md", "[ab]/x.md", "w*/x.md"})
      std::ofstream(root_ / f) << "x";
    root_ = fs::canonical(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string p(const std::string& rel) const { return (root_ / rel).string(); }
  bool ok(const std::string& rel) const { return scope_.check(p(rel)).ok(); }

  fs::path root_;
  FsScope scope_;
};

TEST_F(FsScopeTest, StartsEmptyAndNamesTheRefusedPath) {
  auto r = scope_.check(p("ws/a.md"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "forbidden path: " + p("ws/a.md"));
}

TEST_F(FsScopeTest, RecursiveGrantReachesEveryDepthAndNoSibling) {
  ASSERT_TRUE(scope_.grant_directory(p("ws"), true).ok());
  for (const char* in : {"ws", "ws/a.md", "ws/sub", "ws/sub/deep/c.md", "ws/.vantrel", "ws/new/file.md", "ws/./sub//b.md",
                         "ws/sub/../a.md"})
    EXPECT_TRUE(ok(in)) << in;
  for (const char* out : {"ws2/a.md", "ws2", "outside/secret.md", "ws/../ws2/a.md", "ws/sub/../../outside/secret.md", ""})
    EXPECT_FALSE(ok(out)) << out;
  EXPECT_FALSE(scope_.check(p("ws") + "/../ws2/a.md").ok());
}

TEST_F(FsScopeTest, FlatGrantReachesDirectEntriesOnly) {
  ASSERT_TRUE(scope_.grant_directory(p("ws"), false).ok());
  EXPECT_TRUE(ok("ws"));
  EXPECT_TRUE(ok("ws/a.md"));
  EXPECT_TRUE(ok("ws/sub"));
  EXPECT_FALSE(ok("ws/sub/b.md"));
  EXPECT_FALSE(ok("ws/sub/deep/c.md"));
}

TEST_F(FsScopeTest, GlobCharactersInNamesAreLiteral) {
  ASSERT_TRUE(scope_.grant_directory(p("[ab]"), true).ok());
  ASSERT_TRUE(scope_.grant_directory(p("w*"), true).ok());
  EXPECT_TRUE(ok("[ab]/x.md"));
  EXPECT_TRUE(ok("w*/x.md"));
  EXPECT_FALSE(ok("a/x.md"));
  EXPECT_FALSE(ok("wx/x.md"));
}

TEST_F(FsScopeTest, FileGrantIsThatFileAlone) {
  ASSERT_TRUE(scope_.grant_file(p("ws/a.md")).ok());
  EXPECT_TRUE(ok("ws/a.md"));
  EXPECT_FALSE(ok("ws"));
  EXPECT_FALSE(ok("ws/sub/b.md"));
  EXPECT_FALSE(ok("ws/a.md/x"));
}

TEST_F(FsScopeTest, LinksCannotLeadOut) {
  fs::create_symlink(root_ / "outside", root_ / "ws/out");
  fs::create_symlink("../outside/secret.md", root_ / "ws/rel");
  fs::create_symlink(root_ / "outside/new.md", root_ / "ws/dangling");
  fs::create_symlink(root_ / "ws/sub", root_ / "ws/in");
  fs::create_symlink(root_ / "ws/loop", root_ / "ws/loop");
  ASSERT_TRUE(scope_.grant_directory(p("ws"), true).ok());
  EXPECT_FALSE(ok("ws/out/secret.md"));
  EXPECT_FALSE(ok("ws/out"));
  EXPECT_FALSE(ok("ws/rel"));
  EXPECT_FALSE(ok("ws/dangling"));
  EXPECT_FALSE(ok("ws/loop"));
  EXPECT_TRUE(ok("ws/in/b.md"));
  EXPECT_EQ(scope_.check(p("ws/in/b.md")).value(), p("ws/sub/b.md"));
  // The link itself, not its target, is what an operation on the last component touches.
  EXPECT_TRUE(scope_.check(p("ws/out"), false).ok());
  EXPECT_FALSE(scope_.check(p("ws/out/secret.md"), false).ok());
}

TEST_F(FsScopeTest, GrantThroughALinkGrantsItsTarget) {
  fs::create_symlink(root_ / "ws", root_ / "alias");
  ASSERT_TRUE(scope_.grant_directory(p("alias"), true).ok());
  EXPECT_TRUE(ok("ws/a.md"));
  EXPECT_TRUE(ok("alias/a.md"));
  EXPECT_FALSE(ok("ws2/a.md"));
}

TEST_F(FsScopeTest, RefusesMalformedPaths) {
  ASSERT_TRUE(scope_.grant_directory(p("ws"), true).ok());
  EXPECT_FALSE(scope_.check(p("ws") + std::string("/a.md\0/../x", 12)).ok());
  EXPECT_FALSE(scope_.check("ws/a.md").ok());
  EXPECT_FALSE(scope_.grant_directory("relative/dir", true).ok());
  EXPECT_FALSE(scope_.grant_file(std::string("/tmp/a\0b", 8)).ok());
}

TEST_F(FsScopeTest, RootGrantHasNoDoubleSeparator) {
  FsScope s;
  ASSERT_TRUE(s.grant_directory("/", false).ok());
  EXPECT_TRUE(s.check("/").ok());
  EXPECT_TRUE(s.check("/tmp").ok());
  EXPECT_FALSE(s.check(p("ws/a.md")).ok());
}

TEST_F(FsScopeTest, ForbiddenValuesWinOverGrants) {
  FsScope s(ScopeLists{{nlohmann::json(p("ws") + "/**")}, {nlohmann::json({{"path", p("ws/sub") + "/**"}})}});
  EXPECT_TRUE(s.check(p("ws/a.md")).ok());
  EXPECT_FALSE(s.check(p("ws/sub/b.md")).ok());
}

TEST_F(FsScopeTest, GrantsFromOtherThreadsAreSeen) {
  std::thread t([&] { ASSERT_TRUE(scope_.grant_directory(p("ws"), true).ok()); });
  t.join();
  EXPECT_TRUE(ok("ws/sub/b.md"));
}

TEST(PathWithin, ComparesWholeComponents) {
  EXPECT_TRUE(path_within("/ws", "/ws"));
  EXPECT_TRUE(path_within("/ws/a", "/ws"));
  EXPECT_FALSE(path_within("/ws2", "/ws"));
  EXPECT_TRUE(path_within("/x", "/"));
  EXPECT_EQ(lexical_path("/a//b/./c/../d/"), "/a/b/d");
  EXPECT_EQ(lexical_path("/../.."), "/");
}
