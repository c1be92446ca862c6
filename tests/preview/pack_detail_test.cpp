/*
 * Checks how the detail of a pack is put together from a catalogue, the pack's position in it and
 * the platform: related packs, component changes, permissions and the JSON written from them. The
 * fixture's tests build their records by hand and reach pack_detail_of through detail_of, with a
 * simulated Windows underneath. The last test goes by pack id through a stored state instead,
 * which brings in the lookup and its error.
 */
#include "preview/pack_detail.h"

#include <gtest/gtest.h>

#include "json/value.h"
#include "platform/win_theme/win32_api_simulated.h"
#include "platform/win_theme/windows_theme_platform.h"
#include "support/pack_records.h"
#include "support/test_state.h"

namespace tamber {
namespace {

using testing::component_of;
using testing::pack_record;
using testing::ids_of;
using testing::catalogue_of;
using Ids = std::vector<std::string>;

class PackDetailTest : public ::testing::Test {
 protected:
  PackDetail detail_of(const LoadedCatalogue& catalogue, std::size_t position) {
    return pack_detail_of(catalogue, position, platform_);
  }

  // Must stay above platform_, which is built on it: members are constructed in order of
  // declaration and destroyed in reverse.
  win32::SimulatedWin32 api_;
  WindowsThemePlatform platform_{api_};
};

// Categories and downloads belong to the listing but tags to the manifest, so relatedness draws on
// both halves of a record.
PackRecord with(std::string id, std::vector<std::string> categories, std::vector<std::string> tags,
                std::uint32_t downloads = 0) {
  PackRecord record = pack_record(std::move(id));
  record.listing.categories = std::move(categories);
  record.manifest.tags = std::move(tags);
  record.listing.download_count = downloads;
  return record;
}

TEST_F(PackDetailTest, RelatedPacksShareACategoryOrElseATag) {
  const LoadedCatalogue catalogue = catalogue_of({
      with("shown", {"minimal"}, {"dark"}),
      with("by-category", {"minimal"}, {}, 1),
      with("by-tag", {"retro"}, {"dark"}, 2),
      with("tag-case", {}, {"Dark"}, 3),
      with("unrelated", {"gaming"}, {"red"}, 4),
  });
  // The kind of match does not rank: by-tag comes first with 2 downloads against 1 for
  // by-category. Tags compare by exact case, as "Dark" with its 3 downloads would otherwise lead
  // the list.
  EXPECT_EQ(ids_of(detail_of(catalogue, 0).related), (Ids{"by-tag", "by-category"}));
  // Two packs that both have no categories and no tags share nothing.
  EXPECT_TRUE(detail_of(catalogue_of({with("alone", {}, {}), with("other", {}, {})}), 0).related.empty());
}

TEST_F(PackDetailTest, RelatedKeepsTheFourMostDownloadedWithTiesInCatalogueOrder) {
  // With 1000 downloads the shown pack would head the list if it counted as related to itself.
  std::vector<PackRecord> records{with("shown", {"cozy"}, {}, 1000)};
  const std::uint32_t downloads[] = {10, 70, 30, 70, 50, 20, 60};
  for (std::size_t i = 0; i < std::size(downloads); ++i) {
    records.push_back(with("q" + std::to_string(i), {"cozy"}, {}, downloads[i]));
  }
  // q1 and q3 tie at 70 and keep their catalogue order, then come q6 with 60 and q4 with 50. The
  // packs with 30, 20 and 10 fall outside the four.
  EXPECT_EQ(ids_of(detail_of(catalogue_of(records), 0).related), (Ids{"q1", "q3", "q6", "q4"}));
}

TEST_F(PackDetailTest, ChangesUseTheTypeSupportAndItsNote) {
  PackRecord record = pack_record("p");
  PackComponent wallpaper = component_of(ComponentType::Wallpaper, "w");
  wallpaper.label = "Night sky";
  PackComponent widget = component_of(ComponentType::DesktopWidget, "clock");
  widget.target = ComponentTarget::DesktopLayer;
  PackComponent mac_lock = component_of(ComponentType::LockScreenWallpaper, "lock");
  mac_lock.platform = ComponentPlatform::Macos;
  record.manifest.components = {wallpaper, widget, mac_lock};
  const auto changes = detail_of(catalogue_of({record}), 0).changes;
  // The macOS component is counted too: changes has an entry for each component and drops none for
  // its platform.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0], (ComponentChange{"w", ComponentType::Wallpaper, "Night sky", ComponentTarget::Desktop,
                                         ComponentSupport::SystemApply, "Desktop wallpaper is applied to Windows.",
                                         false}));
  // Only the wallpaper was given a label above; the widget appears under the name of its type.
  EXPECT_EQ(changes[1].label, "Desktop widget");
  EXPECT_EQ(changes[1].support, ComponentSupport::AppOwned);
  EXPECT_TRUE(changes[1].interactive);
  // Scoped to another platform, it keeps the support of its type here.
  EXPECT_EQ(changes[2].support, ComponentSupport::PreviewOnly);
}

