/*
 * Checks how the data root is chosen from environment variables, which folders lie under it, and
 * how they are made on disk. The root lookup takes its environment as a function, so the tests
 * hand it a map and leave the process environment alone. The order of AppPaths::all() is also the
 * order of creation, and creation stops at the first failure.
 */
#include "store/app_paths.h"

#include <map>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

// The returned reader owns the map, so it stays valid after the argument is gone. A name missing
// from the map gives nullopt, while an empty value is passed on as present, which lets a case tell
// unset from empty.
EnvironmentReader environment_of(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char* name) -> std::optional<std::string> {
    const auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

TEST(AppPaths, FourteenFoldersInOrder) {
  const AppPaths paths = AppPaths::under("/data/app.tamber.desktop");
  std::vector<std::string> all;
  for (const fs::path* folder : paths.all()) all.push_back(folder->string());
  const std::string r = "/data/app.tamber.desktop";
  // The packs folder itself is not in the list, so making packs/bundled has to make its parent as
  // well.
  EXPECT_EQ(all, (std::vector<std::string>{r, r + "/packs/bundled", r + "/packs/imported", r + "/packs/created",
                                           r + "/thumbnails", r + "/wallpapers", r + "/downloads", r + "/snapshots",
                                           r + "/logs", r + "/temp", r + "/db", r + "/cache", r + "/sandbox",
                                           r + "/library"}));
}

TEST(AppPaths, RootFollowsTheEnvironment) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> environment;
    const char* root;
  };
  // TAMBER_DATA_DIR is used as it stands, while the XDG and HOME roots get the application's
  // folder name added: "/x" becomes "/x/app.tamber.desktop".
  const Case kCases[] = {
      {"explicit root wins", {{"TAMBER_DATA_DIR", "/srv/t"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/srv/t"},
      {"XDG data home", {{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/x/app.tamber.desktop"},
      {"home fallback", {{"HOME", "/h"}}, "/h/.local/share/app.tamber.desktop"},
      {"empty variables count as unset", {{"TAMBER_DATA_DIR", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
       "/h/.local/share/app.tamber.desktop"},
      {"relative XDG path is ignored", {{"XDG_DATA_HOME", "rel"}, {"HOME", "/h"}},
       "/h/.local/share/app.tamber.desktop"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto root = resolve_data_root(environment_of(c.environment));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->string(), c.root);
  }
}

TEST(AppPaths, NoHomeIsTheLocateError) {
  auto root = resolve_data_root(environment_of({}));
  ASSERT_FALSE(root);
  EXPECT_EQ(root.error().code, ErrorCode::Filesystem);
  EXPECT_EQ(root.error().message, "Tamber could not locate your Windows application-data folder.");
}

TEST(AppPaths, CreatesEveryFolder) {
  testing::TempDir dir;
  const AppPaths paths = AppPaths::under(dir / "root");
  ASSERT_TRUE(create_app_folders(paths));
  ASSERT_TRUE(create_app_folders(paths));  // existing folders are fine
  for (const fs::path* folder : paths.all()) EXPECT_TRUE(fs::is_directory(*folder)) << *folder;
}

TEST(AppPaths, StopsAtTheFirstFolderThatCannotBeMade) {
  testing::TempDir dir;
  const AppPaths paths = AppPaths::under(dir / "root");
  // Thumbnails is fifth in the order, so packs/created, the fourth, is made before the failure and
  // wallpapers, the sixth, is not reached.
  testing::write_file(dir / "root/thumbnails", "a file in the way");
  auto created = create_app_folders(paths);
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().code, ErrorCode::Filesystem);
  EXPECT_EQ(created.error().message, "A file this operation created already exists.");
  EXPECT_TRUE(fs::is_directory(paths.created));    // before it in the order
  EXPECT_FALSE(fs::exists(paths.wallpapers));      // after it: not tried
}

}  // namespace
}  // namespace tamber
