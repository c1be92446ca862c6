/*
 * Runs record_installed_pack against a test database and reads the tables back with plain SQL. The
 * rules under test are that one pack is applied at a time, that each recorded install adds a
 * download, and that a re-install may keep the earlier restore point instead of its own snapshot.
 * Most tests install twice, since the second call has to decide what becomes of the row left by
 * the first. The helpers take the database lock for their own duration, and the tests close theirs
 * in inner blocks before recording again.
 */
#include "install/installed_pack.h"

#include <gtest/gtest.h>

#include "support/snapshot_fixtures.h"

#include "catalogue/pack_listing.h"
#include "support/pack_records.h"
#include "support/test_state.h"

namespace tamber {
namespace {

// Makes one record per id in the order given, and that order is what components_json must show:
// {"x", "y"} is stored as ["x","y"]. The other values are fillers.
std::vector<OperationRecord> records_for(std::vector<std::string> component_ids) {
  std::vector<OperationRecord> records;
  for (auto& id : component_ids) {
    records.push_back(
        OperationRecord{"op-" + id, id, "t", InstallAction::RecordOnly, OperationStatus::Recorded, "a", "b", "m"});
  }
  return records;
}

struct Applied {
  std::string pack_id;
  std::optional<std::string> snapshot_id;
  std::string components_json;
  std::int64_t sandboxed;
};

// A failed prepare or step ends the loop like the end of the rows does, so callers check the row
// count before they look at a row.
std::vector<Applied> applied_rows(AppState& state) {
  auto db = state.db.lock();
  auto select = db->prepare("SELECT pack_id, snapshot_id, components_json, sandboxed FROM installed_packs");
  std::vector<Applied> rows;
  while (select && select->step().value_or(false)) {
    // The snapshot column may be NULL. The star unwraps the read itself, and what remains is an
    // optional that is empty for NULL.
    rows.push_back(Applied{*select->column_text(0), *select->column_optional_text(1), *select->column_text(2),
                           *select->column_int64(3)});
  }
  return rows;
}

// The count is kept twice, in its own column and inside the listing JSON, and both are returned so
// that a test can require them to agree. A listing that does not parse gives 9999, which cannot
// pass for the small counts expected here.
std::pair<std::int64_t, std::uint32_t> downloads_of(AppState& state, const std::string& pack_id) {
  auto db = state.db.lock();
  auto select = db->prepare("SELECT download_count, listing_json FROM packs WHERE id = ?1");
  select->bind_all(pack_id);
  EXPECT_TRUE(select->step().value_or(false));
  const auto listing = parse_pack_listing(*select->column_text(1));
  return {*select->column_int64(0), listing ? listing->download_count : 9999};
}

// Packs a and b are stored before each test, so both have a row whose downloads can be counted.
// Neither is applied yet.
class InstalledPack : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::store_pack(test_.state(), testing::pack_record("a"));
    testing::store_pack(test_.state(), testing::pack_record("b"));
  }
  testing::TestState test_;
};

TEST_F(InstalledPack, EachInstallReplacesTheAppliedPackAndCountsADownload) {
  ASSERT_TRUE(record_installed_pack(test_.state(), "a", "1.0.0", "snap-a", records_for({"wallpaper"}), true));
  ASSERT_TRUE(record_installed_pack(test_.state(), "b", "1.0.0", std::nullopt, records_for({"x", "y"}), false));
  const auto rows = applied_rows(test_.state());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].pack_id, "b");
  EXPECT_EQ(rows[0].snapshot_id, std::nullopt);
  EXPECT_EQ(rows[0].components_json, R"(["x","y"])");
  EXPECT_EQ(rows[0].sandboxed, 0);
  // Pack a keeps its download after b has replaced it as the applied pack.
  EXPECT_EQ(downloads_of(test_.state(), "a"), (std::pair<std::int64_t, std::uint32_t>{1, 1}));
  EXPECT_EQ(downloads_of(test_.state(), "b"), (std::pair<std::int64_t, std::uint32_t>{1, 1}));
}

