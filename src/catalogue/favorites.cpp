/*
 * Flips a pack's favourite mark: it looks for the pack's row, then deletes it or inserts one
 * stamped with `now`.
 */
#include "catalogue/favorites.h"

namespace tamber {

Result<bool> toggle_favorite(Database& db, std::string_view pack_id, std::string_view now) {
  auto lookup = TRY(db.prepare("SELECT 1 FROM favorites WHERE pack_id = ?1"));
  lookup.bind_all(pack_id);
  // Whether a row came back is the whole answer; its value is not read.
  const bool is_favorite = TRY(lookup.step());
  if (is_favorite) {
    auto remove = TRY(db.prepare("DELETE FROM favorites WHERE pack_id = ?1"));
    remove.bind_all(pack_id);
    TRY_VOID(remove.run());
    return false;
  }
  auto add = TRY(db.prepare("INSERT INTO favorites (pack_id, created_at) VALUES (?1, ?2)"));
  add.bind_all(pack_id, now);
  TRY_VOID(add.run());
  return true;
}

}  // namespace tamber
