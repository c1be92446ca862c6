/*
 * Runs resolve_asset_file against a real tree of files, folders and symlinks, built afresh for
 * each test. A path is served only if it ends at a regular file beneath the root once links and
 * dot-dot steps are followed, and the answer is that final path; the other cases give nullopt.
 */
#include "host/headless/asset_files.h"

#include <fstream>

#include <gtest/gtest.h>

namespace tamber {
namespace {

namespace fs = std::filesystem;

class AssetFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    base_ = fs::temp_directory_path() / ("tamber-asset-files-" + std::to_string(::getpid()));
    fs::remove_all(base_);
    fs::create_directories(base_ / "data" / "packs");
    // This name begins with "data", so comparing paths as plain text would take its files for
    // files of the root.
    fs::create_directories(base_ / "data-other");
    std::ofstream(base_ / "data" / "packs" / "a.png") << "png";
    std::ofstream(base_ / "data-other" / "b.png") << "png";
    std::ofstream(base_ / "outside.txt") << "secret";
    fs::create_symlink(base_ / "outside.txt", base_ / "data" / "link-out.txt");
    fs::create_directory_symlink(base_, base_ / "data" / "dir-out");
    fs::create_symlink(base_ / "data" / "packs" / "a.png", base_ / "data" / "link-in.png");
    // The temporary folder may itself lie behind a link, so the root is resolved first; otherwise
    // the expected paths could differ from the resolved answers.
    root_ = fs::canonical(base_ / "data");
  }
  void TearDown() override { fs::remove_all(base_); }

  std::optional<fs::path> resolve(const fs::path& path) { return resolve_asset_file(root_, path.string()); }

  fs::path base_;
  fs::path root_;
};

TEST_F(AssetFiles, ServesRegularFilesInsideTheRoot) {
  EXPECT_EQ(resolve(root_ / "packs" / "a.png"), root_ / "packs" / "a.png");
  EXPECT_EQ(resolve(root_ / "packs" / ".." / "packs" / "a.png"), root_ / "packs" / "a.png");
  // A link that stays inside is followed to its target.
  EXPECT_EQ(resolve(root_ / "link-in.png"), root_ / "packs" / "a.png");
}

TEST_F(AssetFiles, RefusesEverythingElse) {
  const std::pair<const char*, fs::path> kCases[] = {
      {"dot-dot out", root_ / ".." / "outside.txt"},
      {"link to a file outside", root_ / "link-out.txt"},
      {"link to a folder outside", root_ / "dir-out" / "outside.txt"},
      {"absolute path elsewhere", base_ / "outside.txt"},
      {"sibling sharing the prefix", base_ / "data-other" / "b.png"},
      {"system file", "/etc/passwd"},
      {"the root itself", root_},
      {"a folder", root_ / "packs"},
      {"missing", root_ / "packs" / "none.png"},
      {"relative", "packs/a.png"},
      {"empty", ""},
  };
  for (const auto& [name, path] : kCases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(resolve(path), std::nullopt);
  }
  // The length 13 takes in the 11 characters of the path, the NUL and the x; without it the view
  // would end before the NUL.
  EXPECT_EQ(resolve_asset_file(root_, std::string_view("/etc/passwd\0x", 13)), std::nullopt);
}

}  // namespace
}  // namespace tamber
