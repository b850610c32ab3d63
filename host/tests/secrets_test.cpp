// Secrets against the real Secret Service. Run inside tests/with-session.sh, which gives the
// tests a private session bus and an unlocked keyring of their own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "fixtures/child_support.h"
#include "host/commands.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

class Secrets : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!std::getenv("VANTREL_TEST_SESSION") || !bus || !*bus)
      GTEST_SKIP() << "needs the private session bus and keyring of tests/with-session.sh";
  }
  // Keys of their own per run, so that reruns in one session start from nothing.
  std::string key(const std::string& name) { return "test-" + std::to_string(::getpid()) + "-" + name; }
};

TEST_F(Secrets, WriteReadReplaceAndDelete) {
  const std::string k = key("provider-api-key");
  EXPECT_EQ(read_secret(k).value(), std::nullopt);
  ASSERT_TRUE(write_secret(k, "sk-first").ok());
  EXPECT_EQ(read_secret(k).value(), OptText("sk-first"));
  ASSERT_TRUE(write_secret(k, "sk-second").ok());
  EXPECT_EQ(read_secret(k).value(), OptText("sk-second"));
  ASSERT_TRUE(write_secret(k, "").ok());
  EXPECT_EQ(read_secret(k).value(), std::nullopt);
  EXPECT_TRUE(write_secret(k, "").ok());  // deleting what is not there
}

TEST_F(Secrets, ValuesAndKeysAreKeptExactly) {
  using namespace std::string_literals;
  struct Case {
    std::string name, value;
  };
  for (const Case& c : {Case{"blanks", "   "}, Case{"Case", "upper"}, Case{"case", "lower"},
                        Case{"ünï 漢字 key", "välue 🔑\n"}, Case{"nul", "a\0b"s}}) {
    ASSERT_TRUE(write_secret(key(c.name), c.value).ok()) << c.name;
  }
  for (const Case& c : {Case{"blanks", "   "}, Case{"Case", "upper"}, Case{"case", "lower"},
                        Case{"ünï 漢字 key", "välue 🔑\n"}, Case{"nul", "a\0b"s}}) {
    EXPECT_EQ(read_secret(key(c.name)).value(), OptText(c.value)) << c.name;
    EXPECT_TRUE(write_secret(key(c.name), "").ok());
  }
}

TEST_F(Secrets, AKeyThatIsNotTextIsRefused) {
  using namespace std::string_literals;
  for (const std::string& bad : {"a\0b"s, "\xFF"s}) {
    EXPECT_FALSE(read_secret(bad).ok());
    EXPECT_FALSE(write_secret(bad, "v").ok());
  }
}

// Without a Secret Service the commands answer its error: never null, never another store.
TEST(SecretsWithoutService, AnswerAnError) {
  const std::string invoke = std::string(VANTREL_BINARY_DIR) + "/vantrel-invoke";
  if (!std::filesystem::exists(invoke)) GTEST_SKIP() << invoke << " is not built";
  TempDir home("nohome");
  for (const char* args : {R"({"key":"k"})", R"({"key":"k","value":"v"})"}) {
    const char* name = std::string(args).find("value") == std::string::npos ? "read_secret" : "write_secret";
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY HOME=" + q(home.str()) +
                      " DBUS_SESSION_BUS_ADDRESS=unix:path=" + q(home.str() + "/no-bus") + " " + q(invoke) + " " +
                      name + " " + q(args) + " 2>&1; echo \" rc=$?\"";
    std::string out = sh(cmd);
    EXPECT_THAT(out, ::testing::EndsWith(" rc=1\n")) << out;
    EXPECT_GT(out.size(), std::string(" rc=1\n").size()) << "an empty error text";
  }
  EXPECT_TRUE(std::filesystem::is_empty(home.path()));  // nothing written in place of the store
}

}  // namespace
