/*
 * Checks the single answer that describes what is installed: the applied pack, its restore point,
 * components, desktop layer and history. The tests either install a real pack through apply_pack
 * or leave the database empty, then damage one table at a time with SQL and load again. Together
 * they show which damage is absorbed into an emptier answer and which makes the whole query fail.
 */
#include "install/installed_state.h"

#include <gtest/gtest.h>

#include "install/apply_pack.h"
#include "state/settings.h"
#include "support/installable_packs.h"
#include "support/test_state.h"

namespace tamber {
namespace {

class InstalledStateQuery : public ::testing::Test {
 protected:
  AppState& state() { return test_.state(); }
  // The assertion returns from this helper only; the calling test is marked as failed but carries
  // on.
  void run_sql(const std::string& sql) {
    auto db = state().db.lock();
    auto done = db->execute(sql);
    ASSERT_TRUE(done) << debug_string(done.error());
  }
  // Uses EXPECT and a default value because ASSERT cannot be used in a function that returns
  // something. A failed install is reported and the test goes on with an empty outcome.
  InstallOutcome install_aurora() {
    testing::store_installable_pack(state(), "aurora", "Aurora",
                                    {testing::widget_component(), testing::typography_component()});
    auto outcome = apply_pack(state(), {}, "aurora");
    EXPECT_TRUE(outcome) << debug_string(outcome.error());
    return outcome.value_or(InstallOutcome{});
  }
  InstalledState load(bool layer_window_open = false) {
    auto answer = load_installed_state(state(), layer_window_open);
    EXPECT_TRUE(answer) << debug_string(answer.error());
    return answer.value_or(InstalledState{});
  }

  testing::TestState test_;
};

TEST_F(InstalledStateQuery, NothingAppliedAnswersNullsAndTheModeInForce) {
  EXPECT_EQ(write_json_text(load()),
            R"({"pack":null,"installedAt":null,"packVersion":null,"snapshot":null,"components":[],"sandboxed":true,)"
            R"("desktopLayer":{"visible":false,"widgetCount":0,"overlayCount":0,"unsupportedWidgets":[],)"
            R"("available":true,"notice":"No pack has added widgets or overlays yet."},)"
            R"("stagedLibrary":{"entries":[]},"history":[],"modeNotice":")" +
                describe_system_changes_mode(state()) + R"("})");
  // With no applied pack to go by, sandboxed is the reverse of the system changes setting.
  testing::set_system_changes(state(), true);
  EXPECT_FALSE(load().sandboxed);
}

// The applied pack's own mode wins over the settings of today.
TEST_F(InstalledStateQuery, AnAppliedPackAnswersItsRowRestorePointAndHistory) {
  // Installed while system changes were still off. The setting is switched on afterwards, so a
  // sandboxed answer can only come from the pack's own row.
  const InstallOutcome outcome = install_aurora();
  testing::set_system_changes(state(), true);
  // The argument says that the layer window is open, and it comes back as desktop_layer.visible.
  const InstalledState answer = load(true);
  ASSERT_TRUE(answer.pack);
  EXPECT_EQ(answer.pack->id, "aurora");
  EXPECT_EQ(answer.installed_at, "2026-12-13T17:35:12.345Z");
  EXPECT_EQ(answer.pack_version, "1.0.0");
  ASSERT_TRUE(answer.snapshot);
  EXPECT_EQ(answer.snapshot->id, outcome.snapshot_id);
  EXPECT_EQ(answer.components, (std::vector<std::string>{"type", "clock"}));  // plan order
  EXPECT_TRUE(answer.sandboxed);
  EXPECT_TRUE(answer.desktop_layer.visible);
  EXPECT_EQ(answer.desktop_layer.widget_count, 1u);
  ASSERT_EQ(answer.history.size(), 1u);
  EXPECT_EQ(answer.history.front().result, "completed");
  EXPECT_EQ(answer.history.front().snapshot_id, outcome.snapshot_id);
}

TEST_F(InstalledStateQuery, AGoneRestorePointAndUnreadableComponentsAreAbsorbed) {
  install_aurora();
  run_sql("DELETE FROM snapshots");
  // Valid JSON, but an object where a list of ids belongs. The components come back empty and the
  // rest of the row is still used.
  run_sql(R"(UPDATE installed_packs SET components_json = '{"clock":1}')");
  const InstalledState answer = load();
  EXPECT_EQ(answer.snapshot, std::nullopt);
  EXPECT_TRUE(answer.components.empty());
  ASSERT_TRUE(answer.pack);
  EXPECT_EQ(answer.pack_version, "1.0.0");
}

TEST_F(InstalledStateQuery, AnUnreadableAppliedRowCountsAsNothingApplied) {
  install_aurora();
  // A word where a number belongs makes the whole row unreadable, not just this one value. History
  // is kept in its own table and is still answered.
  run_sql("UPDATE installed_packs SET sandboxed = 'yes'");
  const InstalledState answer = load();
  EXPECT_EQ(answer.pack, std::nullopt);
  EXPECT_EQ(answer.installed_at, std::nullopt);
  EXPECT_TRUE(answer.components.empty());
  EXPECT_EQ(answer.history.size(), 1u);
}

// History is not absorbed the way the applied row is: one bad row turns the whole answer into a
// database error.
TEST_F(InstalledStateQuery, AHistoryRowThatCannotBeReadFailsTheAnswer) {
  install_aurora();
  run_sql("UPDATE installation_history SET duration_ms = 'slow'");
  const auto answer = load_installed_state(state(), false);
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().code, ErrorCode::Database);
}

}  // namespace
}  // namespace tamber
