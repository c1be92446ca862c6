// The application's fixed configuration: identity, the main window, the security
// settings every page load obeys, and the default window icon. Built once at
// start-up and never changed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/embedded_assets.h"
#include "core/app_version.h"
#include "core/result.h"

namespace tamber {

inline constexpr std::string_view kProductName = "Tamber";
inline constexpr std::string_view kAppIdentifier = "app.tamber.desktop";
inline constexpr std::string_view kAppDescription =
    "Preview, install, create, and share complete PC aesthetics as one reversible pack.";

/// The origins under which our hosts serve files and commands to the page.
inline constexpr std::string_view kAssetOrigin = "asset://localhost";
inline constexpr std::string_view kIpcOrigin = "ipc://localhost";

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;
  std::string build_metadata;
  friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

/// "MAJOR.MINOR.PATCH[-pre][+build]"; fails with Internal on any other text.
Result<SemanticVersion> parse_semantic_version(std::string_view text);

struct Rgba {
  std::uint8_t red, green, blue, alpha;
};

struct WindowConfig {
  std::string label;
  std::string page;
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  bool centred = true;
  bool resizable = true;
  bool decorations = true;
  bool dark_theme = true;
  Rgba background{};
  bool file_drop = true;
  bool user_zoom = false;
  bool private_browsing = false;
};

struct SecurityConfig {
  std::string content_security_policy;
  std::vector<std::string> asset_scope;
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string package_name;
};

inline constexpr int kIconSize = 32;
using WindowIcon = std::array<std::uint8_t, kIconSize * kIconSize * 4>;  // RGBA, rows top to bottom

struct AppContext {
  std::string product_name;
  std::string identifier;
  WindowConfig main_window;
  SecurityConfig security;
  PackageInfo package;
  WindowIcon default_icon{};
  AssetTable assets;
};

/// The seven-directive policy, directives separated by "; ".
std::string content_security_policy();
/// A stack of three diamond layers, cyan to violet, on a dark blue-violet square.
WindowIcon default_window_icon();

Result<AppContext> generate_app_context(AssetTable assets);

}  // namespace tamber
