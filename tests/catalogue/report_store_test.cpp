/*
 * Checks that storing a validation report adds a row to validation_reports and brings the pack's
 * validation_state in line with it, and that the newest report can be read back. Each test gets
 * its own fixture with one seeded pack, 'neon', writes through store_validation_report, and then
 * looks at the result through plain SQL or load_latest_validation_report. Ids and times come from
 * the test state, so they can be compared exactly. Code that touches the database directly holds
 * its lock in a short scope and releases it before the next call that uses the state.
 */
#include "catalogue/report_store.h"

#include <gtest/gtest.h>

#include "support/test_state.h"

namespace tamber {
namespace {

class ReportStore : public ::testing::Test {
 protected:
  // Runs after test_ is built, so the database can already be used here. The insert leaves out
  // validation_state, and tests that never change it successfully rely on it reading "unknown".
  ReportStore() {
    auto db = state().db.lock();
    const auto added = db->execute(
        "INSERT INTO creators (id, name, joined_at) VALUES ('maker', 'Maker', '2026-01-01T00:00:00.000Z');"
        "INSERT INTO packs (id, origin, manifest_json, name, version, description, creator_id, published_at, "
        "updated_at) VALUES ('neon', 'imported', '{}', 'Neon', '1.0.0', 'd', 'maker', 't', 't');");
    // An ASSERT macro returns from its function and so cannot be used in a constructor. The
    // streamed text is evaluated only when the expectation fails, so error() is not asked for on
    // success.
    EXPECT_TRUE(added) << debug_string(added.error());
  }

  AppState& state() { return test_.state(); }

  // Takes the lock itself, so the tests close their own lock scope before calling it. The pack
  // must exist: the column is read even if the expectation on step() fails.
  std::string pack_state(std::string_view pack_id) {
    auto db = state().db.lock();
    auto query = db->prepare("SELECT validation_state FROM packs WHERE id = ?1");
    query->bind_all(pack_id);
    EXPECT_TRUE(*query->step());
    return *query->column_text(0);
  }

  // Reads only the first column of the first row, so the query must yield one. COUNT(*) does so
  // even when nothing matches.
  std::int64_t count_rows(std::string_view sql) {
    auto db = state().db.lock();
    auto query = db->prepare(sql);
    EXPECT_TRUE(*query->step());
    return *query->column_int64(0);
  }

  // Errors alone decide validity: (0, 2) gives a valid report with two warnings, (1, 0) an invalid
  // one. The tests use checked_at as a label to tell reports apart, so it need not be a timestamp.
  static ValidationReport report_with(std::size_t errors, std::size_t warnings, std::string checked_at) {
    ValidationReport report;
    for (std::size_t i = 0; i < errors; ++i) report.errors.push_back(new_validation_issue("id", "invalid_id", "x"));
    for (std::size_t i = 0; i < warnings; ++i) report.warnings.push_back(new_validation_issue("thumbnail", "no_cover", "y"));
    report.valid = errors == 0;
    report.checked_at = std::move(checked_at);
    return report;
  }

