/*
 * Works out the folder for the application's own data from environment variables. The variables
 * are read through a lookup function passed in by the caller, so the resolution can run against a
 * made-up environment as well as the real one.
 */
#include "app/data_root.h"

#include <cstdlib>

#include "app/app_config.h"

namespace tamber {
namespace {

// Treats a variable set to an empty string like an unset one, so the next candidate is tried.
std::optional<std::filesystem::path> non_empty(const EnvironmentLookup& environment, std::string_view name) {
  auto value = environment(name);
  if (!value || value->empty()) return std::nullopt;
  return std::filesystem::path(*value);
}

AppError not_located(std::string detail) {
  return with_error_detail(
      new_app_error(ErrorCode::Filesystem, "Tamber could not locate your Windows application-data folder."),
      std::move(detail));
}

}  // namespace

EnvironmentLookup process_environment() {
  return [](std::string_view name) -> std::optional<std::string> {
    // getenv needs a terminated string, which a string_view does not promise, hence the temporary
    // copy.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

Result<std::filesystem::path> resolve_app_data_root(const EnvironmentLookup& environment) {
  // A relative value is accepted here and resolved against the working directory: "data/../kits"
  // under /srv gives /srv/kits.
  if (auto explicit_root = non_empty(environment, "TAMBER_DATA_DIR")) {
    std::error_code error;
    auto absolute = std::filesystem::absolute(*explicit_root, error);
    if (error) return fail(not_located("TAMBER_DATA_DIR: " + error.message()));
    return absolute.lexically_normal();
  }
  // The base directory specification ignores a relative XDG_DATA_HOME.
  std::optional<std::filesystem::path> base = non_empty(environment, "XDG_DATA_HOME");
  if (base && base->is_relative()) base.reset();
  // With HOME=/home/user the base becomes /home/user/.local/share; a missing or relative HOME is
  // an error.
  if (!base) {
    auto home = non_empty(environment, "HOME");
    if (!home || home->is_relative()) return fail(not_located("neither XDG_DATA_HOME nor HOME names a folder"));
    base = *home / ".local" / "share";
  }
  return (*base / kAppIdentifier).lexically_normal();
}

}  // namespace tamber
