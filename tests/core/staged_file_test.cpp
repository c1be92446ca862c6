#include "core/staged_file.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

// A start clears the staged copies a cut-off write left; it must know them
// from the hidden copies people and other programs keep beside a file.
TEST(StagedFile, KnowsOnlyTheNamesItMakes) {
  testing::TempDir dir;
  const fs::path destination = dir / "manifest.json";
  {
    auto staged = StagedFile::create(destination);
    ASSERT_TRUE(staged) << debug_string(staged.error());
    EXPECT_TRUE(StagedFile::is_staged_copy_of(staged->path(), destination)) << staged->path();
    EXPECT_EQ(staged->path().parent_path(), dir.path());
  }
  struct Case {
    const char* name;
    bool staged;
  };
  constexpr Case kCases[] = {
      {".manifest.json.tamber-a1B2c3", true},
      {".manifest.json.backup", false},
      {".manifest.json.a1B2c3", false},
      {".manifest.json.tamber-backup", true},
      {".manifest.json.tamber-a1B2c", false},
      {".manifest.json.tamber-a1B2c3d", false},
      {".manifest.json.tamber-a1B-c3", false},
      {".manifest.json.tamber-a1B c3", false},
      {"manifest.json.tamber-a1B2c3", false},
      {".settings.json.tamber-a1B2c3", false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(StagedFile::is_staged_copy_of(dir / c.name, destination), c.staged) << c.name;
  }
}

}  // namespace
}  // namespace tamber
