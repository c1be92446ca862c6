#include "install/apply_pack.h"

#include <gtest/gtest.h>

#include "install/install_history.h"
#include "install/uninstall_pack.h"
#include "snapshots/snapshot_queries.h"
#include "snapshots/snapshot_restore.h"
#include "snapshots/snapshot_store.h"
#include "support/installable_packs.h"
#include "support/pack_records.h"
#include "support/temp_dir.h"
#include "support/test_state.h"

namespace tamber {
namespace {

using testing::RecordedProgress;

struct StoredSnapshot {
  std::string status;
  std::string entries_json;
};

std::vector<StoredSnapshot> stored_snapshots(AppState& state) {
  auto db = state.db.lock();
  auto select = db->prepare("SELECT status, entries_json FROM snapshots ORDER BY rowid");
  std::vector<StoredSnapshot> out;
  while (select && select->step().value_or(false)) out.push_back({*select->column_text(0), *select->column_text(1)});
  return out;
}

std::optional<std::pair<std::string, std::optional<std::string>>> applied_pack(AppState& state) {
  auto db = state.db.lock();
  auto select = db->prepare("SELECT pack_id, snapshot_id FROM installed_packs");
  if (!select || !select->step().value_or(false)) return std::nullopt;
  return std::pair{*select->column_text(0), *select->column_optional_text(1)};
}

std::vector<OperationStatus> statuses(const std::vector<OperationRecord>& records) {
  std::vector<OperationStatus> out;
  for (const auto& record : records) out.push_back(record.status);
  return out;
}

class ApplyPack : public ::testing::Test {
 protected:
  AppState& state() { return test_.state(); }

  Result<InstallOutcome> install(const std::string& pack_id, const AfterInstallStep& after_step = {}) {
    return apply_pack(state(), progress_.sink(), pack_id, after_step);
  }

  void store_aurora() { testing::store_aurora(state()); }

