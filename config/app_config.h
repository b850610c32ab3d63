#pragma once
// The compiled-in configuration: identity, package facts, the page policies and the tables
// the shell consults. Built once at start-up by `app_context`, immutable afterwards.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/embedded.h"

namespace vantrel::config {

inline constexpr std::string_view kProductName = "Vantrel";
inline constexpr std::string_view kVersion = "1.2.0";
inline constexpr std::string_view kIdentifier = "com.vantrel.app";

struct SemVer {
  int major = 0, minor = 0, patch = 0;
};

struct PackageFacts {
  std::string name;
  SemVer version;
  std::string_view authors;
  std::string_view description;
  std::string_view package_name;
};

struct WindowIcon {
  std::uint32_t width = 0, height = 0;
  const std::uint8_t* rgba = nullptr;  // width * height * 4 bytes, a constant of the executable
  std::size_t size = 0;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string csp;
  std::string dev_csp;
  std::vector<std::string> csp_locked_directives;
  std::string dev_server_url;
  std::string frontend_dir;
  std::vector<std::string> bundle_icons;
  std::vector<std::string> windows;  // none: the first window comes from the start-up hook
  PackageFacts package;
  WindowIcon default_window_icon;
  const EmbeddedFiles* embedded_files = nullptr;
};

/// The release policy sent with every served page.
const std::string& release_csp();
/// The development policy, for builds that load the UI from the development server.
const std::string& development_csp();

/// Builds the configuration. Reads nothing from disk and has no side effect.
AppConfig app_context(const EmbeddedFiles& files);

/// The 32 x 32 RGBA icon every window gets.
WindowIcon default_window_icon();

}  // namespace vantrel::config
