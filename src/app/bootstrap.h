// AppBootstrap: the page's first picture of the application: version, platform
// and what it can apply, the settings, the install mode with its notice, and
// the disk use of the application's folders. Built afresh on every call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "json/codec.h"
#include "manifest/component_type.h"
#include "platform/theme_platform.h"
#include "store/app_settings.h"
#include "store/storage.h"

namespace tamber {

struct AppState;

struct CapabilityEntry {
  ComponentType component_type = ComponentType::Wallpaper;
  std::string_view label;
  ComponentSupport support = ComponentSupport::Unavailable;
  std::string explanation;
};

struct AppBootstrap {
  std::string app_version;
  Platform platform = Platform::Windows;
  EnvironmentInfo environment;
  std::vector<CapabilityEntry> capability_matrix;  // one per component type, in type order
  AppSettings settings;
  bool sandboxed = true;
  std::string mode_notice;
  StorageInfo storage;
};

/// Reads the settings, asks the platform for its environment and measures the
/// folders; never fails once the state exists.
AppBootstrap build_app_bootstrap(AppState& state);

template <>
struct JsonCodec<CapabilityEntry> {
  static void write(JsonWriter& writer, const CapabilityEntry& entry);
};

template <>
struct JsonCodec<AppBootstrap> {
  static void write(JsonWriter& writer, const AppBootstrap& bootstrap);
};

}  // namespace tamber