  testing::TestState test_;
  RecordedProgress progress_;
};

TEST_F(ApplyPack, ReportsEveryPhaseAndSummarisesASimulatedInstall) {
  store_aurora();
  const auto outcome = install("aurora");
  ASSERT_TRUE(outcome) << debug_string(outcome.error());

  EXPECT_EQ(progress_.lines(), testing::aurora_simulated_progress());
  EXPECT_EQ(statuses(outcome->operations),
            (std::vector{OperationStatus::Applied, OperationStatus::Applied, OperationStatus::Recorded}));
  EXPECT_TRUE(outcome->sandboxed);
  EXPECT_EQ(outcome->message,
            "Aurora was applied in Safe Simulation Mode. 2 changes simulated, nothing outside Tamber was modified.");
  EXPECT_EQ(outcome->log,
            (std::vector<std::string>{
                "Pack validated.",
                "2 of 3 components would be applied, simulated safely.",
                "Planned 3 operation(s).",
                "Snapshot created.",
                "Set desktop wallpaper: Simulated. The wallpaper image was prepared but your desktop was not changed.",
                "Set Windows accent colour and title-bar tint: Colours and fonts inside Tamber were updated.",
                "Lock screen wallpaper (preview only): Recorded in the installation plan. Preview supported, system "
                "application coming later.",
            }));

  // Recorded as the applied pack, with its snapshot as restore point, and in the history.
  ASSERT_TRUE(outcome->snapshot_id);
  EXPECT_EQ(applied_pack(state()), (std::pair{std::string("aurora"), outcome->snapshot_id}));
  const auto history = load_install_history(state());
  ASSERT_TRUE(history);
  ASSERT_EQ(history->size(), 1u);
  EXPECT_EQ(history->front().result, "completed");
  EXPECT_EQ(history->front().message, outcome->message);
  EXPECT_EQ(history->front().operations, outcome->operations);
  EXPECT_EQ(history->front().log, outcome->log);
  // The snapshot is complete once the install has ended.
  ASSERT_EQ(stored_snapshots(state()).size(), 1u);
  EXPECT_EQ(stored_snapshots(state())[0].status, "complete");
  EXPECT_TRUE(std::filesystem::is_regular_file(state().paths.sandbox / "wallpaper" / "current.bmp"));

  const std::string json = write_json_text(*outcome);
  EXPECT_TRUE(json.starts_with(R"({"packId":"aurora","packName":"Aurora","phase":"completed","success":true,)"
                               R"("sandboxed":true,"snapshotId":")"))
      << json;
}

TEST_F(ApplyPack, SummaryCountsChangesWithPlurals) {
  struct Case {
    const char* name;
    std::vector<PackComponent> components;
    bool system_changes;
    const char* summary;
  };
  PackComponent linux_only = testing::taskbar_component("linux-taskbar");
  linux_only.platform = ComponentPlatform::Linux;
  const Case cases[] = {
      {"one change",
       {testing::widget_component()},
       false,
       "Solo was applied in Safe Simulation Mode. 1 change simulated, nothing outside Tamber was modified."},
      {"no steps", {linux_only}, true, "Solo was applied successfully."},
      {"only app-owned changes",
       {testing::widget_component(), testing::typography_component()},
       true,
       "Solo was applied successfully."},
      {"preview-only records",
       {testing::widget_component(), testing::taskbar_component(), testing::lock_screen_component()},
       true,
       "Solo was applied. 1 change made, 2 preview-only components recorded."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestState test;
    testing::set_system_changes(test.state(), c.system_changes);
    testing::store_installable_pack(test.state(), "solo", "Solo", c.components);
    const auto outcome = apply_pack(test.state(), {}, "solo");
    ASSERT_TRUE(outcome) << debug_string(outcome.error());
    EXPECT_EQ(outcome->message, c.summary);
  }
}

TEST_F(ApplyPack, RefusesBeforeChangingAnything) {
  testing::store_installable_pack(state(), "aurora", "Aurora", {testing::wallpaper_component()});
  PackRecord no_files = testing::pack_record("ghost");
  no_files.manifest.name = "Ghost";
  testing::store_pack(state(), no_files);
  PackRecord linux_pack = testing::store_installable_pack(state(), "tux", "Tux", {testing::widget_component()});
  linux_pack.manifest.supported_platforms = {Platform::Linux};
  testing::store_pack(state(), linux_pack);
  PackRecord broken = testing::store_installable_pack(state(), "broken", "Broken", {testing::widget_component()});
  broken.manifest.permissions.clear();
  testing::store_pack(state(), broken);

  struct Case {
    const char* pack_id;
    ErrorCode code;
    const char* message;
  };
  const Case cases[] = {
      {"nowhere", ErrorCode::NotFound, "That pack is not in your catalogue."},
      {"ghost", ErrorCode::NotFound, "Ghost could not be applied because its files are missing."},
      {"tux", ErrorCode::Unsupported,
       "Tux could not be applied. Not built for Windows: This pack supports Linux only. No changes were made."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pack_id);
    const auto outcome = install(c.pack_id);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().code, c.code);
    EXPECT_EQ(outcome.error().message, c.message);
  }
  const auto invalid = install("broken");
  ASSERT_FALSE(invalid);
  EXPECT_EQ(invalid.error().code, ErrorCode::ManifestInvalid);
  EXPECT_EQ(invalid.error().message,
            "Broken could not be applied because component 'clock' needs the 'widget' permission, which this pack "
            "does not declare. No changes were made.");
  EXPECT_EQ(invalid.error().hint, "Open the pack's validation report for the full list.");

  EXPECT_TRUE(stored_snapshots(state()).empty());
  EXPECT_TRUE(load_install_history(state())->empty());
  EXPECT_EQ(applied_pack(state()), std::nullopt);
}

// The install once decided from the validation state it loaded before
// validating again: a pack mended since its last check stayed refused.
TEST_F(ApplyPack, DecidesFromTheValidationItJustStored) {
  PackRecord pack = testing::store_installable_pack(state(), "aurora", "Aurora", {testing::wallpaper_component()});
  pack.validation_state = ValidationState::Invalid;
  testing::store_pack(state(), pack);
  const auto outcome = install("aurora");
  ASSERT_TRUE(outcome) << debug_string(outcome.error());
}

// Four steps: wallpaper, widget (fails: its document cannot be written), two previews.
class FailingInstall : public ApplyPack {
 protected:
  void SetUp() override {
    testing::store_aurora_failing_at_widget(state());
    documents_before_ = testing::app_documents(state());
  }
  std::vector<std::string> documents_before_;
};

TEST_F(FailingInstall, RollsBackTheStepsThatRan) {
  const auto outcome = install("aurora");
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().code, ErrorCode::InstallRolledBack);
  EXPECT_EQ(outcome.error().message, testing::kAuroraRolledBack);
  EXPECT_EQ(outcome.error().hint, std::nullopt);

  const auto lines = progress_.lines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[4], "applying 2/4 Applying 2 of 4: Show the Clock widget [Show the Clock widget]");
  EXPECT_EQ(lines[5], "rollingBack 0/0 Undoing the changes made so far…");
  EXPECT_EQ(lines[6], "failed 0/0 " + outcome.error().message);

