/*
 * Checks the summary made from a pack record, both as an object and as JSON text. The text has two
 * routes: build_pack_summary followed by write_json_text, or write_pack_summary_ahead once for a
 * record and append_pack_summary for each answer, which fills in the marks, the creator's pack
 * count and the image path. The first route serves as the reference, and the second must give
 * exactly the same text. A PackFolderHandles is shared by the summaries of one answer and must not
 * change what they say.
 */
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

// The seeds show where the artwork came from: 1 is the manifest's own and 2 the component's. A
// pack without a wallpaper component and without artwork of its own has none.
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
  // The component still has its artwork here, so seed 1 in the result shows that the manifest's
  // own goes first.
  record.manifest.artwork = artwork_with_seed(1);
  EXPECT_EQ(summary_artwork(record.manifest), artwork_with_seed(1));
}

TEST(PackSummaryImagePath, ResolvesOnlyExistingFilesInsideThePackByItsRules) {
  testing::TempDir dir;
  testing::write_file(dir / "windows/thumb.png", "png");
  // A folder with the name of a picture: existing is not enough, the path must lead to a file.
  std::filesystem::create_directories(dir / "windows/folder.png");
  PackRecord record = pack_record("p");
  record.install_dir = dir.path().string();

  struct Case {
    const char* name;
    const char* thumbnail;
    bool resolves;
  };
  // Padding is trimmed and backslashes become slashes, so the second case ends at
  // windows/thumb.png like the first. The dot-dot path is refused although it would lead back to
  // that same file, and a leading slash is refused rather than read as relative to the pack.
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

  // The file still exists, but without an install folder there is nothing to resolve the thumbnail
  // against.
  record.install_dir.reset();
  record.manifest.thumbnail = "windows/thumb.png";
  EXPECT_EQ(build_pack_summary(record, {}, 0).image_path, std::nullopt);
}

TEST(PackSummary, DerivesCompatibilityInteractivityAndMarks) {
  PackRecord record = pack_record("p");
  // The Windows entry decides these cases. An empty list counts as no platform, not as any
  // platform.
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
  // The count comes from the argument, not from the creator stored in the record.
  EXPECT_EQ(summary.creator.pack_count, 7u);
  // Ids are matched by exact case, so a favourite "P" does not mark the pack "p".
  EXPECT_FALSE(build_pack_summary(record, {.favorites = {"P"}}, 0).favorite);
}

TEST(PackSummaryJson, WritesTheTwentySixKeysInOrderWithNulls) {
  PackRecord record = pack_record("p");
  // 33554432 is 32 * 1024 * 1024, so the display text 32.0 MB counts in steps of 1024.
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
  // Only the top level is counted; the keys inside the creator object are not among the 26.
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
  // The count is filled in late, so its length varies: 0 has one digit and 4294967295, the largest
  // u32, has ten. The last case names another pack as favourite, which must leave this one
  // unmarked.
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
    // The thumbnail is part of what is written ahead, so it must be set on the record before this
    // call.
    const PackSummaryJson ahead = write_pack_summary_ahead(record);
    // The text starts with a bracket to show that appending keeps what is already there.
    std::string appended = "[";
    PackFolderHandles folders;
    append_pack_summary(appended, ahead, c.id_sets, c.creator_pack_count, folders);
    EXPECT_EQ(appended, "[" + write_json_text(build_pack_summary(record, c.id_sets, c.creator_pack_count)));
  }

  // The file is looked for at every answer, not when the summary was written,
  // and at every summary of one answer, not once per folder.
  record.manifest.thumbnail = "preview/thumb.png";
  const PackSummaryJson ahead = write_pack_summary_ahead(record);
  PackFolderHandles folders;
  std::string before;
  append_pack_summary(before, ahead, {}, 0, folders);
  // The file must be found first, or the null after its removal would prove nothing.
  EXPECT_EQ(before.find(R"("imagePath":null)"), std::string::npos);
  std::filesystem::remove(folder / "preview/thumb.png");
  std::string appended;
  // Uses the same prepared summary and the same held folders as before the removal, so an answer
  // remembered in either would show up here.
  append_pack_summary(appended, ahead, {}, 0, folders);
  EXPECT_EQ(appended, write_json_text(build_pack_summary(record, {}, 0)));
  EXPECT_NE(appended.find(R"("imagePath":null)"), std::string::npos);
}

