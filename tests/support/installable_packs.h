// Packs that can really be installed in tests: a folder under the test's data
// root holding small stand-ins for the files the components name, stored in
// the catalogue; and a progress sink that records the reports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/pack_record.h"
#include "install/install_progress.h"
#include "state/app_state.h"

namespace tamber::testing {

/// A wallpaper shown from "shared/images/<id>.png".
PackComponent wallpaper_component(std::string id = "wallpaper");
/// An accent palette on the background colour given.
PackComponent accent_component(std::string background = "#101418", std::string id = "accent");
/// A lock-screen wallpaper (preview only) from "shared/images/lock.png".
PackComponent lock_screen_component(std::string id = "lock");
/// A clock widget.
PackComponent widget_component(std::string id = "clock");
/// Fonts for Tamber's own interface.
PackComponent typography_component(std::string id = "type");
/// A cursor set with the arrow bound to "shared/cursors/arrow.cur".
PackComponent cursor_component(std::string id = "cursors");
/// A preview-only taskbar.
PackComponent taskbar_component(std::string id = "taskbar");

/// Writes the files the components name into <root>/packs/imported/<id> and
/// stores the pack (valid, with that folder) in the catalogue.
PackRecord store_installable_pack(AppState& state, std::string id, std::string name,
                                  std::vector<PackComponent> components);

/// "aurora": a wallpaper, an accent palette and a lock-screen wallpaper.
PackRecord store_aurora(AppState& state);
/// The progress lines (see RecordedProgress::lines) of installing `store_aurora`'s
/// pack in Safe Simulation Mode.
std::vector<std::string> aurora_simulated_progress();
/// "aurora" in four steps: wallpaper, widget, two previews; the widget's step
/// fails, since its document cannot be written.
PackRecord store_aurora_failing_at_widget(AppState& state);
/// What installing that pack answers when its rollback succeeds.
inline constexpr std::string_view kAuroraRolledBack =
    "Aurora could not be applied because the local application database could not be updated. No changes were "
    "kept.";

/// Sets allowSystemChanges on and sandboxMode off (or the reverse).
void set_system_changes(AppState& state, bool allowed);
/// Sets one of the install switches of the settings.
void set_install_switches(AppState& state, bool automatic_snapshots, bool rollback_on_failure);

/// Makes every write of the document `key` fail, as a full disk would.
void break_document_writes(AppState& state, std::string_view key);
/// Makes the database refuse `writes` ("INSERT ON installed_packs", "UPDATE OF
/// entries_json ON snapshots"), as a full disk would.
void break_table_writes(AppState& state, std::string_view writes);
/// Lets the database take the `writes` that break_table_writes refused again.
void mend_table_writes(AppState& state, std::string_view writes);

struct RecordedProgress {
  std::vector<InstallProgress> reports;
  ProgressSink sink() {
    return [this](InstallProgress progress) { reports.push_back(std::move(progress)); };
  }
  /// "phase current/total message" per report, for compact comparisons.
  std::vector<std::string> lines() const;
};

/// One report as `RecordedProgress::lines` writes it, with " [operation title]" when there is one.
std::string progress_line(std::string_view phase, std::uint64_t current, std::uint64_t total,
                          std::string_view message, const std::optional<std::string>& operation_title);

/// The stored text of every app_state row, "key=value_json", in key order.
std::vector<std::string> app_documents(AppState& state);

}  // namespace tamber::testing
