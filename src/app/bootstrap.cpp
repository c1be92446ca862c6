/*
 * Collects the page's first picture of the application and writes it as JSON. build_app_bootstrap
 * reads the settings, then queries the platform and measures the folders through the same state.
 * The AppBootstrap codec writes the result and hands each nested value to that value's own codec.
 */
#include "app/bootstrap.h"

#include "app/app_config.h"
#include "install/component_support_note.h"
#include "state/app_state.h"
#include "state/settings.h"
#include "store/settings_store.h"

namespace tamber {

AppBootstrap build_app_bootstrap(AppState& state) {
  AppBootstrap bootstrap;
  bootstrap.settings = load_settings_or_default(state);
  bootstrap.app_version = std::string(kAppVersion);
  bootstrap.platform = Platform::Windows;
  bootstrap.environment = state.platform->environment_info();
  // The platform decides the support level, while label and explanation depend on the type alone.
  // The entries keep the order of kComponentTypes.
  for (const ComponentType type : kComponentTypes) {
    bootstrap.capability_matrix.push_back(CapabilityEntry{type, component_type_label(type),
                                                          state.platform->component_support(type),
                                                          component_support_note(type)});
  }
  // Derived from the settings read above, so the flag and the settings sent with it agree within
  // one answer.
  bootstrap.sandboxed = !system_changes_enabled(bootstrap.settings);
  bootstrap.mode_notice = describe_system_changes_mode(state);
  bootstrap.storage = compute_storage_info(state.paths);
  return bootstrap;
}

// The enums go out as their JSON text, so the page depends on those names and not on the
// enumerators' numbers.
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
  // A nested value takes two steps: the key, then exactly one value from its codec. Nothing may be
  // written between the two.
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
