/*
 * Checks two questions about a path and a root folder: whether the path lies within the root, and
 * whether it lies strictly below it. The fixture builds real folders, files and a link, because
 * the answers depend on where paths lead on disk and not on their text. A path or root that does
 * not exist gets the answer no.
 */
#include "safety/path_within_root.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

class PathWithinRoot : public ::testing::Test {
 protected:
  // The folders must exist before the link is placed in them. "packs2" shares its first letters
  // with the root "packs", so a plain text prefix test would wrongly take it for inside.
  PathWithinRoot() {
    fs::create_directories(root() / "pack" / "shared");
    fs::create_directories(temp_.path() / "packs2");
    write_file(temp_.path() / "packs/pack/shared/a.png", "a");
    write_file(temp_.path() / "outside/secret.png", "s");
    fs::create_directory_symlink(temp_.path() / "outside", root() / "pack" / "link");
  }
  // Derived from temp_, which is already initialised when the constructor's body calls this.
  fs::path root() const { return temp_.path() / "packs"; }

  TempDir temp_;
};

// The two answers differ only for the root itself, also when written as "packs/.".
// "pack/../../outside/secret.png" climbs two levels and leaves the root, while
// "shared/../shared/a.png" returns to where it was. The path through the link begins with the
// root's text but resolves to the outside folder.
TEST_F(PathWithinRoot, AnswersOnResolvedPaths) {
  struct Case {
    const char* name;
    fs::path path;
    bool inside;
    bool strictly_inside;
  };
  const Case cases[] = {
      {"the root itself", root(), true, false},
      {"the root with a trailing dot", root() / ".", true, false},
      {"a file inside", root() / "pack/shared/a.png", true, true},
      {"a folder inside", root() / "pack", true, true},
      {"a sibling with a longer name", temp_.path() / "packs2", false, false},
      {"dot-dot back out", root() / "pack/../../outside/secret.png", false, false},
      {"dot-dot staying in", root() / "pack/shared/../shared/a.png", true, true},
      {"a link inside pointing outside", root() / "pack/link/secret.png", false, false},
      {"a missing path", root() / "pack/missing.png", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ensure_path_within_root(root(), c.path), c.inside);
    EXPECT_EQ(ensure_path_strictly_within_root(root(), c.path), c.strictly_inside);
  }
}

TEST_F(PathWithinRoot, MissingRootAnswersNo) {
  EXPECT_FALSE(ensure_path_within_root(temp_.path() / "nowhere", root()));
  EXPECT_FALSE(ensure_path_strictly_within_root(temp_.path() / "nowhere", root() / "pack"));
}

// Root and path are both resolved before comparing. Otherwise a file under "packs" would not match
// "root-link", and the root would not be recognised as equal to itself in the strict check.
TEST_F(PathWithinRoot, RootGivenThroughALinkIsResolvedToo) {
  fs::create_directory_symlink(root(), temp_.path() / "root-link");
  EXPECT_TRUE(ensure_path_within_root(temp_.path() / "root-link", root() / "pack/shared/a.png"));
  EXPECT_FALSE(ensure_path_strictly_within_root(temp_.path() / "root-link", root()));
}

}  // namespace
}  // namespace tamber
