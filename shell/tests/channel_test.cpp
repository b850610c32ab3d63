/*
 * Exercises the gate between a page's message and a command, along with the token it compares, the
 * form a reply travels in and the hand-over of work to the main thread. check_call takes the raw
 * message, the expected token and the page's URI, and yields either a call with name and args or
 * an error text. The last test drives GLib's default main context by hand, so it decides when
 * queued work may run.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "shell/channel.h"
#include "shell/tests/page_consts.h"

using namespace vantrel;
using namespace vantrel::shell;
using nlohmann::json;

namespace {

using test_page::kPage;
using test_page::kToken;

// Only the app's own top-frame page holds the window's token; a frame, another window's page or
// a page elsewhere reaches the same message handler and must be refused.
TEST(ChannelCheck, AcceptsOnlyTheWindowsTokenFromAnAppPage) {
  const std::string refused = kRefusedCallText;
  struct Case {
    const char* name;
    std::string text;
    const char* uri;
    std::string error;  // empty: accepted
  };
  const std::string good = json{{"token", kToken}, {"name", "read_settings"}, {"args", {{"a", 1}}}}.dump();
  const Case cases[] = {
      {"app page", good, kPage, ""},
      {"app page at a sub path", good, "vantrel://localhost/help/index.html?x=1", ""},
      {"frame without token", R"({"name":"read_settings","args":{}})", kPage, refused},
      {"wrong token", json{{"token", "0123456789abcdef0123456789abcdee"}, {"name", "x"}}.dump(), kPage, refused},
      {"token prefix", json{{"token", "0123456789abcdef"}, {"name", "x"}}.dump(), kPage, refused},
      {"empty token", json{{"token", ""}, {"name", "x"}}.dump(), kPage, refused},
      {"token not a text", json{{"token", 1}, {"name", "x"}}.dump(), kPage, refused},
      {"token in a list", json{{"token", {kToken}}, {"name", "x"}}.dump(), kPage, refused},
      {"not an object", json::array({kToken}).dump(), kPage, refused},
      {"web page", good, "https://example.org/", refused},
      {"file page", good, "file:///tmp/index.html", refused},
      {"scheme with a longer name", good, "vantrelx://localhost/index.html", refused},
      {"scheme without slashes", good, "vantrel:index.html", refused},
      {"no page", good, "", refused},
      {"not JSON", "{token", kPage, "could not read the message: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto call = check_call(c.text, kToken, c.uri);
    if (c.error.empty()) {
      ASSERT_TRUE(call.ok()) << call.error();
      EXPECT_EQ(call.value().name, "read_settings");
      // The extra parentheses stop the macro from splitting its argument at the comma inside the
      // braces.
      EXPECT_EQ(call.value().args, (json{{"a", 1}}));
    } else {
      ASSERT_FALSE(call.ok());
      // The expected text is matched as a prefix, because the parser's own detail may follow
      // "could not read the message: ".
      EXPECT_EQ(call.error().substr(0, c.error.size()), c.error);
    }
  }
}

TEST(ChannelCheck, AMissingNameOrArgsIsEmpty) {
  auto call = check_call(json{{"token", kToken}}.dump(), kToken, kPage);
  ASSERT_TRUE(call.ok()) << call.error();
  EXPECT_EQ(call.value().name, "");
  EXPECT_EQ(call.value().args, json::object());
  // A name of the wrong type counts as missing, so 7 becomes "", but args sent as null are not
  // replaced by the empty object.
  call = check_call(json{{"token", kToken}, {"name", 7}, {"args", nullptr}}.dump(), kToken, kPage);
  ASSERT_TRUE(call.ok()) << call.error();
  EXPECT_EQ(call.value().name, "");
  EXPECT_TRUE(call.value().args.is_null());  // handed on as sent; the command names the bad argument
}

TEST(ChannelToken, IsLongAndFreshEachTime) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    std::string t = channel_token();
    // At four bits a digit, 32 hex digits hold 128 bits.
    EXPECT_EQ(t.size(), 32u);
    EXPECT_EQ(t.find_first_not_of("0123456789abcdef"), std::string::npos) << t;
    seen.insert(t);
  }
  // The set drops duplicates, so a size of 50 means that no two draws were equal.
  EXPECT_EQ(seen.size(), 50u);
}

TEST(ChannelReply, TextsTravelWithoutJsonOnlyWhenValid) {
  struct Case {
    const char* name;
    Json value;
    bool texts;
  };
  // A list qualifies when it holds at least one text and its other elements are valid texts or
  // records. In the invalid cases, 0xff never occurs in UTF-8 and 0xc3 opens a two-byte character
  // whose second byte is missing.
  const Case cases[] = {
      {"text", "note ü", true},
      {"empty text", "", true},
      {"invalid UTF-8", "a\xff", false},
      {"texts and records", Json::array({"a", {{"path", "/x"}}, "b"}), true},
      {"records only", Json::array({{{"path", "/x"}}}), false},
      {"one invalid text in a list", Json::array({"a", "b\xc3"}), false},
      {"numbers (a binary file)", Json::array({1, 2, 3}), false},
      {"a text beside a number", Json::array({"a", 1}), false},
      {"empty list", Json::array(), false},
      {"record", {{"ok", true}}, false},
      {"null", nullptr, false},
  };
  for (const Case& c : cases) EXPECT_EQ(travels_as_texts(c.value), c.texts) << c.name;
}

// Once the main loop has ended, a thread that finds the main context free must still not run
// window work itself: it waits for the loop, which may never run again.
TEST(ChannelMainThread, WorkFromAnotherThreadRunsOnlyOnTheMainLoop) {
  const std::thread::id main_id = std::this_thread::get_id();
  std::thread::id ran_on;
  bool ran = false;
  // The join means post_to_main has returned before ran is checked, so false shows that the work
  // was queued and not run on that thread.
  std::thread([&] { post_to_main([&] { ran = true, ran_on = std::this_thread::get_id(); }); }).join();
  EXPECT_FALSE(ran);
  // Without blocking, each pass returns false once nothing is ready, so the loop drains the queue
  // and ends.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_TRUE(ran);
  EXPECT_EQ(ran_on, main_id);
  // On the thread that runs the loop, at once.
  ran = false;
  // Owning the context puts this thread in the position of one running the loop, which is what
  // lets the next post run inline.
  ASSERT_TRUE(g_main_context_acquire(nullptr));
  post_to_main([&] { ran = true; });
  g_main_context_release(nullptr);
  EXPECT_TRUE(ran);
}

}  // namespace
