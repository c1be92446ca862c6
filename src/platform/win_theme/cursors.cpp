/*
 * Applies a pack's cursor set by pointing each role's registry value at a cursor file. Files that
 * Windows reads directly are named where they are; other images are first converted into the app's
 * library under names planned for the whole set. All conversions finish before the registry engine
 * captures and writes anything, so a conversion error leaves the registry as it was and needs no
 * undo record.
 */
#include "platform/win_theme/cursors.h"

#include <array>
#include <system_error>

#include <fmt/format.h>

#include "core/write_if_changed.h"
#include "imaging/decode.h"
#include "imaging/encode.h"
#include "imaging/resize.h"
#include "platform/win_theme/converted_files.h"
#include "platform/win_theme/registry_engine.h"
#include "platform/win_theme/windows_theme_platform.h"

namespace tamber {
namespace {

struct RoleEntry {
  std::string_view value_name;
  CursorHotspot hotspot;
};

// Indexed by the numeric value of CursorRole, so the rows must keep that enum's order; a swapped
// row would give a role another's value name and hotspot. A role beyond the table makes at()
// throw.
constexpr std::array<RoleEntry, 14> kRoles{{
    {"Arrow", {0, 0}},
    {"Help", {0, 0}},
    {"AppStarting", {0, 0}},
    {"Wait", {16, 16}},
    {"Crosshair", {16, 16}},
    {"IBeam", {16, 16}},
    {"No", {16, 16}},
    {"SizeNS", {16, 16}},
    {"SizeWE", {16, 16}},
    {"SizeNWSE", {16, 16}},
    {"SizeNESW", {16, 16}},
    {"SizeAll", {16, 16}},
    {"UpArrow", {0, 0}},
    {"Hand", {13, 3}},
}};

// The hotspots in kRoles are pixels in a square of this side, so {16, 16} is its centre. Changing
// the side means changing them too.
constexpr std::uint32_t kCursorSide = 32;

// The extension comes back lower-cased, so "Arrow.CUR" also counts as a finished cursor.
bool needs_conversion(const std::filesystem::path& file) {
  const std::string extension = lower_extension(file);
  return extension != "cur" && extension != "ani";
}

// The hotspot is written into the file, so one image bound to two roles with
// different hotspots makes two files.
ConvertedSource conversion_of(const ThemeFile<CursorRole>& file) {
  // An image bound to both Arrow and Wait yields "hotspot 0,0" and "hotspot 16,16", hence two
  // files; bound to Arrow and Help it yields one shared file.
  const CursorHotspot hotspot = cursor_hotspot(file.slot);
  return {file.path, fmt::format("hotspot {},{}", hotspot.x, hotspot.y)};
}

ConvertedFileNames converted_names(const std::filesystem::path& root, std::string_view pack_id,
                                   std::span<const ThemeFile<CursorRole>> files) {
  std::vector<ConvertedSource> sources;
  for (const ThemeFile<CursorRole>& file : files) {
    // Files missing from disk are listed as well, so the names given to the others don't depend on
    // which files are present.
    if (needs_conversion(file.path)) sources.push_back(conversion_of(file));
  }
  return ConvertedFileNames(root, "cursors", pack_id, sources, "cur");
}

// Converts an image into a cursor file in the library. Nothing when the image
// cannot be read or decoded (the binding is then skipped, as Windows could not
// use it); a file that cannot be written fails the change, as any write does.
Result<std::optional<std::filesystem::path>> convert_cursor(const ConvertedFileNames& names,
                                                            const ThemeFile<CursorRole>& file, const FileSync& sync) {
  // The lookup must build its source the same way converted_names did, or the key isn't found and
  // the binding is skipped.
  const auto target = names.path_of(conversion_of(file));
  if (!target) return std::optional<std::filesystem::path>();
  auto image = decode_image_file(file.path);
  if (!image) return std::optional<std::filesystem::path>();
  const Image square = resize_lanczos3(to_rgba(*image), kCursorSide, kCursorSide);
  const CursorHotspot hotspot = cursor_hotspot(file.slot);
  const std::vector<std::uint8_t> bytes = build_cursor_file(square, hotspot.x, hotspot.y);
  const std::string_view file_bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  TRY_VOID(write_file_if_changed_through(*target, file_bytes, sync));
  return target;
}

}  // namespace

std::string_view cursor_role_value_name(CursorRole role) { return kRoles.at(static_cast<std::size_t>(role)).value_name; }

CursorHotspot cursor_hotspot(CursorRole role) { return kRoles.at(static_cast<std::size_t>(role)).hotspot; }

ThemeChangeResult WindowsThemePlatform::apply_cursors(std::string_view pack_id,
                                                      std::span<const ThemeFile<CursorRole>> files,
                                                      const BeforeThemeWrites& before_writes) const {
  if (files.empty()) {
    return std::unexpected(
        ThemeChangeFailure{new_app_error(ErrorCode::Filesystem, "This cursor set has no cursor files."), std::nullopt});
  }
  const ConvertedFileNames names = converted_names(converted_root_, pack_id, files);
  std::vector<RegWrite> writes;
  for (const ThemeFile<CursorRole>& file : files) {
    std::error_code error;
    // The error_code form reports a path that can't be examined as not a regular file instead of
    // throwing, so one bad path costs one role and not the change.
    if (!std::filesystem::is_regular_file(file.path, error)) continue;
    std::optional<std::filesystem::path> cursor = file.path;
    if (needs_conversion(file.path)) {
      auto converted = convert_cursor(names, file, file_sync_);
      // No undo record is given, because no registry value has been written at this point.
      if (!converted) return std::unexpected(ThemeChangeFailure{std::move(converted).error(), std::nullopt});
      cursor = std::move(*converted);
    }
    if (!cursor) continue;
    writes.push_back({std::string(kCursorsKey), std::string(cursor_role_value_name(file.slot)),
                      RegVal::expand_sz(path_text(*cursor))});
  }
  // Checked before the scheme name is added, as that entry would make the list non-empty even with
  // no usable cursor.
  if (writes.empty()) {
    return std::unexpected(ThemeChangeFailure{
        new_app_error(ErrorCode::Filesystem, "None of this pack's cursor files are on disk."), std::nullopt});
  }
  // Taken before the scheme name joins the list and before the list is moved away, so the message
  // counts cursors alone.
  const std::size_t count = writes.size();
  // The empty name addresses the key's default value, which holds the scheme's name.
  writes.push_back({std::string(kCursorsKey), "", RegVal::sz("Tamber")});
  auto restore = apply_registry_writes(api_, ThemeAspect::Cursors, "Windows mouse cursor set", std::move(writes),
                                       RegistryPostAction::RefreshCursors, before_writes);
  if (!restore) return std::unexpected(std::move(restore).error());
  return AppliedThemeChange{std::move(*restore), fmt::format("Your mouse cursor set was changed ({} cursors).", count),
                            false};
}

}  // namespace tamber