  testing::TestState test_;
};

TEST_F(ReportStore, StoresRowAndSetsPackState) {
  // The three stores walk through the states: two warnings give validWithWarnings, one error gives
  // invalid, and neither gives valid. Each store replaces the state left by the one before.
  ASSERT_TRUE(store_validation_report(state(), "neon", ValidationSubject::Manual, report_with(0, 2, "a")));
  EXPECT_EQ(pack_state("neon"), "validWithWarnings");
  {
    auto db = state().db.lock();
    auto row = db->prepare("SELECT id, pack_id, subject, created_at, valid, report_json FROM validation_reports");
    ASSERT_TRUE(*row->step());
    EXPECT_EQ(*row->column_text(0), "00000000-0000-4000-8000-000000000001");
    EXPECT_EQ(*row->column_text(1), "neon");
    EXPECT_EQ(*row->column_text(2), "manual");
    // The time is that of the test clock, not the report's checked_at, which is "a" here.
    EXPECT_EQ(*row->column_text(3), "2026-12-13T17:35:12.345Z");
    EXPECT_EQ(*row->column_int64(4), 1);
    EXPECT_EQ(*row->column_text(5), serialize_validation_report(report_with(0, 2, "a")));
  }
  ASSERT_TRUE(store_validation_report(state(), "neon", ValidationSubject::PreInstall, report_with(1, 0, "b")));
  EXPECT_EQ(pack_state("neon"), "invalid");
  ASSERT_TRUE(store_validation_report(state(), "neon", ValidationSubject::BundledSeed, report_with(0, 0, "c")));
  EXPECT_EQ(pack_state("neon"), "valid");
  // Rows pile up as history; a new report for the same pack does not replace the older ones.
  EXPECT_EQ(count_rows("SELECT COUNT(*) FROM validation_reports WHERE pack_id = 'neon'"), 3);
}

TEST_F(ReportStore, SubjectsAreStoredAsTheirTexts) {
  constexpr std::pair<ValidationSubject, std::string_view> kSubjects[] = {
      {ValidationSubject::PreInstall, "pre-install"},   {ValidationSubject::Manual, "manual"},
      {ValidationSubject::BundledSeed, "bundled seed"}, {ValidationSubject::Import, "import"},
      {ValidationSubject::CreatorSave, "creator save"}, {ValidationSubject::CreatorValidate, "creator validate"},
  };
  // Compares the texts without storing anything. A changed text would no longer match rows written
  // earlier.
  for (const auto& [subject, text] : kSubjects) EXPECT_EQ(validation_subject_text(subject), text);
}

TEST_F(ReportStore, ReportForUnknownPackAddsRowOnly) {
  // No packs row has this id, so there is no state to change. That must not count as a failure,
  // and the report is still kept and can be loaded.
  ASSERT_TRUE(store_validation_report(state(), "elsewhere", ValidationSubject::Import, report_with(1, 0, "a")));
  EXPECT_EQ(count_rows("SELECT COUNT(*) FROM validation_reports WHERE pack_id = 'elsewhere'"), 1);
  EXPECT_EQ(pack_state("neon"), "unknown");
  EXPECT_EQ(load_latest_validation_report(state(), "elsewhere"), report_with(1, 0, "a"));
}

TEST_F(ReportStore, NewestReportWinsAlsoWithinOneMillisecond) {
  EXPECT_EQ(load_latest_validation_report(state(), "neon"), std::nullopt);
  ASSERT_TRUE(store_validation_report(state(), "neon", ValidationSubject::Manual, report_with(0, 0, "first")));
  test_.clock().advance(std::chrono::milliseconds(5));
  ASSERT_TRUE(store_validation_report(state(), "neon", ValidationSubject::Manual, report_with(0, 0, "second")));
  EXPECT_EQ(load_latest_validation_report(state(), "neon")->checked_at, "second");
  // The clock stands still: three rows share one created_at.
  for (const char* name : {"third", "fourth", "fifth"}) {
    // The clock last moved before "second" was stored, so that row shares this created_at too.
    // Time alone cannot pick the newest; the order of storing has to decide.
    ASSERT_TRUE(store_validation_report(state(), "neon", ValidationSubject::Manual, report_with(0, 0, name)));
    EXPECT_EQ(load_latest_validation_report(state(), "neon")->checked_at, name);
  }
}

TEST_F(ReportStore, UnreadableNewestRowReadsAsNone) {
  ASSERT_TRUE(store_validation_report(state(), "neon", ValidationSubject::Manual, report_with(0, 0, "a")));
  test_.clock().advance(std::chrono::milliseconds(1));
  {
    auto db = state().db.lock();
    // No columns are named, so the six values depend on the table's column order. The time is
    // typed by hand and lies after the stored row's 12.346, which makes this the newest row.
    ASSERT_TRUE(db->execute("INSERT INTO validation_reports VALUES ('x', 'neon', 'manual', "
                            "'2026-12-13T17:35:12.999Z', 1, 'not a report')"));
  }
  // The older row is still readable, but the lookup must not fall back to it, or an outdated
  // result would pass for the current one.
  EXPECT_EQ(load_latest_validation_report(state(), "neon"), std::nullopt);
}

TEST_F(ReportStore, FailedStateChangeStoresNeither) {
  {
    auto db = state().db.lock();
    // The trigger aborts updates of packs but leaves inserts into validation_reports alone, so
    // only the second half of the work fails. Finding no report row afterwards shows that the two
    // writes succeed or fail together.
    ASSERT_TRUE(db->execute("CREATE TRIGGER refuse BEFORE UPDATE ON packs BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
  }
  const Result<void> stored = store_validation_report(state(), "neon", ValidationSubject::Manual, report_with(1, 0, "a"));
  ASSERT_FALSE(stored);
  EXPECT_EQ(stored.error().code, ErrorCode::Database);
  EXPECT_EQ(stored.error().message, "The local application database could not be updated.");
  EXPECT_EQ(count_rows("SELECT COUNT(*) FROM validation_reports"), 0);
  EXPECT_EQ(pack_state("neon"), "unknown");
}

}  // namespace
}  // namespace tamber