  const auto history = load_install_history(state());
  ASSERT_TRUE(history);
  ASSERT_EQ(history->size(), 1u);
  const HistoryEntry& entry = history->front();
  EXPECT_EQ(entry.result, "rolledBack");
  EXPECT_EQ(statuses(entry.operations), (std::vector{OperationStatus::Reverted, OperationStatus::Failed}));
  EXPECT_EQ(entry.operations[1].message, "The local application database could not be updated.");
  ASSERT_GE(entry.log.size(), 3u);
  EXPECT_EQ(entry.log[entry.log.size() - 3],
            "Show the Clock widget: failed — The local application database could not be updated.");
  EXPECT_EQ(entry.log[entry.log.size() - 2], "Rolling back.");
  EXPECT_TRUE(entry.snapshot_id);

  EXPECT_EQ(testing::app_documents(state()), documents_before_);
  EXPECT_EQ(applied_pack(state()), std::nullopt);
}

TEST_F(FailingInstall, LeavesCompletedStepsWhenRollbackIsOff) {
  testing::set_install_switches(state(), true, false);
  const auto outcome = install("aurora");
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().code, ErrorCode::Internal);
  EXPECT_EQ(outcome.error().message,
            "Aurora could not be applied: The local application database could not be updated. Rollback is switched "
            "off in Settings, so completed steps were left in place.");
  EXPECT_EQ(outcome.error().hint, "Restore the snapshot from the Installed page to undo the change.");
  EXPECT_EQ(progress_.lines().back(), "failed 0/0 " + outcome.error().message);
  const auto history = load_install_history(state());
  ASSERT_EQ(history->size(), 1u);
  EXPECT_EQ(history->front().result, "failed");
  EXPECT_TRUE(history->front().snapshot_id);
  EXPECT_EQ(statuses(history->front().operations), (std::vector{OperationStatus::Applied, OperationStatus::Failed}));
}

TEST_F(FailingInstall, SaysSoWhenThereIsNoSnapshot) {
  testing::set_install_switches(state(), false, true);
  const auto outcome = install("aurora");
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().code, ErrorCode::Internal);
  EXPECT_EQ(outcome.error().message,
            "Aurora could not be applied: The local application database could not be updated. Automatic snapshots "
            "are switched off, so completed steps were left in place.");
  EXPECT_EQ(outcome.error().hint, std::nullopt);
  EXPECT_TRUE(stored_snapshots(state()).empty());
  const auto history = load_install_history(state());
  ASSERT_EQ(history->size(), 1u);
  EXPECT_EQ(history->front().result, "failed");
  EXPECT_EQ(history->front().snapshot_id, std::nullopt);
  EXPECT_EQ(history->front().log[3], "Automatic snapshots are switched off; this install cannot be rolled back.");
}

// A platform change's undo record is in the stored snapshot before the change
// writes its first value, so a crash between two of its writes loses nothing;
// the stored text at the end is what the change answered.
TEST_F(ApplyPack, StoresAPlatformChangesUndoRecordBeforeItsFirstWrite) {
  testing::set_system_changes(state(), true);
  testing::store_installable_pack(state(), "aurora", "Aurora", {testing::accent_component()});
  std::optional<StoredSnapshot> at_first_write;
  test_.win32().observe_calls([&](const win32::JournalEntry& call) {
    if (call.call == win32::Win32Call::RegSetValue && !at_first_write) at_first_write = stored_snapshots(state()).at(0);
  });
  const auto outcome = install("aurora");
  test_.win32().observe_calls({});
  ASSERT_TRUE(outcome) << debug_string(outcome.error());
  ASSERT_TRUE(at_first_write);
  EXPECT_EQ(at_first_write->status, "inProgress");
  EXPECT_NE(at_first_write->entries_json.find(R"("kind":"platformTheme")"), std::string::npos);
  EXPECT_EQ(stored_snapshots(state()).at(0).entries_json, at_first_write->entries_json);
}

