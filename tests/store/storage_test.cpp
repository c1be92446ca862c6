/*
 * Checks the measuring and clearing of the application's folders, and the lookup of folders by
 * key. Each test gets a temporary directory with the folders created under its data subfolder,
 * leaving room beside it for files that clearing must not touch. Tests write files of known size
 * or name, call the function under test, then compare the byte counts or look at what remains on
 * disk.
 */
#include "store/storage.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

std::string storage_json(const StorageInfo& info) {
  std::string text;
  JsonWriter writer(text);
  write_storage_info_json(writer, info);
  return text;
}

class Storage : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(create_app_folders(paths_)); }
  // Declared before paths_, whose initialiser uses it; members are initialised in order of
  // declaration.
  testing::TempDir dir_;
  AppPaths paths_ = AppPaths::under(dir_ / "data");
};

TEST_F(Storage, EmptyFoldersMeasureZero) {
  EXPECT_EQ(storage_json(compute_storage_info(paths_)),
            "{\"packsBytes\":0,\"snapshotsBytes\":0,\"cacheBytes\":0,\"logsBytes\":0,\"totalDisplay\":\"0 B\","
            "\"packsDisplay\":\"0 B\",\"snapshotsDisplay\":\"0 B\",\"cacheDisplay\":\"0 B\",\"logsDisplay\":\"0 B\"}");
  // Folders that do not exist measure zero too, rather than failing.
  fs::remove_all(paths_.root);
  EXPECT_EQ(compute_storage_info(paths_).total_display, "0 B");
}

// Thumbnails and cache share one figure (2000 + 48 = 2048), as do bundled and created packs (1000
// + 24 = 1024). The total is 2048 + 1024 + 10 + 5 = 3087 bytes, shown as 3.0 KB.
TEST_F(Storage, CountsOnlyTheMeasuredFolders) {
  testing::write_file(paths_.thumbnails / "a.png", std::string(2000, 'x'));
  testing::write_file(paths_.cache / "deep/b.bin", std::string(48, 'x'));
  testing::write_file(paths_.bundled / "p/manifest.json", std::string(1000, 'x'));
  testing::write_file(paths_.created / "q/manifest.json", std::string(24, 'x'));
  testing::write_file(paths_.snapshots / "s/wall.png", std::string(10, 'x'));
  testing::write_file(paths_.logs / "lumekits-2026-12-13.jsonl", std::string(5, 'x'));
  // Each stray file is large enough to change the total visibly if its folder were counted. The
  // one directly in the root shows that the total is not a walk of the whole root.
  for (const fs::path* ignored : {&paths_.downloads, &paths_.library, &paths_.temp, &paths_.sandbox, &paths_.root}) {
    testing::write_file(*ignored / "uncounted.bin", std::string(100000, 'x'));
  }
  const StorageInfo info = compute_storage_info(paths_);
  EXPECT_EQ(info.cache_bytes, 2048u);
  EXPECT_EQ(info.cache_display, "2.0 KB");
  EXPECT_EQ(info.packs_bytes, 1024u);
  EXPECT_EQ(info.snapshots_bytes, 10u);
  EXPECT_EQ(info.logs_bytes, 5u);
  EXPECT_EQ(info.total_display, "3.0 KB");
}

TEST_F(Storage, ClearingCachesKeepsFoldersAndLinkTargets) {
  testing::write_file(paths_.cache / "nested/a.bin", "x");
  testing::write_file(paths_.thumbnails / "t.png", "x");
  testing::write_file(paths_.wallpapers / "w.png", "x");
  testing::write_file(paths_.temp / "import/x", "x");
  testing::write_file(paths_.temp / "plain.txt", "x");
  testing::write_file(dir_ / "outside/keep.txt", "x");
  // Clearing must remove the link itself; following it would delete keep.txt outside the data
  // folder.
  fs::create_directory_symlink(dir_ / "outside", paths_.cache / "link");
  clear_caches(paths_);
  EXPECT_EQ(compute_storage_info(paths_).cache_bytes, 0u);
  for (const fs::path* folder : {&paths_.cache, &paths_.thumbnails, &paths_.wallpapers}) {
    EXPECT_TRUE(fs::is_directory(*folder));
    EXPECT_TRUE(fs::is_empty(*folder));
  }
  EXPECT_TRUE(fs::exists(dir_ / "outside/keep.txt"));
  // In temp, the subfolder goes with its content while a plain file directly inside stays.
  EXPECT_FALSE(fs::exists(paths_.temp / "import"));
  EXPECT_TRUE(fs::exists(paths_.temp / "plain.txt"));
}

TEST_F(Storage, ClearingCachesKeepsTheWallpaperTheDesktopShows) {
  testing::write_file(paths_.wallpapers / "shown.bmp", "shown");
  testing::write_file(paths_.wallpapers / "other.bmp", "other");
  testing::write_file(dir_ / "elsewhere.bmp", "elsewhere");
  // The extra "." makes the path differ as text from the folder's own entry, so keeping the file
  // depends on comparing normalised paths or the files themselves.
  clear_caches(paths_, std::optional(paths_.wallpapers / "." / "shown.bmp"));
  EXPECT_TRUE(fs::exists(paths_.wallpapers / "shown.bmp"));
  EXPECT_FALSE(fs::exists(paths_.wallpapers / "other.bmp"));

  // A desktop showing an image from elsewhere keeps nothing here; one the
  // system cannot name keeps every rendered wallpaper.
  clear_caches(paths_, std::optional(dir_ / "elsewhere.bmp"));
  EXPECT_TRUE(fs::is_empty(paths_.wallpapers));
  testing::write_file(paths_.wallpapers / "kept.bmp", "kept");
  clear_caches(paths_, fail(new_app_error(ErrorCode::Filesystem, "Windows could not say.")));
  EXPECT_TRUE(fs::exists(paths_.wallpapers / "kept.bmp"));
  EXPECT_TRUE(fs::exists(dir_ / "elsewhere.bmp"));
}

// Keys match by exact case, and "packs" leads to the imported packs. Names of other folders, such
// as "cache" or "temp", and the empty key give no path.
TEST_F(Storage, DirectoryKeysAreExact) {
  ASSERT_EQ(app_directories().size(), 7u);
  for (const AppDirectory& directory : app_directories()) {
    SCOPED_TRACE(directory.key);
    EXPECT_TRUE(app_directory_path(paths_, directory.key));
  }
  EXPECT_EQ(app_directory_path(paths_, "packs"), paths_.imported);
  for (const char* key : {"Logs", "bundled", "cache", "temp", "db", "sandbox", ""}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(app_directory_path(paths_, key));
  }
}

}  // namespace
}  // namespace tamber
