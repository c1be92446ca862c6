#include "install/wallpaper_image.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "artwork/wallpaper_artwork.h"
#include "json/writer.h"
#include "manifest/manifest_writer.h"
#include "support/installable_packs.h"
#include "support/pack_records.h"
#include "support/temp_dir.h"
#include "support/test_state.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

class WallpaperImage : public ::testing::Test {
 protected:
  AppState& state() { return test_.state(); }
  // Aurora's wallpaper component "sky" without an image file of its own.
  void store_aurora(std::optional<ArtworkSpec> component_artwork, std::optional<ArtworkSpec> pack_artwork) {
    PackComponent sky = testing::wallpaper_component("sky");
    sky.source.reset();
    sky.artwork = std::move(component_artwork);
    PackRecord pack = testing::store_installable_pack(state(), "aurora", "Aurora", {sky});
    pack.manifest.artwork = std::move(pack_artwork);
    testing::store_pack(state(), pack);
  }
  Result<fs::path> prepare(const fs::path& image) {
    plan_.pack_id = "aurora";
    plan_.pack_name = "Aurora";
    step_.component_id = "sky";
    return prepare_step_wallpaper(state(), plan_, step_, WallpaperPayload{image});
  }

  testing::TestState test_;
  InstallPlan plan_;
  PlannedOperation step_;
};

TEST_F(WallpaperImage, AnExistingFileIsTheImageAndNothingIsRendered) {
  store_aurora(testing::artwork_with_seed(3), std::nullopt);
  const fs::path own = test_.root() / "own.png";
  { std::ofstream(own) << "png"; }
  const auto image = prepare(own);
  ASSERT_TRUE(image) << debug_string(image.error());
  EXPECT_EQ(*image, own);
  EXPECT_FALSE(fs::exists(test_.paths().wallpapers) && !fs::is_empty(test_.paths().wallpapers));
}

// Rendered at the screen's size under the cache key, once: a second install
// of the same artwork at the same size takes the file as it is.
TEST_F(WallpaperImage, TheArtworkIsRenderedAtTheScreenSizeAndReused) {
  const ArtworkSpec artwork = testing::artwork_with_seed(7);
  store_aurora(artwork, testing::artwork_with_seed(8));
  test_.win32().set_screen_metrics(320, 200);
  const fs::path missing = test_.root() / "aurora" / ".generated-wallpaper.bmp";
  const auto image = prepare(missing);
  ASSERT_TRUE(image) << debug_string(image.error());
  EXPECT_EQ(*image, test_.paths().wallpapers / artwork_cache_key("aurora", artwork, 320, 200));
  EXPECT_EQ(fs::file_size(*image), 54u + 320u * 3u * 200u);

  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(*image, old);
  const auto again = prepare(missing);
  ASSERT_TRUE(again) << debug_string(again.error());
  EXPECT_EQ(*again, *image);
  EXPECT_EQ(fs::last_write_time(*image), old);
}

// The name the renderer used before its gradient was measured from the
// centre: the digest of the prefix, the artwork's JSON and the size alone.
std::string earlier_cache_key(std::string_view prefix, const ArtworkSpec& spec, std::uint32_t width,
                              std::uint32_t height) {
  std::string text(prefix);
  JsonWriter writer(text);
  serialize_artwork_spec(writer, spec);
  for (const std::uint32_t n : {width, height}) {
    for (int shift = 0; shift < 32; shift += 8) text.push_back(static_cast<char>((n >> shift) & 0xFF));
  }
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr);
  std::uint64_t value = 0;
  for (int n = 0; n < 8; ++n) value = (value << 8) | digest[static_cast<std::size_t>(n)];
  return fmt::format("{}-{:x}.bmp", prefix, value);
}

// A picture an earlier renderer left in the wallpapers folder has the right
// size for a cache hit, but not the pixels this renderer draws: it is never
// set as the wallpaper, and is left alone.
TEST_F(WallpaperImage, AFileOfTheEarlierRenderersNameIsNotReused) {
  const ArtworkSpec artwork{135.0f, {{"#000000", 0.0f}, {"#ffffff", 1.0f}}, ArtworkPatternKind::Grid, {}, 0.0f, 0.0f, 1};
  store_aurora(artwork, std::nullopt);
  test_.win32().set_screen_metrics(320, 200);
  const fs::path earlier = test_.paths().wallpapers / earlier_cache_key("aurora", artwork, 320, 200);
  const std::string stale(54u + 320u * 3u * 200u, 'x');
  fs::create_directories(earlier.parent_path());
  { std::ofstream(earlier, std::ios::binary) << stale; }

  const auto image = prepare(test_.root() / "aurora" / ".generated-wallpaper.bmp");
  ASSERT_TRUE(image) << debug_string(image.error());
  EXPECT_NE(image->filename(), earlier.filename());
  EXPECT_EQ(image->parent_path(), test_.paths().wallpapers);
  const auto fresh = prepare_wallpaper_image(artwork, 320, 200, test_.root() / "reference.bmp");
  ASSERT_TRUE(fresh) << debug_string(fresh.error());
  // Compared whole without printing a picture's worth of bytes on failure.
  EXPECT_TRUE(testing::read_file(*image) == testing::read_file(*fresh));
  EXPECT_TRUE(testing::read_file(earlier) == stale);
}

TEST_F(WallpaperImage, ThePacksOwnArtworkStandsInForTheComponents) {
  const ArtworkSpec cover = testing::artwork_with_seed(9);
  store_aurora(std::nullopt, cover);
  const auto image = prepare(test_.root() / "none.bmp");
  ASSERT_TRUE(image) << debug_string(image.error());
  EXPECT_EQ(image->filename(), artwork_cache_key("aurora", cover, 1920, 1080));
}

TEST_F(WallpaperImage, NoImageAndNoArtworkFailsTheStep) {
  store_aurora(std::nullopt, std::nullopt);
  const auto image = prepare(test_.root() / "none.bmp");
  ASSERT_FALSE(image);
  EXPECT_EQ(image.error().code, ErrorCode::Filesystem);
  EXPECT_EQ(image.error().message,
            "Aurora could not be applied because its wallpaper image is missing. No changes were kept.");
  EXPECT_EQ(image.error().hint, std::nullopt);
}

}  // namespace
}  // namespace tamber
