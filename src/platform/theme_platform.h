// ThemePlatform: the one door through which Tamber reads and changes the
// operating system's look. The AppState holds one for the whole run; it keeps
// no state of its own, so every call reads the system afresh.
//
// Besides the read side (identity, environment, support table, screen size)
// it sets the wallpaper and makes the four theming changes (accent, cursors,
// sounds, icons). Each change answers a ThemeRestore, the undo record that a
// snapshot keeps unread and later hands back to `restore_theme`.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "json/codec.h"
#include "manifest/component_type.h"
#include "manifest/model.h"
#include "manifest/words.h"
#include "platform/theme_restore.h"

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

/// What a theming change answers: its undo record, the sentence shown to the
/// user, and whether it takes full effect only at the next sign-in.
struct AppliedThemeChange {
  ThemeRestore restore;
  std::string title;
  bool needs_sign_in = false;
  friend bool operator==(const AppliedThemeChange&, const AppliedThemeChange&) = default;
};

/// A theming change that failed. When it failed part-way through its writes,
/// `partial` undoes the writes already made (and the one that failed), so the
/// caller can keep it with the snapshot's other undo records and restore it
/// like a whole change. Nothing was written when `partial` is empty.
struct ThemeChangeFailure {
  AppError error;
  std::optional<ThemeRestore> partial;
  friend bool operator==(const ThemeChangeFailure&, const ThemeChangeFailure&) = default;
};

/// A theming change: the change made, or the failure with any partial undo.
using ThemeChangeResult = std::expected<AppliedThemeChange, ThemeChangeFailure>;

/// Called by a theming change once it has captured every value it will
/// replace and before its first write, with the undo record of the whole
/// change (what the change answers when all its writes succeed). An error
/// stops the change with nothing written. Lets the caller store the record
/// first, so that a crash in the middle of the writes loses no previous value.
using BeforeThemeWrites = std::function<Result<void>(const ThemeRestore&)>;

/// The argument of `apply_accent`: only the palette's primary colour is used;
/// no dark-mode flag leaves light/dark mode alone.
struct AccentRequest {
  AccentPalette palette;
  std::optional<bool> dark_mode;
  friend bool operator==(const AccentRequest&, const AccentRequest&) = default;
};

/// One file of a pack bound to a cursor role, sound event or icon slot: an
/// absolute path inside the installed pack.
template <class Slot>
struct ThemeFile {
  Slot slot{};
  std::filesystem::path path;
  friend bool operator==(const ThemeFile&, const ThemeFile&) = default;
};

class ThemePlatform {
 public:
  virtual ~ThemePlatform() = default;
  virtual Platform platform_kind() const = 0;
  virtual bool is_supported() const = 0;
  virtual EnvironmentInfo environment_info() const = 0;
  virtual ComponentSupport component_support(ComponentType type) const = 0;
  /// The wallpaper image in use, as the system names it (not checked on
  /// disk); nothing when none is set. A system that cannot say answers an
  /// error, never "none": undoing to "none" would take the user's wallpaper away.
  virtual Result<std::optional<std::filesystem::path>> current_wallpaper() const = 0;
  /// Makes an existing image file the desktop wallpaper.
  virtual Result<void> set_wallpaper(const std::filesystem::path& image) const = 0;
  /// Leaves the desktop without a wallpaper image (a restore to "none").
  virtual Result<void> clear_wallpaper() const = 0;
  /// The primary screen in pixels; a fixed fallback when the system cannot say.
  virtual DisplaySize display_size() const = 0;

  /// Accent colour, title-bar tint and (when asked) light/dark mode.
  virtual ThemeChangeResult apply_accent(const AccentRequest& request,
                                         const BeforeThemeWrites& before_writes = {}) const = 0;
  /// The cursor scheme. Images other than .cur/.ani are converted into cursor
  /// files kept in the app's library under `pack_id`, never beside the pack's
  /// own files.
  virtual ThemeChangeResult apply_cursors(std::string_view pack_id, std::span<const ThemeFile<CursorRole>> files,
                                          const BeforeThemeWrites& before_writes = {}) const = 0;
  /// The sound scheme; only .wav files are used.
  virtual ThemeChangeResult apply_sounds(std::span<const ThemeFile<SoundEvent>> files,
                                         const BeforeThemeWrites& before_writes = {}) const = 0;
  /// The desktop icons; images other than .ico are converted as for cursors.
  virtual ThemeChangeResult apply_icons(std::string_view pack_id, std::span<const ThemeFile<IconSlot>> files,
                                        const BeforeThemeWrites& before_writes = {}) const = 0;
  /// Writes a saved change back. Refuses, writing nothing, a record that
  /// cannot be read or names a setting that the theming changes never write.
  virtual Result<void> restore_theme(const ThemeRestore& restore) const = 0;
};

}  // namespace tamber
