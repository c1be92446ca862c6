// Putting an extracted pack at its place in the imported-packs folder. An
// earlier copy is moved aside first and deleted only once the catalogue names
// the new one; when the move in or the registration fails, the earlier copy is
// moved back, and a start settles what a crash left by the catalogue.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/file_sync.h"
#include "core/ids.h"
#include "core/result.h"

namespace tamber {

/// Copies the tree under `source` to `destination`: folders and plain files,
/// links skipped, folders it may not open skipped. Fails when the walk itself
/// cannot go on, rather than answer a part copy.
Result<void> copy_folder_tree(const std::filesystem::path& source, const std::filesystem::path& destination);

/// The moments of a placement that replaces an earlier copy, in order, for
/// tests that stop the process at each of them.
enum class PlacementStep { EarlierCopySetAside, NewCopyInPlace, CatalogueNamesNewCopy, EarlierCopyRemoved };
using PlacementObserver = std::function<void(PlacementStep)>;

/// A pack folder moved into its place while the earlier copy, when there was
/// one, waits set aside beside it: there is one complete copy at every moment,
/// and the earlier one goes only once the catalogue names the new one.
class PlacedPack {
 public:
  PlacedPack(std::filesystem::path place, std::optional<std::filesystem::path> set_aside, PlacementObserver observer);
  PlacedPack(PlacedPack&& other) noexcept;
  PlacedPack& operator=(PlacedPack&&) = delete;
  /// Puts the earlier copy back unless `keep` was called.
  ~PlacedPack();

  /// Whether an earlier folder stood at the place.
  bool replaced() const { return replaced_; }
  /// The catalogue names the new copy: the earlier one is deleted.
  void keep();

 private:
  std::filesystem::path place_;
  std::optional<std::filesystem::path> set_aside_;
  PlacementObserver observer_;
  bool replaced_ = false;
};

/// Moves `extracted` to `place` (a rename, or, when the rename fails, a copy
/// made beside `place` under a hidden name, flushed, and renamed in whole)
/// through `sync`. An earlier folder at `place` is set aside, not deleted: it
/// comes back when the move fails, or when the answer is dropped without
/// `keep`.
Result<PlacedPack> place_pack_folder(const std::filesystem::path& extracted, const std::filesystem::path& place,
                                     IdSource& ids, PlacementObserver observer = {},
                                     const FileSync& sync = system_file_sync());

/// Whether the catalogue describes the copy of the pack in `folder`; an error
/// when the catalogue cannot be read, so it cannot tell.
using CatalogueDescribes =
    std::function<Result<bool>(const std::string& pack_id, const std::filesystem::path& folder)>;

/// What a start made of the set-aside copies.
struct SettledPackFolders {
  std::vector<std::string> brought_back;  // ids whose earlier copy is back at its place
  std::vector<std::pair<std::string, AppError>> undecided;  // both copies kept: the catalogue could not be read
};

/// Settles what a placement cut short by a crash left in `imported`: a copy
/// being made is deleted; of an earlier copy set aside and the copy at its
/// place, the one the catalogue describes stays at the place and the other
/// goes (the new one stays when the catalogue tells neither); a set-aside copy
/// goes back when nothing stands at its place. When the catalogue cannot be
/// read, both copies stay for a later start.
SettledPackFolders settle_set_aside_pack_folders(const std::filesystem::path& imported,
                                                 const CatalogueDescribes& describes);

}  // namespace tamber
