/*
 * Turns a pack manifest into an ordered list of install steps and writes that list as JSON;
 * planning reads file details but changes nothing on disk. build_install_plan sets aside
 * components built for another platform, has describe_step fill one step for each of the rest, and
 * sorts the steps by the priority of their action. describe_step chooses action, texts and payload
 * by component type and finds files through resolve_plan_asset, which answers nothing for a path
 * that fails its checks. Whether the plan touches the system and how many steps count are worked
 * out from the steps on each call, so they cannot drift from the list.
 */
#include "install/install_plan.h"

#include <algorithm>
#include <array>
#include <system_error>

#include <fmt/format.h>

#include "core/byte_size.h"
#include "install/component_support_note.h"
#include "manifest/labels.h"
#include "safety/pack_path.h"
#include "safety/path_within_root.h"

namespace tamber {
namespace {

// Pairs by position with the priorities below: "applyAppTheme" is seventh and has priority 1,
// "recordOnly" is last and has 7. A new action needs an entry at the same position in both arrays.
constexpr std::array<std::string_view, 12> kActionWords{
    "setWallpaper",       "stageCursorSet",    "stageSoundScheme", "stageIconSet",
    "activateWidget",     "activateOverlay",   "applyAppTheme",    "applySystemAccent",
    "applySystemCursors", "applySystemSounds", "applySystemIcons", "recordOnly",
};
// By action, in declaration order.
constexpr std::array<int, 12> kActionPriorities{0, 4, 5, 6, 3, 2, 1, 1, 4, 5, 6, 7};

constexpr std::string_view kWindows = "Windows";
// Planning only names this file inside the pack folder and does not create it.
constexpr std::string_view kGeneratedWallpaperName = ".generated-wallpaper.bmp";

// Because of the default, a new action that changes Windows has to be added here; otherwise
// plan_touches_system would answer false for a plan whose only system step is that one.
bool writes_windows(InstallAction action) {
  switch (action) {
    case InstallAction::SetWallpaper:
    case InstallAction::ApplySystemAccent:
    case InstallAction::ApplySystemCursors:
    case InstallAction::ApplySystemSounds:
    case InstallAction::ApplySystemIcons: return true;
    default: return false;
  }
}

/// The bindings that resolve, as bound files, in manifest order.
template <class Key, class Binding>
std::vector<BoundFile<Key>> bound_files(const std::filesystem::path& folder, const std::vector<Binding>& bindings,
                                        Key Binding::*key) {
  std::vector<BoundFile<Key>> files;
  for (const Binding& binding : bindings) {
    // A binding whose path is refused is dropped, so the count in the step's detail can be lower
    // than the manifest's. A binding to a file that does not exist yet is kept, with size 0.
    std::optional<PlanAsset> asset = resolve_plan_asset(folder, binding.source);
    if (asset) files.push_back(BoundFile<Key>{binding.*key, std::move(asset->path), asset->size});
  }
  return files;
}

/// "Applies 2 cursors as your Windows cursor set."
std::string files_detail(std::string_view format, std::size_t count) {
  // The format arrives as a parameter, so fmt cannot check it while compiling and needs
  // fmt::runtime. The placeholders take count, plural ending and platform in that order: 1 gives
  // "1 cursor", while 0 and 2 give "0 cursors" and "2 cursors". A format asking for a fourth value
  // would throw when it runs.
  return fmt::format(fmt::runtime(format), count, count == 1 ? "" : "s", kWindows);
}

void set_asset(PlannedOperation& step, const std::optional<PlanAsset>& asset) {
  if (!asset) return;
  step.asset_name = asset->name;
  step.asset_size = asset->size;
}

/// Fills the title, detail, action, payload and asset of a step by its component's type.
void describe_step(PlannedOperation& step, const PackComponent& component, const PackManifest& manifest,
                   const std::filesystem::path& folder) {
  switch (component.type) {
    case ComponentType::Wallpaper: {
      // A component without a source and one whose source path is refused both end as nullopt
      // here.
      const std::optional<PlanAsset> source =
          component.source ? resolve_plan_asset(folder, *component.source) : std::nullopt;
      step.action = InstallAction::SetWallpaper;
      step.title = "Set desktop wallpaper";
      step.detail = fmt::format("Replaces your desktop wallpaper with \"{}\".", manifest.name);
      // The generated name is used only when there is no asset at all. A source whose file is
      // missing still resolves to an asset, so its own path is kept.
      step.payload = WallpaperPayload{source ? source->path : folder / kGeneratedWallpaperName};
      set_asset(step, source);
      return;
    }
    case ComponentType::CursorSet: {
      CursorFiles files{bound_files(folder, component.cursors, &CursorBinding::role)};
      step.action = InstallAction::ApplySystemCursors;
      step.title = fmt::format("Set {} mouse cursors", kWindows);
      // The detail is built before files is moved into the payload, since the count cannot be
      // trusted after the move. The sound and icon cases keep the same order.
      step.detail = files_detail("Applies {} cursor{} as your {} cursor set.", files.files.size());
      step.payload = std::move(files);
      return;
    }
    case ComponentType::SoundScheme: {
      SoundFiles files{bound_files(folder, component.sounds, &SoundBinding::event)};
      step.action = InstallAction::ApplySystemSounds;
      step.title = fmt::format("Set {} system sounds", kWindows);
      step.detail = files_detail("Applies {} sound{} as your {} system sound scheme.", files.files.size());
      step.payload = std::move(files);
      return;
    }
    case ComponentType::IconSet: {
      IconFiles files{bound_files(folder, component.icons, &IconBinding::slot)};
      step.action = InstallAction::ApplySystemIcons;
      step.title = fmt::format("Set {} desktop icons", kWindows);
      step.detail = files_detail("Applies {} icon{} to your {} desktop icons.", files.files.size());
      step.payload = std::move(files);
      return;
    }
    case ComponentType::AccentPalette:
      step.action = InstallAction::ApplySystemAccent;
      step.title = fmt::format("Set {} accent colour and title-bar tint", kWindows);
      step.detail = fmt::format("Sets your {} accent colour, title-bar tint and light/dark mode.", kWindows);
      // The typography case below fills the same payload type, so only the action tells the two
      // kinds of step apart. Either half may be absent.
      step.payload = AppThemePayload{component.palette, component.typography};
      return;
    case ComponentType::TypographyPreset:
      step.action = InstallAction::ApplyAppTheme;
      step.title = "Apply colours and type inside Tamber";
      step.detail = "Changes accent colours and fonts in the Tamber interface only.";
      step.payload = AppThemePayload{component.palette, component.typography};
      return;
    case ComponentType::DesktopWidget:
      step.action = InstallAction::ActivateWidget;
      step.title = fmt::format("Show the {} widget",
                               component.widget ? widget_type_label(component.widget->type) : "Widget");
      step.detail = fmt::format("Adds \"{}\" to the Tamber desktop layer.", component_display_name(component));
      // A widget component without settings still becomes a step, titled with the fallback word,
      // but its payload is left at the default. Code that runs the step must check what the
      // payload holds; the overlay case works the same way.
      if (component.widget) step.payload = *component.widget;
      return;
    case ComponentType::DesktopOverlay:
      step.action = InstallAction::ActivateOverlay;
      step.title = fmt::format("Show the {} overlay",
                               component.overlay ? overlay_kind_label(component.overlay->kind) : "Overlay");
      step.detail = fmt::format("Draws \"{}\" over your desktop on the Tamber desktop layer.",
                                component_display_name(component));
      if (component.overlay) step.payload = *component.overlay;
      return;
    case ComponentType::LockScreenWallpaper:
    case ComponentType::TaskbarAppearance:
    case ComponentType::StartMenuAppearance:
    case ComponentType::WindowAppearance: {
      const std::string_view type_label = component_type_label(component.type);
      step.action = InstallAction::RecordOnly;
      step.title = fmt::format("{} (preview only)", type_label);
      step.detail = fmt::format(
          "\"{}\" is shown in preview and recorded in this plan. Applying {} to Windows is not supported yet.",
          component_display_name(component), type_label);
      // The source only supplies a name and size to show. No payload is set, because a RecordOnly
      // step has nothing to apply.
      if (component.source) set_asset(step, resolve_plan_asset(folder, *component.source));
      return;
    }
  }
}

}  // namespace

std::span<const std::string_view> json_words(std::type_identity<InstallAction>) { return kActionWords; }

// at() checks the index, so an action value beyond the twelve entries throws std::out_of_range
// instead of reading past the array.
int install_action_priority(InstallAction action) { return kActionPriorities.at(static_cast<std::size_t>(action)); }

void write_install_action_field(JsonWriter& writer, InstallAction action) { writer.member("action", json_word(action)); }

bool plan_touches_system(const InstallPlan& plan) {
  // A sandboxed plan answers false whatever its steps are; otherwise a single step that writes to
  // Windows is enough for true.
  return !plan.sandboxed && std::ranges::any_of(plan.operations, [](const PlannedOperation& step) {
           return writes_windows(step.action);
         });
}

std::uint64_t effective_operation_count(const InstallPlan& plan) {
  // Preview-only steps stay in the plan but are not counted: five steps of which two are
  // RecordOnly give 3.
  return static_cast<std::uint64_t>(std::ranges::count_if(
      plan.operations, [](const PlannedOperation& step) { return step.action != InstallAction::RecordOnly; }));
}

void JsonCodec<InstallPlan>::write(JsonWriter& writer, const InstallPlan& plan) {
  writer.begin_object();
  writer.member("packId", plan.pack_id);
  writer.member("packName", plan.pack_name);
  writer.member("packVersion", plan.pack_version);
  writer.member("platform", json_word(plan.platform));
  writer.member("sandboxed", plan.sandboxed);
  writer.member("touchesSystem", plan_touches_system(plan));
  writer.member("effectiveCount", effective_operation_count(plan));
  writer.key("operations");
  writer.begin_array();
  for (const PlannedOperation& step : plan.operations) {
    writer.begin_object();
    writer.member("id", step.id);
    writer.member("componentId", step.component_id);
    writer.member("componentType", json_word(step.component_type));
    writer.member("target", json_word(step.target));
    write_install_action_field(writer, step.action);
    writer.member("support", json_word(step.support));
    writer.member("title", step.title);
    writer.member("detail", step.detail);
    writer.member("reversible", step.reversible);
    writer.member("assetName", step.asset_name);
    // resolve_plan_asset leaves the size at 0 for a missing file, for one whose size cannot be
    // read and for an empty one, so all three are written as null.
    if (step.asset_size == 0) {
      writer.null_member("assetSize");
    } else {
      writer.member("assetSize", format_byte_size(step.asset_size));
    }
    writer.end_object();
  }
  writer.end_array();
  writer.key("skipped");
  writer.begin_array();
  for (const SkippedComponent& skipped : plan.skipped) {
    writer.begin_object();
    writer.member("componentId", skipped.component_id);
    writer.member("componentType", json_word(skipped.component_type));
    writer.member("reason", skipped.reason);
    writer.member("support", json_word(skipped.support));
    writer.end_object();
  }
  writer.end_array();
  writer.end_object();
}

std::optional<PlanAsset> resolve_plan_asset(const std::filesystem::path& pack_folder, std::string_view pack_path) {
  // Normalizing comes first, so the joined path and the displayed file name both derive from the
  // checked form and not from the manifest's raw text.
  const Result<std::string> normal = normalize_pack_path(pack_path);
  if (!normal) return std::nullopt;
  PlanAsset asset{pack_folder / *normal, std::string(pack_path_file_name(*normal)), 0};
  std::error_code error;
  // The error_code overload keeps a failed lookup from throwing; the asset is then returned with
  // its size still 0.
  const std::filesystem::file_status status = std::filesystem::status(asset.path, error);
  // A file that is not there yet cannot lead outside; one that is must lie inside.
  if (error || !std::filesystem::exists(status)) return asset;
  if (!ensure_path_within_root(pack_folder, asset.path)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(asset.path, error);
  // On failure file_size returns the largest possible value, which would otherwise be shown as an
  // enormous file.
  asset.size = error ? 0 : static_cast<std::uint64_t>(size);
  return asset;
}

InstallPlan build_install_plan(const PackManifest& manifest, const std::filesystem::path& pack_folder,
                               Sandboxed sandboxed, IdSource& ids) {
  InstallPlan plan;
  plan.pack_id = manifest.id;
  plan.pack_name = manifest.name;
  plan.pack_version = manifest.version;
  plan.platform = Platform::Windows;
  plan.sandboxed = sandboxed == Sandboxed::Yes;
  for (const PackComponent& component : manifest.components) {
    // Only these two platform values are set aside; any other goes on to become a step. A skipped
    // component uses up no id and takes no part in the sort, so the skipped list stays in manifest
    // order.
    if (component.platform == ComponentPlatform::Linux || component.platform == ComponentPlatform::Macos) {
      plan.skipped.push_back(SkippedComponent{
          .component_id = component.id,
          .component_type = component.type,
          .reason = fmt::format("Built for {}, which is not the platform you are running.",
                                json_word(component.platform)),
          .support = ComponentSupport::Unavailable,
      });
      continue;
    }
    PlannedOperation step;
    step.id = ids.new_id();
    step.component_id = component.id;
    step.component_type = component.type;
    step.target = component.target;
    step.support = windows_component_support(component.type);
    // This sets the action that the sort below reads, so it has to run before the step is sorted.
    describe_step(step, component, manifest, pack_folder);
    plan.operations.push_back(std::move(step));
  }
  // Steps of equal priority keep their manifest order, which a plain sort would not promise. Icon
  // set (6), typography (1), accent (1) and wallpaper (0) come out as wallpaper, typography,
  // accent, icon set.
  std::ranges::stable_sort(plan.operations, {}, [](const PlannedOperation& step) {
    return install_action_priority(step.action);
  });
  return plan;
}

}  // namespace tamber
