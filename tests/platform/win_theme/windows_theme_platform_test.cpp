/*
 * Checks what the Windows platform object reports when it stands on a simulated Win32: its
 * identity and notes, the screen size and the support for each component type. Screen metrics are
 * set on the simulation before the platform is built over it.
 */
#include "platform/win_theme/windows_theme_platform.h"

#include <gtest/gtest.h>

#include "platform/win_theme/win32_api_simulated.h"

namespace tamber {
namespace {

TEST(WindowsThemePlatform, DescribesWindows) {
  win32::SimulatedWin32 api;
  api.set_screen_metrics(2560, 1440);
  const WindowsThemePlatform platform(api);
  EXPECT_EQ(platform.platform_kind(), Platform::Windows);
  EXPECT_TRUE(platform.is_supported());
  const EnvironmentInfo info = platform.environment_info();
  EXPECT_EQ(info.platform, Platform::Windows);
  EXPECT_EQ(info.label, "Windows");
  EXPECT_TRUE(info.available);
  // Stops the test on a different count, since the checks below index up to notes[3].
  ASSERT_EQ(info.notes.size(), 4u);
  EXPECT_EQ(info.notes[1], "No administrator rights are needed, and every change is snapshotted so it can be undone.");
  EXPECT_EQ(info.notes[3],
            "Full window-chrome and button reskinning is not attempted \xE2\x80\x94 Windows has no safe way to do it. "
            "Lock screen, taskbar and Start menu remain preview-only.");
  EXPECT_EQ(info.display_width, 2560u);
  EXPECT_EQ(info.display_height, 1440u);
}

// One unusable dimension discards both: 2560 by -1 gives 1920 by 1080, not 2560 by 1080. Zero and
// negative values are unusable, while 1 is kept.
TEST(WindowsThemePlatform, MissingScreenMetricsFallBackTogether) {
  struct Case {
    std::int32_t width, height;
    DisplaySize expected;
  };
  constexpr Case kCases[] = {
      {0, 1440, {1920, 1080}},
      {2560, -1, {1920, 1080}},
      {-5, -5, {1920, 1080}},
      {1, 1, {1, 1}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    win32::SimulatedWin32 api;
    api.set_screen_metrics(c.width, c.height);
    const WindowsThemePlatform platform(api);
    EXPECT_EQ(platform.display_size(), c.expected);
    const EnvironmentInfo info = platform.environment_info();
    EXPECT_EQ((DisplaySize{info.display_width, info.display_height}), c.expected);
  }
}

TEST(WindowsThemePlatform, SupportTable) {
  win32::SimulatedWin32 api;
  const WindowsThemePlatform platform(api);
  std::string words;
  for (ComponentType type : kComponentTypes) {
    words += component_support_json_text(platform.component_support(type));
    words += ' ';
  }
  // The words follow the order of kComponentTypes, so adding or moving a type changes this text.
  // The loop leaves the space at the end.
  EXPECT_EQ(words,
            "systemApply previewOnly systemApply systemApply systemApply appOwned appOwned systemApply appOwned "
            "previewOnly previewOnly previewOnly ");
}

}  // namespace
}  // namespace tamber
