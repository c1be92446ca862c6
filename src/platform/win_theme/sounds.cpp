/*
 * Points Windows sound events at a theme's WAV files by writing the default value of each event's
 * key through the registry engine. One table, indexed by the event's number, supplies both the key
 * of a single event and the full key list, so the two cannot drift apart.
 */
#include "platform/win_theme/sounds.h"

#include <array>
#include <system_error>

#include <fmt/format.h>

#include "platform/win_theme/converted_files.h"
#include "platform/win_theme/registry_engine.h"
#include "platform/win_theme/windows_theme_platform.h"

namespace tamber {
namespace {

struct SoundKey {
  std::string_view app;
  std::string_view event;
};

// The order must follow SoundEvent, whose number is the index here.
constexpr std::array<SoundKey, 8> kSoundKeys{{
    {".Default", "WindowsLogon"},        // startup
    {".Default", "Notification.Default"},  // notification
    {".Default", "SystemHand"},          // error
    {".Default", "DeviceConnect"},       // deviceConnect
    {".Default", "DeviceDisconnect"},    // deviceDisconnect
    {"Explorer", "EmptyRecycleBin"},     // emptyRecycleBin
    {".Default", "MenuPopup"},           // menuOpen
    {".Default", "Minimize"},            // windowMinimize
}};

}  // namespace

// Position 5 gives AppEvents\Schemes\Apps\Explorer\EmptyRecycleBin\.Current. A number past the
// table makes `at` throw.
std::string sound_event_key(SoundEvent event) {
  const SoundKey& key = kSoundKeys.at(static_cast<std::size_t>(event));
  return fmt::format("AppEvents\\Schemes\\Apps\\{}\\{}\\.Current", key.app, key.event);
}

// restore_theme accepts sound values only under these keys, so a key written but not listed here
// would make its snapshot impossible to restore.
std::vector<std::string> sound_event_keys() {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < kSoundKeys.size(); ++i) keys.push_back(sound_event_key(static_cast<SoundEvent>(i)));
  return keys;
}

ThemeChangeResult WindowsThemePlatform::apply_sounds(std::span<const ThemeFile<SoundEvent>> files,
                                                     const BeforeThemeWrites& before_writes) const {
  std::vector<RegWrite> writes;
  for (const ThemeFile<SoundEvent>& file : files) {
    // Receives the file system error instead of an exception, so a file that cannot be examined is
    // skipped like one of the wrong type.
    std::error_code error;
    // Windows plays only WAV files from the scheme.
    if (!std::filesystem::is_regular_file(file.path, error) || lower_extension(file.path) != "wav") continue;
    writes.push_back({sound_event_key(file.slot), "", RegVal::expand_sz(path_text(file.path))});
  }
  // Checked before the engine is called, so `before_writes` does not run and there is no partial
  // undo record.
  if (writes.empty()) {
    return std::unexpected(ThemeChangeFailure{
        with_error_hint(new_app_error(ErrorCode::Filesystem, "This pack has no .wav sounds to apply."),
                        "Windows system sounds must be WAV files."),
        std::nullopt});
  }
  // Taken before the list is moved away. It counts queued files, not given ones: eight files with
  // two skipped report 6 sounds.
  const std::size_t count = writes.size();
  auto restore = apply_registry_writes(api_, ThemeAspect::Sounds, "Windows system sound scheme", std::move(writes),
                                       RegistryPostAction::None, before_writes);
  if (!restore) return std::unexpected(std::move(restore).error());
  return AppliedThemeChange{std::move(*restore),
                            fmt::format("Your system sound scheme was updated ({} sounds).", count), true};
}

}  // namespace tamber
