// ThemePlatform: the one door through which Tamber reads and changes the
// operating system's look. The AppState holds one for the whole run; it keeps
// no state of its own, so every call reads the system afresh.
//
// The read side is here: the platform's identity, the environment the page is
// told about, the component support table and the screen size. The wallpaper
// and the four theming writes (accent, cursors, sounds, icons) with their undo
// records join this interface as further operations.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/codec.h"
#include "manifest/component_type.h"

namespace tamber {

/// How far a component type can be applied on this platform.
enum class ComponentSupport { SystemApply, AppOwned, PreviewOnly, Unavailable };

/// "systemApply", "appOwned", "previewOnly", "unavailable".
std::span<const std::string_view> json_words(std::type_identity<ComponentSupport>);
std::string_view component_support_json_text(ComponentSupport support);

struct DisplaySize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const DisplaySize&, const DisplaySize&) = default;
};

/// What `app_bootstrap` tells the page about the running environment.
struct EnvironmentInfo {
  Platform platform = Platform::Windows;
  std::string label;
  bool available = false;
  std::vector<std::string> notes;
  std::uint32_t display_width = 0;
  std::uint32_t display_height = 0;
  friend bool operator==(const EnvironmentInfo&, const EnvironmentInfo&) = default;
};

/// Keys platform, label, available, notes, displayWidth, displayHeight.
template <>
struct JsonCodec<EnvironmentInfo> {
  static void write(JsonWriter& writer, const EnvironmentInfo& info);
};

class ThemePlatform {
 public:
  virtual ~ThemePlatform() = default;
  virtual Platform platform_kind() const = 0;
  virtual bool is_supported() const = 0;
  virtual EnvironmentInfo environment_info() const = 0;
  virtual ComponentSupport component_support(ComponentType type) const = 0;
  /// The primary screen in pixels; a fixed fallback when the system cannot say.
  virtual DisplaySize display_size() const = 0;
};

}  // namespace tamber