// The undo records of every step are stored before the next step starts,
// while the snapshot says the install is still running.
TEST_F(ApplyPack, StoresEachStepsUndoRecordsBeforeTheNext) {
  testing::store_installable_pack(state(), "aurora", "Aurora",
                                  {testing::cursor_component(), testing::widget_component()});
  std::vector<StoredSnapshot> seen;
  const auto outcome = install("aurora", [&](std::size_t) { seen.push_back(stored_snapshots(state()).at(0)); });
  ASSERT_TRUE(outcome) << debug_string(outcome.error());
  ASSERT_EQ(seen.size(), 2u);
  // Step 1, the widget, adds nothing; step 2 stages the cursors into a folder it created.
  EXPECT_EQ(seen[0].status, "inProgress");
  EXPECT_EQ(seen[0].entries_json.find("createdDirectory"), std::string::npos);
  EXPECT_EQ(seen[1].status, "inProgress");
  EXPECT_NE(seen[1].entries_json.find("createdDirectory"), std::string::npos);
  const auto final_state = stored_snapshots(state()).at(0);
  EXPECT_EQ(final_state.status, "complete");
  EXPECT_EQ(final_state.entries_json, seen[1].entries_json);
}

// When its undo records could not be stored the install once answered at
// once, left the staged files in place and dropped the step's outcome.
TEST_F(ApplyPack, RollsBackFromMemoryWhenUndoRecordsCannotBeStored) {
  testing::store_installable_pack(state(), "aurora", "Aurora", {testing::cursor_component()});
  const auto documents_before = testing::app_documents(state());
  testing::break_table_writes(state(), "UPDATE OF entries_json ON snapshots");
  const auto outcome = install("aurora");
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().code, ErrorCode::InstallRolledBack);
  EXPECT_EQ(outcome.error().message, testing::kAuroraRolledBack);
  EXPECT_FALSE(std::filesystem::exists(state().paths.library / "cursors" / "aurora"));
  EXPECT_EQ(testing::app_documents(state()), documents_before);
  EXPECT_EQ(load_install_history(state())->front().result, "rolledBack");
}

// A failed re-install of the applied pack once cleared its applied row,
// although the first install's changes stayed; later its rollback cleared the
// row and wrote it back, so a crash in between (here: the row cannot be
// written again) left the pack's look without its record and restore point.
TEST_F(ApplyPack, AFailedReinstallKeepsThePackApplied) {
  const PackRecord pack = testing::store_installable_pack(
      state(), "aurora", "Aurora",
      {testing::typography_component(), testing::widget_component(), testing::cursor_component()});
  const auto first = install("aurora");
  ASSERT_TRUE(first) << debug_string(first.error());
  const auto documents_after_first = testing::app_documents(state());
  testing::break_table_writes(state(), "INSERT ON installed_packs");

  // The cursor file has gone since: the re-install fails at its last step.
  std::filesystem::remove(*pack.install_dir + "/shared/cursors/arrow.cur");
  const auto second = install("aurora");
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().code, ErrorCode::InstallRolledBack);
  EXPECT_EQ(applied_pack(state()), (std::pair{std::string("aurora"), first->snapshot_id}));
  EXPECT_EQ(testing::app_documents(state()), documents_after_first);
}

// The second install's own snapshot holds the pack's look: had it become the
// restore point, "uninstall" after "Reapply" would have put back nothing.
TEST_F(ApplyPack, UninstallAfterAReapplyBringsBackTheSetupFromBeforeTheFirst) {
  testing::store_installable_pack(state(), "aurora", "Aurora",
                                  {testing::typography_component(), testing::widget_component(),
                                   testing::cursor_component()});
  const auto before = testing::app_documents(state());
  const auto first = install("aurora");
  ASSERT_TRUE(first) << debug_string(first.error());
  const auto second = install("aurora");
  ASSERT_TRUE(second) << debug_string(second.error());
  ASSERT_NE(second->snapshot_id, first->snapshot_id);
  EXPECT_EQ(applied_pack(state()), (std::pair{std::string("aurora"), first->snapshot_id}));

  const auto undone = uninstall_pack(state(), "aurora");
  ASSERT_TRUE(undone) << debug_string(undone.error());
  EXPECT_EQ(undone->status, RestoreStatus::Restored);
  EXPECT_EQ(testing::app_documents(state()), before);
  EXPECT_EQ(applied_pack(state()), std::nullopt);
}

