/*
 * These tests run apply_icons against a simulated Win32 API and check which icon path each desktop
 * slot ends up with in the registry. Images are scaled, wrapped as .ico files and stored in the
 * library folder, whereas .ico files are registered where they lie. Slots that Windows cannot
 * override are left out, and the call fails only when no slot remains. The fixture unwraps a
 * converted icon again so that its size and pixel format can be compared.
 */
#include "platform/win_theme/icons.h"

#include <gtest/gtest.h>

#include "imaging/decode.h"
#include "imaging/encode.h"
#include "platform/win_theme/win32_api_simulated.h"
#include "platform/win_theme/windows_theme_platform.h"
#include "support/registry_bytes.h"
#include "support/temp_dir.h"

namespace tamber {
namespace {

// The shell looks up the icon of a special desktop item in the DefaultIcon key under that item's
// class id.
constexpr std::string_view kRecycleBin =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\CLSID\\{645FF040-5081-101B-9F08-00AA002F954E}\\DefaultIcon";
constexpr std::string_view kThisPc =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\CLSID\\{20D04FE0-3AEA-1069-A2D8-08002B30309D}\\DefaultIcon";

class ApplyIcons : public ::testing::Test {
 protected:
  std::filesystem::path png_file(std::string_view name, std::uint32_t width, std::uint32_t height) {
    const Image image{width, height, PixelFormat::Rgb, std::vector<std::uint8_t>(width * height * 3, 40)};
    const auto png = encode_png(image).value();
    const auto file = dir_ / "pack" / name;
    testing::write_file(file, std::string(png.begin(), png.end()));
    return file;
  }
  // An .ico file with one image has a 6 byte header and a 16 byte directory entry, so the embedded
  // PNG starts at byte 22. The size check is an EXPECT because gtest's ASSERT macros work only in
  // functions that return void.
  Image converted(std::string_view name) {
    const std::string ico = testing::read_file(dir_ / "library" / "converted" / "icons" / "pack-1" / name);
    EXPECT_GT(ico.size(), 22u);
    return decode_png(std::span(reinterpret_cast<const std::uint8_t*>(ico.data()) + 22, ico.size() - 22)).value();
  }
  static win32::SimulatedValue expand_sz(const std::u16string& text) {
    return {win32::kRegExpandSz, testing::registry_text_bytes(text)};
  }

  testing::TempDir dir_;
  win32::SimulatedWin32 api_;
  // Needs dir_ and api_ to be constructed already, so it stays below them.
  WindowsThemePlatform platform_{api_, dir_ / "library" / "converted"};
};

TEST_F(ApplyIcons, FitsImagesTo256AndWritesThemIntoTheLibrary) {
  const std::vector<ThemeFile<IconSlot>> files{{IconSlot::ThisPc, png_file("pc.png", 512, 256)},
                                               {IconSlot::Network, png_file("net.png", 100, 50)},
                                               {IconSlot::UserFolder, png_file("me.png", 256, 256)}};
  auto change = platform_.apply_icons("pack-1", files);
  ASSERT_TRUE(change.has_value()) << change.error().error.message;
  EXPECT_EQ(change->title, "Your desktop icons were changed (3 icons).");
  EXPECT_EQ(change->restore.aspect, ThemeAspect::Icons);
  // The longer side becomes 256 and the ratio is kept: 512 by 256 is halved, 100 by 50 grows by
  // 2.56 to 256 by 128, and 256 by 256 keeps its size. The format check shows that an RGB image
  // gains no alpha channel on the way.
  for (const auto& [name, width, height] : {std::tuple{"pc.ico", 256u, 128u}, std::tuple{"net.ico", 256u, 128u},
                                           std::tuple{"me.ico", 256u, 256u}}) {
    SCOPED_TRACE(name);
    const Image image = converted(name);
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    EXPECT_EQ(image.format, PixelFormat::Rgb);
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "pack" / "pc.ico"));
  const auto pc = dir_ / "library" / "converted" / "icons" / "pack-1" / "pc.ico";
  // The ",0" suffix selects the first icon in the file, and the path goes into the key's default
  // value.
  EXPECT_EQ(api_.registry_value(kThisPc, ""), expand_sz(pc.u16string() + u",0"));
  // The shell is notified after the writes, so that it picks up the new paths.
  EXPECT_EQ(api_.journal().back().call, win32::Win32Call::ShChangeNotify);
}

TEST_F(ApplyIcons, IcoFilesAreNamedUnopenedAndTheRecycleBinHasTwoValues) {
  // None of these files is created, so the call could not succeed if it opened them. Documents has
  // no desktop icon to override and is dropped without an error, which is why the title counts 2
  // of the 3 entries.
  const std::vector<ThemeFile<IconSlot>> files{{IconSlot::RecycleBinEmpty, dir_ / "e.ICO"},
                                               {IconSlot::RecycleBinFull, dir_ / "f.ico"},
                                               {IconSlot::Documents, dir_ / "d.ico"}};
  auto change = platform_.apply_icons("pack-1", files);
  ASSERT_TRUE(change.has_value());
  // Both recycle bin states share one key and are told apart by value name.
  EXPECT_EQ(api_.registry_value(kRecycleBin, "empty"), expand_sz((dir_ / "e.ICO").u16string() + u",0"));
  EXPECT_EQ(api_.registry_value(kRecycleBin, "full"), expand_sz((dir_ / "f.ico").u16string() + u",0"));
  EXPECT_EQ(change->title, "Your desktop icons were changed (2 icons).");
}

TEST_F(ApplyIcons, OnlyUnsupportedSlotsFail) {
  const std::vector<ThemeFile<IconSlot>> files{{IconSlot::Documents, dir_ / "d.ico"},
                                               {IconSlot::Pictures, dir_ / "p.ico"}};
  auto change = platform_.apply_icons("pack-1", files);
  ASSERT_FALSE(change.has_value());
  // Comparing the whole error also covers the hint, which tells the user which slots do work.
  EXPECT_EQ(change.error().error,
            with_error_hint(
                new_app_error(ErrorCode::Filesystem, "None of this pack's icons map to a Windows desktop icon."),
                "Windows only supports overriding This PC, Recycle Bin, your user folder and Network."));
}

}  // namespace
}  // namespace tamber
