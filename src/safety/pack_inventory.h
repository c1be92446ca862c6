// The inventory of a pack folder: every regular file it really holds, under its
// normal pack path, with its size. Validation checks a manifest's file
// references against it; it is taken afresh each time and never stored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace tamber {

/// Normal pack path to size in bytes, ordered by the bytes of the path.
using PackInventory = std::map<std::string, std::uint64_t>;

/// Walks the folder and lists its files; never fails. Links are neither listed
/// nor entered, whatever cannot be read is left out (a missing folder gives an
/// empty inventory), and a file whose path breaks the pack path rules is not
/// listed. No file is opened.
PackInventory inventory_pack_folder(const std::filesystem::path& folder);

/// The sum of the sizes, for a pack's listed size.
std::uint64_t inventory_total_size(const PackInventory& inventory);

}  // namespace tamber
