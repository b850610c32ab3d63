/*
 * Checks reading, replacing and tidying configuration files against a real temporary folder. The
 * fixture names a folder for each test without creating it; put and get go straight to the disk,
 * so what the functions report can be compared with the bytes really there. Failures are real
 * ones, such as a file-size limit, a read-only folder or a directory in the file's place, and the
 * old content has to survive them. The last test forks child processes, because whether a leftover
 * temporary file may go depends on its writer still being alive.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/config_files.h"

using namespace vantrel;
namespace fs = std::filesystem;

namespace {

class ConfigFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests apart when several processes run them at once.
    dir_ = fs::temp_directory_path() / ("vantrel-cfg-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left, and makes the test start
    // without a folder.
    fs::remove_all(dir_);
  }
  // Write permission comes back first: the read-only test takes it away, and the files inside
  // could not be deleted without it.
  void TearDown() override {
    ::chmod(dir_.c_str(), 0755);
    fs::remove_all(dir_);
  }
  // The temporary stream is closed at the end of its statement, so the bytes are on disk when this
  // returns.
  void put(const std::string& name, const std::string& bytes) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // Reads without any checks, so content that read_config_file refuses can still be compared.
  std::string get(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

}  // namespace

TEST_F(ConfigFiles, AbsentIsNullEmptyIsEmpty) {
  // Not even the folder exists at this point, and that still counts as an absent file rather than
  // an error.
  auto absent = read_config_file(dir_, "settings.json");
  ASSERT_TRUE(absent.ok());
  EXPECT_FALSE(absent.value().has_value());
  put("settings.json", "");
  auto empty = read_config_file(dir_, "settings.json");
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty.value(), std::optional<std::string>(""));
}

TEST_F(ConfigFiles, WritingCreatesTheFolderAndKeepsBytesExactly) {
  std::string text = "not json \r\n\xc3\xbc";
  // Neither dir_ nor the folder below it exists yet, so both levels have to be created. The
  // content is not checked for being JSON.
  ASSERT_TRUE(write_config_file(dir_ / "deeper", "templates.json", text).ok());
  auto back = read_config_file(dir_ / "deeper", "templates.json");
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back.value(), text);
  // Writing empty text leaves an empty file; it does not remove the file.
  ASSERT_TRUE(write_config_file(dir_ / "deeper", "templates.json", "").ok());
  EXPECT_EQ(*read_config_file(dir_ / "deeper", "templates.json").value(), "");
}

TEST_F(ConfigFiles, InvalidUtf8IsAnErrorAndTheFileStays) {
  // FF and FE cannot occur anywhere in UTF-8.
  put("settings.json", "{\"a\":\"\xff\xfe\"}");
  auto r = read_config_file(dir_, "settings.json");
  ASSERT_FALSE(r.ok());
  EXPECT_FALSE(r.error().empty());
  EXPECT_EQ(get("settings.json"), "{\"a\":\"\xff\xfe\"}");
}

TEST_F(ConfigFiles, AFolderInThePlaceOfTheFileIsAnError) {
  fs::create_directories(dir_ / "settings.json");
  // Something is there but cannot be read, so this must not pass for an absent file.
  EXPECT_FALSE(read_config_file(dir_, "settings.json").ok());
  EXPECT_FALSE(write_config_file(dir_, "settings.json", "x").ok());
}

TEST_F(ConfigFiles, AFailedWriteLeavesTheOldFileWhole) {
  // A file-size limit makes the write fail part-way, as a full disk would, even for root.
  put("settings.json", "old");
  struct rlimit saved {};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  // Going past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error code.
  auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // 1024 bytes are far below the 64 KiB written, so the failure comes after some data is out. Only
  // the soft limit is lowered, so it can be raised again.
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  Status s = write_config_file(dir_, "settings.json", std::string(64 * 1024, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(s.ok());
  EXPECT_FALSE(s.error().empty());
  EXPECT_EQ(get("settings.json"), "old");
  size_t count = 0;
  for (auto& e : fs::directory_iterator(dir_)) (void)e, ++count;
  EXPECT_EQ(count, 1u) << "the temporary file was left behind";
}

TEST_F(ConfigFiles, AReadOnlyFolderRefusesTheWrite) {
  if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind root; the size-limit case covers a failed write";
  put("settings.json", "old");
  ::chmod(dir_.c_str(), 0555);
  // The file itself is still writable, so overwriting it in place would succeed. The refusal shows
  // that a write needs to create a new file in the folder.
  EXPECT_FALSE(write_config_file(dir_, "settings.json", "new").ok());
  EXPECT_EQ(get("settings.json"), "old");
}

TEST_F(ConfigFiles, ReplaceIsAtomicAndLeavesNoTemporaryFiles) {
  put("settings.json", "old");
  ASSERT_TRUE(write_config_file(dir_, "settings.json", std::string(1 << 20, 'x')).ok());
  EXPECT_EQ(get("settings.json").size(), 1u << 20);
  size_t count = 0;
  for (auto& e : fs::directory_iterator(dir_)) (void)e, ++count;
  EXPECT_EQ(count, 1u);
}

// Decoded by bit arithmetic alone, the refused sequences would give "/" for C0 AF, U+D800 for ED
// A0 80 and U+110000 for F4 90 80 80.
TEST(Utf8, Validation) {
  EXPECT_TRUE(is_valid_utf8("plain ü 漢 😀"));
  EXPECT_FALSE(is_valid_utf8("\xc0\xaf"));          // overlong
  EXPECT_FALSE(is_valid_utf8("\xed\xa0\x80"));      // surrogate
  EXPECT_FALSE(is_valid_utf8("\xf4\x90\x80\x80"));  // past U+10FFFF
  EXPECT_FALSE(is_valid_utf8("\xe2\x82"));          // cut short
}

// The page parses the file and writes it back whole; a value nested a million deep can be
// neither, so the host refuses it as unreadable, and the page then writes nothing.
TEST_F(ConfigFiles, AFileNestedTooDeepIsUnreadableAndStays) {
  const std::string deep = "{\"a\":" + std::string(1000000, '[') + std::string(1000000, ']') + "}";
  struct Case {
    std::string text;
    bool readable;
  };
  // The surrounding object is a level too: 511 brackets inside it make 512 and pass, one more
  // makes 513 and fails. Brackets inside a string are text and add no level, even 100000 of them;
  // an escaped quote does not end the string.
  const std::string limit(kMaxConfigNesting - 1, '[');
  const std::string close(kMaxConfigNesting - 1, ']');
  for (const Case& c : {Case{deep, false}, Case{"{\"a\":" + limit + close + "}", true},
                        Case{"{\"a\":[" + limit + close + "]}", false},
                        Case{"{\"a\":\"" + std::string(100000, '[') + "\"}", true},
                        Case{"{\"a\":\"\\\"[[[\",\"b\":[]}", true}}) {
    put("settings.json", c.text);
    auto r = read_config_file(dir_, "settings.json");
    EXPECT_EQ(r.ok(), c.readable) << c.text.substr(0, 40);
    if (!c.readable) {
      EXPECT_EQ(r.error(), "its values are nested more than 512 levels deep");
    }
    EXPECT_EQ(get("settings.json"), c.text);
  }
}

TEST_F(ConfigFiles, StaleTemporaryFilesGoAndALiveWritersStays) {
  // The child is waited for, so its id belongs to no process afterwards. Left unreaped, it would
  // still count as existing.
  pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  pid_t live = ::fork();
  if (live == 0) {
    ::pause();
    ::_exit(0);
  }
  const std::string g = std::to_string(gone), l = std::to_string(live);
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
  struct Case {
    std::string name;
    bool stays;
    bool aged = false;
  };
  const Case cases[] = {
      {".settings.json.tmp-" + g + "-123", false},           // its writer was killed
      {".templates.json.tmp-" + g + "-9", false},
      {".settings.json.tmp-" + l + "-456", true},            // a live window is writing it
      {".settings.json.tmp-" + l + "-457", false, true},     // far older than any write
      {".settings.json.tmp-" + std::to_string(::getpid()) + "-1", true},
      {".settings.json.tmp-" + g + "-x1", true},             // not a name of ours
      {".other.json.tmp-" + g + "-1", true},
      {"settings.json", true, true},
      {".settings.json.tmp-", true, true},
      {".vt-0123456789abcdef.tmp", false, true},            // today's names: by age alone
      {".vt-fedcba9876543210.tmp", true},                  // may be a write under way
      {".vt-0123456789ABCDEF.tmp", true, true},            // not a name of ours
  };
  // The age is set after writing, because writing sets the time to now.
  for (const Case& c : cases) {
    put(c.name, "x");
    if (c.aged) fs::last_write_time(dir_ / c.name, old);
  }
  // Four go: the two files of the ended writer, the live writer's two-hour-old one and the aged
  // file with a .vt- name.
  EXPECT_EQ(remove_stale_config_temps(dir_), 4u);
  ::kill(live, SIGKILL);
  ::waitpid(live, nullptr, 0);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir_ / c.name), c.stays) << c.name;
  // A missing folder means nothing to remove, not a failure.
  EXPECT_EQ(remove_stale_config_temps(dir_ / "missing"), 0u);
}
