/*
 * Checks that open_asset_file serves files below the data folder and refuses everything else tried
 * here. The fixture builds a data folder and a separate documents folder side by side in a
 * temporary directory, and the tests add links, siblings and swapped folders to them. Requests are
 * built from absolute paths, and an opened file is judged by the bytes read from its descriptor,
 * so the checks concern what would really be served.
 */
#include "host/asset_files.h"

#include <unistd.h>

#include <atomic>
#include <thread>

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

  // A request is a slash followed by the whole absolute path encoded as one component, so the
  // path's own slashes arrive as %2F.
  static std::string request_for(const fs::path& path) { return "/" + percent_encode_component(path.string()); }

  // Must stay ahead of the two paths below, whose initialisers use it; members are initialised in
  // the order they are declared.
  TempDir temp_;
  fs::path root_ = temp_ / "data";
  fs::path outside_ = temp_ / "documents";
};

// Everything the open file holds.
std::string contents(const AssetFile& file) {
  std::string bytes(file.size, '\0');
  // Reads through the open descriptor and not by path, so a name that has changed since the
  // opening makes no difference. A reported size larger than the file shows up as a short read.
  EXPECT_EQ(::pread(file.file.get(), bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  return bytes;
}

TEST_F(AssetFiles, OpensAFileBelowTheRoot) {
  const auto file = open_asset_file(root_, request_for(root_ / "packs/bundled/tamber-pack1/wall.png"));
  ASSERT_TRUE(file) << file.error().message;
  EXPECT_EQ(contents(*file), "png");
  EXPECT_EQ(file->path.filename(), "wall.png");

  // The same file reached through a detour that comes back inside the root,
  // and through the root's canonical name when it was configured by a link.
  const auto detour = open_asset_file(root_, request_for(root_ / "snapshots/../packs/bundled//tamber-pack1/wall.png"));
  ASSERT_TRUE(detour);
  EXPECT_EQ(contents(*detour), "png");
  const fs::path link = temp_ / "data-link";
  fs::create_directory_symlink(root_, link);
  // With the root configured as a link, the request may name the file by the real folder or by the
  // link.
  for (const fs::path& name : {fs::path(root_), link}) {
    const auto by_name = open_asset_file(link, request_for(name / "packs/bundled/tamber-pack1/wall.png"));
    ASSERT_TRUE(by_name) << name;
    EXPECT_EQ(contents(*by_name), "png");
  }
  // A link of its own to the root is a link like any other.
  EXPECT_FALSE(open_asset_file(root_, request_for(link / "packs/bundled/tamber-pack1/wall.png")));
}

TEST_F(AssetFiles, RefusesEveryWayOutOfTheRoot) {
  fs::create_directory_symlink(outside_, root_ / "cache");
  fs::create_symlink(outside_ / "secret.txt", root_ / "snapshots/link.txt");
  // "data-evil" begins with "data", so comparing the paths as plain text, without regard to where
  // a folder name ends, would take it for a file inside the root.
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
    const auto file = open_asset_file(root_, request_for(c.path));
    // The refusal is the same for all five cases, whether the path itself leads outside or a link
    // on the way does.
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().code, ErrorCode::NotFound);
    EXPECT_EQ(file.error().message, "Only files inside Tamber's data folder can be shown.");
  }
}

TEST_F(AssetFiles, RefusesWhatIsNotAFileBelowTheRoot) {
  // Three kinds of refusal are told apart: a path inside the root with no regular file at its end,
  // a path that is not below the root, and a request that does not decode to a usable absolute
  // path. The broken escape ends in "%2", one hex digit short, and "%00" decodes to a NUL byte.
  const struct {
    const char* name;
    std::string request;
    const char* message;
  } kCases[] = {
      {"missing file", request_for(root_ / "packs/none.png"), "The requested file does not exist."},
      {"folder", request_for(root_ / "snapshots"), "The requested file does not exist."},
      {"file used as a folder", request_for(root_ / "packs/bundled/tamber-pack1/wall.png/x"),
       "The requested file does not exist."},
      {"the root itself", request_for(root_), "Only files inside Tamber's data folder can be shown."},
      {"relative path", "/packs%2Fbundled", "The requested file name is not a valid path."},
      {"broken escape", "/%2Ftmp%2", "The requested file name is not a valid path."},
      {"embedded NUL", request_for(root_ / "snapshots") + "%00x", "The requested file name is not a valid path."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto file = open_asset_file(root_, c.request);
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().code, ErrorCode::NotFound);
    EXPECT_EQ(file.error().message, c.message);
  }
}

// A folder on the way is swapped for a link to another folder again and again
// while the file is opened: what is served is always the file inside the root,
// or nothing, never a byte from outside.
TEST_F(AssetFiles, NeverServesOutsideTheRootWhileAFolderIsSwappedForALink) {
  // Both folders hold the same relative path with different text, so the bytes alone tell which
  // file was opened.
  write_file(root_ / "race/inner/file.txt", "inside");
  write_file(outside_ / "inner/file.txt", "OUTSIDE");
  const fs::path folder = root_ / "race";
  const fs::path parked = root_ / "race-parked";
  const fs::path link = root_ / "race-link";
  fs::create_directory_symlink(outside_, link);

  std::atomic<bool> done = false;
  std::thread swapping([&] {
    // Two renames, each atomic: the folder's name names the real folder or the link.
    while (!done) {
      // The real folder steps aside, the link takes its name, and then both go back, so each round
      // ends as it began. Renaming a link moves the link itself and not its target. For a moment
      // between the renames the name does not exist at all.
      fs::rename(folder, parked);
      fs::rename(link, folder);
      fs::rename(folder, link);
      fs::rename(parked, folder);
    }
  });
  int served = 0;
  int outside = 0;
  const std::string request = request_for(folder / "inner/file.txt");
  for (int attempt = 0; attempt < 20000; ++attempt) {
    const auto file = open_asset_file(root_, request);
    // A refusal is a fair outcome here, as the attempt may meet the link or the gap between two
    // renames.
    if (!file) continue;
    ++served;
    if (contents(*file) != "inside") ++outside;
  }
  // Has to come before the join, or the swapping loop would never end.
  done = true;
  swapping.join();
  EXPECT_EQ(outside, 0);
  // Without this the test would also pass if every attempt had been refused.
  EXPECT_GT(served, 0);
}

TEST_F(AssetFiles, ServesNothingWhenTheRootIsMissing) {
  // The requested file does exist, outside the root, yet the message speaks of the missing data
  // folder and not of the path.
  const auto file = open_asset_file(temp_ / "absent", request_for(outside_ / "secret.txt"));
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error().code, ErrorCode::NotFound);
  EXPECT_EQ(file.error().message, "Tamber's data folder is not available.");
}

}  // namespace
}  // namespace tamber
