/*
 * Exercises reading, setting and clearing the desktop wallpaper over a simulated Windows API.
 * Reading keeps three outcomes apart: a path, no wallpaper, and a system that could not answer.
 * Setting goes through checks on the file and the length of its path before Windows is asked, and
 * a refusal by Windows is turned into a message with the raw error number in the log detail. The
 * simulation answers the wallpaper query from the registry value that store_wallpaper writes, so
 * tests can plant settings that set_wallpaper would refuse.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/win_theme/win32_api_simulated.h"
#include "platform/win_theme/windows_theme_platform.h"
#include "support/registry_bytes.h"
#include "support/temp_dir.h"

namespace tamber {
namespace {

// A failed ASSERT leaves only this helper, not the calling test, though the test is still marked
// as failed.
void store_wallpaper(win32::SimulatedWin32& api, std::u16string_view text) {
  win32::RegKey key = 0;
  ASSERT_EQ(api.reg_create_key(u"Control Panel\\Desktop", win32::kKeyAllAccess, key), 0u);
  ASSERT_EQ(api.reg_set_value(key, u"Wallpaper", win32::kRegSz, testing::registry_text_bytes(text)), 0u);
  api.reg_close_key(key);
}

TEST(CurrentWallpaper, AnswersTheSettingAsItIs) {
  struct Case {
    const char16_t* setting;
    std::optional<std::string> expected;
  };
  // Blank text counts as no wallpaper, but leading spaces before a path are kept, and a path is
  // reported without asking whether its file exists.
  const Case cases[] = {{u"", std::nullopt},
                        {u"   ", std::nullopt},
                        {u"  C:\\w.png", "  C:\\w.png"},
                        {u"C:\\gone.jpg", "C:\\gone.jpg"}};
  for (const Case& c : cases) {
    win32::SimulatedWin32 api;
    store_wallpaper(api, c.setting);
    const auto wallpaper = WindowsThemePlatform(api).current_wallpaper();
    ASSERT_TRUE(wallpaper);
    // The outer result was checked above; the inner optional is turned into text so that "none"
    // and a path can be compared in one line.
    EXPECT_EQ(*wallpaper ? std::optional((*wallpaper)->string()) : std::nullopt, c.expected);
  }
  // A system that cannot say is not a desktop without a wallpaper.
  win32::SimulatedWin32 failing;
  store_wallpaper(failing, u"C:\\w.png");
  failing.fail_call(win32::Win32Call::SystemParametersInfo, win32::kErrorAccessDenied);
  const auto unknown = WindowsThemePlatform(failing).current_wallpaper();
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().message, "Windows could not say which desktop wallpaper is in use.");
}

// Gives nullopt both for no wallpaper and for a failed query, but the failure is also recorded
// against the running test, so the two are not confused.
std::optional<std::filesystem::path> named_wallpaper(const WindowsThemePlatform& platform) {
  auto named = platform.current_wallpaper();
  EXPECT_TRUE(named) << named.error().message;
  return named ? *named : std::nullopt;
}

TEST(SetWallpaper, SetsTheCanonicalPathAndReadsBack) {
  testing::TempDir dir;
  testing::write_file(dir / "w.png", "png");
  win32::SimulatedWin32 api;
  const WindowsThemePlatform platform(api);
  // The "." component must be gone when the path is read back, which shows that the canonical path
  // is what gets stored.
  ASSERT_TRUE(platform.set_wallpaper(dir / "." / "w.png").has_value());
  EXPECT_EQ(named_wallpaper(platform), std::filesystem::canonical(dir / "w.png"));
  ASSERT_TRUE(platform.clear_wallpaper().has_value());
  EXPECT_EQ(named_wallpaper(platform), std::nullopt);
}

TEST(SetWallpaper, RefusesMissingFilesFoldersAndLongPaths) {
  testing::TempDir dir;
  win32::SimulatedWin32 api;
  const WindowsThemePlatform platform(api);
  // A folder exists but is no image file, so it gets the same answer as a missing path.
  for (const auto& path : {dir.path(), dir / "missing.png"}) {
    auto set = platform.set_wallpaper(path);
    ASSERT_FALSE(set.has_value());
    EXPECT_EQ(set.error().message, "The wallpaper image could not be found on disk.");
    EXPECT_EQ(set.error().log_detail, path.string());
  }
  // Built from the canonical folder, because the limit applies to the path as stored; a temporary
  // folder behind a symbolic link would otherwise shift the count. With a base of 20 characters
  // the file name gets 239 letters, making 259.
  const auto base = std::filesystem::canonical(dir.path()).string() + "/";
  // 259 units in all is accepted, 260 refused.
  const auto fits = std::filesystem::path(base + std::string(259 - base.size(), 'a'));
  const auto too_long = std::filesystem::path(base + std::string(260 - base.size(), 'b'));
  testing::write_file(fits, "png");
  // The file really exists, so the refusal can only come from its length.
  testing::write_file(too_long, "png");
  EXPECT_TRUE(platform.set_wallpaper(fits).has_value());
  auto refused = platform.set_wallpaper(too_long);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().message, "The wallpaper image is stored at a path Windows considers too long.");
  EXPECT_EQ(refused.error().hint, "Move your Tamber data folder closer to the drive root.");
  // The refused call left the earlier wallpaper in place.
  EXPECT_EQ(named_wallpaper(platform), fits);
}

TEST(SetWallpaper, ReportsWhatWindowsRefused) {
  testing::TempDir dir;
  testing::write_file(dir / "w.png", "png");
  win32::SimulatedWin32 api;
  api.fail_call(win32::Win32Call::SystemParametersInfo, win32::kErrorAccessDenied);
  auto set = WindowsThemePlatform(api).set_wallpaper(dir / "w.png");
  ASSERT_FALSE(set.has_value());
  EXPECT_EQ(set.error().code, ErrorCode::Filesystem);
  EXPECT_EQ(set.error().message, "Windows refused to change the desktop wallpaper.");
  EXPECT_EQ(set.error().hint, "This can happen if a group policy manages your wallpaper.");
  EXPECT_EQ(set.error().log_detail, "SPI_SETDESKWALLPAPER failed, GetLastError=5");
}

TEST(SetWallpaper, ADiskTooFullToRecordTheSettingIsSaidAsSuch) {
  testing::TempDir dir;
  testing::write_file(dir / "w.png", "png");
  // Both codes lead to the same message and hint; only the log detail tells them apart.
  for (const std::uint32_t full : {win32::kErrorDiskFull, 39U}) {
    SCOPED_TRACE(full);
    win32::SimulatedWin32 api;
    api.fail_call(win32::Win32Call::SystemParametersInfo, full);
    auto set = WindowsThemePlatform(api).set_wallpaper(dir / "w.png");
    ASSERT_FALSE(set.has_value());
    EXPECT_EQ(set.error().code, ErrorCode::Filesystem);
    EXPECT_EQ(set.error().message, "The disk is full.");
    EXPECT_EQ(set.error().hint, "Free some space on the disk, then try again.");
    EXPECT_EQ(set.error().log_detail, fmt::format("SPI_SETDESKWALLPAPER failed, GetLastError={}", full));
  }
}

}  // namespace
}  // namespace tamber
