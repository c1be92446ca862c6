/*
 * Two fixed tables over the component types: one answers the sentence shown to the user, the other
 * the support level. Neither function keeps state or calls the other, so the tables must be kept
 * in agreement by hand: a type whose sentence says it is not written to Windows belongs under
 * PreviewOnly. build_install_plan copies the level from the second table into each planned step.
 */
#include "install/component_support_note.h"

#include <fmt/format.h>

namespace tamber {
namespace {

constexpr std::string_view kPlatformLabel = "Windows";

}  // namespace

std::string component_support_note(ComponentType type) {
  switch (type) {
    case ComponentType::Wallpaper:
      return fmt::format("{} is applied to {}.", component_type_label(type), kPlatformLabel);
    case ComponentType::LockScreenWallpaper:
    case ComponentType::TaskbarAppearance:
    case ComponentType::StartMenuAppearance:
    case ComponentType::WindowAppearance:
      return fmt::format(
          "Preview supported, system application coming later. {} is shown in preview and listed in installation "
          "plans, but is not written to {}.",
          component_type_label(type), kPlatformLabel);
    case ComponentType::CursorSet:
      return fmt::format("Applied as your {} mouse cursor set. Your previous cursors are restored on undo.",
                         kPlatformLabel);
    case ComponentType::SoundScheme:
      return fmt::format("Applied as your {} system sound scheme.", kPlatformLabel);
    case ComponentType::IconSet:
      return fmt::format("Applied to your {} desktop icons.", kPlatformLabel);
    case ComponentType::DesktopWidget:
    case ComponentType::DesktopOverlay:
      return "Rendered on the Tamber desktop layer, a transparent window this application owns.";
    case ComponentType::AccentPalette:
      return "Sets your Windows accent colour, title-bar tint and light/dark mode. Reversible; no admin needed.";
    case ComponentType::TypographyPreset:
      return "Applied inside the Tamber interface.";
  }
  // Reached only by a value that has no case above, such as one cast from a stray integer; the
  // caller then gets an empty sentence, not an error.
  return std::string();
}

ComponentSupport windows_component_support(ComponentType type) {
  switch (type) {
    case ComponentType::Wallpaper:
    case ComponentType::CursorSet:
    case ComponentType::SoundScheme:
    case ComponentType::IconSet:
    case ComponentType::AccentPalette: return ComponentSupport::SystemApply;
    case ComponentType::DesktopWidget:
    case ComponentType::DesktopOverlay:
    case ComponentType::TypographyPreset: return ComponentSupport::AppOwned;
    case ComponentType::LockScreenWallpaper:
    case ComponentType::TaskbarAppearance:
    case ComponentType::StartMenuAppearance:
    case ComponentType::WindowAppearance: return ComponentSupport::PreviewOnly;
  }
  // A value without a case is reported at the level that promises least, so it is not announced as
  // something applied to Windows. A new type therefore needs its own case in both switches.
  return ComponentSupport::PreviewOnly;
}

}  // namespace tamber