// A thumbnail looked up from the held folder that holds its pack is found
// exactly when a stat of its full path finds a regular file, whatever the
// links and the shape of the pack's folder path.
TEST(PackSummaryJson, ThumbnailThroughHeldFoldersAsThroughItsFullPath) {
  namespace fs = std::filesystem;
  testing::TempDir dir;
  const fs::path packs = dir / "packs";
  testing::write_file(packs / "plain/preview/thumb.png", "png");
  testing::write_file(dir / "elsewhere/pack/preview/thumb.png", "png");
  // The linked folder has its preview outside the packs folder, so the lookup must follow the link
  // at the last step of the install path.
  fs::create_directory_symlink(dir / "elsewhere/pack", packs / "linked-pack");
  fs::create_directory_symlink(packs, dir / "linked-packs");
  testing::write_file(packs / "file-link/preview/real.png", "png");
  // The target is relative, so it is resolved from the folder that holds the link, not from the
  // working directory.
  fs::create_symlink("real.png", packs / "file-link/preview/thumb.png");
  fs::create_directories(packs / "dangling/preview");
  fs::create_symlink("gone.png", packs / "dangling/preview/thumb.png");
  fs::create_directories(packs / "folder/preview/thumb.png");
  testing::write_file(packs / "up/preview/thumb.png", "png");

  struct Case {
    const char* name;
    fs::path install_dir;
    bool resolves;
  };
  // The last cases test how the install path is split into a holding folder and a last name. A
  // trailing separator leaves an empty last name, and in up/preview/.. the last name is the
  // dot-dot itself, which must lead to up. The path through thumb.png needs a file to act as a
  // folder, so its lookup fails and gives null.
  const Case cases[] = {
      {"a plain pack folder", packs / "plain", true},
      {"a pack folder that is a link", packs / "linked-pack", true},
      {"under a link to the packs folder", dir / "linked-packs/plain", true},
      {"a thumbnail that is a link to a file", packs / "file-link", true},
      {"a thumbnail that is a dangling link", packs / "dangling", false},
      {"a thumbnail that is a folder", packs / "folder", false},
      {"a missing pack folder", packs / "missing", false},
      {"a missing packs folder", dir / "no-packs/plain", false},
      {"a packs folder that is a file", packs / "plain/preview/thumb.png/pack", false},
      {"a trailing separator", (packs / "plain").string() + "/", true},
      {"doubled separators", (packs / "plain").string() + "//", true},
      {"a last dot-dot", packs / "plain/../up", true},
      {"a dot-dot as the pack folder", packs / "up/preview/..", true},
  };
  PackRecord record = pack_record("p");
  record.manifest.thumbnail = "preview/thumb.png";
  // One answer's folders for every case, as one answer meets many packs.
  PackFolderHandles folders;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    record.install_dir = c.install_dir.string();
    std::string appended;
    append_pack_summary(appended, write_pack_summary_ahead(record), {}, 0, folders);
    EXPECT_EQ(appended, write_json_text(build_pack_summary(record, {}, 0)));
    // Equal texts alone would also pass if both routes were wrong in the same way, so the expected
    // outcome is checked separately.
    EXPECT_EQ(appended.find(R"("imagePath":null)") == std::string::npos, c.resolves);
  }

  // More folders than are held open at once are looked up all the same.
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    // Each pack gets a holding folder of its own, so the twenty rounds need twenty different
    // folders.
    const fs::path pack = dir / ("origin-" + std::to_string(i)) / "pack";
    // Odd rounds create nothing, not even the holding folder. Alternating them means that a lookup
    // through a handle left from another round would find a file where there is none.
    if (i % 2 == 0) testing::write_file(pack / "preview/thumb.png", "png");
    record.install_dir = pack.string();
    std::string appended;
    append_pack_summary(appended, write_pack_summary_ahead(record), {}, 0, folders);
    EXPECT_EQ(appended.find(R"("imagePath":null)") == std::string::npos, i % 2 == 0);
  }
}

}  // namespace
}  // namespace tamber
