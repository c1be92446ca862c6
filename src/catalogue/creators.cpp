/*
 * Decides which creator details reach the `creators` table: built-in details win over whatever a
 * manifest says for the same id, and writing a known id again updates its row in place.
 */
#include "catalogue/creators.h"

#include "catalogue/builtin_catalogue.h"
#include "catalogue/builtin_catalogue_document.h"

namespace tamber {
namespace {

std::optional<CreatorSeed> builtin_creator(std::string_view creator_id) {
  const auto document = read_seed_file(builtin_catalogue_document());
  // An unreadable document gives the same answer as an unknown id, so creator_to_register falls
  // back to the manifest's author.
  if (!document) return std::nullopt;
  for (const CreatorSeed& creator : document->creators) {
    if (creator.id == creator_id) return creator;
  }
  return std::nullopt;
}

}  // namespace

Result<void> upsert_creator(Database& conn, const CreatorSummary& creator) {
  // The update list leaves joined_at out, so ?5 counts only when the row is first inserted.
  auto statement = TRY(conn.prepare(
      "INSERT INTO creators (id, name, bio, url, joined_at) VALUES (?1, ?2, ?3, ?4, ?5) "
      "ON CONFLICT(id) DO UPDATE SET name = excluded.name, bio = excluded.bio, url = excluded.url"));
  statement.bind_all(creator.id, creator.name, creator.bio, creator.url, creator.joined_at);
  return statement.run();
}

CreatorSummary creator_to_register(const PackAuthor& author, std::string now) {
  if (const std::optional<CreatorSeed> builtin = builtin_creator(author.id)) {
    return CreatorSummary{builtin->id, builtin->name, builtin->bio, builtin->url, builtin->joined_at, 0};
  }
  return CreatorSummary{author.id, author.name, author.bio, author.url, std::move(now), 0};
}

}  // namespace tamber
