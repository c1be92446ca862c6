#include "platform/win_theme/converted_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/utf8_text.h"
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

// The registry value a change wrote, as a path: a cursor file, or an icon
// file followed by ",0".
fs::path named_file(const win32::SimulatedWin32& api, std::string_view key, std::string_view name) {
  const auto value = api.registry_value(key, name);
  if (!value) return {};
  std::u16string text(value->data.size() / 2, u'\0');
  std::memcpy(text.data(), value->data.data(), text.size() * 2);
  while (!text.empty() && text.back() == u'\0') text.pop_back();
  if (text.ends_with(u",0")) text.resize(text.size() - 2);
  return fs::path(text);
}

constexpr std::string_view kCursors = "Control Panel\\Cursors";
constexpr std::string_view kThisPc =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\CLSID\\{20D04FE0-3AEA-1069-A2D8-08002B30309D}"
    "\\DefaultIcon";
constexpr std::string_view kNetwork =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\CLSID\\{F02C1A0D-BE21-4350-88B0-7367FC96EF3C}"
    "\\DefaultIcon";

struct Binding {
  const char* image;  // below the pack folder
  std::uint8_t shade;
  std::string_view key;
  std::string_view value;
  std::function<bool(const WindowsThemePlatform&, const fs::path&)> apply;  // binds this image alone
};

bool apply_cursor(const WindowsThemePlatform& platform, CursorRole role, const std::vector<fs::path>& images) {
  std::vector<ThemeFile<CursorRole>> files;
  for (const fs::path& image : images) files.push_back({role, image});
  return platform.apply_cursors("pack-1", files).has_value();
}

// Converted files were once named by the image's file name alone, so images
// of one name in two folders (or one image under two hotspots) became one
// file: the Arrow pointer showed the Wait image with its hotspot.
TEST(ConvertedFiles, EachBindingGetsAFileMadeFromItsOwnImage) {
  struct Case {
    const char* name;
    std::vector<Binding> bindings;
    std::function<bool(const WindowsThemePlatform&, const std::vector<fs::path>&)> apply_all;
  };
  const auto cursor = [](CursorRole role) {
    return [role](const WindowsThemePlatform& platform, const fs::path& image) {
      return apply_cursor(platform, role, {image});
    };
  };
  const auto icon = [](IconSlot slot) {
    return [slot](const WindowsThemePlatform& platform, const fs::path& image) {
      const std::vector<ThemeFile<IconSlot>> files{{slot, image}};
      return platform.apply_icons("pack-1", files).has_value();
    };
  };
  const Case cases[] = {
      {"cursors in two folders",
       {{"cursors/a/arrow.png", 0x80, kCursors, "Arrow", cursor(CursorRole::Arrow)},
        {"cursors/b/arrow.png", 0x20, kCursors, "Wait", cursor(CursorRole::Wait)}},
       [](const WindowsThemePlatform& platform, const std::vector<fs::path>& images) {
         const std::vector<ThemeFile<CursorRole>> files{{CursorRole::Arrow, images[0]}, {CursorRole::Wait, images[1]}};
         return platform.apply_cursors("pack-1", files).has_value();
       }},
      {"names that differ only in case",
       {{"cursors/a/Arrow.png", 0x80, kCursors, "Arrow", cursor(CursorRole::Arrow)},
        {"cursors/b/arrow.PNG", 0x20, kCursors, "Hand", cursor(CursorRole::Hand)}},
       [](const WindowsThemePlatform& platform, const std::vector<fs::path>& images) {
         const std::vector<ThemeFile<CursorRole>> files{{CursorRole::Arrow, images[0]}, {CursorRole::Hand, images[1]}};
         return platform.apply_cursors("pack-1", files).has_value();
       }},
      {"one image under two hotspots",
       {{"cursors/arrow.png", 0x80, kCursors, "Arrow", cursor(CursorRole::Arrow)},
        {"cursors/arrow.png", 0x80, kCursors, "Wait", cursor(CursorRole::Wait)}},
       [](const WindowsThemePlatform& platform, const std::vector<fs::path>& images) {
         const std::vector<ThemeFile<CursorRole>> files{{CursorRole::Arrow, images[0]}, {CursorRole::Wait, images[1]}};
         return platform.apply_cursors("pack-1", files).has_value();
       }},
      {"icons in two folders",
       {{"icons/a/pc.png", 0x80, kThisPc, "", icon(IconSlot::ThisPc)},
        {"icons/b/pc.png", 0x20, kNetwork, "", icon(IconSlot::Network)}},
       [](const WindowsThemePlatform& platform, const std::vector<fs::path>& images) {
         const std::vector<ThemeFile<IconSlot>> files{{IconSlot::ThisPc, images[0]}, {IconSlot::Network, images[1]}};
         return platform.apply_icons("pack-1", files).has_value();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    std::vector<fs::path> images;
    for (const Binding& binding : c.bindings) {
      images.push_back(dir.path() / "pack" / binding.image);
      write_png(images.back(), binding.shade);
    }
    win32::SimulatedWin32 api;
    const WindowsThemePlatform platform(api, dir.path() / "converted");
    ASSERT_TRUE(c.apply_all(platform, images));

    std::vector<fs::path> files;
    std::vector<fs::path> lone_files;
    for (std::size_t i = 0; i < c.bindings.size(); ++i) {
      const Binding& binding = c.bindings[i];
      SCOPED_TRACE(binding.value);
      files.push_back(named_file(api, binding.key, binding.value));
      ASSERT_TRUE(fs::is_regular_file(files.back())) << files.back();
      // What the binding converts to when it is the change's only one.
      win32::SimulatedWin32 alone_api;
      const WindowsThemePlatform alone(alone_api, dir.path() / ("alone-" + std::to_string(i)));
      ASSERT_TRUE(binding.apply(alone, images[i]));
      lone_files.push_back(named_file(alone_api, binding.key, binding.value));
      EXPECT_TRUE(testing::read_file(files.back()) == testing::read_file(lone_files.back()));
    }
    // Two files also where the file system ignores case.
    EXPECT_NE(ascii_lowercase(files[0].filename().string()), ascii_lowercase(files[1].filename().string()));
    // The first keeps the name a lone binding gets, which stored settings name.
    EXPECT_EQ(files[0].filename(), lone_files[0].filename());
  }
}

// Names stay those a lone binding gets while nothing clashes, also when an
// image is bound twice under one hotspot.
TEST(ConvertedFiles, NamesStayPlainWhileNothingClashes) {
  testing::TempDir dir;
  const fs::path arrow = dir.path() / "pack" / "cursors" / "arrow.png";
  const fs::path busy = dir.path() / "pack" / "cursors" / "b" / "busy.png";
  write_png(arrow, 0x80);
  write_png(busy, 0x20);
  win32::SimulatedWin32 api;
  const WindowsThemePlatform platform(api, dir.path() / "converted");
  const std::vector<ThemeFile<CursorRole>> files{
      {CursorRole::Arrow, arrow}, {CursorRole::Wait, busy}, {CursorRole::Help, arrow}};
  ASSERT_TRUE(platform.apply_cursors("pack-1", files).has_value());
  const fs::path folder = dir.path() / "converted" / "cursors" / "pack-1";
  EXPECT_EQ(named_file(api, kCursors, "Arrow"), folder / "arrow.cur");
  EXPECT_EQ(named_file(api, kCursors, "Help"), folder / "arrow.cur");
  EXPECT_EQ(named_file(api, kCursors, "Wait"), folder / "busy.cur");
  EXPECT_EQ(files_in(folder).size(), 2u);
}

}  // namespace
}  // namespace tamber