// A re-install of the applied pack keeps the restore point from before the
// pack first came, while that is still there to restore and the install is
// the same; any other install's snapshot becomes the restore point.
TEST_F(InstalledPack, AReinstallKeepsTheRestorePointFromBeforeThePackCame) {
  // One row describes the second install and the state of the first one's snapshot. The first
  // install is the same each time: version 1.0.0, sandboxed, component w.
  struct Case {
    const char* name;
    const char* version;
    bool sandboxed;
    std::vector<std::string> components;
    // Written to the first snapshot's restore_status before either install is recorded.
    const char* earlier_status;
    bool keeps_earlier;
  };
  // Each row after the first differs from it in one respect, so a failing case points at one
  // condition. A failed restore leaves the snapshot usable as a restore point, while a completed
  // one uses it up.
  const Case cases[] = {
      {"the same install", "1.0.0", true, {"w"}, "notRestored", true},
      {"after a failed restore", "1.0.0", true, {"w"}, "failed", true},
      {"another version", "1.1.0", true, {"w"}, "notRestored", false},
      {"another mode", "1.0.0", false, {"w"}, "notRestored", false},
      {"the pack edited since", "1.0.0", true, {"w", "wallpaper"}, "notRestored", false},
      {"the earlier one restored", "1.0.0", true, {"w"}, "restored", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SnapshotRecord earlier = testing::store_snapshot(test_.state(), testing::new_snapshot("a"));
    {
      auto db = test_.state().db.lock();
      // The state is shared by all the cases. Without this delete, the first install below would
      // itself be a re-install of pack a and might keep the restore point of the case before.
      ASSERT_TRUE(db->execute("DELETE FROM installed_packs"));
      auto status = db->prepare("UPDATE snapshots SET restore_status = ?1 WHERE id = ?2");
      ASSERT_TRUE(status && status->bind_all(c.earlier_status, earlier.id).run());
    }
    ASSERT_TRUE(record_installed_pack(test_.state(), "a", "1.0.0", earlier.id, records_for({"w"}), true));
    // No snapshot is stored under the id snap-second, so the id is expected to be recorded as
    // given, without a matching row.
    ASSERT_TRUE(record_installed_pack(test_.state(), "a", c.version, "snap-second", records_for(c.components), c.sandboxed));
    const auto rows = applied_rows(test_.state());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].snapshot_id, std::optional<std::string>(c.keeps_earlier ? earlier.id : "snap-second"));
  }
  // Another pack's install always takes its own snapshot.
  ASSERT_TRUE(record_installed_pack(test_.state(), "b", "1.0.0", "snap-b", records_for({"w"}), true));
  EXPECT_EQ(applied_rows(test_.state())[0].snapshot_id, std::optional<std::string>("snap-b"));
}

// Going back past the restore point (restoring a snapshot taken before it)
// undoes what it would restore; the re-install's own snapshot then holds the
// setup to go back to. The restore point is the test clock's moment.
TEST_F(InstalledPack, AReinstallAfterGoingBackPastTheRestorePointTakesItsOwnSnapshot) {
  // The other_ fields describe a second snapshot, which belongs to pack b. Its times are placed
  // around the restore point's creation at 17:35:12.
  struct Case {
    const char* name;
    const char* other_created;
    const char* other_restored;
    const char* other_status;
    bool keeps_earlier;
  };
  // The restore point is given up only when three things hold together: the other snapshot was
  // created before it, was restored after it, and that restore put something back. Created 17:00
  // and restored 18:00 meets the first two. Restored at 17:30 fails the second, and created at
  // 18:00 fails the first.
  const Case cases[] = {
      {"an earlier snapshot restored since", "2026-12-13T17:00:00.000Z", "2026-12-13T18:00:00.000Z", "restored", false},
      {"an earlier one partly restored since", "2026-12-13T17:00:00.000Z", "2026-12-13T18:00:00.000Z",
       "partiallyRestored", false},
      {"an earlier one whose restore put nothing back", "2026-12-13T17:00:00.000Z", "2026-12-13T18:00:00.000Z",
       "failed", true},
      {"an earlier one restored before", "2026-12-13T17:00:00.000Z", "2026-12-13T17:30:00.000Z", "restored", true},
      {"a later one restored since", "2026-12-13T18:00:00.000Z", "2026-12-13T18:30:00.000Z", "restored", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      auto db = test_.state().db.lock();
      // Snapshots are cleared along with the applied pack. The first case's snapshot, created
      // 17:00 and restored 18:00, would otherwise still be there to spoil the later cases that
      // keep the restore point.
      ASSERT_TRUE(db->execute("DELETE FROM installed_packs; DELETE FROM snapshots"));
    }
    const SnapshotRecord earlier = testing::store_snapshot(test_.state(), testing::new_snapshot("a"));
    const SnapshotRecord other = testing::store_snapshot(test_.state(), testing::new_snapshot("b"));
    {
      auto db = test_.state().db.lock();
      // Set by SQL so that the creation and restore times can fall on either side of the test
      // clock's moment.
      auto times = db->prepare(
          "UPDATE snapshots SET created_at = ?1, restored_at = ?2, restore_status = ?3 WHERE id = ?4");
      ASSERT_TRUE(times && times->bind_all(c.other_created, c.other_restored, c.other_status, other.id).run());
    }
    ASSERT_TRUE(record_installed_pack(test_.state(), "a", "1.0.0", earlier.id, records_for({"w"}), true));
    ASSERT_TRUE(record_installed_pack(test_.state(), "a", "1.0.0", "snap-second", records_for({"w"}), true));
    const auto rows = applied_rows(test_.state());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].snapshot_id, std::optional<std::string>(c.keeps_earlier ? earlier.id : "snap-second"));
  }
}

