#pragma once
// A fresh folder per test, laid out from a list of folders and files, removed afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

class TempTree : public ::testing::Test {
 protected:
  /// Folders to create, and files with their contents, below the root.
  virtual std::vector<std::string> folders() const = 0;
  virtual std::map<std::string, std::string> files() const = 0;

  void SetUp() override {
    namespace fs = std::filesystem;
    root_ = fs::temp_directory_path() / ("vantrel-shell-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    for (const std::string& d : folders()) fs::create_directories(root_ / d);
    for (const auto& [f, text] : files()) std::ofstream(root_ / f) << text;
    root_ = fs::canonical(root_);  // the scope speaks in canonical paths
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::string p(const std::string& rel) const { return (root_ / rel).string(); }

  std::filesystem::path root_;
};
