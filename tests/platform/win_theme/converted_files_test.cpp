#include "platform/win_theme/converted_files.h"

#include <gtest/gtest.h>

#include <functional>

#include "imaging/encode.h"
#include "platform/win_theme/win32_api_simulated.h"
#include "platform/win_theme/windows_theme_platform.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

void write_png(const fs::path& file, std::uint8_t shade) {
  const Image image{64, 64, PixelFormat::Rgba, std::vector<std::uint8_t>(64 * 64 * 4, shade)};
  const auto png = encode_png(image).value();
  testing::write_file(file, std::string(png.begin(), png.end()));
}

std::vector<fs::path> files_in(const fs::path& folder) {
  std::vector<fs::path> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

struct ConvertingChange {
  const char* name;
  const char* converted;  // below the converted folder
  std::function<bool(const WindowsThemePlatform&, const fs::path&)> apply;
};

// A converted file that the registry already names was once rewritten in
// place: a write cut off part way (a full disk, a crash) left Windows a
// broken cursor or icon, which undoing the change could not mend, since the
// value it puts back names the same file.
TEST(ConvertedFiles, AWriteCutOffKeepsTheFileASettingNames) {
  const ConvertingChange cases[] = {
      {"cursors", "cursors/pack-1/arrow.cur",
       [](const WindowsThemePlatform& platform, const fs::path& png) {
         const std::vector<ThemeFile<CursorRole>> files{{CursorRole::Arrow, png}};
         return platform.apply_cursors("pack-1", files).has_value();
       }},
      {"icons", "icons/pack-1/arrow.ico",
       [](const WindowsThemePlatform& platform, const fs::path& png) {
         const std::vector<ThemeFile<IconSlot>> files{{IconSlot::ThisPc, png}};
         return platform.apply_icons("pack-1", files).has_value();
       }},
  };
  for (const ConvertingChange& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    win32::SimulatedWin32 api;
    const WindowsThemePlatform platform(api, dir.path() / "converted");
    const fs::path png = dir.path() / "pack" / "arrow.png";
    const fs::path converted = dir.path() / "converted" / c.converted;
    write_png(png, 0x80);
    ASSERT_TRUE(c.apply(platform, png));
    const std::string first = testing::read_file(converted);
    ASSERT_GT(first.size(), 16u);

    // The pack's image has changed since; writing its conversion fails.
    write_png(png, 0x20);
    {
      const testing::FileSizeLimit limit(16);
      ASSERT_TRUE(limit.active());
      EXPECT_FALSE(c.apply(platform, png));
    }
    EXPECT_TRUE(testing::read_file(converted) == first) << "the converted file was rewritten in place";
    EXPECT_EQ(files_in(converted.parent_path()), std::vector<fs::path>{converted.filename()});

    ASSERT_TRUE(c.apply(platform, png));
    EXPECT_FALSE(testing::read_file(converted) == first);
  }
}

}  // namespace
}  // namespace tamber
