/*
 * Drives restore_theme with hand-made saved records and a simulated Windows API. Records that
 * cannot be read, or that name a setting outside the theming's own, must be refused as a whole,
 * which an empty call journal proves. Accepted records are then checked through the registry value
 * they leave behind or the journal of their post action.
 */
#include <gtest/gtest.h>

#include "json/value.h"
#include "platform/win_theme/registry_values.h"
#include "platform/win_theme/win32_api_simulated.h"
#include "platform/win_theme/windows_theme_platform.h"

namespace tamber {
namespace {

// The text must parse as JSON, since value() is taken unchecked; the bad records below are
// therefore valid JSON of the wrong shape.
ThemeRestore saved(std::string_view data_text) {
  return ThemeRestore{Platform::Windows, ThemeAspect::Cursors, "s", BoxedJson(parse_json_value(data_text).value())};
}

TEST(RestoreTheme, RefusesUnreadableRecordsWritingNothing) {
  // In order: no object, no post action, an unknown post action, and a second write without its
  // value. The last has a sound first write, so an empty journal shows that the whole record is
  // read before anything is written.
  constexpr const char* kTexts[] = {
      "null",
      R"({"writes":[]})",
      R"({"post":"restart","writes":[]})",
      R"({"post":"none","writes":[{"path":"Control Panel\\Cursors","name":"Arrow","value":{"kind":"sz","value":"a"}},)"
      R"({"path":"Control Panel\\Cursors","name":"Hand","value":{"kind":"sz"}}]})",
  };
  for (const char* text : kTexts) {
    SCOPED_TRACE(text);
    win32::SimulatedWin32 api;
    auto restored = WindowsThemePlatform(api).restore_theme(saved(text));
    ASSERT_FALSE(restored.has_value());
    EXPECT_EQ(restored.error().code, ErrorCode::Internal);
    EXPECT_EQ(restored.error().message, "A saved Windows theming change could not be read.");
    EXPECT_EQ(restored.error().hint, std::nullopt);
    EXPECT_TRUE(api.journal().empty());
  }
}

TEST(RestoreTheme, RefusesSettingsTheThemingNeverWrites) {
  constexpr const char* kForeign[][2] = {
      {"Software\\Microsoft\\Windows\\CurrentVersion\\Run", "evil"},
      {"Control Panel\\Cursors", "NotARole"},
      {"Control Panel\\Cursors\\Sub", "Arrow"},
      {"Software\\Microsoft\\Windows\\DWM", ""},
      {"Control Panel\\Desktop", "Wallpaper"},
  };
  for (const auto& [path, name] : kForeign) {
    SCOPED_TRACE(path);
    win32::SimulatedWin32 api;
    // The permitted Arrow write comes first, so a check made write by write would already have
    // touched the registry when it met the foreign one.
    const WinRestore record{{{"Control Panel\\Cursors", "Arrow", RegVal::sz("ok")}, {path, name, RegVal::sz("x")}},
                            RegistryPostAction::None};
    auto restored = WindowsThemePlatform(api).restore_theme(
        ThemeRestore{Platform::Windows, ThemeAspect::Cursors, "s", BoxedJson(win_restore_json(record))});
    ASSERT_FALSE(restored.has_value());
    EXPECT_EQ(restored.error().message, "A saved Windows theming change could not be read.");
    EXPECT_TRUE(api.journal().empty());
  }
}

TEST(RestoreTheme, AcceptsKnownSettingsInAnyLetterCase) {
  win32::SimulatedWin32 api;
  auto restored = WindowsThemePlatform(api).restore_theme(saved(
      R"({"post":"refreshCursors","writes":[{"path":"control panel\\CURSORS","name":"arrow","value":{"kind":"expandSz","value":"C:\\a.cur"}},)"
      R"({"path":"Control Panel\\Cursors","name":"","value":{"kind":"absent","value":null}}]})"));
  ASSERT_TRUE(restored.has_value()) << restored.error().log_detail.value_or("");
  // The record says "arrow" under "control panel\CURSORS", yet the value is found under the usual
  // spelling.
  EXPECT_TRUE(api.registry_value("Control Panel\\Cursors", "Arrow").has_value());
}

TEST(RestoreTheme, EmptyRecordOnlyRunsItsPostAction) {
  win32::SimulatedWin32 api;
  ASSERT_TRUE(WindowsThemePlatform(api).restore_theme(saved(R"({"post":"refreshIcons","writes":[]})")).has_value());
  // One journal entry in all: with no writes, not even a registry key is opened before the icon
  // refresh.
  EXPECT_EQ(api.journal(), (std::vector<win32::JournalEntry>{{win32::Win32Call::ShChangeNotify, "0x8000000", 0}}));
}

}  // namespace
}  // namespace tamber
