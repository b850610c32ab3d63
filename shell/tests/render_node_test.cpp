// Whether the machine has a GPU the pages can paint with is read from its render nodes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/page_guard.h"

namespace fs = std::filesystem;

TEST(RenderNode, OnlyARenderNodeCountsAsAGpu) {
  struct Case {
    std::vector<std::string> entries;
    bool gpu;
  };
  const std::vector<Case> cases = {
      {{}, false},                            // an empty folder
      {{"card0"}, false},                     // a display controller alone
      {{"card0", "by-path", "renderD128"}, true},
      {{"renderD129"}, true},
      {{"notrenderD128"}, false},
  };
  const fs::path root = fs::temp_directory_path() / ("vantrel-dri-" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    fs::remove_all(root);
    fs::create_directories(root);
    for (const std::string& e : c.entries) std::ofstream(root / e) << "";
    EXPECT_EQ(vantrel::shell::has_gpu_render_node(root.c_str()), c.gpu) << ::testing::PrintToString(c.entries);
  }
  fs::remove_all(root);
  EXPECT_FALSE(vantrel::shell::has_gpu_render_node(root.c_str())) << "a missing folder";
}
