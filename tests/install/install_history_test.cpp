/*
 * Stores finished install attempts in the local database and reads them back as history entries.
 * Attempts go in through record_install_history, except where rows are inserted as raw SQL to hold
 * values it would not write. The tests cover the round trip and JSON form, the limit and order of
 * the list, and how far damage in a row spreads.
 */
#include "install/install_history.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/test_state.h"

namespace tamber {
namespace {

// Only the pack id varies; the other fields are fixed so that tests can compare against literals
// or against a second call of this helper. It sets no entry id, finish time or result, because
// those are supplied when the attempt is recorded.
InstallAttempt attempt_of(std::string pack_id) {
  InstallAttempt attempt;
  attempt.pack_id = pack_id;
  attempt.pack_name = "Aurora";
  attempt.pack_version = "1.2.0";
  attempt.started_at = "2026-12-13T17:35:12.345Z";
  attempt.duration_ms = 42;
  attempt.sandboxed = false;
  attempt.snapshot_id = "snap-1";
  attempt.records = {OperationRecord{"op-1", "accent", "Set Windows accent colour and title-bar tint",
                                     InstallAction::ApplySystemAccent, OperationStatus::Reverted, "a", "b", "m"}};
  attempt.log = {"Pack validated.", "Rolling back."};
  return attempt;
}

// Returns void because ASSERT_TRUE needs that. A failed statement ends this helper but not the
// calling test. The database lock is held by a local, so it is released on return, before the
// caller reads the history.
void run_sql(AppState& state, const std::string& sql) {
  auto db = state.db.lock();
  auto done = db->execute(sql);
  ASSERT_TRUE(done) << debug_string(done.error());
}

TEST(InstallHistory, StoresAnAttemptAndReadsItBack) {
  testing::TestState test;
  ASSERT_TRUE(record_install_history(test.state(), attempt_of("aurora"), InstallResult::RolledBack,
                                     "Aurora could not be applied because x No changes were kept."));
  const auto history = load_install_history(test.state());
  ASSERT_TRUE(history) << debug_string(history.error());
  ASSERT_EQ(history->size(), 1u);
  const HistoryEntry& entry = history->front();
  // The id and the finish time come from the test state's predictable id source and clock, not
  // from the attempt, so they can be compared exactly.
  EXPECT_EQ(entry.id, "00000000-0000-4000-8000-000000000001");
  EXPECT_EQ(entry.finished_at, "2026-12-13T17:35:12.345Z");
  EXPECT_EQ(entry.result, "rolledBack");
  EXPECT_EQ(entry.duration_ms, 42);
  EXPECT_EQ(entry.snapshot_id, "snap-1");
  EXPECT_FALSE(entry.sandboxed);
  EXPECT_EQ(entry.operations, attempt_of("aurora").records);
  EXPECT_EQ(entry.log, attempt_of("aurora").log);

  // Comparing the whole text also fixes the key names, their order and the lower camel case words
  // used for result, action and status.
  EXPECT_EQ(write_json_text(entry),
            R"({"id":"00000000-0000-4000-8000-000000000001","packId":"aurora","packName":"Aurora",)"
            R"("packVersion":"1.2.0","startedAt":"2026-12-13T17:35:12.345Z","finishedAt":"2026-12-13T17:35:12.345Z",)"
            R"("durationMs":42,"result":"rolledBack","snapshotId":"snap-1","sandboxed":false,)"
            R"("message":"Aurora could not be applied because x No changes were kept.",)"
            R"("operations":[{"operationId":"op-1","componentId":"accent",)"
            R"("title":"Set Windows accent colour and title-bar tint","action":"applySystemAccent",)"
            R"("status":"reverted","startedAt":"a","finishedAt":"b","message":"m"}],)"
            R"("log":["Pack validated.","Rolling back."]})");
}

TEST(InstallHistory, AnswersTheNewestHundredNewestFirst) {
  testing::TestState test;
  for (int i = 0; i < 150; ++i) {
    InstallAttempt attempt = attempt_of(fmt::format("pack-{:03}", i));
    // Start times rise with i: minutes count up to 59, then the day advances. Attempt 59 starts on
    // day 1 at 10:59, 60 on day 2 at 10:00 and 149 on day 3 at 10:29. The zero padding keeps text
    // order equal to time order.
    attempt.started_at = fmt::format("2026-12-{:02}T10:{:02}:00.000Z", 1 + i / 60, i % 60);
    ASSERT_TRUE(record_install_history(test.state(), attempt, InstallResult::Completed, "done"));
  }
  const auto history = load_install_history(test.state());
  ASSERT_TRUE(history);
  // Of the attempts 0 to 149 the newest hundred are 149 down to 50; the older fifty are left out
  // of the answer.
  ASSERT_EQ(history->size(), 100u);
  EXPECT_EQ(history->front().pack_id, "pack-149");
  EXPECT_EQ(history->back().pack_id, "pack-050");
}

TEST(InstallHistory, DamagedListsEmptyTheirEntryAloneAndDamagedRowsFailTheRead) {
  testing::TestState test;
  // Row "a" holds valid JSON of the wrong shape: a number where an operation id should be text,
  // and a number in the log. Its sandboxed value of 2 has to read as true, and its NULL snapshot
  // as nullopt. Row "b" is sound and shows that the damage stays within "a". Neither row gives
  // duration_ms, and both still read.
  run_sql(test.state(),
          "INSERT INTO installation_history (id, pack_id, pack_name, pack_version, started_at, finished_at, result, "
          "snapshot_id, sandboxed, operations_json, log_json) VALUES "
          "('a', 'p', 'P', '1', '2026-01-01T00:00:00.000Z', 'x', 'failed', NULL, 2, '[{\"operationId\":1}]', '[1]'),"
          "('b', 'p', 'P', '1', '2026-01-02T00:00:00.000Z', 'x', 'completed', 's', 0, '[]', '[\"ok\"]')");
  auto history = load_install_history(test.state());
  ASSERT_TRUE(history) << debug_string(history.error());
  ASSERT_EQ(history->size(), 2u);
  EXPECT_EQ((*history)[1].id, "a");
  EXPECT_TRUE((*history)[1].operations.empty());
  EXPECT_TRUE((*history)[1].log.empty());
  EXPECT_TRUE((*history)[1].sandboxed);
  EXPECT_EQ((*history)[1].snapshot_id, std::nullopt);
  EXPECT_EQ((*history)[0].log, std::vector<std::string>{"ok"});
  EXPECT_FALSE((*history)[0].sandboxed);

  // The database accepts text in this column, so the update succeeds and the problem appears on
  // reading. Unlike a bad list, a bad column value fails the whole read, including row "a", which
  // was readable a moment ago.
  run_sql(test.state(), "UPDATE installation_history SET duration_ms = 'long' WHERE id = 'b'");
  history = load_install_history(test.state());
  ASSERT_FALSE(history);
  EXPECT_EQ(history.error().code, ErrorCode::Database);
  EXPECT_EQ(history.error().message, "The local application database could not be updated.");
}

}  // namespace
}  // namespace tamber
