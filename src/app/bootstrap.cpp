#include "app/bootstrap.h"

#include <array>

#include "app/app_config.h"
#include "store/app_state.h"
#include "store/settings_store.h"

namespace tamber {
namespace {

constexpr std::array<std::string_view, 12> kWindowsNotes{
    "Desktop wallpaper is applied to Windows.",
    "Preview supported, system application coming later. Lock screen wallpaper is shown in preview and listed in "
    "installation plans, but is not written to Windows.",
    "Applied as your Windows mouse cursor set. Your previous cursors are restored on undo.",
    "Applied as your Windows system sound scheme.",
    "Applied to your Windows desktop icons.",
    "Rendered on the Tamber desktop layer, a transparent window this application owns.",
    "Rendered on the Tamber desktop layer, a transparent window this application owns.",
    "Sets your Windows accent colour, title-bar tint and light/dark mode. Reversible; no admin needed.",
    "Applied inside the Tamber interface.",
    "Preview supported, system application coming later. Taskbar appearance is shown in preview and listed in "
    "installation plans, but is not written to Windows.",
    "Preview supported, system application coming later. Start menu appearance is shown in preview and listed in "
    "installation plans, but is not written to Windows.",
    "Preview supported, system application coming later. Window appearance is shown in preview and listed in "
    "installation plans, but is not written to Windows.",
};

}  // namespace

std::string_view windows_component_note(ComponentType type) {
  return kWindowsNotes.at(static_cast<std::size_t>(type));
}

AppBootstrap build_app_bootstrap(AppState& state) {
  AppBootstrap bootstrap;
  bootstrap.settings = load_settings_or_default(state);
  bootstrap.app_version = std::string(kAppVersion);
  bootstrap.platform = Platform::Windows;
  bootstrap.environment = state.platform->environment_info();
  for (const ComponentType type : kComponentTypes) {
    bootstrap.capability_matrix.push_back(CapabilityEntry{type, component_type_label(type),
                                                          state.platform->component_support(type),
                                                          windows_component_note(type)});
  }
  bootstrap.sandboxed = !system_changes_enabled(bootstrap.settings);
  bootstrap.mode_notice = describe_system_changes_mode(state);
  bootstrap.storage = compute_storage_info(state.paths);
  return bootstrap;
}

void JsonCodec<CapabilityEntry>::write(JsonWriter& writer, const CapabilityEntry& entry) {
  writer.begin_object();
  writer.member("componentType", component_type_json_text(entry.component_type));
  writer.member("label", entry.label);
  writer.member("support", component_support_json_text(entry.support));
  writer.member("explanation", entry.explanation);
  writer.end_object();
}

void JsonCodec<AppBootstrap>::write(JsonWriter& writer, const AppBootstrap& bootstrap) {
  writer.begin_object();
  writer.member("appVersion", bootstrap.app_version);
  writer.member("platform", platform_json_text(bootstrap.platform));
  writer.key("environment");
  JsonCodec<EnvironmentInfo>::write(writer, bootstrap.environment);
  writer.key("capabilityMatrix");
  JsonCodec<std::vector<CapabilityEntry>>::write(writer, bootstrap.capability_matrix);
  writer.key("settings");
  JsonCodec<AppSettings>::write(writer, bootstrap.settings);
  writer.member("sandboxed", bootstrap.sandboxed);
  writer.member("modeNotice", bootstrap.mode_notice);
  writer.key("storage");
  JsonCodec<StorageInfo>::write(writer, bootstrap.storage);
  writer.end_object();
}

}  // namespace tamber
