// Favourites: the user's mark on a pack, one row of `favorites` per favourite
// pack. The mark is what a summary's `favorite` flag and the onlyFavorites
// filter read.
#pragma once

#include <string_view>

#include "core/result.h"
#include "store/database.h"

namespace tamber {

/// Marks the pack a favourite, or takes the mark away when it has one, on a
/// connection the caller holds locked from the look-up to the change. Answers
/// whether the pack is a favourite afterwards. The id is not looked up in the
/// catalogue: an unknown id fails on the foreign key with the database error.
Result<bool> toggle_favorite(Database& db, std::string_view pack_id, std::string_view now);

}  // namespace tamber
