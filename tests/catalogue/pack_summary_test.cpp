#include "catalogue/pack_summary.h"

#include <gtest/gtest.h>

#include "json/value.h"
#include "support/pack_records.h"
#include "support/temp_dir.h"

namespace tamber {
namespace {

using testing::component_of;
using testing::pack_record;
using testing::artwork_with_seed;

TEST(PackSummaryArtwork, ManifestArtworkElseTheFirstWallpaperComponents) {
  PackRecord record = pack_record("p");
  record.manifest.components = {component_of(ComponentType::AccentPalette)};
  EXPECT_EQ(summary_artwork(record.manifest), std::nullopt);

  PackComponent picture_only = component_of(ComponentType::Wallpaper, "w1");
  picture_only.source = "windows/w.png";
  PackComponent with_artwork = component_of(ComponentType::Wallpaper, "w2");
  with_artwork.artwork = artwork_with_seed(2);
  record.manifest.components = {picture_only, with_artwork};
  // Only the first wallpaper component counts, even without artwork.
  EXPECT_EQ(summary_artwork(record.manifest), std::nullopt);

  record.manifest.components = {with_artwork};
  EXPECT_EQ(summary_artwork(record.manifest), artwork_with_seed(2));
  record.manifest.artwork = artwork_with_seed(1);
  EXPECT_EQ(summary_artwork(record.manifest), artwork_with_seed(1));
}

TEST(PackSummaryImagePath, ResolvesOnlyExistingFilesInsideThePackByItsRules) {
  testing::TempDir dir;
  testing::write_file(dir / "windows/thumb.png", "png");
  std::filesystem::create_directories(dir / "windows/folder.png");
  PackRecord record = pack_record("p");
  record.install_dir = dir.path().string();

  struct Case {
    const char* name;
    const char* thumbnail;
    bool resolves;
  };
  constexpr Case kCases[] = {
      {"an existing file", "windows/thumb.png", true},
      {"backslashes and padding", " windows\\thumb.png ", true},
      {"a dot-dot segment", "windows/../windows/thumb.png", false},
      {"an absolute path", "/windows/thumb.png", false},
      {"a folder", "windows/folder.png", false},
      {"a missing file", "windows/gone.png", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    record.manifest.thumbnail = c.thumbnail;
    const auto summary = build_pack_summary(record, {}, 0);
    if (c.resolves) {
      EXPECT_EQ(summary.image_path, (dir.path() / "windows/thumb.png").string());
    } else {
      EXPECT_EQ(summary.image_path, std::nullopt);
    }
  }

  record.install_dir.reset();
  record.manifest.thumbnail = "windows/thumb.png";
  EXPECT_EQ(build_pack_summary(record, {}, 0).image_path, std::nullopt);
}

TEST(PackSummary, DerivesCompatibilityInteractivityAndMarks) {
  PackRecord record = pack_record("p");
  record.manifest.supported_platforms = {Platform::Linux, Platform::Macos};
  EXPECT_FALSE(build_pack_summary(record, {}, 0).compatible);
  record.manifest.supported_platforms = {};
  EXPECT_FALSE(build_pack_summary(record, {}, 0).compatible);
  record.manifest.supported_platforms = {Platform::Linux, Platform::Windows};
  EXPECT_TRUE(build_pack_summary(record, {}, 0).compatible);

  EXPECT_FALSE(build_pack_summary(record, {}, 0).interactive);
  record.manifest.components.push_back(component_of(ComponentType::DesktopOverlay));
  EXPECT_TRUE(build_pack_summary(record, {}, 0).interactive);

  const PackIdSets sets{.favorites = {"p"}, .installed = {"p"}};
  const auto summary = build_pack_summary(record, sets, 7);
  EXPECT_TRUE(summary.favorite);
  EXPECT_TRUE(summary.installed);
  EXPECT_EQ(summary.creator.pack_count, 7u);
  EXPECT_FALSE(build_pack_summary(record, {.favorites = {"P"}}, 0).favorite);
}

TEST(PackSummaryJson, WritesTheTwentySixKeysInOrderWithNulls) {
  PackRecord record = pack_record("p");
  record.listing.size_bytes = 33554432;
  record.listing.rating_average = 5.0f;
  record.validation_state = ValidationState::ValidWithWarnings;
  const std::string text = write_json_text(build_pack_summary(record, {}, 1));
  EXPECT_EQ(text,
            R"({"id":"p","name":"p","version":"1.0.0","description":"A pack for tests.","origin":"imported",)"
            R"("creator":{"id":"studio","name":"Studio","bio":null,"url":null,"joinedAt":"2025-01-01T09:00:00.000Z",)"
            R"("packCount":1},"tags":[],"categories":[],"platforms":["windows"],"interactive":false,)"
            R"("ratingAverage":5.0,"ratingCount":0,"downloadCount":0,"featured":false,"staffPick":false,)"
            R"("publishedAt":"","updatedAt":"","sizeBytes":33554432,"sizeDisplay":"32.0 MB","tagline":null,)"
            R"("artwork":null,"imagePath":null,"favorite":false,"installed":false,)"
            R"("validationState":"validWithWarnings","compatible":true})");
  const auto tree = parse_json_value(text);
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->size(), 26u);
}

// The summary written ahead, with the facts of the moment filled in, is the
// summary written whole, whatever those facts are.
TEST(PackSummaryJson, WrittenAheadEqualsTheSummaryWrittenWhole) {
  testing::TempDir dir;
  // A folder name the JSON text must escape.
  const std::filesystem::path folder = dir / "the \"pack\" \\ folder";
  testing::write_file(folder / "preview/thumb.png", "png");
  PackRecord record = pack_record("p");
  record.install_dir = folder.string();
  record.creator.bio = "Makes \"packs\"\n";
  record.listing.tagline = "Line";
  record.manifest.artwork = artwork_with_seed(3);

  struct Case {
    const char* name;
    std::optional<std::string> thumbnail;
    PackIdSets id_sets;
    std::uint32_t creator_pack_count;
  };
  const Case cases[] = {
      {"no thumbnail", std::nullopt, {}, 0},
      {"a thumbnail", "preview/thumb.png", {.favorites = {"p"}}, 12},
      {"the largest count", "preview/thumb.png", {.installed = {"p"}}, 4294967295u},
      {"a missing thumbnail", "preview/gone.png", {.favorites = {"p"}, .installed = {"p"}}, 1},
      {"a thumbnail outside the pack", "../thumb.png", {.favorites = {"other"}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    record.manifest.thumbnail = c.thumbnail;
    const PackSummaryJson ahead = write_pack_summary_ahead(record);
    std::string appended = "[";
    append_pack_summary(appended, ahead, c.id_sets, record.id, c.creator_pack_count);
    EXPECT_EQ(appended, "[" + write_json_text(build_pack_summary(record, c.id_sets, c.creator_pack_count)));
  }

  // The file is looked for at every answer, not when the summary was written.
  record.manifest.thumbnail = "preview/thumb.png";
  const PackSummaryJson ahead = write_pack_summary_ahead(record);
  std::filesystem::remove(folder / "preview/thumb.png");
  std::string appended;
  append_pack_summary(appended, ahead, {}, record.id, 0);
  EXPECT_EQ(appended, write_json_text(build_pack_summary(record, {}, 0)));
  EXPECT_NE(appended.find(R"("imagePath":null)"), std::string::npos);
}

}  // namespace
}  // namespace tamber
