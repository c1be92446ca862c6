/*
 * Checks how rendered wallpapers are named, stored and reused on disk. A key built from the pack
 * id, the spec and the requested size names the file inside a folder; a later request for the same
 * key finds that file and either keeps it or renders over it. The tests work on real files in a
 * temporary folder and compare whole contents, so a needless second render shows up as changed
 * bytes.
 */
#include "artwork/wallpaper_artwork.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "artwork/bmp_file.h"
#include "support/temp_dir.h"

namespace tamber {
namespace {

using testing::TempDir;

// The key test edits stops[0] and stops[1] and sets single fields to new values, so this spec
// needs at least two stops and must not already hold any of those values.
ArtworkSpec sample_spec() {
  return {120.0f, {{"#0b1020", 0.0f}, {"#5b3fa8", 1.0f}}, ArtworkPatternKind::Rings, {"#9ae6ff"}, 0.7f, 0.3f, 9};
}

TEST(ArtworkCacheKey, IsStableAndChangesWithEveryInput) {
  const ArtworkSpec spec = sample_spec();
  const std::string key = artwork_cache_key("orbital-night", spec, 1920, 1080);
  const std::string_view prefix = "orbital-night-";
  ASSERT_TRUE(key.starts_with(prefix) && key.ends_with(".bmp")) << key;
  // The 4 is the length of ".bmp"; what stays between prefix and suffix is the hash.
  const std::string hex = key.substr(prefix.size(), key.size() - prefix.size() - 4);
  // Sixteen hex digits hold 64 bits. The number is written without leading zeros, so shorter names
  // are valid too.
  EXPECT_TRUE(!hex.empty() && hex.size() <= 16 && hex.front() != '0') << key;
  EXPECT_TRUE(std::all_of(hex.begin(), hex.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
      << key;
  EXPECT_EQ(artwork_cache_key("orbital-night", spec, 1920, 1080), key);

  std::vector<std::string> others;
  // Each edit starts from a fresh copy of the spec, so each key differs from the original by one
  // input alone. Were the edits to pile up, a field left out of the hash would go unnoticed.
  auto changed = [&](auto edit) {
    ArtworkSpec other = spec;
    edit(other);
    others.push_back(artwork_cache_key("orbital-night", other, 1920, 1080));
  };
  changed([](ArtworkSpec& s) { s.angle = 121.0f; });
  changed([](ArtworkSpec& s) { s.stops[1].color = "#5b3fa9"; });
  changed([](ArtworkSpec& s) { s.stops[0].at = 0.01f; });
  changed([](ArtworkSpec& s) { s.pattern = ArtworkPatternKind::Grid; });
  changed([](ArtworkSpec& s) { s.accents.push_back("#ffffff"); });
  changed([](ArtworkSpec& s) { s.intensity = 0.6f; });
  changed([](ArtworkSpec& s) { s.vignette = 0.0f; });
  changed([](ArtworkSpec& s) { s.seed = 10; });
  others.push_back(artwork_cache_key("other-pack", spec, 1920, 1080));
  // Swapped sides keep the same two numbers, so the key has to depend on their order.
  others.push_back(artwork_cache_key("orbital-night", spec, 1080, 1920));
  others.push_back(artwork_cache_key("orbital-night", spec, 1920, 1081));
  for (const std::string& other : others) EXPECT_NE(other, key);
  // The size is hashed as requested, before clamping.
  EXPECT_NE(artwork_cache_key("p", spec, 10, 10), artwork_cache_key("p", spec, 64, 64));
  EXPECT_NE(artwork_cache_key("p", spec, 3840, 10000), artwork_cache_key("p", spec, 3840, 4320));
}

TEST(WallpaperArtwork, RendersTheMinimumSizeAndReusesACompleteFile) {
  TempDir dir;
  // Nothing here creates these two folder levels; the call has to.
  const auto folder = dir / "wallpapers" / "nested";
  auto first = rendered_wallpaper(folder, "pack", sample_spec(), 10, 10);
  ASSERT_TRUE(first) << first.error().message;
  EXPECT_EQ(*first, folder / artwork_cache_key("pack", sample_spec(), 10, 10));
  const std::string bytes = testing::read_file(*first);
  // A request for 10 by 10 is raised to 64 by 64: 54 header bytes plus 64 rows of 192 bytes, 12342
  // in all. The file name still carries the key of the requested size.
  ASSERT_EQ(bytes.size(), bmp_file_size(64, 64));
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  // BMP stores width at byte 18 and height at byte 22, lowest byte first, so 64 fits in the first
  // byte of each.
  EXPECT_EQ(static_cast<unsigned char>(bytes[18]), 64);  // width
  EXPECT_EQ(static_cast<unsigned char>(bytes[22]), 64);  // height
  EXPECT_FALSE(std::filesystem::exists(first->string() + ".partial"));

  // A complete file is a cache hit: left exactly as it is.
  const std::string marked = std::string(bytes.size() - 1, 'x') + "y";
  // The marked text has the right length but no BMP header. That it survives shows that a hit does
  // not depend on the picture's content.
  testing::write_file(*first, marked);
  auto again = rendered_wallpaper(folder, "pack", sample_spec(), 10, 10);
  ASSERT_TRUE(again);
  EXPECT_EQ(testing::read_file(*again), marked);
}

TEST(WallpaperArtwork, RendersAgainOverAFileCutShort) {
  TempDir dir;
  const auto target = dir / artwork_cache_key("pack", sample_spec(), 80, 64);
  // The reference goes under another name, so the target does not exist until the test writes its
  // first half there: 7707 of 15414 bytes. The last check also relies on equal specs rendering to
  // equal bytes.
  auto fresh = prepare_wallpaper_image(sample_spec(), 80, 64, dir / "reference.bmp");
  ASSERT_TRUE(fresh);
  const std::string whole = testing::read_file(*fresh);
  testing::write_file(target, whole.substr(0, whole.size() / 2));
  auto healed = rendered_wallpaper(dir.path(), "pack", sample_spec(), 80, 64);
  ASSERT_TRUE(healed);
  EXPECT_EQ(testing::read_file(*healed), whole);
}

TEST(WallpaperArtwork, ReportsAFolderOrFileThatCannotBeWritten) {
  TempDir dir;
  testing::write_file(dir / "blocked", "a file where the folder should be");
  // The parent of the target is a plain file, so no folder can be made there.
  auto no_folder = prepare_wallpaper_image(sample_spec(), 64, 64, dir / "blocked" / "art.bmp");
  ASSERT_FALSE(no_folder);
  EXPECT_EQ(no_folder.error().code, ErrorCode::Filesystem);

  // A folder standing at the target's name: the picture cannot take its place.
  testing::write_file(dir / "art.bmp" / "inside", "x");
  auto no_file = prepare_wallpaper_image(sample_spec(), 64, 64, dir / "art.bmp");
  ASSERT_FALSE(no_file);
  EXPECT_EQ(no_file.error().code, ErrorCode::Filesystem);
  EXPECT_EQ(no_file.error().message, "An image in this pack could not be decoded.");
  EXPECT_EQ(no_file.error().hint, "Supported image formats are PNG, JPEG, WEBP and BMP.");
  // The failed attempt must not leave its working file behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "art.bmp.partial"));
}

}  // namespace
}  // namespace tamber