// The two statements once ran apart: a failed insert left no applied pack,
// and the previous restore point open to pruning.
TEST_F(InstalledPack, AFailedInsertKeepsThePreviousAppliedPack) {
  ASSERT_TRUE(record_installed_pack(test_.state(), "a", "1.0.0", "snap-a", {}, true));
  {
    auto db = test_.state().db.lock();
    // ABORT undoes only the statement that failed and leaves the transaction open. A delete made
    // earlier in it comes back only if the whole transaction is rolled back, which is what the
    // checks on pack a depend on.
    ASSERT_TRUE(
        db->execute("CREATE TRIGGER no_b BEFORE INSERT ON installed_packs WHEN NEW.pack_id = 'b' "
                    "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;"));
  }
  const auto recorded = record_installed_pack(test_.state(), "b", "1.0.0", "snap-b", {}, true);
  ASSERT_FALSE(recorded);
  EXPECT_EQ(recorded.error().code, ErrorCode::Database);
  // The user gets a general sentence, not the trigger's own text.
  EXPECT_EQ(recorded.error().message, "The local application database could not be updated.");
  const auto rows = applied_rows(test_.state());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].pack_id, "a");
  EXPECT_EQ(rows[0].snapshot_id, "snap-a");
  // The download belongs to the same all-or-nothing change, so a failed install is not counted.
  EXPECT_EQ(downloads_of(test_.state(), "b").first, 0);
}

// The column goes from 0 to 2 over two installs, while the listing text that cannot be parsed is
// left exactly as it was.
TEST_F(InstalledPack, AListingThatDoesNotReadStillCountsInTheColumn) {
  {
    auto db = test_.state().db.lock();
    ASSERT_TRUE(db->execute("UPDATE packs SET listing_json = 'not json' WHERE id = 'a'"));
  }
  ASSERT_TRUE(record_installed_pack(test_.state(), "a", "1.0.0", std::nullopt, {}, true));
  ASSERT_TRUE(record_installed_pack(test_.state(), "a", "1.0.1", std::nullopt, {}, true));
  auto db = test_.state().db.lock();
  auto select = db->prepare("SELECT download_count, listing_json FROM packs WHERE id = 'a'");
  ASSERT_TRUE(select->step().value_or(false));
  EXPECT_EQ(*select->column_int64(0), 2);
  EXPECT_EQ(*select->column_text(1), "not json");
}

TEST_F(InstalledPack, LoadsTheRowOfThePackOnlyWhileItIsApplied) {
  ASSERT_TRUE(record_installed_pack(test_.state(), "a", "1.0.0", "snap-a", records_for({"w"}), true));
  const auto row = load_installed_pack_row(test_.state(), "a");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->snapshot_id, "snap-a");
  // Pack b is stored in the catalogue but not applied, and that gives the same empty answer as a
  // pack that has been replaced.
  EXPECT_EQ(load_installed_pack_row(test_.state(), "b"), std::nullopt);
  ASSERT_TRUE(record_installed_pack(test_.state(), "b", "1.0.0", std::nullopt, {}, true));
  EXPECT_EQ(load_installed_pack_row(test_.state(), "a"), std::nullopt);
  EXPECT_EQ(applied_rows(test_.state()).size(), 1u);
}

}  // namespace
}  // namespace tamber