// The accent values of Windows the tests compare.
std::vector<std::optional<win32::SimulatedValue>> accent_values(win32::SimulatedWin32& api) {
  return {api.registry_value("Software\\Microsoft\\Windows\\DWM", "AccentColor"),
          api.registry_value("Software\\Microsoft\\Windows\\DWM", "ColorizationColor"),
          api.registry_value("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Accent", "AccentPalette"),
          api.registry_value("Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", "AppsUseLightTheme")};
}

// Restoring the snapshot from before another pack undoes that pack too; the
// applied pack's re-install once kept its old restore point all the same, so
// uninstalling it brought back the other pack the user had undone. Later the
// rule still forgot the restore once the snapshot restored was deleted or pruned.
TEST_F(ApplyPack, UninstallAfterGoingBackPastAnotherPackKeepsThatPackUndone) {
  enum class ThenSnapshot { Kept, Deleted, Pruned };
  struct Case {
    const char* name;
    ThenSnapshot then;
  };
  const Case cases[] = {
      {"the snapshot restored kept", ThenSnapshot::Kept},
      {"the snapshot restored deleted", ThenSnapshot::Deleted},
      {"the snapshot restored pruned", ThenSnapshot::Pruned},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestState test;
    AppState& state = test.state();
    const auto install = [&](const std::string& pack_id) { return apply_pack(state, progress_.sink(), pack_id, {}); };
    const auto step = [&] { test.clock().advance(std::chrono::seconds(1)); };
    testing::set_system_changes(state, true);
    testing::store_installable_pack(state, "neon-terminal", "Neon Terminal",
                                    {testing::widget_component("system-monitor"),
                                     testing::widget_component("scratch-pad"), testing::accent_component("#0a1a0a")});
    testing::store_installable_pack(state, "orbital-night", "Orbital Night",
                                    {testing::widget_component("orbit-clock"), testing::accent_component("#0b0d1a")});

    const auto neon = install("neon-terminal");
    ASSERT_TRUE(neon) << debug_string(neon.error());
    step();
    ASSERT_TRUE(install("orbital-night"));
    step();
    const auto before_neon = load_snapshot(state, *neon->snapshot_id);
    ASSERT_TRUE(before_neon) << debug_string(before_neon.error());
    ASSERT_TRUE(restore_snapshot(state, *before_neon));
    step();
    if (c.then == ThenSnapshot::Deleted) {
      ASSERT_TRUE(delete_snapshot(state, before_neon->id));
    } else if (c.then == ThenSnapshot::Pruned) {
      ASSERT_TRUE(prune_snapshots(state, 0));
    }
    EXPECT_EQ(load_snapshot(state, before_neon->id).has_value(), c.then == ThenSnapshot::Kept);

    const auto documents_before = testing::app_documents(state);
    const auto registry_before = accent_values(test.win32());
    const auto again = install("orbital-night");
    ASSERT_TRUE(again) << debug_string(again.error());
    EXPECT_EQ(applied_pack(state), (std::pair{std::string("orbital-night"), again->snapshot_id}));
    step();

    const auto undone = uninstall_pack(state, "orbital-night");
    ASSERT_TRUE(undone) << debug_string(undone.error());
    EXPECT_EQ(undone->status, RestoreStatus::Restored);
    EXPECT_EQ(testing::app_documents(state), documents_before);
    EXPECT_EQ(accent_values(test.win32()), registry_before);
    EXPECT_EQ(applied_pack(state), std::nullopt);
  }
}

// Recorded as "no wallpaper", a wallpaper Windows could not name would have
// been cleared by the rollback or a later uninstall.
TEST_F(ApplyPack, AWallpaperWindowsCannotNameStopsTheInstallBeforeAnyChange) {
  testing::set_system_changes(state(), true);
  store_aurora();
  const auto before = accent_values(test_.win32());
  test_.win32().fail_call(win32::Win32Call::SystemParametersInfo, win32::kErrorAccessDenied);
  const auto outcome = install("aurora");
  ASSERT_FALSE(outcome);
  EXPECT_NE(debug_string(outcome.error()).find("Windows could not say which desktop wallpaper is in use."),
            std::string::npos)
      << debug_string(outcome.error());
  EXPECT_EQ(accent_values(test_.win32()), before);
  for (const win32::JournalEntry& entry : test_.win32().journal()) {
    EXPECT_NE(entry.call, win32::Win32Call::RegSetValue) << entry.subject;
    EXPECT_FALSE(entry.call == win32::Win32Call::SystemParametersInfo && entry.result == win32::kErrorSuccess)
        << entry.subject;
  }
  EXPECT_EQ(applied_pack(state()), std::nullopt);
}

