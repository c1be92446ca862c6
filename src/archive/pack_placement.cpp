#include "archive/pack_placement.h"

#include <optional>

#include <fmt/format.h>

#include "core/create_folder.h"

namespace fs = std::filesystem;

namespace tamber {
namespace {

void remove_quietly(const fs::path& folder) {
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

Result<void> move_or_copy(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::rename(from, to, error);
  if (!error) return {};
  auto copied = copy_folder_tree(from, to);
  if (!copied) remove_quietly(to);
  return copied;
}

}  // namespace

Result<void> copy_folder_tree(const fs::path& source, const fs::path& destination) {
  std::error_code error;
  if (!fs::is_directory(fs::symlink_status(source, error))) {
    return fail(app_error_from_io(FileErrorKind::Missing, fmt::format("{} is not a folder", source.string())));
  }
  fs::create_directories(destination, error);
  if (error) return fail(app_error_from_io(error, fmt::format("creating {}", destination.string())));
  fs::recursive_directory_iterator walk(source, fs::directory_options::skip_permission_denied, error);
  if (error) return fail(app_error_from_io(error, fmt::format("reading {}", source.string())));
  for (const fs::recursive_directory_iterator end; walk != end; walk.increment(error)) {
    if (error) {
      error.clear();
      continue;
    }
    const fs::directory_entry& entry = *walk;
    std::error_code status_error;
    const fs::file_status status = entry.symlink_status(status_error);
    if (status_error || fs::is_symlink(status)) continue;
    const fs::path copy = destination / fs::relative(entry.path(), source, status_error);
    if (status_error) continue;
    if (fs::is_directory(status)) {
      fs::create_directories(copy, error);
      if (error) return fail(app_error_from_io(error, fmt::format("creating {}", copy.string())));
    } else if (fs::is_regular_file(status)) {
      TRY_VOID(create_folder_tree(copy.parent_path()));
      fs::copy_file(entry.path(), copy, fs::copy_options::overwrite_existing, error);
      if (error) return fail(app_error_from_io(error, fmt::format("copying to {}", copy.string())));
    }
  }
  return {};
}

namespace {

constexpr std::string_view kSetAsideMark = ".replaced-";

fs::path set_aside_name(const fs::path& place, IdSource& ids) {
  return place.parent_path() / fmt::format(".{}{}{}", place.filename().string(), kSetAsideMark, ids.new_id());
}

// The pack id of a folder named ".<id>.replaced-<unique>", or nothing.
std::optional<std::string> set_aside_pack_id(const std::string& name) {
  const std::size_t mark = name.rfind(kSetAsideMark);
  if (name.size() < 2 || name.front() != '.' || mark == std::string::npos || mark <= 1) return std::nullopt;
  std::string id = name.substr(1, mark - 1);
  if (id == "." || id == "..") return std::nullopt;
  return id;
}

}  // namespace

std::vector<std::string> settle_set_aside_pack_folders(const fs::path& imported) {
  std::vector<std::string> brought_back;
  std::error_code error;
  // Listed first, then moved: the listing is not changed while it is read.
  std::vector<std::pair<fs::path, std::string>> set_aside;
  for (fs::directory_iterator walk(imported, error), end; !error && walk != end; walk.increment(error)) {
    std::error_code status_error;
    if (!walk->is_directory(status_error) || walk->is_symlink(status_error)) continue;
    if (auto id = set_aside_pack_id(walk->path().filename().string())) set_aside.emplace_back(walk->path(), *id);
  }
  for (const auto& [folder, id] : set_aside) {
    const fs::path place = imported / id;
    std::error_code place_error;
    const bool place_taken = fs::exists(fs::symlink_status(place, place_error));
    if (place_error && place_error != std::errc::no_such_file_or_directory) continue;
    if (place_taken) {
      remove_quietly(folder);
      continue;
    }
    // A copy that cannot be moved back is kept for the next start.
    std::error_code rename_error;
    fs::rename(folder, place, rename_error);
    if (!rename_error) brought_back.push_back(id);
  }
  return brought_back;
}

Result<Replaced> place_pack_folder(const fs::path& extracted, const fs::path& place, IdSource& ids) {
  std::error_code error;
  const bool existed = fs::exists(fs::symlink_status(place, error));
  TRY_VOID(create_folder_tree(place.parent_path()));
  if (!existed) {
    TRY_VOID(move_or_copy(extracted, place));
    return Replaced::No;
  }
  // The earlier copy waits beside its place (same file system, so a rename)
  // until the new one is complete; a failure brings it back.
  const fs::path aside = set_aside_name(place, ids);
  fs::rename(place, aside, error);
  if (error) return fail(app_error_from_io(error, fmt::format("moving aside {}", place.string())));
  if (auto moved = move_or_copy(extracted, place); !moved) {
    remove_quietly(place);
    std::error_code restore_error;
    fs::rename(aside, place, restore_error);
    return fail(moved.error());
  }
  remove_quietly(aside);
  return Replaced::Yes;
}

}  // namespace tamber
