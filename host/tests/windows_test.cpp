/*
 * Checks which addresses a window may load or hand to the system, how window labels and the
 * starting workspace script are formed, and what menu events do. HeadlessApp takes the place of a
 * real host: the code under test calls it, and the tests then read the windows, addresses or
 * scripts it has collected. The address rules are tables of cases, while the menu tests send
 * events by item id.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "host/commands.h"
#include "host/headless_app.h"
#include "host/menu.h"
#include "host/windows.h"

using namespace vantrel;

struct NavCase {
  const char* url;
  bool allowed;
};

class Navigation : public ::testing::TestWithParam<NavCase> {};

TEST_P(Navigation, FollowsTheTable) { EXPECT_EQ(is_allowed_navigation(GetParam().url), GetParam().allowed) << GetParam().url; }

// The host has to match as a whole: ipc.localhost passes, while localhost.evil.com and localhostx
// do not. Cases are named by index because GoogleTest does not accept the punctuation of a URL in
// a test name.
INSTANTIATE_TEST_SUITE_P(
    Table, Navigation,
    ::testing::Values(NavCase{"vantrel://localhost/index.html", true}, NavCase{"http://localhost:5173/x?y#z", true},
                      NavCase{"https://localhost/", true}, NavCase{"http://127.0.0.1:1234/", true},
                      NavCase{"HTTP://LOCALHOST/", true}, NavCase{"http://ipc.localhost/x", true},
                      NavCase{"http://asset.localhost/a.png", true}, NavCase{"http://vantrel.localhost/", true},
                      NavCase{"data:text/html,<b>hi there</b>", true}, NavCase{"blob:vantrel://localhost/1-2", true},
                      NavCase{"http://localhost.evil.com/", false}, NavCase{"http://localhostx/", false},
                      NavCase{"http://127.0.0.2/", false}, NavCase{"http://127.0.0.1.evil.com/", false},
                      NavCase{"http://[::1]/", false}, NavCase{"https://example.org/", false},
                      NavCase{"file:///etc/passwd", false}, NavCase{"about:blank", false},
                      NavCase{"javascript:alert(1)", false}, NavCase{"mailto:a@b.c", false},
                      NavCase{"ws://localhost/", false}, NavCase{"http:///nohost", false}, NavCase{"", false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(WindowLabels, FurtherWindowsInOneMillisecondGetDistinctLabels) {
  std::set<std::string> labels;
  // The same millisecond goes in 50 times, so unique_ms has to return a different number on each
  // call; a repeat would shrink the set.
  for (int i = 0; i < 50; ++i) labels.insert(further_window_label(42, unique_ms(1000)));
  EXPECT_EQ(labels.size(), 50u);
  for (const auto& l : labels) EXPECT_TRUE(l.rfind("win-42-", 0) == 0) << l;
  // A negative time is raised to 0 and puts no second minus sign in the label.
  EXPECT_EQ(further_window_label(7, -5), "win-7-0");
}

TEST(InitialWorkspace, ScriptCarriesThePathAsOneJsonString) {
  std::string path = "C:\\Users\\a \"b\"\nc ü";
  std::string script = initial_workspace_script(path);
  ASSERT_TRUE(script.rfind("window.__vantrelInitialWorkspace = ", 0) == 0);
  ASSERT_EQ(script.back(), ';');
  // The prefix is 35 characters long; taking off 36 in all also drops the closing semicolon and
  // leaves the bare string literal.
  std::string literal = script.substr(35, script.size() - 36);
  EXPECT_EQ(nlohmann::json::parse(literal).get<std::string>(), path);
  // A raw line feed would end a JavaScript string literal early and break the script, so it must
  // be escaped.
  EXPECT_EQ(literal.find('\n'), std::string::npos);
}

TEST(InitialWorkspace, InvalidUtf8PathOpensNothing) {
  HeadlessApp app;
  app.record_only = true;
  // The byte FF never occurs in UTF-8, so this path cannot become a JSON string; the call must
  // fail before a window is requested.
  Status s = open_workspace_window(app, std::string("/tmp/\xff"));
  EXPECT_FALSE(s.ok());
  EXPECT_TRUE(app.windows_requested.empty());
}

struct LinkCase {
  const char* url;
  bool opened;
};

class ExternalLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ExternalLinks, OnlyWebAndMailLinksLeave) {
  HeadlessApp app;
  app.record_only = true;
  Status s = open_external(app, GetParam().url);
  EXPECT_EQ(s.ok(), GetParam().opened) << GetParam().url;
  if (GetParam().opened) {
    ASSERT_EQ(app.urls_opened.size(), 1u);
    EXPECT_EQ(app.urls_opened[0], GetParam().url);  // letters unchanged
  } else {
    EXPECT_EQ(s.error(), "Only http(s) and mailto links can be opened.");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ExternalLinks,
                         ::testing::Values(LinkCase{"https://example.org/A", true}, LinkCase{"HTTP://X.org", true},
                                           LinkCase{"MailTo:someone@x.org", true}, LinkCase{" https://x", false},
                                           LinkCase{"ftp://x", false}, LinkCase{"file:///etc", false},
                                           LinkCase{"javascript:alert(1)", false}, LinkCase{"", false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Menu, HasFiveSubmenusAndTwoCustomItems) {
  auto menu = build_app_menu();
  // Stops the test on a wrong count, since the checks below index the submenus by position.
  ASSERT_EQ(menu.size(), 5u);
  std::vector<std::string> names;
  for (auto& m : menu) names.push_back(m.text);
  EXPECT_EQ(names, (std::vector<std::string>{"Vantrel", "File", "Edit", "Window", "Help"}));
  EXPECT_EQ(menu[1].items[0].id, "new_window");
  EXPECT_EQ(menu[1].items[0].accelerator, "CmdOrCtrl+Shift+N");
  EXPECT_EQ(menu[4].items[0].id, "help");
  EXPECT_EQ(menu[4].items[0].text, "Vantrel Documentation");
  for (auto& item : menu[2].items) EXPECT_TRUE(item.accelerator.empty());
  EXPECT_EQ(std::string(kHelpScript).size(), 54u);
}

namespace {
// Three windows with a settable focus. The query for "a" fails, and "a" comes before the focused
// "b", so a handler that gave up at the first error would never reach the right window.
class FocusApp : public HeadlessApp {
 public:
  std::vector<std::string> labels{"a", "b", "c"};
  std::string focused = "b";
  std::vector<std::pair<std::string, std::string>> evaluated;
  std::vector<std::string> window_labels() override { return labels; }
  Result<bool> is_focused(const std::string& l) override {
    if (l == "a") return make_error("query failed");
    return l == focused;
  }
  void eval_script(const std::string& l, const std::string& s) override { evaluated.emplace_back(l, s); }
};
}  // namespace

TEST(Menu, HelpGoesToTheFocusedWindowOnly) {
  FocusApp app;
  handle_menu_event(app, "help");
  ASSERT_EQ(app.evaluated.size(), 1u);
  EXPECT_EQ(app.evaluated[0].first, "b");
  // This matches no label, so the event must be dropped instead of going to some other window; the
  // count stays at 1 from the first event.
  app.focused = "none";
  handle_menu_event(app, "help");
  EXPECT_EQ(app.evaluated.size(), 1u);
  handle_menu_event(app, "other");
  EXPECT_EQ(app.evaluated.size(), 1u);
}

TEST(Menu, NewWindowOpensALauncherWindow) {
  HeadlessApp app;
  app.record_only = true;
  handle_menu_event(app, "new_window");
  ASSERT_EQ(app.windows_requested.size(), 1u);
  // A window opened from the menu carries no starting script, unlike one that is given a workspace
  // path.
  EXPECT_FALSE(app.windows_requested[0].init_script);
}