TEST_F(PackDetailTest, PermissionsKeepManifestOrderAndRepeats) {
  PackRecord record = pack_record("p");
  EXPECT_TRUE(detail_of(catalogue_of({record}), 0).permissions.empty());
  // Widget stands on both sides of Wallpaper, so sorting or removing repeats would each change the
  // result.
  record.manifest.permissions = {PermissionScope::Widget, PermissionScope::Wallpaper, PermissionScope::Widget};
  const auto permissions = detail_of(catalogue_of({record}), 0).permissions;
  EXPECT_EQ(permissions, (std::vector<PackPermission>{
                             {PermissionScope::Widget, "Show widgets on the Tamber desktop layer"},
                             {PermissionScope::Wallpaper, "Change your desktop wallpaper"},
                             {PermissionScope::Widget, "Show widgets on the Tamber desktop layer"},
                         }));
  EXPECT_EQ(permission_explanation(PermissionScope::StartMenu), "Describe a Start menu appearance (preview only)");
}

TEST_F(PackDetailTest, WritesItsKeysInOrder) {
  PackRecord record = with("p", {"cozy"}, {});
  record.manifest.permissions = {PermissionScope::Wallpaper};
  record.listing.version_history = {{"1.0.0", "2026-01-01T10:00:00.000Z", "First."}};
  PackRecord other = with("q", {"cozy"}, {});
  // Takes q away from the creator that p and r share. Of the three packs two remain, so the count
  // includes the shown pack itself.
  other.creator.id = "someone";
  const PackDetail detail = detail_of(catalogue_of({record, other, pack_record("r")}), 0);
  EXPECT_EQ(detail.creator_pack_count, 2u);
  EXPECT_EQ(detail.summary.creator.pack_count, 2u);
  // Values are compared through this tree, where the order of keys plays no part in equality; the
  // order is checked on the second parse below.
  const auto tree = parse_json_value(write_json_text(detail));
  ASSERT_TRUE(tree);
  // Our own output, so the library's parser may read it to see the key order.
  const auto ordered = nlohmann::ordered_json::parse(write_json_text(detail));
  std::vector<std::string> keys;
  for (const auto& [key, value] : ordered.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"summary", "manifest", "changes", "permissions", "versionHistory",
                                            "screenshots", "related", "creatorPackCount"}));
  EXPECT_EQ(tree->at("permissions"),
            nlohmann::json::parse(R"([{"id":"wallpaper","label":"wallpaper","explanation":"Change your desktop wallpaper"}])"));
  EXPECT_EQ(tree->at("versionHistory"),
            nlohmann::json::parse(R"([{"version":"1.0.0","date":"2026-01-01T10:00:00.000Z","notes":"First."}])"));
  // The one related pack is q, which shares "cozy" with p. Having another creator does not keep it
  // out.
  EXPECT_EQ(tree->at("related").size(), 1u);
  EXPECT_EQ(tree->at("creatorPackCount"), 2);
  // The test adds no component of its own, so this wallpaper is the one pack_record supplies.
  EXPECT_EQ(tree->at("changes")[0],
            nlohmann::json::parse(R"({"componentId":"wallpaper","componentType":"wallpaper","label":"Desktop wallpaper",)"
                                  R"("target":"desktop","support":"systemApply",)"
                                  R"("explanation":"Desktop wallpaper is applied to Windows.","interactive":false})"));
}

TEST(BuildPackDetail, UnknownPackIsNotFound) {
  testing::TestState test;
  // With a pack stored, the error concerns the id and not an empty catalogue; the last check finds
  // that pack in the same state.
  testing::store_pack(test.state(), pack_record("known"));
  const auto detail = build_pack_detail(test.state(), "unknown");
  ASSERT_FALSE(detail);
  EXPECT_EQ(detail.error().code, ErrorCode::NotFound);
  EXPECT_EQ(detail.error().message, "That pack is not in your catalogue.");
  EXPECT_EQ(detail.error().hint, std::nullopt);
  EXPECT_TRUE(build_pack_detail(test.state(), "known"));
}

}  // namespace
}  // namespace tamber
