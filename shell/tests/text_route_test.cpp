/*
 * Calls answer_text_route directly, with a scope that grants one folder of a temporary tree and
 * with addresses built as the page builds them. The tests follow the route's order of checks: the
 * caller, the grant, the query, then each path by itself. A refused caller or label gives 403 and
 * an undecodable query 400, while a file that cannot be read only puts an error in its own place
 * of the list.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include "shell/channel.h"
#include "shell/plugins/fs_ops.h"
#include "shell/tests/page_consts.h"
#include "shell/tests/temp_tree.h"
#include "shell/text_route.h"

using namespace vantrel;
using namespace vantrel::shell;
using nlohmann::json;

namespace {

using test_page::kPage;
using test_page::kToken;
const std::string kAccented = "ws/été 文書.md";
// These characters catch a wrong decoding step: a + turned into a space, an & or = that splits the
// item, or a %20 decoded twice.
const std::string kOddName = "ws/a+b &c=d%20.md";

class TextRoute : public TempTree {
 protected:
  std::vector<std::string> folders() const override { return {"ws", "outside"}; }
  std::map<std::string, std::string> files() const override {
    return {{"ws/a.md", "alpha\n"},
            {kAccented, "naïve — 日本語 ✓\n"},
            {kOddName, "odd"},
            {"ws/bad.md", "ok \xff\xfe end"},
            {"outside/secret.md", "secret"}};
  }
  void SetUp() override {
    TempTree::SetUp();
    // Only ws is granted. The outside folder does exist on disk, so a refusal there comes from the
    // scope and not from a missing file.
    ASSERT_TRUE(scope_.grant_directory(p("ws"), true).ok());
    token_ = kToken;
  }

  // The address the page's readTextsNow builds: every byte but the unreserved ones escaped, as
  // encodeURIComponent does.
  static std::string uri_for(const std::vector<std::string>& paths, const std::string& extra = "") {
    // extra goes first and unescaped, which lets a test put foreign or broken items ahead of the
    // paths.
    std::string uri = std::string("vantrel://localhost") + kTextsPath + "?" + extra;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      // With no reserved characters allowed and FALSE for UTF-8, GLib escapes slashes and
      // non-ASCII bytes too. The returned string belongs to the caller.
      char* escaped = g_uri_escape_string(paths[i].c_str(), nullptr, FALSE);
      uri += (i || !extra.empty() ? "&path=" : "path=") + std::string(escaped);
      g_free(escaped);
    }
    return uri;
  }

  TextRouteReply answer(const std::string& uri, const char* sent = kToken, const std::string* window = nullptr,
                        const char* page = kPage, const char* label = "main") {
    // A null window stands for the fixture's token, so a request without any window has to call
    // answer_text_route itself, as the refusal table does.
    return answer_text_route(uri, sent, window ? window : &token_, page, label, scope_);
  }

  config::FsScope scope_;
  std::string token_;
};

// Only the window's own app page, holding its token, reads; every refusal comes before the query
// is looked at, so a refused caller learns nothing of the files or of its query's form.
TEST_F(TextRoute, RefusesEveryCallerButTheWindowsAppPage) {
  const std::string good = uri_for({p("ws/a.md")});
  const std::string no_window_token;
  struct Case {
    const char* name;
    std::string uri;
    const char* sent;
    bool window;
    const char* page;
    const char* label;
    std::string body;
  };
  const std::string refused = kRefusedCallText;
  // The wrong token differs only in its last character and the prefix is the first 16 of 32, so a
  // partial match must not pass. The row with a bad query expects 403 and not 400, which pins the
  // order of the checks. The last row has a good token and page, so it gets the grant's own text.
  const Case cases[] = {
      {"no token", good, nullptr, true, kPage, "main", refused},
      {"empty token", good, "", true, kPage, "main", refused},
      {"wrong token", good, "0123456789abcdef0123456789abcdee", true, kPage, "main", refused},
      {"token prefix", good, "0123456789abcdef", true, kPage, "main", refused},
      {"no window", good, kToken, false, kPage, "main", refused},
      {"web page", good, kToken, true, "https://example.org/", "main", refused},
      {"file page", good, kToken, true, "file:///tmp/index.html", "main", refused},
      {"no page", good, kToken, true, "", "main", refused},
      {"no token, bad query", uri_for({}, "path=%zz"), nullptr, true, kPage, "main", refused},
      {"label without the grant", good, kToken, true, kPage, "other",
       "Command plugin:fs|read_text_file not allowed by ACL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextRouteReply r = answer_text_route(c.uri, c.sent, c.window ? &token_ : nullptr, c.page, c.label, scope_);
    EXPECT_EQ(r.status, 403);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.content_type, "text/plain; charset=utf-8");
  }
  // A window whose token is empty is no match for a request without one.
  EXPECT_EQ(answer(good, "", &no_window_token).status, 403);
}

TEST_F(TextRoute, AnswersEachPathInOrderWithItsTextOrItsError) {
  const std::vector<std::string> paths = {p("ws/a.md"),         p("outside/secret.md"), p("ws/missing.md"),
                                          p(kAccented),         p("ws/../outside/secret.md"),
                                          p(kOddName),          "ws/a.md",             p("ws/a.md")};
  // x=1, the empty item and pathx=2 must all be skipped, so the eight paths give exactly eight
  // entries.
  TextRouteReply r = answer(uri_for(paths, "x=1&&pathx=2"));
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.content_type, "application/json; charset=utf-8");
  // The forbidden file holds just the word secret, which as a JSON string would be followed by a
  // quote. In the error texts the same word is followed by .md, so they do not match.
  EXPECT_EQ(r.body.find("secret\""), std::string::npos);
  json got = json::parse(r.body);
  ASSERT_TRUE(got.is_array());
  ASSERT_EQ(got.size(), paths.size());
  EXPECT_EQ(got[0], "alpha\n");
  EXPECT_EQ(got[1], (json{{"error", "forbidden path: " + p("outside/secret.md")}}));
  EXPECT_EQ(got[3], "naïve — 日本語 ✓\n");
  // The error repeats the path as it was sent, with its .. still in it.
  EXPECT_EQ(got[4], (json{{"error", "forbidden path: " + paths[4]}}));
  EXPECT_EQ(got[5], "odd");
  EXPECT_EQ(got[7], "alpha\n");
  // The same texts the read command gives for the paths it does not read.
  for (std::size_t i : {1u, 2u, 4u, 6u}) {
    SCOPED_TRACE(paths[i]);
    auto direct = fs_ops::read_text_file(scope_, paths[i]);
    ASSERT_FALSE(direct.ok());
    EXPECT_EQ(got[i], (json{{"error", direct.error()}}));
  }
}

TEST_F(TextRoute, AFileThatIsNoUtf8ComesBackWithReplacements) {
  TextRouteReply r = answer(uri_for({p("ws/bad.md"), p("ws/a.md")}));
  ASSERT_EQ(r.status, 200) << r.body;
  json got = json::parse(r.body);
  // FF and FE can never occur in UTF-8, so each becomes its own EF BF BD. The file after it is
  // unaffected.
  EXPECT_EQ(got, json::array({"ok \xEF\xBF\xBD\xEF\xBF\xBD end", "alpha\n"}));
}

TEST_F(TextRoute, NoPathsIsAnEmptyList) {
  // The first address ends in a bare ?, the second has no query at all.
  EXPECT_EQ(answer(uri_for({})).body, "[]");
  EXPECT_EQ(answer(std::string("vantrel://localhost") + kTextsPath).body, "[]");
}

TEST_F(TextRoute, AQueryThatCannotBeDecodedIsABadRequest) {
  const std::string a = uri_for({p("ws/a.md")});
  for (const char* bad : {"path=%zz", "path=%", "path=%e", "path=%00", "path=ok&path=a%2"}) {
    SCOPED_TRACE(bad);
    // A readable path comes first in each request, so one bad item must discard the whole answer,
    // texts included. %00 is a well-formed escape but is refused because it decodes to NUL.
    TextRouteReply r = answer(a + "&" + bad);
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.body.rfind("malformed query", 0), 0u) << r.body;
    EXPECT_EQ(r.body.find("alpha"), std::string::npos);
  }
}

}  // namespace
