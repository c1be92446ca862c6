/*
 * These tests run apply_cursors against a simulated Win32 API and a temporary folder, then read
 * back the registry values, the files on disk and the journal of calls. The fixture lays out a
 * pack folder and gives the platform a separate library folder for converted files, so a test can
 * tell in which of the two a file landed. Cursor files are registered by their own path, while a
 * PNG is first converted into the library and that copy is registered.
 */
#include "platform/win_theme/cursors.h"

#include <gtest/gtest.h>

#include "imaging/decode.h"
#include "imaging/encode.h"
#include "platform/win_theme/win32_api_simulated.h"
#include "platform/win_theme/windows_theme_platform.h"
#include "support/registry_bytes.h"
#include "support/temp_dir.h"

namespace tamber {
namespace {

using win32::SimulatedValue;

class ApplyCursors : public ::testing::Test {
 protected:
  std::filesystem::path pack_file(std::string_view name, std::string_view content = "cursor") {
    const auto file = dir_ / "pack" / name;
    testing::write_file(file, content);
    return file;
  }
  // Encodes a real PNG, because the conversion has to decode it. The buffer needs four bytes per
  // RGBA pixel, so 64 by 48 takes 12288 bytes.
  std::filesystem::path png_file(std::string_view name, std::uint32_t width, std::uint32_t height) {
    const Image image{width, height, PixelFormat::Rgba, std::vector<std::uint8_t>(width * height * 4, 0x80)};
    const auto png = encode_png(image).value();
    return pack_file(name, std::string(png.begin(), png.end()));
  }
  // Reads the value with its raw type and bytes, or nothing when it is missing. An empty name
  // means the key's default value.
  std::optional<SimulatedValue> value(std::string_view name) const {
    return api_.registry_value("Control Panel\\Cursors", name);
  }
  static SimulatedValue expand_sz(const std::filesystem::path& path) {
    return {win32::kRegExpandSz, testing::registry_text_bytes(path.u16string())};
  }

  testing::TempDir dir_;
  win32::SimulatedWin32 api_;
  // Declared last because members are initialised in order of declaration and this one is built
  // from both dir_ and api_.
  WindowsThemePlatform platform_{api_, dir_ / "library" / "converted"};
};

TEST_F(ApplyCursors, ConvertsAnImageIntoTheLibraryNotBesideThePack) {
  const auto png = png_file("hand.png", 64, 48);
  testing::write_file(dir_ / "pack" / "hand.cur", "the pack's own file");
  const std::vector<ThemeFile<CursorRole>> files{{CursorRole::Hand, png}};
  auto change = platform_.apply_cursors("my-pack", files);
  ASSERT_TRUE(change.has_value()) << change.error().error.message;

  const auto converted = dir_ / "library" / "converted" / "cursors" / "my-pack" / "hand.cur";
  const std::string bytes = testing::read_file(converted);
  // One 32 by 32 image at 32 bits: 6 bytes of file header, 16 of directory entry, 40 of bitmap
  // header, 4096 of pixels and 128 of mask make 4286. The hotspot words follow the entry's first
  // four bytes, hence offsets 10 and 12.
  ASSERT_EQ(bytes.size(), 4286u);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[10]), 13);  // hotspot x
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[12]), 3);   // hotspot y
  EXPECT_EQ(testing::read_file(dir_ / "pack" / "hand.cur"), "the pack's own file");
  EXPECT_EQ(value("Hand"), expand_sz(converted));
  EXPECT_EQ(value(""), (SimulatedValue{win32::kRegSz, testing::registry_text_bytes(u"Tamber")}));
  EXPECT_EQ(change->title, "Your mouse cursor set was changed (1 cursors).");
  EXPECT_FALSE(change->needs_sign_in);
  EXPECT_EQ(change->restore.summary, "Windows mouse cursor set");
  // The refresh has to come after the last registry write, or Windows would reload the old set.
  EXPECT_EQ(api_.journal().back().call, win32::Win32Call::SystemParametersInfo);
}

TEST_F(ApplyCursors, UsesCursorFilesAsTheyAreAndSkipsMissingOnes) {
  const auto cur = pack_file("arrow.CUR");
  const auto ani = pack_file("busy.ani");
  // The contents are not a decodable image, so success shows that both files are taken by
  // extension, whatever its case. Arrow is listed twice and counts twice: four entries less the
  // missing one give 3.
  const std::vector<ThemeFile<CursorRole>> files{{CursorRole::Arrow, cur},
                                                 {CursorRole::Wait, dir_ / "pack" / "gone.cur"},
                                                 {CursorRole::Wait, ani},
                                                 {CursorRole::Arrow, cur}};
  auto change = platform_.apply_cursors("p", files);
  ASSERT_TRUE(change.has_value());
  EXPECT_EQ(value("Arrow"), expand_sz(cur));
  EXPECT_EQ(value("Wait"), expand_sz(ani));
  EXPECT_EQ(change->title, "Your mouse cursor set was changed (3 cursors).");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "library"));
}

TEST_F(ApplyCursors, FailsWhenNothingIsUsable) {
  // An empty list and a list without a usable file give different messages. Neither reaches the
  // Win32 API, so there is no partial change to undo.
  auto empty = platform_.apply_cursors("p", {});
  ASSERT_FALSE(empty.has_value());
  EXPECT_EQ(empty.error().error, new_app_error(ErrorCode::Filesystem, "This cursor set has no cursor files."));
  EXPECT_EQ(empty.error().partial, std::nullopt);

  const auto broken = pack_file("broken.png", "not a png");
  const std::vector<ThemeFile<CursorRole>> files{{CursorRole::Arrow, dir_ / "pack" / "missing.cur"},
                                                 {CursorRole::Hand, broken}};
  auto none = platform_.apply_cursors("p", files);
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error().error,
            new_app_error(ErrorCode::Filesystem, "None of this pack's cursor files are on disk."));
  EXPECT_TRUE(api_.journal().empty());
}

TEST_F(ApplyCursors, APackIdThatIsNotAFolderNameConvertsNothing) {
  const auto png = png_file("arrow.png", 8, 8);
  // Only an image puts the pack id to use, as the name of its folder under the library; a .cur
  // file would be registered without it.
  const std::vector<ThemeFile<CursorRole>> files{{CursorRole::Arrow, png}};
  for (const char* id : {"..", "a/b", "a\\b", ""}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(platform_.apply_cursors(id, files).has_value());
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "library"));
}

TEST(CursorRoles, NameTheirValuesAndHotspots) {
  EXPECT_EQ(cursor_role_value_name(CursorRole::SizeNwse), "SizeNWSE");
  EXPECT_EQ(cursor_role_value_name(CursorRole::IBeam), "IBeam");
  // 16 is the middle of a 32 pixel cursor, while an upward arrow points with its top row.
  EXPECT_EQ(cursor_hotspot(CursorRole::Wait).x, 16);
  EXPECT_EQ(cursor_hotspot(CursorRole::UpArrow).y, 0);
}

}  // namespace
}  // namespace tamber
