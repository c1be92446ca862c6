/*
 * Tests the two asset rules: one turns a path from the manifest into its normal form or reports
 * why it cannot be used, the other compares a file's kind with the kinds a field accepts. The
 * reference tests go through a fixture that holds a small inventory of paths and sizes. Their
 * order matters, because a path that breaks several rules yields just the first error.
 */
#include "manifest/validate/asset_rules.h"

#include <gtest/gtest.h>

#include "manifest/validate/validation_fixture.h"

namespace tamber {
namespace {

using testing::issue;

class AssetRules : public ::testing::Test {
 protected:
  // Builds a new context for each call and then replaces errors_, so the errors seen after a call
  // belong to that call alone. A usable path comes back in normal form, a refused one as nullopt.
  std::optional<std::string> reference(std::string_view path) {
    ValidationContext context{{}, {}, manifest_, inventory_};
    std::optional<std::string> normal = check_asset_reference(context, "thumbnail", path);
    errors_ = std::move(context.errors);
    return normal;
  }

  PackManifest manifest_ = testing::valid_manifest();
  // The image limit is 32 * 1024 * 1024 = 33,554,432 bytes. The edge file has exactly that size
  // and passes, while the big one is a single byte over.
  PackInventory inventory_{{"shared/a.png", 10}, {"shared/big.png", 33'554'433}, {"shared/edge.png", 33'554'432}};
  std::vector<ValidationIssue> errors_;
};

TEST_F(AssetRules, ReferenceRulesStopAtTheFirstFailure) {
  struct Case {
    const char* path;
    ValidationIssue error;
  };
  // The messages quote one part of the path rather than the whole. Case matters twice: "Shared"
  // fails as a folder name, while "A.png" passes the path rules and is then not found in the
  // inventory. For the big file both sizes round to 32.0 MB, although the file is one byte over.
  const Case cases[] = {
      {"shared/../a.png", issue("thumbnail", "unsafe_path", "'a.png' tries to escape the pack folder using '..'.")},
      {"", issue("thumbnail", "unsafe_path", "A pack entry has an empty path.")},
      {"a.png", issue("thumbnail", "unsafe_path",
                      "This pack contains a 'a.png' folder, which is not part of the pack format.")},
      {"assets/a.png", issue("thumbnail", "unsafe_path",
                             "This pack contains a 'assets' folder, which is not part of the pack format.")},
      {"shared/tool.exe", issue("thumbnail", "unsupported_file_type", "'tool.exe' uses the unsupported file type .exe.")},
      {"shared/readme", issue("thumbnail", "unsupported_file_type",
                              "'readme' has no file extension, so Tamber cannot tell what it is.")},
      {"shared/deep/missing.png",
       issue("thumbnail", "missing_asset", "The manifest refers to 'missing.png', but that file is not in the pack.",
             "Check the path, or add the file before exporting.")},
      {"Shared/a.png", issue("thumbnail", "unsafe_path",
                             "This pack contains a 'Shared' folder, which is not part of the pack format.")},
      {"shared/A.png", issue("thumbnail", "missing_asset",
                             "The manifest refers to 'A.png', but that file is not in the pack.",
                             "Check the path, or add the file before exporting.")},
      {"shared/big.png",
       issue("thumbnail", "file_too_large", "'big.png' is 32.0 MB but the limit for a pack image is 32.0 MB.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(reference(c.path), std::nullopt);
    // Comparing with a list of one also shows that no later rule added a second error.
    EXPECT_EQ(errors_, std::vector<ValidationIssue>{c.error});
  }
}

TEST_F(AssetRules, UsableReferenceGivesItsNormalPath) {
  // Outer spaces are trimmed, backslashes become slashes and the "." part is dropped, so the
  // lookup finds shared/a.png.
  EXPECT_EQ(reference(" shared\\.\\a.png "), "shared/a.png");
  EXPECT_EQ(reference("shared/edge.png"), "shared/edge.png");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(AssetRules, EmptyInventoryChecksNeitherPresenceNorSize) {
  // With no inventory there is nothing to look files up in, so presence and size are skipped. The
  // file type depends on the path alone and is still checked, as the .gif shows.
  inventory_.clear();
  EXPECT_EQ(reference("shared/nowhere.png"), "shared/nowhere.png");
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(reference("shared/x.gif"), std::nullopt);
  EXPECT_EQ(errors_.size(), 1u);
}

TEST_F(AssetRules, KindRuleNamesTheAcceptedKinds) {
  // All three calls share one context, yet one error is expected. The .png is an accepted image,
  // and the .gif has no supported type, which the reference rule reports, so the kind rule stays
  // silent. The message joins the accepted kinds with "or" in the order given.
  ValidationContext context{{}, {}, manifest_, inventory_};
  check_asset_kind(context, "components[0].cursors[0].source", "shared/arrow.png",
                   {PackFileKind::Cursor, PackFileKind::Image, PackFileKind::VectorImage});
  check_asset_kind(context, "thumbnail", "shared/notes.md", {PackFileKind::Image, PackFileKind::VectorImage});
  check_asset_kind(context, "thumbnail", "shared/unknown.gif", {PackFileKind::Image});
  EXPECT_EQ(context.errors, std::vector<ValidationIssue>{issue(
                                "thumbnail", "wrong_asset_kind",
                                "'notes.md' is a data file, but this field needs image or vector image.")});
}

}  // namespace
}  // namespace tamber
