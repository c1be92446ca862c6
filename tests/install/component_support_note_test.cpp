/*
 * Checks the exact sentence component_support_note returns for twelve component types. A single
 * test walks a table of type and expected text, so a change in the wording has to be made here as
 * well.
 */
#include "install/component_support_note.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

struct NoteCase {
  ComponentType type;
  std::string_view note;
};

// The texts are written out in full instead of being built from a type's name, so a slip in shared
// wording shows up. Widgets and overlays expect the same sentence, and the four preview-only
// entries differ only in the name that opens their second sentence. A type left out of this table
// is not tested.
constexpr NoteCase kNotes[] = {
    {ComponentType::Wallpaper, "Desktop wallpaper is applied to Windows."},
    {ComponentType::LockScreenWallpaper,
     "Preview supported, system application coming later. Lock screen wallpaper is shown in preview and listed in "
     "installation plans, but is not written to Windows."},
    {ComponentType::CursorSet,
     "Applied as your Windows mouse cursor set. Your previous cursors are restored on undo."},
    {ComponentType::SoundScheme, "Applied as your Windows system sound scheme."},
    {ComponentType::IconSet, "Applied to your Windows desktop icons."},
    {ComponentType::DesktopWidget, "Rendered on the Tamber desktop layer, a transparent window this application owns."},
    {ComponentType::DesktopOverlay, "Rendered on the Tamber desktop layer, a transparent window this application owns."},
    {ComponentType::AccentPalette,
     "Sets your Windows accent colour, title-bar tint and light/dark mode. Reversible; no admin needed."},
    {ComponentType::TypographyPreset, "Applied inside the Tamber interface."},
    {ComponentType::TaskbarAppearance,
     "Preview supported, system application coming later. Taskbar appearance is shown in preview and listed in "
     "installation plans, but is not written to Windows."},
    {ComponentType::StartMenuAppearance,
     "Preview supported, system application coming later. Start menu appearance is shown in preview and listed in "
     "installation plans, but is not written to Windows."},
    {ComponentType::WindowAppearance,
     "Preview supported, system application coming later. Window appearance is shown in preview and listed in "
     "installation plans, but is not written to Windows."},
};

TEST(ComponentSupportNote, GivesEachTypeItsExplanation) {
  for (const auto& c : kNotes) {
    // All rows share one EXPECT line, so the trace tells which type a failure belongs to.
    SCOPED_TRACE(component_type_json_text(c.type));
    EXPECT_EQ(component_support_note(c.type), c.note);
  }
}

}  // namespace
}  // namespace tamber
