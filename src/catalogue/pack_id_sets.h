// The two sets of pack ids that every catalogue answer reads once per command:
// the user's favourites and the applied pack. A pack's summary marks itself
// favourite or installed by membership, compared exactly.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "core/result.h"
#include "store/database.h"

namespace tamber {

using PackIdSet = std::set<std::string, std::less<>>;

struct PackIdSets {
  PackIdSet favorites{};
  PackIdSet installed{};  // at most one id: one pack is applied at a time
};

/// Reads the pack ids of `favorites` and then of `installed_packs` on a
/// connection the caller has locked. Fails with the database error.
Result<PackIdSets> load_pack_id_sets(Database& db);

}  // namespace tamber
