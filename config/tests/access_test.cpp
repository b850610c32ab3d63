/*
 * Pins the contents of the access table and the decisions drawn from it, then the behaviour of the
 * glob matcher. The first two tests walk the tables directly, so their counts and scope ids must
 * change together with the table data. The parameterized tests run rows of expected results
 * through check_access and glob_match. Nothing here changes shared state, so the tests can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/access.h"
#include "config/glob.h"

using namespace vantrel::config;

// The totals also bound the list lengths. With 115 keys, 13 of them holding two entries, the other
// 102 keys share 128 - 26 = 102 entries; since no list is empty, each of those holds exactly one.
TEST(AccessTable, HoldsEveryKeyWithItsEntries) {
  const AccessTable& table = access_table();
  std::size_t entries = 0, doubled = 0;
  for (const auto& [key, list] : table) {
    ASSERT_FALSE(list.empty()) << key;
    entries += list.size();
    if (list.size() == 2) {
      ++doubled;
      // The two entries of a doubled key must agree on windows and scope, so a decision does not
      // depend on which of them is looked at for these fields.
      EXPECT_EQ(list[0].window_patterns, list[1].window_patterns) << key;
      EXPECT_EQ(list[0].scope_id, list[1].scope_id) << key;
    }
    for (const AccessEntry& e : list) {
      // Vector equality also fixes the order of the patterns, so swapping "main" and "win-*" in
      // the table fails here.
      EXPECT_EQ(e.window_patterns, (std::vector<std::string>{"main", "win-*"})) << key;
      EXPECT_TRUE(e.webview_patterns.empty()) << key;
      EXPECT_TRUE(e.context.local) << key;
    }
  }
  EXPECT_EQ(table.size(), 115u);
  EXPECT_EQ(entries, 128u);
  EXPECT_EQ(doubled, 13u);
  // With no denied rows, the refusals expected further down come from a key or label that finds no
  // allowing entry.
  EXPECT_TRUE(denied_table().empty());

  std::map<std::string, std::size_t> per_group;
  // The group name sits between the 7 characters of "plugin:" and the bar. In "plugin:fs|exists"
  // the bar is at index 9, so substr(7, 2) gives "fs". The group counts below add up to the same
  // 115 keys.
  for (const auto& [key, list] : table) per_group[key.substr(7, key.find('|') - 7)]++;
  EXPECT_EQ(per_group, (std::map<std::string, std::size_t>{
                           {"app", 8}, {"clipboard-manager", 1}, {"dialog", 3}, {"event", 4}, {"fs", 13},
                           {"http", 5}, {"image", 5}, {"menu", 22}, {"path", 8}, {"resources", 1},
                           {"tray", 12}, {"webview", 4}, {"window", 29}}));
  // These are seven of the thirteen doubled keys. A key that is gone makes at() throw, which fails
  // the test as well.
  for (const char* key : {"plugin:path|join", "plugin:path|resolve_directory", "plugin:dialog|open", "plugin:fs|exists",
                          "plugin:fs|mkdir", "plugin:fs|read_dir", "plugin:fs|read_text_file"})
    EXPECT_EQ(table.at(key).size(), 2u) << key;
}

// Ties each HTTP command to its own scope row, from the key through the decision's scope id to the
// row in command_scope_table.
TEST(AccessTable, HttpKeysCarryTheirUrlScopes) {
  const std::map<std::string, std::uint64_t> ids = {{"fetch", 1}, {"fetch_cancel", 2}, {"fetch_send", 3},
                                                    {"fetch_read_body", 4}, {"fetch_cancel_body", 5}};
  for (const auto& [command, id] : ids) {
    AccessDecision d = check_access("plugin:http|" + command, "main", true);
    ASSERT_TRUE(d.allowed) << command;
    EXPECT_EQ(d.scope_ids, std::vector<std::uint64_t>{id}) << command;
    const ScopeLists& row = command_scope_table().at(id);
    // A fatal check, because the next line reads element 0 of the list.
    ASSERT_EQ(row.allow.size(), 5u);
    EXPECT_EQ(row.allow[0], nlohmann::json({{"url", "http://localhost:*"}}));
    EXPECT_TRUE(row.deny.empty());
  }
  for (const auto& [key, list] : access_table()) {
    // rfind with position 0 is a prefix test. Outside the HTTP group no entry may carry a scope
    // id.
    if (key.rfind("plugin:http|", 0) == 0) continue;
    for (const AccessEntry& e : list) EXPECT_FALSE(e.scope_id.has_value()) << key;
  }
  // The loop above found ids 1 to 5, so a size of five leaves no room for a row that no HTTP
  // command uses.
  EXPECT_EQ(command_scope_table().size(), 5u);
  // The single global row belongs to "fs" and is empty, so a URL check for "http" gets its
  // patterns from the command rows alone.
  ASSERT_EQ(global_scope_table().size(), 1u);
  EXPECT_TRUE(global_scope_table().at("fs").allow.empty());
  EXPECT_TRUE(global_scope_table().at("fs").deny.empty());
}

struct CheckCase {
  const char* command;
  const char* label;
  bool local;
  bool allowed;
};

class AccessCheck : public ::testing::TestWithParam<CheckCase> {};

// The refusal text repeats the command exactly as passed in, including wrong letter case or a
// trailing space.
TEST_P(AccessCheck, DecidesByKeyLabelAndOrigin) {
  const CheckCase& c = GetParam();
  AccessDecision d = check_access(c.command, c.label, c.local);
  EXPECT_EQ(d.allowed, c.allowed);
  if (c.allowed) {
    EXPECT_TRUE(d.error.empty());
  } else {
    EXPECT_EQ(d.error, std::string("Command ") + c.command + " not allowed by ACL");
  }
}

// The star in "win-*" may stand for nothing ("win-") and may cover a slash ("win-a/b"), while
// "win" fails for want of the dash and "xwin-1" because the match starts at the first character.
// Labels and commands are compared without trimming or case folding. Test names use the index
// because commands hold characters that gtest does not accept in names; a row inserted in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Table, AccessCheck,
    ::testing::Values(CheckCase{"plugin:fs|read_text_file", "main", true, true},
                      CheckCase{"plugin:fs|read_text_file", "win-4242-1700000000000", true, true},
                      CheckCase{"plugin:fs|read_text_file", "win-", true, true},
                      CheckCase{"plugin:fs|read_text_file", "win-x", true, true},
                      CheckCase{"plugin:fs|read_text_file", "win-a/b", true, true},
                      CheckCase{"plugin:fs|read_text_file", "Main", true, false},
                      CheckCase{"plugin:fs|read_text_file", "main ", true, false},
                      CheckCase{"plugin:fs|read_text_file", "other", true, false},
                      CheckCase{"plugin:fs|read_text_file", "win", true, false},
                      CheckCase{"plugin:fs|read_text_file", "xwin-1", true, false},
                      CheckCase{"plugin:fs|read_text_file", "", true, false},
                      CheckCase{"plugin:fs|read_text_file", "main", false, false},
                      CheckCase{"plugin:fs|rename", "main", true, false},
                      CheckCase{"plugin:fs|copy_file", "main", true, false},
                      CheckCase{"plugin:window|close", "main", true, false},
                      CheckCase{"plugin:window|create", "main", true, false},
                      CheckCase{"plugin:clipboard-manager|read_text", "main", true, false},
                      CheckCase{"plugin:opener|open_url", "main", true, false},
                      CheckCase{"plugin:dialog|confirm", "main", true, false},
                      CheckCase{"plugin:dialog|message", "main", true, true},
                      CheckCase{"plugin:path|join", "win-7", true, true},
                      CheckCase{"plugin:fs|scope-app-index", "main", true, true},
                      CheckCase{"plugin:FS|read_text_file", "main", true, false},
                      CheckCase{"plugin:fs|read_text_file ", "main", true, false},
                      CheckCase{"plugin:fs", "main", true, false},
                      CheckCase{"plugin:", "main", true, false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// A command without the "plugin:" prefix is allowed even for labels and origins that the table
// would refuse. The parameterized cases register as Table/AccessCheck, so this plain test can
// reuse the suite name without mixing fixtures.
TEST(AccessCheck, HostCommandsAreNeverLookedUp) {
  for (const char* label : {"main", "Main", "other", ""}) {
    for (bool local : {true, false}) {
      AccessDecision d = check_access("read_settings", label, local);
      EXPECT_TRUE(d.allowed);
      EXPECT_TRUE(d.scope_ids.empty());
    }
  }
}

// This key has two entries that both match, but neither has a scope id, so the list must stay
// empty.
TEST(AccessCheck, DoubledKeysGiveNoScopeTwice) {
  AccessDecision d = check_access("plugin:path|join", "main", true);
  EXPECT_TRUE(d.allowed);
  EXPECT_TRUE(d.scope_ids.empty());
}

struct GlobCase {
  const char* pattern;
  const char* text;
  bool path;
  bool matches;
};

class Glob : public ::testing::TestWithParam<GlobCase> {};

TEST_P(Glob, Matches) {
  const GlobCase& c = GetParam();
  EXPECT_EQ(glob_match(c.pattern, c.text, GlobOptions{c.path}), c.matches) << c.pattern << " ~ " << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Glob,
    ::testing::Values(GlobCase{"win-*", "win-", false, true}, GlobCase{"win-*", "win-1/2", false, true},
                      GlobCase{"main", "main", false, true}, GlobCase{"main", "mainx", false, false},
                      GlobCase{"/a/*", "/a/b", true, true}, GlobCase{"/a/*", "/a/b/c", true, false},
                      GlobCase{"/a/**", "/a/b/c", true, true}, GlobCase{"/a/**/c", "/a/c", true, true},
                      GlobCase{"/a/?", "/a/b", true, true}, GlobCase{"/a?b", "/a/b", true, false},
                      GlobCase{"/[ab]", "/b", true, true}, GlobCase{"/[!ab]", "/b", true, false},
                      GlobCase{"/[a-c]x", "/bx", true, true}, GlobCase{"/[", "/[", true, true},
                      GlobCase{"/\\*", "/*", true, true}, GlobCase{"/\\*", "/x", true, false},
                      GlobCase{"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false, false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Escaping must hold both ways: the literal still matches itself, and its special characters lose
// their power. Unescaped, "/ws/[draft]" would match "/ws/d", since "d" is in the set.
TEST(Glob, EscapedTextMatchesOnlyItself) {
  for (const char* literal : {"/ws/[draft]", "/ws/*", "/ws/a?b", "/ws/back\\slash", "/ws/]["}) {
    std::string pattern = glob_escape(literal);
    EXPECT_TRUE(glob_match(pattern, literal, GlobOptions{true})) << literal;
  }
  EXPECT_FALSE(glob_match(glob_escape("/ws/[draft]"), "/ws/d", GlobOptions{true}));
  EXPECT_FALSE(glob_match(glob_escape("/ws/*"), "/ws/x", GlobOptions{true}));
  EXPECT_FALSE(glob_match(glob_escape("/ws/a?b"), "/ws/axb", GlobOptions{true}));
}
