/*
 * Overrides desktop icons by writing each supported slot's DefaultIcon value. A slot is looked up
 * in one table, its image is converted into the app's library unless it is already an .ico, and
 * the resulting paths go to the registry engine as one list. Slots without a table row and images
 * that can't be converted are left out, and the change fails if nothing remains. Conversion comes
 * before all registry writes, so its errors carry no undo record.
 */
#include "platform/win_theme/icons.h"

#include <array>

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

struct SlotEntry {
  IconSlot slot;
  std::string_view clsid;
  std::string_view name;
};

// Both Recycle Bin rows share one class identifier and so one key; the value name, "empty" or
// "full", tells them apart. The other rows use the key's default value. Lookup goes by the slot
// field, so the row order doesn't have to follow the enum.
constexpr std::array<SlotEntry, 5> kSlots{{
    {IconSlot::ThisPc, "{20D04FE0-3AEA-1069-A2D8-08002B30309D}", ""},
    {IconSlot::RecycleBinEmpty, "{645FF040-5081-101B-9F08-00AA002F954E}", "empty"},
    {IconSlot::RecycleBinFull, "{645FF040-5081-101B-9F08-00AA002F954E}", "full"},
    {IconSlot::UserFolder, "{59031a47-3f72-44a7-89c5-5595fe6b30ee}", ""},
    {IconSlot::Network, "{F02C1A0D-BE21-4350-88B0-7367FC96EF3C}", ""},
}};

constexpr std::uint32_t kIconSide = 256;

// Single source of the key path for both the lookup by slot and the full list, so what is written
// and what is listed agree.
DesktopIconTarget target_of(const SlotEntry& entry) {
  return {fmt::format("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\CLSID\\{}\\DefaultIcon", entry.clsid),
          std::string(entry.name)};
}

// An .ico is Windows' own format and is named as it is, unopened.
bool needs_conversion(const std::filesystem::path& file) { return lower_extension(file) != "ico"; }

ConvertedFileNames converted_names(const std::filesystem::path& root, std::string_view pack_id,
                                   std::span<const ThemeFile<IconSlot>> files) {
  std::vector<ConvertedSource> sources;
  for (const ThemeFile<IconSlot>& file : files) {
    // Slots without a target are left out, since they are never converted and would otherwise take
    // a file name from one that is.
    if (desktop_icon_target(file.slot) && needs_conversion(file.path)) sources.push_back({file.path, ""});
  }
  return ConvertedFileNames(root, "icons", pack_id, sources, "ico");
}

// Converts an image into an icon file in the library. Nothing when the image
// cannot be read, decoded or encoded (the binding is then skipped); a file
// that cannot be written fails the change, as any write does.
Result<std::optional<std::filesystem::path>> convert_icon(const ConvertedFileNames& names,
                                                          const ThemeFile<IconSlot>& file, const FileSync& sync) {
  // The empty shape must match the one given in converted_names. Two slots using the same image
  // therefore share one file.
  const auto target = names.path_of({file.path, ""});
  if (!target) return std::optional<std::filesystem::path>();
  auto image = decode_image_file(file.path);
  if (!image) return std::optional<std::filesystem::path>();
  // An image that is already 256 by 256 skips the resampling and is encoded as decoded.
  if (image->width != kIconSide || image->height != kIconSide) {
    const auto [width, height] = fit_within(image->width, image->height, kIconSide);
    *image = resize_lanczos3(*image, width, height);
  }
  auto bytes = encode_ico(*image);
  if (!bytes) return std::optional<std::filesystem::path>();
  const std::string_view file_bytes(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // Unlike the skips above, a failed write leaves the function with an error, which stops the
  // whole change.
  TRY_VOID(write_file_if_changed_through(*target, file_bytes, sync));
  return target;
}

}  // namespace

std::optional<DesktopIconTarget> desktop_icon_target(IconSlot slot) {
  for (const SlotEntry& entry : kSlots) {
    if (entry.slot == slot) return target_of(entry);
  }
  return std::nullopt;
}

std::vector<DesktopIconTarget> desktop_icon_targets() {
  std::vector<DesktopIconTarget> targets;
  for (const SlotEntry& entry : kSlots) targets.push_back(target_of(entry));
  return targets;
}

ThemeChangeResult WindowsThemePlatform::apply_icons(std::string_view pack_id,
                                                    std::span<const ThemeFile<IconSlot>> files,
                                                    const BeforeThemeWrites& before_writes) const {
  const ConvertedFileNames names = converted_names(converted_root_, pack_id, files);
  std::vector<RegWrite> writes;
  for (const ThemeFile<IconSlot>& file : files) {
    auto target = desktop_icon_target(file.slot);
    if (!target) continue;
    // Starts as the pack's own file, which stands for an .ico; a conversion replaces it, or
    // empties it when the image can't be used.
    std::optional<std::filesystem::path> icon = file.path;
    if (needs_conversion(file.path)) {
      auto converted = convert_icon(names, file, file_sync_);
      if (!converted) return std::unexpected(ThemeChangeFailure{std::move(converted).error(), std::nullopt});
      icon = std::move(*converted);
    }
    if (!icon) continue;
    // A DefaultIcon value is a path, a comma and an icon index; index 0 picks the file's first
    // icon, as in "pc.ico,0". The target can be moved from because each pass looks up its own.
    writes.push_back({std::move(target->path), std::move(target->name), RegVal::expand_sz(path_text(*icon) + ",0")});
  }
  // Reached with an empty file list, with unsupported slots alone, or when every remaining image
  // failed to convert.
  if (writes.empty()) {
    return std::unexpected(ThemeChangeFailure{
        with_error_hint(
            new_app_error(ErrorCode::Filesystem, "None of this pack's icons map to a Windows desktop icon."),
            "Windows only supports overriding This PC, Recycle Bin, your user folder and Network."),
        std::nullopt});
  }
  // Read before the list is moved into the engine, which leaves nothing reliable to count
  // afterwards.
  const std::size_t count = writes.size();
  auto restore = apply_registry_writes(api_, ThemeAspect::Icons, "Windows desktop icons", std::move(writes),
                                       RegistryPostAction::RefreshIcons, before_writes);
  // The engine's failure may hold an undo record for values already written, so it is handed on
  // unchanged.
  if (!restore) return std::unexpected(std::move(restore).error());
  return AppliedThemeChange{std::move(*restore), fmt::format("Your desktop icons were changed ({} icons).", count),
                            false};
}

}  // namespace tamber
