#include "host/asset_files.h"

#include <algorithm>
#include <system_error>

#include "host/percent_encoding.h"

namespace tamber {
namespace {

AppError not_served(std::string message, std::string detail) {
  return with_error_detail(new_app_error(ErrorCode::NotFound, std::move(message)), std::move(detail));
}

}  // namespace

bool path_is_below(const std::filesystem::path& root, const std::filesystem::path& path) {
  const auto [in_root, in_path] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return in_root == root.end() && in_path != path.end();
}

Result<std::filesystem::path> resolve_asset_file(const std::filesystem::path& data_root,
                                                 std::string_view encoded_path) {
  // "/%2Fhome%2F..." and "%2Fhome%2F..." name the same file.
  if (encoded_path.starts_with('/')) encoded_path.remove_prefix(1);
  const auto decoded = percent_decode(encoded_path);
  if (!decoded || decoded->find('\0') != std::string::npos) {
    return fail(not_served("The requested file name is not a valid path.", std::string(encoded_path)));
  }
  const std::filesystem::path requested(*decoded);
  if (!requested.is_absolute()) {
    return fail(not_served("The requested file name is not a valid path.", *decoded));
  }

  std::error_code error;
  const auto root = std::filesystem::canonical(data_root, error);
  if (error) return fail(not_served("Tamber's data folder is not available.", data_root.string()));
  const auto file = std::filesystem::canonical(requested, error);
  if (error) return fail(not_served("The requested file does not exist.", *decoded));
  if (!path_is_below(root, file)) {
    return fail(not_served("Only files inside Tamber's data folder can be shown.", file.string()));
  }
  if (!std::filesystem::is_regular_file(file, error)) {
    return fail(not_served("The requested file does not exist.", file.string()));
  }
  return file;
}

}  // namespace tamber
