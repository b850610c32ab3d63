/*
 * Assembles the program's fixed configuration from constants. app_context() gathers the identity,
 * the two page policies, the package facts and the icon into one AppConfig. The policies are
 * joined from directive lists and the icon is computed pixel by pixel, each on first use and then
 * kept in a function-local static, so later calls reuse the same data.
 */
#include "config/app_config.h"

#include <array>

namespace vantrel::config {
namespace {

// The three outside hosts the policy admits: the web-font service's stylesheet and font-file
// hosts (no page of ours links them) and the first model provider's API host, which the
// direct sender posts to from the page.
constexpr std::string_view kFontCssHost = "https://fonts.googleapis.com";
constexpr std::string_view kFontFileHost = "https://fonts.gstatic.com";
constexpr std::string_view kModelApiHost = "https://api.anthropic.com";

std::string join_policy(const std::vector<std::pair<std::string, std::string>>& directives) {
  std::string out;
  for (const auto& [name, sources] : directives) {
    if (!out.empty()) out += "; ";
    out += name + " " + sources;
  }
  return out;
}

std::string s(std::string_view v) { return std::string(v); }

// A 32 x 32 icon drawn once: a rounded ink square with a light "V" stroke.
struct IconPixels {
  std::array<std::uint8_t, 32 * 32 * 4> rgba{};
  IconPixels() {
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        std::uint8_t* p = &rgba[(y * 32 + x) * 4];
        // Distance past the inner edge of a 4-pixel corner: 4 at x = 0, 0 from 4 to 27, 4 at 31.
        // Pixel (1,1) gives 9 + 9 = 18, over 16, and stays transparent; (2,1) gives 4 + 9 = 13 and
        // is filled.
        int dx = x < 4 ? 4 - x : (x > 27 ? x - 27 : 0);
        int dy = y < 4 ? 4 - y : (y > 27 ? y - 27 : 0);
        bool inside = dx * dx + dy * dy <= 16;
        if (!inside) continue;
        p[0] = 0x1f, p[1] = 0x2a, p[2] = 0x44, p[3] = 0xff;
        // Two strokes meeting at the bottom centre.
        double t = (y - 7) / 18.0;
        if (t >= 0 && t <= 1) {
          // The stroke centres close in on x = 16 as t goes from 0 to 1. At y = 16, t is 0.5 and
          // the centres are 12 and 20, which lights x 11 to 13 and 19 to 21.
          double left = 8 + t * 8, right = 24 - t * 8;
          if ((x >= left - 1.5 && x <= left + 1.5) || (x >= right - 1.5 && x <= right + 1.5))
            p[0] = 0xf2, p[1] = 0xc9, p[2] = 0x4c;
        }
      }
    }
  }
};

}  // namespace

const std::string& release_csp() {
  static const std::string policy = join_policy({
      {"default-src", "'self'"},
      {"img-src", "'self' asset: http://asset.localhost data:"},
      {"style-src", "'self' 'unsafe-inline' " + s(kFontCssHost)},
      {"script-src", "'self' 'unsafe-inline' 'unsafe-eval' blob:"},
      {"font-src", "'self' data: " + s(kFontFileHost)},
      {"frame-src", "'self' blob:"},
      {"child-src", "'self' blob:"},
      {"connect-src",
       "'self' blob: ipc: http://ipc.localhost " + s(kModelApiHost) + " http://localhost:* http://127.0.0.1:*"},
  });
  return policy;
}

const std::string& development_csp() {
  static const std::string policy = join_policy({
      {"default-src", "'self'"},
      {"img-src", "'self' asset: http://asset.localhost data:"},
      {"style-src", "'self' 'unsafe-inline' " + s(kFontCssHost)},
      {"font-src", "'self' data: " + s(kFontFileHost)},
      {"frame-src", "'self' blob:"},
      {"child-src", "'self' blob:"},
      {"connect-src",
       "'self' blob: ipc: http://ipc.localhost " + s(kModelApiHost) + " ws://localhost:* http://localhost:*"},
      {"script-src", "'self' 'unsafe-inline' 'unsafe-eval'"},
  });
  return policy;
}

WindowIcon default_window_icon() {
  static const IconPixels pixels;
  // The icon holds a bare pointer into the static array, so copies of it stay usable until the
  // program ends.
  return WindowIcon{32, 32, pixels.rgba.data(), pixels.rgba.size()};
}

AppConfig app_context(const EmbeddedFiles& files) {
  AppConfig c;
  c.product_name = s(kProductName);
  c.version = s(kVersion);
  c.identifier = s(kIdentifier);
  c.csp = release_csp();
  c.dev_csp = development_csp();
  c.csp_locked_directives = {"script-src"};
  c.dev_server_url = "http://localhost:1420/";
  c.frontend_dir = "../dist";
  c.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                    "icons/icon.ico"};
  // The version is repeated here as numbers and has to change together with kVersion.
  c.package = PackageFacts{"Vantrel", SemVer{1, 2, 0}, "Vantrel",
                           "A local-first workspace of markdown context for AI", "vantrel"};
  c.default_window_icon = default_window_icon();
  // Only the address is kept, so the caller's files object has to outlive the returned
  // configuration.
  c.embedded_files = &files;
  return c;
}

}  // namespace vantrel::config
