#include "platform/win_theme/converted_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <variant>

#include "core/utf8_text.h"
#include "imaging/encode.h"
#include "platform/win_theme/cursors.h"
#include "platform/win_theme/icons.h"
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

using Slot = std::variant<CursorRole, IconSlot>;

// The file the registry value of a cursor role or icon slot names.
fs::path named_file(const win32::SimulatedWin32& api, const Slot& slot) {
  const auto value = std::holds_alternative<CursorRole>(slot)
                         ? api.registry_value("Control Panel\\Cursors",
                                              cursor_role_value_name(std::get<CursorRole>(slot)))
                         : api.registry_value(desktop_icon_target(std::get<IconSlot>(slot))->path,
                                              desktop_icon_target(std::get<IconSlot>(slot))->name);
  if (!value) return {};
  std::u16string text(value->data.size() / 2, u'\0');
  std::memcpy(text.data(), value->data.data(), text.size() * 2);
  while (!text.empty() && text.back() == u'\0') text.pop_back();
  if (text.ends_with(u",0")) text.resize(text.size() - 2);  // an icon's index
  return fs::path(text);
}

struct Binding {
  fs::path image;
  Slot slot;
};

// Applies the bindings as one change (cursors and icons each in one call)
// converting into `converted`; the file each binding's setting names.
std::vector<fs::path> apply_as_one_change(const fs::path& converted, const std::vector<Binding>& bindings) {
  win32::SimulatedWin32 api;
  const WindowsThemePlatform platform(api, converted);
  std::vector<ThemeFile<CursorRole>> cursors;
  std::vector<ThemeFile<IconSlot>> icons;
  for (const Binding& binding : bindings) {
    if (const auto* role = std::get_if<CursorRole>(&binding.slot)) cursors.push_back({*role, binding.image});
    if (const auto* slot = std::get_if<IconSlot>(&binding.slot)) icons.push_back({*slot, binding.image});
  }
  if (!cursors.empty()) {
    EXPECT_TRUE(platform.apply_cursors("pack-1", cursors).has_value());
  }
  if (!icons.empty()) {
    EXPECT_TRUE(platform.apply_icons("pack-1", icons).has_value());
  }
  std::vector<fs::path> named;
  for (const Binding& binding : bindings) named.push_back(named_file(api, binding.slot));
  return named;
}

// Converted files were once named by the image's file name alone, so images
// of one name in two folders (or one image under two hotspots) became one
// file: the Arrow pointer showed the Wait image with its hotspot.
TEST(ConvertedFiles, EachBindingGetsAFileMadeFromItsOwnImage) {
  struct PackImage {
    const char* path;  // below the pack folder
    std::uint8_t shade;
    Slot slot;
  };
  struct Case {
    const char* name;
    PackImage first;
    PackImage second;
  };
  const Case cases[] = {
      {"cursors in two folders", {"cursors/a/arrow.png", 0x80, CursorRole::Arrow},
       {"cursors/b/arrow.png", 0x20, CursorRole::Wait}},
      {"names that differ only in case", {"cursors/a/Arrow.png", 0x80, CursorRole::Arrow},
       {"cursors/b/arrow.PNG", 0x20, CursorRole::Hand}},
      {"one image under two hotspots", {"cursors/arrow.png", 0x80, CursorRole::Arrow},
       {"cursors/arrow.png", 0x80, CursorRole::Wait}},
      {"icons in two folders", {"icons/a/pc.png", 0x80, IconSlot::ThisPc}, {"icons/b/pc.png", 0x20, IconSlot::Network}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    std::vector<Binding> bindings;
    for (const PackImage& image : {c.first, c.second}) {
      bindings.push_back({dir.path() / "pack" / image.path, image.slot});
      write_png(bindings.back().image, image.shade);
    }
    const std::vector<fs::path> files = apply_as_one_change(dir.path() / "converted", bindings);
    std::vector<fs::path> lone_files;
    for (std::size_t i = 0; i < bindings.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_TRUE(fs::is_regular_file(files[i])) << files[i];
      // What the binding converts to when it is the change's only one.
      lone_files.push_back(apply_as_one_change(dir.path() / ("alone-" + std::to_string(i)), {bindings[i]}).at(0));
      EXPECT_TRUE(testing::read_file(files[i]) == testing::read_file(lone_files[i]));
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
  const std::vector<fs::path> files = apply_as_one_change(
      dir.path() / "converted", {{arrow, CursorRole::Arrow}, {busy, CursorRole::Wait}, {arrow, CursorRole::Help}});
  const fs::path folder = dir.path() / "converted" / "cursors" / "pack-1";
  EXPECT_EQ(files, (std::vector<fs::path>{folder / "arrow.cur", folder / "busy.cur", folder / "arrow.cur"}));
  EXPECT_EQ(files_in(folder).size(), 2u);
}

}  // namespace
}  // namespace tamber