// A platform write that failed part-way once kept the values it had written
// and dropped their captured originals, so the rollback could not put them back.
TEST_F(ApplyPack, RollsBackAPlatformChangeThatFailedPartWay) {
  testing::set_system_changes(state(), true);
  testing::store_installable_pack(state(), "earlier", "Earlier", {testing::accent_component("#f4f4f4", "earlier")});
  ASSERT_TRUE(install("earlier"));
  const auto before = accent_values(test_.win32());
  ASSERT_TRUE(before[0]);

  PackComponent accent = testing::accent_component("#101418");
  accent.palette->primary = "#aa3311";
  testing::store_installable_pack(state(), "aurora", "Aurora", {accent});
  test_.win32().fail_call(win32::Win32Call::RegSetValue, win32::kErrorAccessDenied, 2);
  const auto outcome = install("aurora");
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().code, ErrorCode::InstallRolledBack);
  EXPECT_EQ(outcome.error().message,
            "Aurora could not be applied because a Windows personalization setting could not be written. No changes "
            "were kept.");
  EXPECT_EQ(accent_values(test_.win32()), before);
}

// The snapshot once said the install had ended before its rollback ran: a
// crash in the middle of the rollback left the system part-way back and the
// snapshot, the only record of what to put back, open to pruning.
TEST_F(ApplyPack, TheSnapshotStaysInProgressWhileTheRollbackRuns) {
  testing::set_system_changes(state(), true);
  testing::store_installable_pack(state(), "earlier", "Earlier", {testing::accent_component("#f4f4f4", "earlier")});
  ASSERT_TRUE(install("earlier"));
  testing::store_installable_pack(state(), "aurora", "Aurora", {testing::accent_component("#101418")});
  test_.win32().fail_call(win32::Win32Call::RegSetValue, win32::kErrorAccessDenied, 2);
  std::vector<std::string> status_at_writes;
  test_.win32().observe_calls([&](const win32::JournalEntry& call) {
    if (call.call == win32::Win32Call::RegSetValue && call.result == win32::kErrorSuccess) {
      status_at_writes.push_back(stored_snapshots(state()).back().status);
    }
  });
  const auto outcome = install("aurora");
  test_.win32().observe_calls({});
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().code, ErrorCode::InstallRolledBack);
  // Two writes of the install, then the three of its rollback.
  EXPECT_EQ(status_at_writes, std::vector<std::string>(5, "inProgress"));
  EXPECT_EQ(stored_snapshots(state()).back().status, "complete");
}

// Nor did it stay in progress when the install could not record its end:
// its changes stayed on the system with only the snapshot to undo them.
TEST_F(ApplyPack, TheSnapshotStaysInProgressWhenTheInstallCannotBeRecorded) {
  testing::store_installable_pack(state(), "aurora", "Aurora", {testing::widget_component()});
  testing::break_table_writes(state(), "INSERT ON installed_packs");
  const auto outcome = install("aurora");
  ASSERT_FALSE(outcome);
  EXPECT_EQ(stored_snapshots(state()).back().status, "inProgress");
}

// An install of the applied pack cut off before its end (here: it could not
// record it) is undone by restoring the latest snapshot, which once also
// cleared the pack's row although it brought the pack's earlier look back.
TEST_F(ApplyPack, RestoringACutOffReinstallKeepsThePackApplied) {
  testing::store_installable_pack(state(), "aurora", "Aurora",
                                  {testing::typography_component(), testing::widget_component(),
                                   testing::cursor_component()});
  const auto first = install("aurora");
  ASSERT_TRUE(first) << debug_string(first.error());
  const auto documents_after_first = testing::app_documents(state());
  testing::break_table_writes(state(), "INSERT ON installed_packs");
  ASSERT_FALSE(install("aurora"));

  const auto latest = load_latest_unrestored_snapshot(state());
  ASSERT_TRUE(latest) << debug_string(latest.error());
  ASSERT_NE(latest->id, first->snapshot_id);
  const auto restored = restore_snapshot(state(), *latest);
  ASSERT_TRUE(restored) << debug_string(restored.error());
  EXPECT_EQ(restored->status, RestoreStatus::Restored);
  EXPECT_EQ(testing::app_documents(state()), documents_after_first);
  EXPECT_EQ(applied_pack(state()), (std::pair{std::string("aurora"), first->snapshot_id}));
}

}  // namespace
}  // namespace tamber
