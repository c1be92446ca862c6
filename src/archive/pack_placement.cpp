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
  // A walk that could not go on ends at once; what it did not reach is missing.
  if (error) return fail(app_error_from_io(error, fmt::format("reading {}", source.string())));
  return {};
}

namespace {

// Hidden folders beside a pack's place: ".<id>.replaced-<unique>" holds the
// earlier copy while a new one moves in, ".<id>.incoming-<unique>" a copy
// being made from another file system or one on its way out.
constexpr std::string_view kSetAsideMark = ".replaced-";
constexpr std::string_view kIncomingMark = ".incoming-";

fs::path hidden_name(const fs::path& place, std::string_view mark, IdSource& ids) {
  return place.parent_path() / fmt::format(".{}{}{}", place.filename().string(), mark, ids.new_id());
}

// The pack id of a folder named ".<id><mark><unique>", or nothing.
std::optional<std::string> hidden_pack_id(const std::string& name, std::string_view mark) {
  const std::size_t at = name.rfind(mark);
  if (name.size() < 2 || name.front() != '.' || at == std::string::npos || at <= 1) return std::nullopt;
  std::string id = name.substr(1, at - 1);
  if (id == "." || id == "..") return std::nullopt;
  return id;
}

// Moves `from` to `to`: a rename, or, when that fails (another file system),
// a copy made under a hidden name beside `to` and renamed into place, so `to`
// never holds a part copy, whenever the process stops. A copy is flushed to
// disk before it takes the name, as `from` was; the name itself is flushed
// after.
Result<void> move_or_copy(const fs::path& from, const fs::path& to, IdSource& ids, const FileSync& sync) {
  if (!sync.rename(from, to)) {
    sync.sync_folder(to.parent_path());
    return {};
  }
  const fs::path incoming = hidden_name(to, kIncomingMark, ids);
  Result<void> copied = copy_folder_tree(from, incoming);
  if (copied) {
    if (const std::error_code error = sync.sync_file_system(incoming)) {
      copied = fail(app_error_from_io(error, fmt::format("flushing {}", incoming.string())));
    }
  }
  if (copied) {
    if (const std::error_code error = sync.rename(incoming, to)) {
      copied = fail(app_error_from_io(error, fmt::format("moving {} into place", to.string())));
    }
  }
  if (!copied) remove_quietly(incoming);
  if (copied) sync.sync_folder(to.parent_path());
  return copied;
}

// The name under which a copy that must go waits for its deletion: a
// start deletes it, like a copy cut short.
fs::path discard_name(const fs::path& set_aside) {
  std::string name = set_aside.filename().string();
  name.replace(name.rfind(kSetAsideMark), kSetAsideMark.size(), kIncomingMark);
  return set_aside.parent_path() / name;
}

// The set-aside copy back at its place. The copy standing there is renamed
// away first, so the place never holds a part of either; whatever step fails,
// a start finishes the work.
bool put_back(const fs::path& set_aside, const fs::path& place) {
  const fs::path discarded = discard_name(set_aside);
  std::error_code error;
  const bool taken = fs::exists(fs::symlink_status(place, error));
  if (taken) {
    fs::rename(place, discarded, error);
    if (error) return false;
  }
  fs::rename(set_aside, place, error);
  if (error) {
    if (taken) fs::rename(discarded, place, error);
    return false;
  }
  remove_quietly(discarded);
  return true;
}

}  // namespace

PlacedPack::PlacedPack(fs::path place, std::optional<fs::path> set_aside, PlacementObserver observer)
    : place_(std::move(place)),
      set_aside_(std::move(set_aside)),
      observer_(std::move(observer)),
      replaced_(set_aside_.has_value()) {}

PlacedPack::PlacedPack(PlacedPack&& other) noexcept
    : place_(std::move(other.place_)),
      set_aside_(std::exchange(other.set_aside_, std::nullopt)),
      observer_(std::move(other.observer_)),
      replaced_(other.replaced_) {}

PlacedPack::~PlacedPack() {
  if (set_aside_) (void)put_back(*set_aside_, place_);
}

void PlacedPack::keep() {
  if (!set_aside_) return;
  if (observer_) observer_(PlacementStep::CatalogueNamesNewCopy);
  remove_quietly(*std::exchange(set_aside_, std::nullopt));
  if (observer_) observer_(PlacementStep::EarlierCopyRemoved);
}

SettledPackFolders settle_set_aside_pack_folders(const fs::path& imported, const CatalogueDescribes& describes) {
  SettledPackFolders settled;
  std::error_code error;
  // Listed first, then moved: the listing is not changed while it is read.
  std::vector<std::pair<fs::path, std::string>> set_aside;
  std::vector<fs::path> incoming;
  for (fs::directory_iterator walk(imported, error), end; !error && walk != end; walk.increment(error)) {
    std::error_code status_error;
    if (!walk->is_directory(status_error) || walk->is_symlink(status_error)) continue;
    const std::string name = walk->path().filename().string();
    if (hidden_pack_id(name, kIncomingMark)) {
      // A copy cut short, or one on its way out: never wanted.
      incoming.push_back(walk->path());
    } else if (auto id = hidden_pack_id(name, kSetAsideMark)) {
      set_aside.emplace_back(walk->path(), *id);
    }
  }
  for (const fs::path& folder : incoming) remove_quietly(folder);
  for (const auto& [folder, id] : set_aside) {
    const fs::path place = imported / id;
    std::error_code place_error;
    const bool place_taken = fs::exists(fs::symlink_status(place, place_error));
    if (place_error && place_error != std::errc::no_such_file_or_directory) continue;
    if (place_taken) {
      // The new copy is complete whenever it stands at the place (it arrives
      // by a rename), so only the catalogue tells whether its import
      // finished; without it, either copy may be the one it names.
      const Result<bool> earlier_named = describes(id, folder);
      const Result<bool> new_named = describes(id, place);
      if (!earlier_named || !new_named) {
        settled.undecided.emplace_back(id, !earlier_named ? earlier_named.error() : new_named.error());
        continue;
      }
      if (!(*earlier_named && !*new_named)) {
        remove_quietly(folder);
        continue;
      }
    }
    // A copy that cannot be moved back is kept for the next start.
    if (put_back(folder, place)) settled.brought_back.push_back(id);
  }
  return settled;
}

Result<PlacedPack> place_pack_folder(const fs::path& extracted, const fs::path& place, IdSource& ids,
                                     PlacementObserver observer, const FileSync& sync) {
  std::error_code error;
  const bool existed = fs::exists(fs::symlink_status(place, error));
  TRY_VOID(create_folder_tree(place.parent_path()));
  if (!existed) {
    TRY_VOID(move_or_copy(extracted, place, ids, sync));
    return PlacedPack(place, std::nullopt, std::move(observer));
  }
  // The earlier copy waits beside its place (same file system, so a rename)
  // until the catalogue names the new one; a failure brings it back.
  const fs::path aside = hidden_name(place, kSetAsideMark, ids);
  fs::rename(place, aside, error);
  if (error) return fail(app_error_from_io(error, fmt::format("moving aside {}", place.string())));
  if (observer) observer(PlacementStep::EarlierCopySetAside);
  PlacedPack placed(place, aside, observer);
  TRY_VOID(move_or_copy(extracted, place, ids, sync));
  if (observer) observer(PlacementStep::NewCopyInPlace);
  return placed;
}

}  // namespace tamber
