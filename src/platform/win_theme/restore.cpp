// Writing a saved theming change back. The record comes from the database, so
// it is read strictly and may only name the values the theming changes
// themselves write: a damaged or altered snapshot cannot be used to set
// anything else under the user's registry.
#include <fmt/format.h>

#include "core/utf8_text.h"
#include "json/value.h"
#include "platform/win_theme/accent.h"
#include "platform/win_theme/cursors.h"
#include "platform/win_theme/icons.h"
#include "platform/win_theme/registry_engine.h"
#include "platform/win_theme/sounds.h"
#include "platform/win_theme/windows_theme_platform.h"

namespace tamber {
namespace {

struct Target {
  std::string path;  // ASCII lower-case, as the registry compares
  std::string name;
};

std::vector<Target> theme_targets() {
  std::vector<Target> targets;
  const auto add = [&](std::string_view path, std::string_view name) {
    targets.push_back({ascii_lowercase(path), ascii_lowercase(name)});
  };
  for (const auto& [path, name] : accent_targets()) add(path, name);
  add(kCursorsKey, "");
  for (std::size_t role = 0; role < kCursorRoleWords.size(); ++role) {
    add(kCursorsKey, cursor_role_value_name(static_cast<CursorRole>(role)));
  }
  for (const std::string& key : sound_event_keys()) add(key, "");
  for (const DesktopIconTarget& target : desktop_icon_targets()) add(target.path, target.name);
  return targets;
}

bool is_theme_target(const RegWrite& write) {
  static const std::vector<Target> targets = theme_targets();
  const std::string path = ascii_lowercase(write.path);
  const std::string name = ascii_lowercase(write.name);
  for (const Target& target : targets) {
    if (target.path == path && target.name == name) return true;
  }
  return false;
}

AppError unreadable(std::string detail) {
  return with_error_detail(new_app_error(ErrorCode::Internal, "A saved Windows theming change could not be read."),
                           std::move(detail));
}

}  // namespace

Result<void> WindowsThemePlatform::restore_theme(const ThemeRestore& restore) const {
  auto record = read_win_restore(restore.data.get());
  if (!record) return fail(unreadable(std::move(record).error()));
  for (const RegWrite& write : record->writes) {
    if (!is_theme_target(write)) {
      return fail(unreadable(fmt::format("{}\\{} is not a setting Tamber changes", write.path, write.name)));
    }
  }
  return write_back_registry(api_, *record);
}

}  // namespace tamber
