/*
 * Checks how a command name with JSON arguments becomes a call and then a Reply, by passing both
 * to invoke_dispatcher with a HeadlessApp. The helper call turns the responder callback into a
 * plain return value by waiting on a promise. The fixture builds the app on a temporary
 * configuration folder, and a parameterised table goes through the error texts for bad arguments.
 * The final test works without the fixture, since it destroys the app while a run is still going
 * on and checks that the answer arrives all the same.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "fixtures/child_support.h"
#include "host/dispatcher.h"
#include "host/headless_app.h"

using namespace vantrel;
using namespace vantrel::test;
using namespace std::chrono_literals;
using nlohmann::json;

namespace {

// The reply means something only when handled is true; otherwise it is a default value.
struct Call {
  bool handled;
  Reply reply;
};

Call call(HostApp& app, const std::string& name, const json& args) {
  std::promise<Reply> done;
  bool handled = invoke_dispatcher(name, args, app, [&](Reply r) { done.set_value(std::move(r)); });
  // An unknown name never reaches the responder, so waiting on the future here would block
  // forever.
  if (!handled) return {false, {}};
  return {true, done.get_future().get()};
}

class Dispatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("vantrel-dispatch-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    app_ = std::make_unique<HeadlessApp>(dir_);
    app_->record_only = true;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
  std::unique_ptr<HeadlessApp> app_;
};

}  // namespace

TEST_F(Dispatcher, MatchesNamesExactly) {
  // A changed case, a trailing blank, a missing last letter and an added one must all miss: the
  // whole name is compared, not a prefix.
  for (const char* name : {"Read_settings", "read_settings ", "read_setting", "", "plugin:fs|exists", "run_cliX",
                           "open_in_terminal_", "copy_fil"}) {
    EXPECT_FALSE(call(*app_, name, json::object()).handled) << name;
  }
  // Adding or removing a command means changing this number too.
  EXPECT_EQ(command_names().size(), 21u);
  for (auto name : command_names()) EXPECT_TRUE(is_host_command(name)) << name;
  EXPECT_EQ(unknown_command_text("nope"), "command nope not found");
}

// args is JSON text that the test parses, and error is the complete reply text, compared exactly.
struct ArgCase {
  const char* name;
  const char* args;
  const char* error;
};

// Takes the app from Dispatcher and adds the table row as the test's parameter.
class ArgumentErrors : public Dispatcher, public ::testing::WithParamInterface<ArgCase> {};

TEST_P(ArgumentErrors, NameTheFirstBadKey) {
  Call c = call(*app_, GetParam().name, json::parse(GetParam().args));
  // Bad arguments still count as handled: the name matched, and the error travels in the reply.
  ASSERT_TRUE(c.handled);
  ASSERT_FALSE(c.reply.ok);
  EXPECT_EQ(c.reply.error, GetParam().error);
}

// A number of the wrong kind and one out of range read differently: 1.5 is an invalid type, while
// -1 and 4294967296, one more than a u32 can hold, are invalid values. For a list the faulty
// element is named, so ["a",1] complains about the integer 1. Where two keys are bad, as with
// files and message in one row, only the first in the command's own order is reported.
INSTANTIATE_TEST_SUITE_P(
    Table, ArgumentErrors,
    ::testing::Values(
        ArgCase{"write_settings", "{}",
                "invalid args `contents` for command `write_settings`: command write_settings missing required key "
                "contents"},
        ArgCase{"write_settings", R"({"contents":5})",
                "invalid args `contents` for command `write_settings`: invalid type: integer `5`, expected a string"},
        ArgCase{"git_log_file", R"({"workspacePath":"/w","limit":-1})",
                "invalid args `limit` for command `git_log_file`: invalid value: integer `-1`, expected u32"},
        ArgCase{"git_log_file", R"({"workspacePath":"/w","limit":4294967296})",
                "invalid args `limit` for command `git_log_file`: invalid value: integer `4294967296`, expected u32"},
        ArgCase{"git_log_file", R"({"workspacePath":"/w","limit":1.5})",
                "invalid args `limit` for command `git_log_file`: invalid type: floating point `1.5`, expected u32"},
        ArgCase{"git_log_file", R"({"workspacePath":"/w","file":3,"limit":1})",
                "invalid args `file` for command `git_log_file`: invalid type: integer `3`, expected a string"},
        // Extraction follows the table's order: the workspace is looked at before the later keys.
        ArgCase{"git_commit", R"({"files":"x"})",
                "invalid args `workspacePath` for command `git_commit`: command git_commit missing required key "
                "workspacePath"},
        ArgCase{"git_commit", R"({"workspacePath":"/w","files":["a",1],"message":2})",
                "invalid args `files` for command `git_commit`: invalid type: integer `1`, expected a string"},
        ArgCase{"git_commit", R"({"workspacePath":"/w","files":{},"message":"m"})",
                "invalid args `files` for command `git_commit`: invalid type: map, expected a sequence"},
        ArgCase{"open_new_window", R"({"path":true})",
                "invalid args `path` for command `open_new_window`: invalid type: boolean `true`, expected a string"},
        ArgCase{"allow_workspace", R"({"path":"/nowhere/x","create":"yes"})",
                "invalid args `create` for command `allow_workspace`: invalid type: string \"yes\", expected a boolean"},
        ArgCase{"open_external", R"({"url":null})",
                "invalid args `url` for command `open_external`: invalid type: null, expected a string"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Dispatcher, InjectedArgumentsNeedNoKeys) {
  Call c = call(*app_, "read_settings", json::object());
  ASSERT_TRUE(c.reply.ok) << c.reply.error;
  // No settings were written yet, so the answer is null and not an empty string.
  EXPECT_TRUE(c.reply.value.is_null());
  // Keys no argument asks for are ignored.
  c = call(*app_, "write_settings", json{{"contents", "x"}, {"extra", 1}});
  ASSERT_TRUE(c.reply.ok) << c.reply.error;
  // Reading the text back shows that the extra key did not keep the write from happening.
  c = call(*app_, "read_settings", json::object());
  EXPECT_EQ(c.reply.value, "x");
}

TEST_F(Dispatcher, OpenNewWindowWithAbsentNullOrEmptyPathHasNoInitialWorkspace) {
  // These three forms mean the same, whereas a path of another type, such as true, is an argument
  // error in the table above.
  for (json args : {json::object(), json{{"path", nullptr}}, json{{"path", ""}}}) {
    Call c = call(*app_, "open_new_window", args);
    ASSERT_TRUE(c.reply.ok) << c.reply.error;
  }
  ASSERT_EQ(app_->windows_requested.size(), 3u);
  for (const auto& w : app_->windows_requested) {
    EXPECT_FALSE(w.init_script.has_value());
    EXPECT_EQ(w.width, 1280);
    EXPECT_EQ(w.height, 820);
    EXPECT_EQ(w.min_width, 880);
    EXPECT_EQ(w.min_height, 600);
    EXPECT_EQ(w.title, "Vantrel");
  }
  // Labels must differ even between requests that are otherwise alike.
  EXPECT_NE(app_->windows_requested[0].label, app_->windows_requested[1].label);
}

TEST_F(Dispatcher, RepliesEncodeBodyErrorsAsText) {
  // The argument is a valid string, so it passes extraction; the command itself refuses the
  // scheme, and its text arrives in the same error field.
  Call c = call(*app_, "open_external", json{{"url", "ftp://x"}});
  ASSERT_FALSE(c.reply.ok);
  EXPECT_EQ(c.reply.error, "Only http(s) and mailto links can be opened.");
}

namespace {

// The app can end while a run goes on (the user quits): the run's thread keeps what it uses,
// finishes, answers through its own responder and then lets go of the job table.
TEST(DispatcherRun, ARunOutlivesTheApplicationThatStartedIt) {
  TempDir dir{"outlive"};
  // The script loops until this file exists, so the test decides when the run may end.
  const std::string release = dir.str() + "/release";
  auto prog = write_script(dir / "bin/claude", "while [ ! -e \"$1\" ]; do sleep 0.05; done\necho done\n");
  auto app = std::make_unique<HeadlessApp>(dir / "config");
  // A weak pointer, so the test does not itself keep the table alive and can later see when the
  // last owner lets go.
  std::weak_ptr<CliJobs> jobs = app->cli_jobs();
  // Shared with the responder, which the run's thread calls after the app is gone.
  auto answer = std::make_shared<std::promise<Reply>>();
  auto reply = answer->get_future();
  json args{{"workspacePath", dir.str()}, {"program", prog.string()}, {"args", {release}}, {"input", ""},
            {"runId", "r1"}};
  ASSERT_TRUE(invoke_dispatcher("run_cli", args, *app, [answer](Reply r) { answer->set_value(std::move(r)); }));
  // The app may go only once the run is registered; otherwise there would be no entry to look for
  // afterwards.
  ASSERT_TRUE(eventually([&] { return app->cli_jobs()->find("r1").has_value(); }));

  app.reset();
  // The lock lasts for this if statement only. Held longer, it would keep the table from expiring
  // at the end.
  if (auto held = jobs.lock()) {
    EXPECT_TRUE(held->find("r1").has_value());
  } else {
    FAIL() << "the run's thread does not hold the job table it registered in";
  }
  write_file(release, "");
  ASSERT_EQ(reply.wait_for(10s), std::future_status::ready);
  Reply r = reply.get();
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value["stdout"], "done\n");
  EXPECT_EQ(r.value["code"], 0);
  // The thread may answer a moment before it releases the table, hence the wait instead of a
  // direct check.
  EXPECT_TRUE(eventually([&] { return jobs.expired(); }));
}

}  // namespace
