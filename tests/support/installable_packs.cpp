/*
 * Builds pack components with valid-looking contents, writes the files they name and stores the
 * pack, so that tests can run whole installs. The component builders start from aimed_component,
 * store_installable_pack turns their results into a folder and a catalogue row, and the aurora
 * helpers are ready-made cases with their expected progress. Other helpers change the settings
 * that steer an install, or add SQLite triggers that make chosen writes fail. RecordedProgress and
 * app_documents turn what happened into plain strings that a test can compare.
 */
#include "support/installable_packs.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "manifest/labels.h"
#include "state/settings.h"
#include "support/pack_records.h"
#include "support/temp_dir.h"

namespace tamber::testing {
namespace {

// Enough bytes to count as a file; validation does not decode images.
constexpr std::string_view kImageBytes = "\x89PNG\r\n\x1a\n stand-in image";

// Writes a placeholder for each file the component names, relative to the pack folder. A component
// without a source or bindings, such as a palette, writes nothing.
void write_component_files(const std::filesystem::path& folder, const PackComponent& component) {
  if (component.source) write_file(folder / *component.source, kImageBytes);
  for (const CursorBinding& binding : component.cursors) write_file(folder / binding.source, "cursor bytes");
  for (const SoundBinding& binding : component.sounds) write_file(folder / binding.source, "RIFF sound bytes");
  for (const IconBinding& binding : component.icons) write_file(folder / binding.source, "icon bytes");
}

// Loads, changes and saves the whole settings object, so switches that `change` leaves alone keep
// their values.
void change_settings(AppState& state, const std::function<void(AppSettings&)>& change) {
  AppSettings settings = load_settings_or_default(state);
  change(settings);
  auto saved = save_settings(state, settings);
  // A failed ASSERT_TRUE returns from this function only; the calling test is marked as failed but
  // goes on running.
  ASSERT_TRUE(saved) << debug_string(saved.error());
}

// A component of the type, aimed at the one target validation allows for it.
PackComponent aimed_component(ComponentType type, std::string id) {
  PackComponent component = component_of(type, std::move(id));
  switch (type) {
    case ComponentType::LockScreenWallpaper:
      component.target = ComponentTarget::LockScreen;
      break;
    case ComponentType::CursorSet:
      component.target = ComponentTarget::SystemCursors;
      break;
    case ComponentType::DesktopWidget:
      component.target = ComponentTarget::DesktopLayer;
      break;
    case ComponentType::AccentPalette:
    case ComponentType::TypographyPreset:
      component.target = ComponentTarget::AppTheme;
      break;
    case ComponentType::TaskbarAppearance:
      component.target = ComponentTarget::Taskbar;
      break;
    default:
      component.target = ComponentTarget::Desktop;
      break;
  }
  return component;
}

}  // namespace

PackComponent wallpaper_component(std::string id) {
  // The id is copied here, not moved, because the next line needs it again: "wallpaper" gives
  // "shared/images/wallpaper.png".
  PackComponent component = aimed_component(ComponentType::Wallpaper, id);
  component.source = "shared/images/" + id + ".png";
  return component;
}

PackComponent accent_component(std::string background, std::string id) {
  PackComponent component = aimed_component(ComponentType::AccentPalette, std::move(id));
  component.palette = AccentPalette{"#336699", "#223344", background, "#1a1f24", "#f4f4f4", "#8899aa"};
  return component;
}

PackComponent lock_screen_component(std::string id) {
  PackComponent component = aimed_component(ComponentType::LockScreenWallpaper, std::move(id));
  component.source = "shared/images/lock.png";
  return component;
}

PackComponent widget_component(std::string id) {
  PackComponent component = aimed_component(ComponentType::DesktopWidget, std::move(id));
  WidgetConfig widget;
  widget.type = WidgetType::Clock;
  widget.size = WidgetSize{240, 120};
  widget.appearance.surface = WidgetStyle::Glass;
  widget.appearance.accent = "#336699";
  widget.appearance.background = "#101418";
  widget.appearance.foreground = "#f4f4f4";
  widget.appearance.opacity = 0.9f;
  component.widget = widget;
  return component;
}

PackComponent typography_component(std::string id) {
  PackComponent component = aimed_component(ComponentType::TypographyPreset, std::move(id));
  component.typography =
      TypographyPreset{FontFamily::Geometric, FontFamily::Humanist, FontFamily::SystemMono, 1.0f, 0.0f};
  return component;
}

PackComponent cursor_component(std::string id) {
  PackComponent component = aimed_component(ComponentType::CursorSet, std::move(id));
  component.cursors = {CursorBinding{CursorRole::Arrow, "shared/cursors/arrow.cur"}};
  return component;
}

PackComponent taskbar_component(std::string id) {
  // Has no source and no bindings, so store_installable_pack writes no file for it.
  return aimed_component(ComponentType::TaskbarAppearance, std::move(id));
}

// Fills in what an install needs around the given components: the permissions they call for, the
// folder with their files, and the catalogue row. The returned record has the same permissions and
// install folder as the stored pack.
PackRecord store_installable_pack(AppState& state, std::string id, std::string name,
                                  std::vector<PackComponent> components) {
  PackRecord record = pack_record(id);
  record.manifest.name = std::move(name);
  record.manifest.components = std::move(components);
  for (const PackComponent& component : record.manifest.components) {
    const PermissionScope needed = component_permission(component.type);
    // Components may share a permission, so each one is added only if it is not in the list yet.
    if (std::ranges::find(record.manifest.permissions, needed) == record.manifest.permissions.end()) {
      record.manifest.permissions.push_back(needed);
    }
  }
  const std::filesystem::path folder = state.paths.imported / id;
  // Made even when no component names a file, so install_dir points to a folder that exists.
  std::filesystem::create_directories(folder);
  for (const PackComponent& component : record.manifest.components) write_component_files(folder, component);
  record.install_dir = folder.string();
  // Must come after install_dir is set, since store_pack writes NULL for a record without a
  // folder.
  store_pack(state, record);
  return record;
}

PackRecord store_aurora(AppState& state) {
  // The manifest order differs on purpose from the order of the steps: aurora_simulated_progress
  // expects the wallpaper first, then the accent, then the lock screen.
  return store_installable_pack(state, "aurora", "Aurora",
                                {lock_screen_component(), accent_component(), wallpaper_component()});
}

std::vector<std::string> aurora_simulated_progress() {
  // Phases without steps report 0/0; the three components give 1/3 to 3/3. The last line counts 2
  // changes, not 3, because the lock screen is a preview only.
  return {
      "validating 0/0 Checking the pack…",
      "checkingCompatibility 0/0 Checking compatibility…",
      "preparingSnapshot 0/0 Saving your current setup…",
      "applying 1/3 Applying 1 of 3: Set desktop wallpaper [Set desktop wallpaper]",
      "applying 2/3 Applying 2 of 3: Set Windows accent colour and title-bar tint "
      "[Set Windows accent colour and title-bar tint]",
      "applying 3/3 Applying 3 of 3: Lock screen wallpaper (preview only) "
      "[Lock screen wallpaper (preview only)]",
      "completed 0/0 Aurora was applied in Safe Simulation Mode. 2 changes simulated, nothing outside "
      "Tamber was modified.",
  };
}

PackRecord store_aurora_failing_at_widget(AppState& state) {
  PackRecord record = store_installable_pack(
      state, "aurora", "Aurora",
      {taskbar_component(), widget_component(), lock_screen_component(), wallpaper_component()});
  // Blocks only app_state rows with the key "desktopLayer", so other documents and the catalogue
  // can still be written.
  break_document_writes(state, "desktopLayer");
  return record;
}

void set_system_changes(AppState& state, bool allowed) {
  change_settings(state, [allowed](AppSettings& settings) {
    settings.allow_system_changes = allowed;
    // The two switches are kept as opposites, so a test never leaves both on or both off through
    // this helper.
    settings.sandbox_mode = !allowed;
  });
}

void set_install_switches(AppState& state, bool automatic_snapshots, bool rollback_on_failure) {
  change_settings(state, [&](AppSettings& settings) {
    settings.automatic_snapshots = automatic_snapshots;
    settings.rollback_on_failure = rollback_on_failure;
  });
}

// Adds two triggers because a SQLite trigger watches a single kind of write; "desktopLayer" gives
// fail_INSERT_desktopLayer and fail_UPDATE_desktopLayer. RAISE(ABORT) undoes the failing statement
// but keeps an open transaction open, so rolling back is left to the code under test. The key
// becomes part of an unquoted trigger name, so it must hold only characters allowed there. IF NOT
// EXISTS makes a repeated call harmless.
void break_document_writes(AppState& state, std::string_view key) {
  auto db = state.db.lock();
  for (const std::string_view event : {"INSERT", "UPDATE"}) {
    auto made = db->execute(
        fmt::format("CREATE TRIGGER IF NOT EXISTS fail_{0}_{1} BEFORE {0} ON app_state WHEN NEW.key = '{1}' "
                    "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;",
                    event, key));
    ASSERT_TRUE(made) << debug_string(made.error());
  }
}

namespace {

// Derives the trigger name from the text alone, so breaking and mending agree without shared
// state: "INSERT ON installed_packs" becomes "fail_INSERT_ON_installed_packs".
std::string refusal_trigger_name(std::string_view writes) {
  std::string name = "fail_" + std::string(writes);
  // The cast matters because std::isalnum is undefined for negative char values.
  std::ranges::replace_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
}

}  // namespace

// `writes` is pasted into the SQL as the trigger's event and table. Breaking the same writes twice
// without mending in between fails the test, since the trigger name is already taken.
void break_table_writes(AppState& state, std::string_view writes) {
  auto db = state.db.lock();
  auto made = db->execute(fmt::format(
      "CREATE TRIGGER {} BEFORE {} BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;",
      refusal_trigger_name(writes), writes));
  ASSERT_TRUE(made) << debug_string(made.error());
}

// Needs the same text that was given to break_table_writes, or the name will not match; dropping a
// trigger that does not exist fails the test.
void mend_table_writes(AppState& state, std::string_view writes) {
  auto db = state.db.lock();
  auto dropped = db->execute(fmt::format("DROP TRIGGER {};", refusal_trigger_name(writes)));
  ASSERT_TRUE(dropped) << debug_string(dropped.error());
}

// For example "applying", 1, 3, "Working" and the title "Fonts" give "applying 1/3 Working
// [Fonts]"; without a title the brackets are left out.
std::string progress_line(std::string_view phase, std::uint64_t current, std::uint64_t total,
                          std::string_view message, const std::optional<std::string>& operation_title) {
  return fmt::format("{} {}/{} {}{}", phase, current, total, message,
                     operation_title ? " [" + *operation_title + "]" : std::string());
}

std::vector<std::string> RecordedProgress::lines() const {
  std::vector<std::string> out;
  for (const InstallProgress& report : reports) {
    out.push_back(
        progress_line(json_word(report.phase), report.current, report.total, report.message, report.operation_title));
  }
  return out;
}

std::vector<std::string> app_documents(AppState& state) {
  auto db = state.db.lock();
  auto select = db->prepare("SELECT key, value_json FROM app_state ORDER BY key");
  EXPECT_TRUE(select);
  std::vector<std::string> out;
  // An error while stepping ends the loop just as the last row does, and a column that yields no
  // text shows as "?".
  while (select && select->step().value_or(false)) {
    out.push_back(select->column_text(0).value_or("?") + "=" + select->column_text(1).value_or("?"));
  }
  return out;
}

}  // namespace tamber::testing
