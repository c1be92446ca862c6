#include "host/asset_files.h"

#include <gtest/gtest.h>

#include "host/percent_encoding.h"
#include "support/temp_dir.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

class AssetFiles : public ::testing::Test {
 protected:
  AssetFiles() {
    write_file(root_ / "packs/bundled/tamber-pack1/wall.png", "png");
    write_file(outside_ / "secret.txt", "secret");
    fs::create_directories(root_ / "snapshots");
  }

  static std::string request_for(const fs::path& path) { return "/" + percent_encode_component(path.string()); }

  TempDir temp_;
  fs::path root_ = temp_ / "data";
  fs::path outside_ = temp_ / "documents";
};

TEST_F(AssetFiles, ServesAFileBelowTheRootByItsCanonicalPath) {
  const auto file = resolve_asset_file(root_, request_for(root_ / "packs/bundled/tamber-pack1/wall.png"));
  ASSERT_TRUE(file) << file.error().message;
  EXPECT_EQ(*file, fs::canonical(root_ / "packs/bundled/tamber-pack1/wall.png"));

  // The same file reached through a detour that comes back inside the root.
  const auto detour = resolve_asset_file(root_, request_for(root_ / "snapshots/../packs/bundled//tamber-pack1/wall.png"));
  ASSERT_TRUE(detour);
  EXPECT_EQ(*detour, *file);
}

TEST_F(AssetFiles, RefusesEveryWayOutOfTheRoot) {
  fs::create_directory_symlink(outside_, root_ / "cache");
  fs::create_symlink(outside_ / "secret.txt", root_ / "snapshots/link.txt");
  write_file(temp_ / "data-evil/x.txt", "sibling whose name starts like the root");

  const struct {
    const char* name;
    fs::path path;
  } kCases[] = {
      {"plain outside", outside_ / "secret.txt"},
      {"dot-dot", root_ / "../documents/secret.txt"},
      {"symlinked folder", root_ / "cache/secret.txt"},
      {"symlinked file", root_ / "snapshots/link.txt"},
      {"sibling prefix", temp_ / "data-evil/x.txt"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto file = resolve_asset_file(root_, request_for(c.path));
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().code, ErrorCode::NotFound);
    EXPECT_EQ(file.error().message, "Only files inside Tamber's data folder can be shown.");
  }
}

TEST_F(AssetFiles, RefusesWhatIsNotAFileBelowTheRoot) {
  const struct {
    const char* name;
    std::string request;
    const char* message;
  } kCases[] = {
      {"missing file", request_for(root_ / "packs/none.png"), "The requested file does not exist."},
      {"folder", request_for(root_ / "snapshots"), "The requested file does not exist."},
      {"the root itself", request_for(root_), "Only files inside Tamber's data folder can be shown."},
      {"relative path", "/packs%2Fbundled", "The requested file name is not a valid path."},
      {"broken escape", "/%2Ftmp%2", "The requested file name is not a valid path."},
      {"embedded NUL", request_for(root_ / "snapshots") + "%00x", "The requested file name is not a valid path."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto file = resolve_asset_file(root_, c.request);
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().code, ErrorCode::NotFound);
    EXPECT_EQ(file.error().message, c.message);
  }
}

TEST_F(AssetFiles, ServesNothingWhenTheRootIsMissing) {
  const auto file = resolve_asset_file(temp_ / "absent", request_for(outside_ / "secret.txt"));
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error().code, ErrorCode::NotFound);
  EXPECT_EQ(file.error().message, "Tamber's data folder is not available.");
}

}  // namespace
}  // namespace tamber
