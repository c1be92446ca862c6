#include "catalogue/creators.h"

namespace tamber {

Result<void> upsert_creator(Database& conn, const CreatorSummary& creator) {
  auto statement = TRY(conn.prepare(
      "INSERT INTO creators (id, name, bio, url, joined_at) VALUES (?1, ?2, ?3, ?4, ?5) "
      "ON CONFLICT(id) DO UPDATE SET name = excluded.name, bio = excluded.bio, url = excluded.url"));
  statement.bind_all(creator.id, creator.name, creator.bio, creator.url, creator.joined_at);
  return statement.run();
}

}  // namespace tamber
