#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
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
    dir_ = fs::temp_directory_path() / ("vantrel-cfg-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override {
    ::chmod(dir_.c_str(), 0755);
    fs::remove_all(dir_);
  }
  void put(const std::string& name, const std::string& bytes) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string get(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

}  // namespace

TEST_F(ConfigFiles, AbsentIsNullEmptyIsEmpty) {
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
  ASSERT_TRUE(write_config_file(dir_ / "deeper", "templates.json", text).ok());
  auto back = read_config_file(dir_ / "deeper", "templates.json");
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back.value(), text);
  ASSERT_TRUE(write_config_file(dir_ / "deeper", "templates.json", "").ok());
  EXPECT_EQ(*read_config_file(dir_ / "deeper", "templates.json").value(), "");
}

TEST_F(ConfigFiles, InvalidUtf8IsAnErrorAndTheFileStays) {
  put("settings.json", "{\"a\":\"\xff\xfe\"}");
  auto r = read_config_file(dir_, "settings.json");
  ASSERT_FALSE(r.ok());
  EXPECT_FALSE(r.error().empty());
  EXPECT_EQ(get("settings.json"), "{\"a\":\"\xff\xfe\"}");
}

TEST_F(ConfigFiles, AFolderInThePlaceOfTheFileIsAnError) {
  fs::create_directories(dir_ / "settings.json");
  EXPECT_FALSE(read_config_file(dir_, "settings.json").ok());
  EXPECT_FALSE(write_config_file(dir_, "settings.json", "x").ok());
}

TEST_F(ConfigFiles, AFailedWriteLeavesTheOldFileWhole) {
  // A file-size limit makes the write fail part-way, as a full disk would, even for root.
  put("settings.json", "old");
  struct rlimit saved {};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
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

TEST(Utf8, Validation) {
  EXPECT_TRUE(is_valid_utf8("plain ü 漢 😀"));
  EXPECT_FALSE(is_valid_utf8("\xc0\xaf"));          // overlong
  EXPECT_FALSE(is_valid_utf8("\xed\xa0\x80"));      // surrogate
  EXPECT_FALSE(is_valid_utf8("\xf4\x90\x80\x80"));  // past U+10FFFF
  EXPECT_FALSE(is_valid_utf8("\xe2\x82"));          // cut short
}
