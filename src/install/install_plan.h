// The install plan: the ordered steps of an install, one per component that
// can do something on this PC, each with the title and detail the user reads
// before confirming and the payload the apply step needs, plus the components
// left out because they are built for another platform. Building a plan only
// reads the manifest and the pack's folder. The plan is the same in Safe
// Simulation Mode; the mode changes what the steps do, not which steps there are.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/ids.h"
#include "json/codec.h"
#include "manifest/model.h"
#include "platform/theme_platform.h"

namespace tamber {

/// What a planned step does. Stored in operation records by its word.
enum class InstallAction : std::uint8_t {
  SetWallpaper,
  StageCursorSet,
  StageSoundScheme,
  StageIconSet,
  ActivateWidget,
  ActivateOverlay,
  ApplyAppTheme,
  ApplySystemAccent,
  ApplySystemCursors,
  ApplySystemSounds,
  ApplySystemIcons,
  RecordOnly,
};

/// "setWallpaper" ... "recordOnly", in declaration order.
std::span<const std::string_view> json_words(std::type_identity<InstallAction>);

/// Lower runs first: wallpaper 0; accent and app theme 1; overlay 2; widget 3;
/// cursors 4; sounds 5; icons 6; preview-only records 7.
int install_action_priority(InstallAction action);

/// Writes the member "action" with the action's word.
void write_install_action_field(JsonWriter& writer, InstallAction action);

/// One file a binding names, resolved in the pack's folder. `key` is the
/// binding's cursor role, sound event or icon slot.
template <class Key>
struct BoundFile {
  Key key{};
  std::filesystem::path path;  // absolute
  std::uint64_t size = 0;      // 0 when the file cannot be read
  friend bool operator==(const BoundFile&, const BoundFile&) = default;
};

using CursorFile = BoundFile<CursorRole>;
using SoundFile = BoundFile<SoundEvent>;
using IconFile = BoundFile<IconSlot>;

struct CursorFiles {
  std::vector<CursorFile> files;
  friend bool operator==(const CursorFiles&, const CursorFiles&) = default;
};
struct SoundFiles {
  std::vector<SoundFile> files;
  friend bool operator==(const SoundFiles&, const SoundFiles&) = default;
};
struct IconFiles {
  std::vector<IconFile> files;
  friend bool operator==(const IconFiles&, const IconFiles&) = default;
};

/// The image a wallpaper step shows: the resolved source file, or the pack
/// folder's ".generated-wallpaper.bmp" (normally missing, so the artwork is rendered).
struct WallpaperPayload {
  std::filesystem::path image;
  friend bool operator==(const WallpaperPayload&, const WallpaperPayload&) = default;
};

/// Colours and fonts for Tamber's own interface; either may be absent.
struct AppThemePayload {
  std::optional<AccentPalette> palette;
  std::optional<TypographyPreset> typography;
  friend bool operator==(const AppThemePayload&, const AppThemePayload&) = default;
};

/// What the apply step needs; never sent to the page. monostate: nothing.
using OperationPayload = std::variant<std::monostate, WallpaperPayload, CursorFiles, SoundFiles, IconFiles,
                                      WidgetConfig, OverlayConfig, AppThemePayload>;

struct PlannedOperation {
  std::string id;  // a new version-4 UUID per step
  std::string component_id;
  ComponentType component_type = ComponentType::Wallpaper;
  ComponentTarget target = ComponentTarget::Desktop;
  ComponentSupport support = ComponentSupport::PreviewOnly;
  InstallAction action = InstallAction::RecordOnly;
  std::string title;
  std::string detail;
  bool reversible = true;
  std::optional<std::string> asset_name;  // file name of the component's source
  std::uint64_t asset_size = 0;           // 0 without an asset or when unreadable
  OperationPayload payload;
  friend bool operator==(const PlannedOperation&, const PlannedOperation&) = default;
};

struct SkippedComponent {
  std::string component_id;
  ComponentType component_type = ComponentType::Wallpaper;
  std::string reason;
  ComponentSupport support = ComponentSupport::Unavailable;
  friend bool operator==(const SkippedComponent&, const SkippedComponent&) = default;
};

enum class Sandboxed : bool { No = false, Yes = true };

struct InstallPlan {
  std::string pack_id;
  std::string pack_name;
  std::string pack_version;
  Platform platform = Platform::Windows;
  bool sandboxed = true;  // the install runs in Safe Simulation Mode
  std::vector<PlannedOperation> operations;  // by action priority, stable
  std::vector<SkippedComponent> skipped;     // manifest order
  friend bool operator==(const InstallPlan&, const InstallPlan&) = default;
};

/// True when the plan is not sandboxed and some step writes Windows settings
/// (wallpaper, accent, cursors, sounds, icons).
bool plan_touches_system(const InstallPlan& plan);
/// The steps that are not "recordOnly".
std::uint64_t effective_operation_count(const InstallPlan& plan);

/// Keys packId, packName, packVersion, platform, sandboxed, touchesSystem,
/// effectiveCount, operations, skipped. Payloads are not written; assetSize
/// is the display size ("2.4 MB"), null when 0.
template <>
struct JsonCodec<InstallPlan> {
  static void write(JsonWriter& writer, const InstallPlan& plan);
};

/// One resolved pack file.
struct PlanAsset {
  std::filesystem::path path;  // absolute
  std::string name;
  std::uint64_t size = 0;
  friend bool operator==(const PlanAsset&, const PlanAsset&) = default;
};

/// The pack path, normalised and joined to the folder. None when the path is
/// not a valid pack path, or when the file exists but lies outside the
/// folder. A missing file still resolves, with size 0.
std::optional<PlanAsset> resolve_plan_asset(const std::filesystem::path& pack_folder, std::string_view pack_path);

/// The plan of a manifest whose files are in `pack_folder`. Step ids come from
/// `ids`. Never fails: files that do not resolve lose their asset, or drop
/// out of a step's file list.
InstallPlan build_install_plan(const PackManifest& manifest, const std::filesystem::path& pack_folder,
                               Sandboxed sandboxed, IdSource& ids);

}  // namespace tamber
