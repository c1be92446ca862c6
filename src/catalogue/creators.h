// Creators: the `creators` table and its one write. Every pack names its creator
// by id; a creator outlives its last pack and is never deleted. The table is read
// only through the pack query, which joins each pack to its creator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/result.h"
#include "manifest/model.h"
#include "store/database.h"

namespace tamber {

/// The catalogue's one creator record. A stored pack carries a pack count of 0;
/// the pack summary fills in the real count.
struct CreatorSummary {
  std::string id;
  std::string name;
  std::optional<std::string> bio;
  std::optional<std::string> url;
  std::string joined_at;  // RFC 3339; kept from the creator's first write
  std::uint32_t pack_count = 0;

  friend bool operator==(const CreatorSummary&, const CreatorSummary&) = default;
};

/// Inserts the creator, or replaces the name, bio and url of an existing one
/// (an absent bio or url is stored as NULL); `joined_at` never changes once
/// written. The caller holds the connection's lock, so a creator and its pack
/// can be written together. Fails with the database error.
Result<void> upsert_creator(Database& conn, const CreatorSummary& creator);

/// The creator record a pack's author is written as when a pack is imported or
/// created: a built-in creator as the built-in catalogue gives it, whatever the
/// manifest claims; any other author as the manifest names it, joining `now`.
CreatorSummary creator_to_register(const PackAuthor& author, std::string now);

}  // namespace tamber
