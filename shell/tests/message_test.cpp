/*
 * Checks how read_message turns the text of a call into a value. A table of strings is placed one
 * at a time in a complete message, and the decoded bytes are compared; a second list holds texts
 * that must fail with a readable error. The table centres on surrogate escapes: a high and low
 * half together become one character, and a half without its partner becomes U+FFFD.
 */
#include <gtest/gtest.h>

#include "shell/message.h"

using vantrel::shell::read_message;

namespace {

struct Case {
  const char* name;
  const char* text;     // the call's text as the page's JSON.stringify writes it
  const char* decoded;  // the UTF-8 of args.s
};

class ReadMessage : public ::testing::TestWithParam<Case> {};

TEST_P(ReadMessage, ReadsEveryStringTheChannelCanCarry) {
  const Case& c = GetParam();
  // c.text is placed between the quotes as it stands, so a case has to bring its own JSON escapes.
  auto call = read_message(std::string(R"({"token":"t","name":"x","args":{"s":")") + c.text + "\"}}");
  ASSERT_TRUE(call.ok()) << call.error();
  EXPECT_EQ(call.value()["args"]["s"].get<std::string>(), c.decoded);
  EXPECT_EQ(call.value()["token"], "t");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadMessage,
    ::testing::Values(Case{"plain", "note", "note"},
                      Case{"pair", R"(a\ud83d\ude00b)", "a\xF0\x9F\x98\x80" "b"},
                      Case{"raw_pair_in_utf8", "a\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80"},
                      Case{"lone_high_at_end", R"(cut\ud83d)", "cut\xEF\xBF\xBD"},
                      Case{"lone_high_before_text", R"(\ud83dx)", "\xEF\xBF\xBDx"},
                      Case{"lone_low", R"(x\ude00y)", "x\xEF\xBF\xBDy"},
                      Case{"two_highs_then_low", R"(\ud83d\ud83d\ude00)", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
                      Case{"high_then_plain_escape", R"(\ud83d\u0041)", "\xEF\xBF\xBD" "A"},
                      Case{"uppercase_hex", R"(\uD83D\uDE00\uDE00)", "\xF0\x9F\x98\x80\xEF\xBF\xBD"},
                      Case{"escaped_backslash_is_not_an_escape", R"(\\ud83d)", "\\ud83d"},
                      Case{"escaped_backslash_then_lone", R"(\\\ud83d)", "\\\xEF\xBF\xBD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadMessageErrors, SaysTheMessageCouldNotBeReadAndWhy) {
  for (const char* text : {"", "{", "not json", R"({"args":"\u12"})", "{\"s\":\"\xFF\"}"}) {
    auto call = read_message(text);
    ASSERT_FALSE(call.ok()) << text;
    // rfind from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(call.error().rfind("could not read the message: ", 0), 0u) << call.error();
    EXPECT_EQ(call.error().find("[json.exception"), std::string::npos) << call.error();
  }
}

}  // namespace
