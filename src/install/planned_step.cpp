/*
 * Carries out one step of an install plan and answers the sentence kept for it. Control splits
 * first on the action and the plan's sandbox flag: a system action in a plan that is not sandboxed
 * goes to the platform object, while everything else is routed by the type of the step's payload.
 * Cursor, sound and icon payloads that take the second route are staged as a library of files.
 * Both routes share the caller's undo list, to which platform changes and created folders are
 * appended whether the step succeeds or fails.
 */
#include "install/planned_step.h"

#include <type_traits>

#include "install/document_steps.h"
#include "install/wallpaper_image.h"
#include "platform/win_theme/accent.h"
#include "state/app_state.h"

namespace tamber {
namespace {

AppError internal_error(std::string message) { return new_app_error(ErrorCode::Internal, std::move(message)); }

// A failed platform change may have written part of its values; their undo
// record goes into the list like a whole change's, so a rollback puts them back.
Result<std::string> keep_platform_change(ThemeChangeResult result, std::vector<SnapshotEntry>& undo) {
  // Without a partial record nothing is added to the list. With one, the record is moved out
  // before the error, and the step still answers as failed.
  if (!result) {
    if (result.error().partial) undo.push_back(PlatformThemeEntry{std::move(*result.error().partial)});
    return fail(std::move(result.error().error));
  }
  return record_platform_change(*result, undo);
}

// Slot is named by the caller and Key is deduced from the bound files. The result has one entry
// per bound file in the same order, so an empty set gives an empty list.
template <class Slot, class Key>
std::vector<ThemeFile<Slot>> theme_files(const std::vector<BoundFile<Key>>& bound) {
  std::vector<ThemeFile<Slot>> files;
  files.reserve(bound.size());
  for (const auto& file : bound) files.push_back(ThemeFile<Slot>{file.key, file.path});
  return files;
}

// With system changes allowed, the four actions that change Windows settings.
Result<std::string> run_system_step(AppState& state, const InstallPlan& plan, const PlannedOperation& step,
                                    std::vector<SnapshotEntry>& undo, const BeforeThemeWrites& before_writes) {
  // The action and the payload are separate fields of the step, so each case checks that the
  // payload has the type its action needs. A mismatch ends as an internal error before the
  // platform is asked for anything.
  const ThemePlatform& platform = *state.platform;
  switch (step.action) {
    case InstallAction::ApplySystemAccent: {
      const auto* theme = std::get_if<AppThemePayload>(&step.payload);
      // The palette is optional within the payload, so having the right payload type is not
      // enough; both accent arguments below dereference it.
      if (theme == nullptr || !theme->palette)
        return fail(internal_error("This accent operation is missing its palette."));
      return keep_platform_change(
          platform.apply_accent(AccentRequest{*theme->palette, accent_prefers_dark(*theme->palette)}, before_writes),
          undo);
    }
    case InstallAction::ApplySystemCursors: {
      const auto* set = std::get_if<CursorFiles>(&step.payload);
      if (set == nullptr) return fail(internal_error("This cursor operation is missing its files."));
      const auto files = theme_files<CursorRole>(set->files);
      return keep_platform_change(platform.apply_cursors(plan.pack_id, files, before_writes), undo);
    }
    case InstallAction::ApplySystemSounds: {
      const auto* set = std::get_if<SoundFiles>(&step.payload);
      if (set == nullptr) return fail(internal_error("This sound operation is missing its files."));
      const auto files = theme_files<SoundEvent>(set->files);
      return keep_platform_change(platform.apply_sounds(files, before_writes), undo);
    }
    // Stands for ApplySystemIcons, the one action left, because the caller lets in only what
    // is_system_action accepts. An action added there without a case here would land in this
    // branch and fail for want of icon files.
    default: {
      const auto* set = std::get_if<IconFiles>(&step.payload);
      if (set == nullptr) return fail(internal_error("This icon operation is missing its files."));
      const auto files = theme_files<IconSlot>(set->files);
      return keep_platform_change(platform.apply_icons(plan.pack_id, files, before_writes), undo);
    }
  }
}

// Must name the same actions that run_system_step handles. One left out here would be staged as
// files or handled by its payload type even in a plan that is not sandboxed.
bool is_system_action(InstallAction action) {
  return action == InstallAction::ApplySystemAccent || action == InstallAction::ApplySystemCursors ||
         action == InstallAction::ApplySystemSounds || action == InstallAction::ApplySystemIcons;
}

Result<std::string> stage_set(AppState& state, const InstallPlan& plan, StagedKind kind,
                              std::vector<LabelledFile> files, std::vector<SnapshotEntry>& undo) {
  std::vector<CreatedFolder> created;
  // The folders come back through `created` rather than in the result, so they are known even when
  // the result is an error.
  auto message = save_staged_library(
      state, StagedSet{plan.pack_id, plan.pack_name, plan.sandboxed, kind, std::move(files)}, created);
  // Kept also when a copy failed: the folder exists and undoing the install removes it.
  for (CreatedFolder& folder : created) {
    undo.push_back(CreatedDirectoryEntry{folder.path.string(), std::move(folder.label)});
  }
  return message;
}

Result<std::string> show_wallpaper(AppState& state, const InstallPlan& plan, const PlannedOperation& step,
                                   const WallpaperPayload& payload) {
  const std::filesystem::path image = TRY(prepare_step_wallpaper(state, plan, step, payload));
  // The image is prepared before this test, so a simulated run fails on a missing image just as a
  // real one does. Only the desktop change itself is replaced.
  if (plan.sandboxed) return keep_simulated_wallpaper(state, image);
  TRY_VOID(state.platform->set_wallpaper(image));
  return std::string("Your desktop wallpaper was changed.");
}

}  // namespace

// The record is appended before the message is built. It is copied, since the change is const and
// stays with the caller.
std::string record_platform_change(const AppliedThemeChange& change, std::vector<SnapshotEntry>& undo) {
  undo.push_back(PlatformThemeEntry{change.restore});
  std::string message = change.title;
  if (change.needs_sign_in) message += " It takes full effect the next time you sign in.";
  return message;
}

Result<std::string> run_planned_step(AppState& state, const InstallPlan& plan, const PlannedOperation& step,
                                     std::vector<SnapshotEntry>& undo, const BeforeThemeWrites& before_writes) {
  // This test has to come before the visit, which looks only at the payload type: a cursor step
  // that reached it would be staged as files instead of changing the Windows cursors.
  if (!plan.sandboxed && is_system_action(step.action)) return run_system_step(state, plan, step, undo, before_writes);
  return std::visit(
      [&](const auto& payload) -> Result<std::string> {
        using Payload = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<Payload, WallpaperPayload>) {
          return show_wallpaper(state, plan, step, payload);
        } else if constexpr (std::is_same_v<Payload, CursorFiles>) {
          return stage_set(state, plan, StagedKind::Cursors, labelled_cursor_files(payload.files), undo);
        } else if constexpr (std::is_same_v<Payload, SoundFiles>) {
          return stage_set(state, plan, StagedKind::Sounds, labelled_sound_files(payload.files), undo);
        } else if constexpr (std::is_same_v<Payload, IconFiles>) {
          return stage_set(state, plan, StagedKind::Icons, labelled_icon_files(payload.files), undo);
        } else if constexpr (std::is_same_v<Payload, WidgetConfig>) {
          return activate_widget(state, plan.pack_id, step.component_id, step.title, payload);
        } else if constexpr (std::is_same_v<Payload, OverlayConfig>) {
          return activate_overlay(state, step.component_id, step.title, payload);
        } else if constexpr (std::is_same_v<Payload, AppThemePayload>) {
          // Reached by an accent step too when the plan is sandboxed, since it carries the same
          // payload type; the palette then goes to Tamber's own theme and not to Windows.
          return apply_app_theme(state, payload);
        } else {
          // Payload types without a branch above succeed with this sentence and change nothing, so
          // such a step does not fail the install.
          return std::string("Recorded in the installation plan. Preview supported, system application coming later.");
        }
      },
      step.payload);
}

}  // namespace tamber
